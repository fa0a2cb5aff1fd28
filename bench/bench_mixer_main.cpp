// Benchmark of the mixer's utility. It runs the program's own dialog (the same library
// and resources as BRX-S4_Config.exe, with the stand-in setup library beside it) in
// this process and times it from the inside: a full repaint of each of the five pages,
// one tick of the pulse on MIXER INPUT and one tick of the caution's blink.
//
//   quorvel-mixer-bench.exe        the measurements, printed as a table
#include <windows.h>

#include <cstdio>

#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "bench/bench_stats.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;

namespace {

constexpr UINT kRunMessage = WM_APP + 0x52;
constexpr int kRepeats = 200;
constexpr UINT_PTR kPollTimer = 1, kBlinkTimer = 2;

class BenchDlg : public CQuorvelDlg {
public:
    bool m_ran = false;
    bool m_libraryLoaded = false;
    bool m_pageDrawsPulse = false;
    Stats m_pages[product::kTabCount];
    Stats m_pulse, m_blink;

protected:
    void OnPaint() override {
        CQuorvelDlg::OnPaint();
        if (m_ran) return;
        m_ran = true;
        ::PostMessageW(m_hWnd, kRunMessage, 0, 0);
    }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != kRunMessage) return CQuorvelDlg::WindowProc(msg, wParam, lParam);
        // The ticks are made here, one at a time.
        ::KillTimer(m_hWnd, kPollTimer);
        ::KillTimer(m_hWnd, kBlinkTimer);
        Measure();
        EndDialog(IDOK);
        return 0;
    }

private:
    void ShowTab(int tab) {
        // A press on the tab's caption, as the user makes it.
        DispatchClick(0, 29 + 112 * tab + 45, 70);
        m_nCurTab = tab;  // also when the library is missing and the click is dropped
        RepaintAll();
    }

    void Measure() {
        m_libraryLoaded = m_nSetupLibState == 0;
        for (int tab = 0; tab < product::kTabCount; ++tab) {
            ShowTab(tab);
            m_pages[tab] = TimeEach(kRepeats, [&] { RepaintAll(); });
        }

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
};

}  // namespace

int wmain() {
    theApp.m_hInstance = GetModuleHandleW(nullptr);
    // A mixer of its own, whatever the tests or a demo left in the shared one.
    SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", L"bench");
    BenchDlg dlg;
    theApp.m_pMainWnd = &dlg;
    dlg.DoModal();

    if (!dlg.m_libraryLoaded) printf("note: no setup library beside the program; clicks were dropped\n");
    if (!dlg.m_pageDrawsPulse) printf("note: MIXER INPUT saved no picture; the pulse drew over a copy of the window\n");
    printf("%-44s %10s %10s %8s\n", "measurement", "median", "worst", "target");
    const char* names[product::kTabCount] = {"MIXER INPUT", "MIXER OUTPUT", "ASIO", "MIDI", "About"};
    for (int tab = 0; tab < product::kTabCount; ++tab) {
        char label[64];
        snprintf(label, sizeof(label), "full repaint, %s page", names[tab]);
        printf("%-44s %8.2fms %8.2fms %8s\n", label, dlg.m_pages[tab].median, dlg.m_pages[tab].worst,
               product::kTabPages[tab] == PageAbout ? "8ms" : "8/16ms");
    }
    printf("%-44s %8.2fms %8.2fms %8s\n", "pulse tick (timer 1, MIXER INPUT)", dlg.m_pulse.median, dlg.m_pulse.worst, "2ms");
    printf("%-44s %8.2fms %8.2fms %8s\n", "blink tick (timer 2, MIXER INPUT)", dlg.m_blink.median, dlg.m_blink.worst, "2ms");
    return 0;
}
