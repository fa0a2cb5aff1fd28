// Benchmark of the audio unit's utility. It runs the program's own dialog (the same
// library and resources as TKV-LUMI_Config.exe) in this process and times it from the
// inside: full repaints of each page, drag steps of the buffer knob, start-up to the
// first completed paint, the CPU used while idling with the timer running, and memory.
//
//   quorvel-bench.exe              all measurements, printed as a table
//   quorvel-bench.exe --startup    one start-up, printed in milliseconds (run by the above)
#include <windows.h>

#include <cstdio>
#include <cwchar>
#include <vector>

#include "app/quorvel_app.h"
#include "bench/bench_dialog.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;

namespace {

size_t BitmapBytes(const CBitmap& bmp) {
    BITMAP info{};
    if (!bmp.GetSafeHandle() || !GetObjectW(bmp.GetSafeHandle(), sizeof(info), &info)) return 0;
    return static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight);
}

class BenchDlg : public BenchDialog {
public:
    using BenchDialog::BenchDialog;

    Stats m_asio, m_veiled, m_about, m_drag;
    size_t m_textBitmapBytes = 0;

private:
    void SwitchToTab(int tab) {
        // A press on the tab's caption, as the user makes it.
        int x = 29 + 112 * tab + 45;
        DispatchClick(0, x, 70);
    }

    void Measure() override {
        SwitchToTab(product::kAsioTab);
        m_asio = TimeRepaints();

        // Drag steps: press the knob, then move back and forth across the slider.
        {
            int knobX = 6 * m_nBufferStep + 312 + 4;
            AsioPageLButtonDown(0, knobX, 330);
            std::vector<double> times;
            for (int i = 0; i < kRepeats; ++i) {
                int dx = (i % 20) * 6 - 60;
                double t = NowMs();
                AsioPageMouseMove(0, knobX + dx, 330);
                times.push_back(NowMs() - t);
            }
            AsioPageLButtonUp(0, knobX, 330);
            m_drag = Stats::Of(times);
        }

        // The veil: the driver's in-use mutex exists.
        HANDLE inUse = CreateMutexW(nullptr, FALSE, product::kAsioInUseMutex);
        PollAsioInUse();
        m_veiled = TimeRepaints();
        if (inUse) CloseHandle(inUse);
        PollAsioInUse();

        SwitchToTab(product::kTabCount - 1);  // About
        m_about = TimeRepaints();

        const CBitmap* bitmaps[] = {&m_bmpAsioHelp,       &m_bmpAsioMessage,   &m_bmpBufferSizeLabel,
                                    &m_bmpBufferSizeValue, &m_bmpLatencyLabel, &m_bmpLatencyValue,
                                    &m_bmpMinMark,        &m_bmpMaxMark,       &m_bmpButtonFace[0],
                                    &m_bmpButtonFace[1],  &m_bmpButtonFace[2], &m_bmpAboutTitle,
                                    &m_bmpVersionLabel,   &m_bmpVersionText,   &m_bmpLegalNotice};
        for (const CBitmap* b : bitmaps) m_textBitmapBytes += BitmapBytes(*b);

        SwitchToTab(product::kAsioTab);
    }
};

}  // namespace

int wmain(int argc, wchar_t** argv) {
    theApp.m_hInstance = GetModuleHandleW(nullptr);
    bool startupOnly = argc > 1 && wcscmp(argv[1], L"--startup") == 0;

    if (startupOnly) {
        BenchDlg dlg(true);
        theApp.m_pMainWnd = &dlg;
        dlg.DoModal();
        printf("%.1f\n", dlg.m_firstPaintMs);
        return 0;
    }

    const Stats start = TimeStartups(argv[0], 15);

    BenchDlg dlg(false);
    theApp.m_pMainWnd = &dlg;
    dlg.DoModal();

    const Stats floor = dlg.Floor();
    if (dlg.m_firstPaintMs < 0) return Failed("the dialog never painted (is there a display?)");
    if (const char* missing = Missing({{"the ASIO page's repaint", dlg.m_asio},
                                       {"the veiled ASIO page's repaint", dlg.m_veiled},
                                       {"the About page's repaint", dlg.m_about},
                                       {"the floor", floor},
                                       {"the knob's drag step", dlg.m_drag},
                                       {"start-up", start}}))
        return Failed("no figure for ", missing);
    PrintHeader();
    PrintTimes("full repaint, ASIO page", dlg.m_asio, "8/16ms");
    PrintTimes("full repaint, ASIO page under the veil", dlg.m_veiled, "8/16ms");
    PrintTimes("full repaint, About page", dlg.m_about, "8/16ms");
    PrintTimes("floor: header band, tab strip, one copy", floor, "-");
    PrintRatio("  ASIO page over the floor", dlg.m_asio, floor);
    PrintRatio("  ASIO page under the veil over the floor", dlg.m_veiled, floor);
    PrintRatio("  About page over the floor", dlg.m_about, floor);
    PrintTimes("drag step of the buffer knob", dlg.m_drag, "8ms");
    PrintTimes("start-up to first completed paint", start, "500ms");
    PrintPercent("CPU while idle for 10 s (timer 1 running)", dlg.m_idleCpuPercent, "<1%");
    PrintMemory();
    printf("%-48s %8.1fKB\n", "bytes held by text bitmaps", dlg.m_textBitmapBytes / 1024.0);
    return 0;
}
