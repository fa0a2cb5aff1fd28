#include "tests/pages/page_probe.h"

#include <algorithm>
#include <cstdlib>
#include <cwchar>

#include <gtest/gtest.h>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "skin/draw.h"
#include "skin/gdiplus_context.h"

namespace pages {
namespace {

constexpr int kClientW = 595;
constexpr int kClientH = 526;

int CALLBACK FindFace(const LOGFONTW* font, const TEXTMETRICW*, DWORD, LPARAM found) {
    if (wcscmp(font->lfFaceName, L"Arial") == 0) *reinterpret_cast<bool*>(found) = true;
    return 1;
}

// The label face of an English installation: "Arial" when a family of exactly that
// name is installed, else the face of the stock GUI font (Wine's prefix has no family
// named "Arial", only a substitute for it).
std::wstring LabelFace() {
    bool found = false;
    LOGFONTW wanted{};
    wanted.lfCharSet = DEFAULT_CHARSET;
    HDC screen = GetDC(nullptr);
    EnumFontFamiliesExW(screen, &wanted, &FindFace, reinterpret_cast<LPARAM>(&found), 0);
    ReleaseDC(nullptr, screen);
    if (found) return L"Arial";
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    return gui.lfFaceName;
}

// A dialog object without a window: only its text-bitmap renderer and its fonts are
// used, with the faces an English installation gets.
CQuorvelDlg& Renderer() {
    static CQuorvelDlg* dlg = [] {
        auto* d = new CQuorvelDlg(nullptr);
        const std::wstring face = LabelFace();
        d->m_fontArial48.CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, L"Arial");
        d->m_fontLabel48.CreateFontW(-48, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET,
                                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                     DEFAULT_PITCH | FF_DONTCARE, face.c_str());
        return d;
    }();
    return *dlg;
}

}  // namespace

e2e::Pixels ExpectedText(const TextSpec& spec) {
    CQuorvelDlg& dlg = Renderer();
    TextBitmap bitmap;
    CFont* font = spec.arial ? &dlg.m_fontArial48 : &dlg.m_fontLabel48;
    if (spec.wrapped)
        dlg.RenderWrappedTextBitmap(bitmap, spec.originX, spec.originY, spec.renderW,
                                    spec.renderH, spec.text.c_str(), spec.colour, spec.back, font,
                                    spec.rightMargin);
    else
        dlg.RenderTextBitmap(bitmap, spec.originX, spec.originY, spec.renderW, spec.renderH,
                             spec.text.c_str(), spec.colour, spec.back, font, nullptr);
    const int w = spec.drawW ? spec.drawW : spec.renderW;
    const int h = spec.drawH ? spec.drawH : spec.renderH;

    DibCanvas canvas(kClientW, kClientH, spec.back);
    // Drawn where the page draws it: the scaling is the same only at the same place. And
    // drawn directly, so that what the page keeps of a draw is compared with the draw.
    DrawTextBitmap(canvas.dc(), static_cast<HBITMAP>(bitmap.GetSafeHandle()), spec.x, spec.y, w,
                   h);
    return e2e::BlockOf(canvas, spec.x, spec.y, w, h);
}

bool ShowsText(const e2e::Pixels& window, const TextSpec& spec, int tolerance) {
    return e2e::BlockMatches(window, spec.x, spec.y, ExpectedText(spec), tolerance);
}

bool RealDragTo(HWND window, int x0, int y0, int x1, int y1, int step) {
    const int dx = x1 - x0, dy = y1 - y0;
    const int count = std::max(1, std::max(std::abs(dx), std::abs(dy)) / std::max(1, step));
    for (int i = 1; i <= count; ++i) {
        if (!e2e::RealMove(window, x0 + dx * i / count, y0 + dy * i / count)) return false;
        e2e::Pause(15);
    }
    return true;
}

Utility::Utility(Product product, int startTab) : m_product(product), m_startTab(startTab) {
    const wchar_t* key =
        product == Tkv ? L"Software\\Corvane\\TKV-LUMI" : L"Software\\Corvane\\BRX-S4";
    m_tab = std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, key, L"Tab");
    m_posX = std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, key, L"PosX");
    m_posY = std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, key, L"PosY");
    e2e::RegSetDword(HKEY_CURRENT_USER, key, L"Tab", static_cast<DWORD>(startTab));
    // Fully on the screen, so that real input reaches every point of the page.
    e2e::RegSetDword(HKEY_CURRENT_USER, key, L"PosX", 20);
    e2e::RegSetDword(HKEY_CURRENT_USER, key, L"PosY", 20);
    if (product == Brx) m_folder = std::make_unique<e2e::ProgramFolder>(e2e::ProgramFolder::Full);
}

Utility::~Utility() {
    if (m_process.Running() && m_window) e2e::CloseAndWait(m_process, m_window);
    m_process.Kill();
    m_process.WaitForExit(e2e::kWaitMs, nullptr);  // its files can go only once it has
}

bool Utility::Start(const std::wstring& args) {
    if (!m_process.Start(m_folder ? m_folder->Program() : e2e::TkvProgram(), args)) {
        ADD_FAILURE() << "the program could not be started (error " << GetLastError() << ")";
        return false;
    }
    m_window = m_process.WaitForWindow();
    if (!m_window) {
        ADD_FAILURE() << "no window: " << m_process.WhyNoWindow();
        return false;
    }
    e2e::BringToFront(m_window);
    // The first paint has happened once the header band is black.
    e2e::Pixels p;
    return CaptureWhen(m_window, &p, [](const e2e::Pixels& px) { return px.At(590, 5) == 0; });
}

bool Utility::ClickTab(int tab) {
    // The middle of the tab's body lies inside its click area whichever tab is current.
    return e2e::RealClick(m_window, 29 + 112 * tab + 45, 70);
}

DWORD Utility::Close() {
    DWORD code = e2e::CloseAndWait(m_process, m_window);
    m_window = nullptr;
    return code;
}

}  // namespace pages
