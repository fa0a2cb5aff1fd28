// Benchmark of the mixer's utility. It runs the program's own dialog (the same library
// and resources as BRX-S4_Config.exe, with the stand-in setup library beside it) in
// this process and times it from the inside: a full repaint of each of the five pages
// and their floor, one tick of the pulse on MIXER INPUT and one of the caution's blink,
// a press on a pull-down to its list painted, a change made on the simulated mixer to
// the new label painted, start-up to the first completed paint, the CPU used while
// idling on MIXER INPUT with both timers running, and memory.
//
//   quorvel-mixer-bench.exe             all measurements, printed as a table
//   quorvel-mixer-bench.exe --startup   one start-up, printed in milliseconds when the
//                                       library was bound (run by the above)
#include <windows.h>

#include <cstdio>
#include <cwchar>

#include "app/product.h"
#include "app/quorvel_app.h"
#include "bench/bench_dialog.h"
#include "bench/mixer_probes.h"
#include "mixer/setup_library.h"
#include "sim/setup_lib/sim_state.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;

namespace {

// A mixer of its own, whatever the tests or a demo left in the shared one.
constexpr wchar_t kInstance[] = L"bench";
constexpr UINT_PTR kPollTimer = 1, kBlinkTimer = 2;
constexpr int kStartups = 15, kClicks = 48, kReports = 30;

// The bench mixer as a fresh one: connected, every selector on USB, every choice 0.
void ResetBenchMixer() {
    RegDeleteTreeW(HKEY_LOCAL_MACHINE, sim::MachineKeyPath(kInstance).c_str());
    RegDeleteTreeW(HKEY_CURRENT_USER, sim::UserStorePath(kInstance).c_str());
}

class BenchDlg : public BenchDialog {
public:
    using BenchDialog::BenchDialog;

    bool m_libraryLoaded = false;
    bool m_pageDrawsPulse = false;
    Stats m_pages[product::kTabCount];
    Stats m_pulse, m_blink, m_click, m_report;

private:
    void ShowTab(int tab) {
        // A press on the tab's caption, as the user makes it.
        DispatchClick(0, 29 + 112 * tab + 45, 70);
        m_nCurTab = tab;  // also when the library is missing and the click is dropped
        RepaintAll();
    }

    void Measure() override {
        // The ticks are made here, one at a time.
        ::KillTimer(m_hWnd, kPollTimer);
        ::KillTimer(m_hWnd, kBlinkTimer);
        m_libraryLoaded = m_nSetupLibState == 0;
        for (int tab = 0; tab < product::kTabCount; ++tab) {
            ShowTab(tab);
            m_pages[tab] = TimeRepaints();
        }

        ShowTab(product::IndexOfPage(PageMixerOutput));
        m_click = Stats::Of(probes::TimeClickToListPainted(*this, kClicks));
        m_report = Stats::Of(probes::TimeMixerReportToLabel(*this, kInstance, kReports));

        // The pulse: MIXER INPUT with the mixer connected, frame and picture in place.
        ShowTab(product::IndexOfPage(PageMixerInput));
        m_bConnected = m_bLastConnected = 1;
        m_nWarnedPair = 0;
        m_pageDrawsPulse = m_pInputPulseBack && m_pFrameInputSelector;
        if (!m_pInputPulseBack) {
            CClientDC window(this);
            SaveBackground(&window, m_pInputPulseBack, 378, 92, 160, 164);
        }
        if (!m_pFrameInputSelector)
            m_pFrameInputSelector = LoadSkinImage(AfxGetInstanceHandle(), L"frame_inputselector");
        m_pulse = TimeEach(kRepeats, [&] { OnTimer(kPollTimer); });

        // The blink: the mixer pulled out, the caution drawn and taken away in turn.
        m_bConnected = m_bLastConnected = 0;
        RepaintAll();
        m_blink = TimeEach(kRepeats, [&] { OnTimer(kBlinkTimer); });
    }

    // Idle as the program idles on MIXER INPUT with the mixer connected.
    void BeforeIdle() override {
        m_bConnected = m_bLastConnected = IsMixerConnected(m_nProductId);
        ShowTab(product::IndexOfPage(PageMixerInput));
        SetTimer(kPollTimer, 100);
        SetTimer(kBlinkTimer, 1000);
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    theApp.m_hInstance = GetModuleHandleW(nullptr);
    SetEnvironmentVariableW(sim::kInstanceVariable, kInstance);  // the children's too

    if (argc > 1 && wcscmp(argv[1], L"--startup") == 0) {
        BenchDlg dlg(true);
        theApp.m_pMainWnd = &dlg;
        dlg.DoModal();
        if (dlg.m_nSetupLibState == 0) printf("%.1f\n", dlg.m_firstPaintMs);
        return 0;
    }

    ResetBenchMixer();
    const Stats start = TimeStartups(argv[0], kStartups);

    BenchDlg dlg(false);
    theApp.m_pMainWnd = &dlg;
    dlg.DoModal();
    if (dlg.m_firstPaintMs < 0) return Failed("the dialog never painted (is there a display?)");

    if (!dlg.m_libraryLoaded)
        printf("note: no setup library beside the program; clicks were dropped\n");
    if (!dlg.m_pageDrawsPulse)
        printf("note: MIXER INPUT saved no picture; the pulse drew over a copy of the window\n");
    if (start.runs < kStartups)
        printf("note: %zu of %d start-ups bound the setup library\n", start.runs, kStartups);
    if (dlg.m_click.runs < kClicks)
        printf("note: %zu of %d presses opened a list that painted\n", dlg.m_click.runs, kClicks);
    if (dlg.m_report.runs < kReports)
        printf("note: %zu of %d mixer changes reached the label\n", dlg.m_report.runs, kReports);

    const char* names[product::kTabCount] = {"MIXER INPUT", "MIXER OUTPUT", "ASIO", "MIDI",
                                             "About"};
    const Stats floor = dlg.Floor();
    const char* missing = Missing({{"the floor", floor},
                                   {"the pulse tick", dlg.m_pulse},
                                   {"the blink tick", dlg.m_blink},
                                   {"start-up", start}});
    for (int tab = 0; tab < product::kTabCount && !missing; ++tab)
        if (!dlg.m_pages[tab].runs) missing = names[tab];
    if (missing) return Failed("no figure for ", missing);
    PrintHeader();
    for (int tab = 0; tab < product::kTabCount; ++tab) {
        char label[64];
        snprintf(label, sizeof(label), "full repaint, %s page", names[tab]);
        PrintTimes(label, dlg.m_pages[tab], "8/16ms");
    }
    PrintTimes("floor: header band, tab strip, one copy", floor, "-");
    for (int tab = 0; tab < product::kTabCount; ++tab) {
        char label[64];
        snprintf(label, sizeof(label), "  %s page over the floor", names[tab]);
        PrintRatio(label, dlg.m_pages[tab], floor);
    }
    PrintTimes("pulse tick (timer 1, MIXER INPUT)", dlg.m_pulse, "2ms");
    PrintTimes("blink tick (timer 2, MIXER INPUT)", dlg.m_blink, "2ms");
    PrintTimes("press on a pull-down to its list painted", dlg.m_click, "-");
    PrintTimes("mixer-side change to the new label painted", dlg.m_report, "-");
    PrintTimes("start-up to first completed paint", start, "500ms");
    PrintPercent("CPU while idle for 10 s (MIXER INPUT, timers)", dlg.m_idleCpuPercent, "<1%");
    PrintMemory();
    return 0;
}
