// The mixer build's real main window run in this process, on its own template,
// strings and images, with the stand-in setup library beside this program (its
// simulated mixer in a registry key of this process's own, every call traced), so that
// the pages' state can be read directly while real window messages drive them.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "skin/pop_menu.h"

namespace mixertest {

// The simulated mixer of this process (its instance name is set before the library
// is loaded, in main).
void SetMixer(const wchar_t* name, int value);
// Its instance name.
const std::wstring& MixerInstance();
// Back to the defaults: connected, selectors on USB, every choice 0, no misbehaviour.
void ResetMixer();
int MixerValue(const wchar_t* name, int fallback);
// The calls the library traced since the last ClearTrace, one per line.
void ClearTrace();
std::vector<std::string> Trace();
// The traced lines that contain `part`.
std::vector<std::string> TraceWith(const std::string& part);

// The main window with a hook at the start of its message loop: `body` runs once the
// window shows and takes the messages itself (Pump), then the window is closed.
class MixerDlg : public CQuorvelDlg {
public:
    std::function<void(MixerDlg&)> body;
    int paints = 0;

    // Runs the whole dialog; the modal result (-2 when the watchdog ended it).
    INT_PTR Run(std::function<void(MixerDlg&)> b) {
        body = std::move(b);
        return DoModal();
    }
    // This thread's messages for `ms`, through the dialog's PreTranslateMessage as its
    // own loop would; and until the condition holds.
    void Pump(DWORD ms);
    bool PumpUntil(const std::function<bool()>& done, DWORD timeoutMs);

    // A press and release at client (x, y), as the mouse gives them.
    void Click(int x, int y);
    // A key, through the queue and PreTranslateMessage.
    void Key(UINT vk);
    // On the open list: the pointer over row r, then released there.
    void HoverRow(int row);
    void ChooseRow(int row);
    // Switches to tab t as a click on the strip does.
    void ClickTab(int t) { Click(29 + 112 * t + 45, 70); }
    void Tick() { OnTimer(1); }
    void StopTimers() {
        ::KillTimer(m_hWnd, 1);
        ::KillTimer(m_hWnd, 2);
    }
    // The client area as the screen shows it.
    std::vector<COLORREF> Capture(int* width = nullptr);
    // The label as the page draws it: `text` rendered as the labels are, compared with
    // the window's pixels at (x, y, w, h).
    bool Shows(const std::vector<COLORREF>& window, const wchar_t* text, int x, int y, int w,
               int h, int renderW, COLORREF textColour = 0x010000,
               COLORREF backColour = 0xD3D3D3, int originX = 6, int originY = 2);

    using CQuorvelDlg::OnTimer;

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void OnPaint() override {
        ++paints;
        CQuorvelDlg::OnPaint();
    }
};

inline constexpr COLORREF kPage = 0xE8E8E8;
inline COLORREF At(const std::vector<COLORREF>& pixels, int x, int y) {
    return pixels[static_cast<size_t>(y) * 595 + x];
}

}  // namespace mixertest
