/*
 * Gives the mixer dialog tests a simulated mixer and trace of their own per process, and helpers
 * that drive a MixerDlg with posted input and compare its pixels. A global ProcessMixer names the
 * instance and trace in the environment at static start-up, and at exit deletes that instance's
 * registry keys and the trace file. SetMixer, MixerValue and ResetMixer work on that instance's
 * machine key; Trace and TraceWith read the library's trace back line by line. MixerDlg runs its
 * test body from a start timer once the dialog is up, then closes itself, while a watchdog ends it
 * with -2 if the body never returns. Click, Key, HoverRow and ChooseRow post their messages and
 * pump briefly, so each is handled before the next step.
 */
#include "tests/mixer_output/mixer_dialog.h"

#include <cstdlib>

#include "bench/mixer_probes.h"
#include "sim/setup_lib/sim_state.h"
#include "skin/draw.h"
#include "tests/e2e/harness.h"
#include "tests/setuplib/test_support.h"

namespace mixertest {

namespace {

// Timer ids that OnTimer checks first; any other id goes on to the base dialog.
constexpr UINT_PTR kStartTimer = 70;
constexpr UINT_PTR kWatchdog = 71;

// This process's own mixer and trace, named before the library is loaded (its
// DllMain reads the instance).
struct ProcessMixer {
    std::wstring instance;
    std::wstring trace;
    ProcessMixer() {
        instance = L"mixout" + std::to_wstring(GetCurrentProcessId());
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        trace = std::wstring(temp) + L"mixout-trace-" + std::to_wstring(GetCurrentProcessId()) +
                L".txt";
        SetEnvironmentVariableW(sim::kInstanceVariable, instance.c_str());
        SetEnvironmentVariableW(sim::kTraceVariable, trace.c_str());
    }
    ~ProcessMixer() {
        // Removes both this instance's mixer and its per-user store, so nothing is left behind for
        // a later process.
        RegDeleteTreeW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str());
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str());
        RegDeleteTreeW(HKEY_CURRENT_USER, sim::UserStorePath(instance).c_str());
        RegDeleteKeyW(HKEY_CURRENT_USER, sim::UserStorePath(instance).c_str());
        DeleteFileW(trace.c_str());
    }
};
ProcessMixer g_mixer;

HKEY OpenMixer() {
    HKEY key = nullptr;
    // RegCreateKeyExW also creates the key when it is missing; on failure `key` stays null and the
    // callers fall back.
    RegCreateKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(g_mixer.instance).c_str(), 0, nullptr,
                    0, KEY_READ | KEY_WRITE, nullptr, &key, nullptr);
    return key;
}

}  // namespace

void SetMixer(const wchar_t* name, int value) {
    probes::SetSimMixer(g_mixer.instance, name, value);
}

const std::wstring& MixerInstance() { return g_mixer.instance; }

int MixerValue(const wchar_t* name, int fallback) {
    HKEY key = OpenMixer();
    // With no key the caller's fallback comes back unchanged, e.g. MixerValue(name, 7) gives 7.
    if (!key) return fallback;
    const int value = sim::ReadInt(key, name, fallback);
    RegCloseKey(key);
    return value;
}

void ResetMixer() {
    // As mixerctl reset: every value but the fire serial, which a loaded library counts.
    HKEY key = OpenMixer();
    if (!key) return;
    const int serial = sim::ReadInt(key, L"FireSerial", 0);
    // With a null subkey RegDeleteTreeW empties the key but leaves the handle open, so the serial
    // can be written back into it.
    RegDeleteTreeW(key, nullptr);
    sim::WriteInt(key, L"FireSerial", serial);
    RegCloseKey(key);
    RegDeleteTreeW(HKEY_CURRENT_USER, sim::UserStorePath(g_mixer.instance).c_str());
}

void ClearTrace() { DeleteFileW(g_mixer.trace.c_str()); }

std::vector<std::string> Trace() {
    return testing_support::SplitLines(testing_support::ReadWholeFile(g_mixer.trace));
}

std::vector<std::string> TraceWith(const std::string& part) {
    std::vector<std::string> found;
    for (const std::string& line : Trace())
        if (line.find(part) != std::string::npos) found.push_back(line);
    return found;
}

BOOL MixerDlg::OnInitDialog() {
    BOOL result = CQuorvelDlg::OnInitDialog();
    ::SetTimer(m_hWnd, kStartTimer, 10, nullptr);
    ::SetTimer(m_hWnd, kWatchdog, e2e::ScaledMs(120000), nullptr);
    return result;
}

void MixerDlg::OnTimer(UINT_PTR id) {
    if (id == kStartTimer) {
        ::KillTimer(m_hWnd, kStartTimer);
        if (body) {
            // Moved out and cleared first, so the body runs at most once.
            auto b = std::move(body);
            body = nullptr;
            b(*this);
        }
        ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        return;
    }
    if (id == kWatchdog) {
        // The scaled 120 s have passed with the body still running: -2 marks the run as hung.
        EndDialog(-2);
        return;
    }
    CQuorvelDlg::OnTimer(id);
}

bool MixerDlg::PumpUntil(const std::function<bool()>& done, DWORD timeoutMs) {
    return probes::PumpUntil(*this, done, timeoutMs);
}

void MixerDlg::Pump(DWORD ms) { PumpUntil(nullptr, ms); }

void MixerDlg::Click(int x, int y) {
    POINT pt = {x, y};
    ::ClientToScreen(m_hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    ::PostMessageW(m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
    ::PostMessageW(m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
    // Lets the posted press and release be handled before the caller checks anything.
    Pump(30);
}

void MixerDlg::Key(UINT vk) {
    // An open list takes the keys, as it has focus for a user; with no list they go to the dialog.
    HWND target = m_pPopMenu && m_pPopMenu->m_hWnd ? m_pPopMenu->m_hWnd : m_hWnd;
    ::PostMessageW(target, WM_KEYDOWN, vk, 1);
    ::PostMessageW(target, WM_KEYUP, vk, 0xC0000001);
    Pump(30);
}

void MixerDlg::HoverRow(int row) {
    if (!m_pPopMenu) return;
    // The real pointer goes there too, or timer 1's leave check would drop the hover.
    POINT pt = {40, 6 + 18 * row + 9};
    ::ClientToScreen(m_pPopMenu->m_hWnd, &pt);
    ::SetCursorPos(pt.x, pt.y);
    ::PostMessageW(m_pPopMenu->m_hWnd, WM_MOUSEMOVE, 0, MAKELPARAM(40, 6 + 18 * row + 9));
    Pump(20);
}

void MixerDlg::ChooseRow(int row) {
    HoverRow(row);
    if (!m_pPopMenu) return;
    ::PostMessageW(m_pPopMenu->m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(40, 6 + 18 * row + 9));
    Pump(30);
}

std::vector<COLORREF> MixerDlg::Capture(int* width) {
    constexpr int W = 595, H = 526;
    if (width) *width = W;
    e2e::Pixels shot;
    // A capture that fails or has another size gives all-black pixels, so a later comparison fails
    // instead of reading out of range.
    if (!e2e::CaptureClient(m_hWnd, &shot) || shot.width != W || shot.height != H)
        return std::vector<COLORREF>(static_cast<size_t>(W) * H, 0);
    return e2e::ColoursOf(shot);
}

bool MixerDlg::Shows(const std::vector<COLORREF>& window, const wchar_t* text, int x, int y,
                     int w, int h, int renderW, COLORREF textColour, COLORREF backColour,
                     int originX, int originY) {
    TextBitmap expected;
    RenderTextBitmap(expected, originX, originY, renderW, h, text, textColour, backColour,
                     &m_fontArial48, nullptr);
    constexpr int W = 595;
    DibCanvas canvas(W, 526);
    // Drawn directly, so that what the page keeps of a draw is compared with the draw.
    DrawTextBitmap(canvas.dc(), static_cast<HBITMAP>(expected.GetSafeHandle()), x, y, w, h);
    const uint32_t* px = canvas.Bits();
    bool same = true;
    for (int yy = y; yy < y + h && same; ++yy)
        for (int xx = x; xx < x + w && same; ++xx) {
            const DWORD p = px[static_cast<size_t>(yy) * W + xx];
            // The DIB holds pixels as 0x00RRGGBB; RGB() repacks them into a COLORREF.
            const COLORREF want = RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
            const COLORREF got = At(window, xx, yy);
            // Every channel must lie within 8 of the draw, to allow for small differences in how
            // text is smoothed.
            for (int shift : {0, 8, 16})
                if (std::abs(static_cast<int>((want >> shift) & 0xFF) -
                             static_cast<int>((got >> shift) & 0xFF)) > 8)
                    same = false;
        }
    return same;
}

}  // namespace mixertest
