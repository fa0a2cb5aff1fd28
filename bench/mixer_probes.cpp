#include "bench/mixer_probes.h"

#include "bench/bench_stats.h"
#include "sim/setup_lib/sim_state.h"
#include "skin/pop_menu.h"

namespace probes {

namespace {

// Where MIXER OUTPUT's pull-down fields take a press: the send pairs and the boost level.
constexpr int kFieldX = 480;
constexpr int kFieldY[4] = {305, 340, 370, 445};

// The list is shown and its first paint is done: a new visible window has an update
// region until its WM_PAINT has been handled.
bool ListPainted(CQuorvelDlg& dlg) {
    return dlg.m_pPopMenu && dlg.m_pPopMenu->m_hWnd &&
           !::GetUpdateRect(dlg.m_pPopMenu->m_hWnd, nullptr, FALSE);
}

}  // namespace

bool PumpUntil(CQuorvelDlg& dlg, const std::function<bool()>& done, DWORD timeoutMs) {
    const ULONGLONG end = GetTickCount64() + timeoutMs;
    for (;;) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            if (!dlg.PreTranslateMessage(&msg)) {
                TranslateMessage(&msg);
                DispatchMessageW(&msg);
            }
        }
        if (done && done()) return true;
        if (GetTickCount64() >= end) return false;
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
    }
}

void SetSimMixer(const std::wstring& instance, const wchar_t* name, int value) {
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(instance).c_str(), 0, nullptr,
                        0, KEY_WRITE, nullptr, &key, nullptr) != ERROR_SUCCESS)
        return;
    sim::WriteInt(key, name, value);
    RegCloseKey(key);
}

std::vector<double> TimeClickToListPainted(CQuorvelDlg& dlg, int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        dlg.ClosePopMenu();
        PumpUntil(dlg, nullptr, 20);
        const LPARAM at = MAKELPARAM(kFieldX, kFieldY[i % 4]);
        // The press through the queue, as the mouse gives it; the loop then paints.
        const double t0 = NowMs();
        ::PostMessageW(dlg.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
        if (PumpUntil(dlg, [&] { return ListPainted(dlg); }, 3000)) times.push_back(NowMs() - t0);
        ::SendMessageW(dlg.m_hWnd, WM_LBUTTONUP, 0, at);
    }
    dlg.ClosePopMenu();
    PumpUntil(dlg, nullptr, 100);
    return times;
}

std::vector<double> TimeMixerReportToLabel(CQuorvelDlg& dlg, const std::wstring& instance,
                                           int runs) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        const int pair = i % 3, index = (dlg.m_nChannelChoice[pair] + 1) % 2;
        const double t0 = NowMs();
        SetSimMixer(instance, sim::kSourceValues[pair], index);
        // The handler renders the label and repaints at once, before it returns.
        if (PumpUntil(dlg, [&] { return dlg.m_nChannelChoice[pair] == index; }, 3000))
            times.push_back(NowMs() - t0);
        PumpUntil(dlg, nullptr, 30);
    }
    return times;
}

}  // namespace probes
