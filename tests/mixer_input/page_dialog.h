// The mixer build's real main window, run in the test process on its own template,
// strings and images, with the stand-in setup library beside the test program and the
// device seam answering from the same simulated mixer.
#pragma once

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "app/quorvel_dlg.h"
#include "tests/e2e/harness.h"

namespace mixer_input {

// This run's simulated mixer: named in the environment before the library loads, so
// that the library in this process, mixerctl and the fake device all use it.
const std::wstring& Instance();
// mixerctl on this run's mixer; its exit code.
DWORD Mixerctl(const std::wstring& arguments);

class PageDlg : public CQuorvelDlg {
public:
    // Runs the whole dialog: `body` at the end of its set-up with the window shown,
    // then closes it. The result of the modal loop (-2: the watchdog ended it).
    INT_PTR Run(std::function<void(PageDlg&)> body);
    // The saved backgrounds as the page's first paint found them.
    void* cautionBackBeforePaint = reinterpret_cast<void*>(1);
    void* pulseBackBeforePaint = reinterpret_cast<void*>(1);

    // Timer 1's ticks handled so far, and a hook after each.
    int ticks = 0;
    std::function<void(PageDlg&)> afterTick;
    void StopTimers();

    // The window repainted now, as it shows on the screen.
    e2e::Pixels Repainted();

protected:
    BOOL OnInitDialog() override;
    void OnTimer(UINT_PTR id) override;
    void PaintCurrentPage(CDC* dc) override;

private:
    std::function<void(PageDlg&)> m_body;
    bool m_bPainted = false;
};

// A test of the dialog: the simulated mixer at its defaults (connected, every selector
// on USB) and the window opening on MIXER INPUT; what closing the window saves goes
// again with the test.
class MixerDialogTest : public ::testing::Test {
protected:
    void SetUp() override;

    static constexpr wchar_t kSettings[] = L"Software\\Corvane\\BRX-S4";
    e2e::ScopedRegKey m_madeKeys{HKEY_CURRENT_USER, kSettings};
    e2e::ScopedRegValue m_tab{HKEY_CURRENT_USER, kSettings, L"Tab"};
    e2e::ScopedRegValue m_posX{HKEY_CURRENT_USER, kSettings, L"PosX"};
    e2e::ScopedRegValue m_posY{HKEY_CURRENT_USER, kSettings, L"PosY"};
    e2e::ScopedRegValue m_launch{HKEY_CURRENT_USER, kSettings, L"AsioConfigLaunch"};
};

}  // namespace mixer_input
