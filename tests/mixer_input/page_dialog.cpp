/*
 * Runs the program's real main window modally inside the test. Run stores a body and enters
 * DoModal, whose OnInitDialog shows the window, runs the body and then posts a close. A watchdog
 * timer ends the dialog with -2 if it is still open after a scaled minute. OnTimer counts timer
 * 1's ticks and calls the hook after each one, while PaintCurrentPage records the saved
 * backgrounds at the first paint. A global environment names the simulated mixer before any test
 * runs and removes it after the last one.
 */
#include "tests/mixer_input/page_dialog.h"

#include "tests/setuplib/test_support.h"

namespace mixer_input {
namespace {

constexpr UINT_PTR kWatchdog = 77;

}  // namespace

const std::wstring& Instance() {
    // Built once per process on the first call, so the variable is set before anything that reads
    // it afterwards.
    static const std::wstring instance = [] {
        const std::wstring name = L"mixer-input-" + std::to_wstring(GetCurrentProcessId());
        SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", name.c_str());
        return name;
    }();
    return instance;
}

DWORD Mixerctl(const std::wstring& arguments) {
    return testing_support::Mixerctl(L"--instance " + Instance() + L" " + arguments);
}

INT_PTR PageDlg::Run(std::function<void(PageDlg&)> body) {
    m_body = std::move(body);
    return DoModal();
}

BOOL PageDlg::OnInitDialog() {
    const BOOL result = CQuorvelDlg::OnInitDialog();
    ::SetTimer(m_hWnd, kWatchdog, e2e::ScaledMs(60000), nullptr);
    // The template shows the window only after its set-up; a hidden one paints nothing.
    ShowWindow(SW_SHOWNORMAL);
    e2e::BringToFront(m_hWnd);
    ::UpdateWindow(m_hWnd);
    if (m_body) m_body(*this);
    ::PostMessageW(m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
    return result;
}

void PageDlg::OnTimer(UINT_PTR id) {
    if (id == kWatchdog) {
        EndDialog(-2);
        return;
    }
    CQuorvelDlg::OnTimer(id);
    if (id == 1) {
        ++ticks;
        if (afterTick) afterTick(*this);
    }
}

void PageDlg::PaintCurrentPage(CDC* dc) {
    // Only the first paint records the backgrounds. The fields start at 1, so a test can tell a
    // recorded null from no paint at all.
    if (!m_bPainted) {
        m_bPainted = true;
        cautionBackBeforePaint = m_pInputCautionBack;
        pulseBackBeforePaint = m_pInputPulseBack;
    }
    CQuorvelDlg::PaintCurrentPage(dc);
}

void PageDlg::StopTimers() {
    ::KillTimer(m_hWnd, 1);
    ::KillTimer(m_hWnd, 2);
}

e2e::Pixels PageDlg::Repainted() {
    RepaintAll();
    e2e::Pixels pixels;
    e2e::CaptureClient(m_hWnd, &pixels);
    return pixels;
}

void MixerDialogTest::SetUp() {
    ASSERT_EQ(Mixerctl(L"reset"), 0u);
    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kSettings, L"Tab", 0));
}

// The run's mixer goes with the run.
class SimulatedMixerEnvironment : public ::testing::Environment {
public:
    // Calling Instance here sets the environment variable before the first test runs.
    void SetUp() override { Instance(); }
    void TearDown() override { Mixerctl(L"remove"); }
};
const auto* const g_environment =
    ::testing::AddGlobalTestEnvironment(new SimulatedMixerEnvironment);

}  // namespace mixer_input
