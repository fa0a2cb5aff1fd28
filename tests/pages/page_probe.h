// What the page tests share: the expected pictures of texts, real mouse input for a
// drag, the program started on a chosen tab, and the driver files in the Wine prefix.
#pragma once

#include <windows.h>

#include <memory>
#include <string>

#include "tests/e2e/harness.h"
#include "tests/e2e/mixer_program.h"

namespace pages {

inline constexpr COLORREF kPage = 0xE8E8E8;
inline constexpr COLORREF kLabel = 0x010000;

// How a text appears on a page: rendered the way the program renders its labels
// (4x, the English label face at 48 px, through the dialog's own text-bitmap
// renderer) and drawn down into (x, y, drawW, drawH) of a page-sized picture filled
// with `back`. The block returned is the drawn box. The test compares it with the
// same block of the window: the text, its font, colours, place and size must all agree.
struct TextSpec {
    std::wstring text;
    int renderW = 0, renderH = 0;  // the box the picture was rendered for
    int x = 0, y = 0;              // where the page draws it
    int drawW = 0, drawH = 0;      // 0: the rendered size
    COLORREF colour = kLabel;
    COLORREF back = kPage;
    bool wrapped = false;  // a paragraph (the wrapped renderer)
    int originX = 0, originY = 0, rightMargin = 0;
    bool arial = false;  // the dialog's "Arial" font rather than the label face
};
e2e::Pixels ExpectedText(const TextSpec& spec);
// The window shows the text as ExpectedText draws it, each channel within `tolerance`.
bool ShowsText(const e2e::Pixels& window, const TextSpec& spec, int tolerance = 0);

// Real input for a drag, between e2e::RealPress and e2e::RealRelease: moves from
// (x0, y0) to (x1, y1) in steps of about `step` pixels, letting the program take each
// move before the next.
bool RealDragTo(HWND window, int x0, int y0, int x1, int y1, int step = 6);

// Captures the window once the condition on its pixels holds (or the time-out ends).
template <class Condition>
bool CaptureWhen(HWND window, e2e::Pixels* out, Condition condition,
                 DWORD timeoutMs = e2e::kWaitMs) {
    return e2e::WaitFor(
        [&] { return e2e::CaptureClient(window, out) && condition(*out); }, timeoutMs, 10);
}

// The TKV-LUMI or BRX-S4 utility (the latter with the stand-in setup library beside it)
// started on the tab of the given page, with the user's stored tab and position put
// back afterwards.
class Utility {
public:
    enum Product { Tkv, Brx };
    Utility(Product product, int startTab);
    ~Utility();
    Utility(const Utility&) = delete;
    Utility& operator=(const Utility&) = delete;

    // Starts the program (with `args` on its command line) and waits until its window
    // shows; false on a time-out.
    bool Start(const std::wstring& args = L"");
    HWND Window() const { return m_window; }
    e2e::Process& Process() { return m_process; }
    // Clicks a tab by its index in the strip.
    bool ClickTab(int tab);
    // The exit code after closing through the caption.
    DWORD Close();

private:
    Product m_product;
    int m_startTab;
    std::unique_ptr<e2e::ScopedRegValue> m_tab, m_posX, m_posY;
    // The mixer build runs from a folder of its own with the setup library beside it.
    std::unique_ptr<e2e::ProgramFolder> m_folder;
    e2e::Process m_process;
    HWND m_window = nullptr;
};

}  // namespace pages
