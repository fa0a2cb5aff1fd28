// How long the pages take, timed with QueryPerformanceCounter on the real main window
// in this process: from a click on a pull-down to its list painted, and from a change
// on the simulated mixer (its registry value written, as mixerctl does) to the new
// label on the window. Prints the median and the worst of each; the figures are
// checked by a person, not here.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "tests/mixer_output/mixer_dialog.h"

using namespace mixertest;

namespace {

double Ms(LONGLONG ticks) {
    LARGE_INTEGER f;
    QueryPerformanceFrequency(&f);
    return 1000.0 * static_cast<double>(ticks) / static_cast<double>(f.QuadPart);
}

LONGLONG Now() {
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return t.QuadPart;
}

void Report(const char* what, std::vector<double> ms) {
    ASSERT_FALSE(ms.empty());
    std::sort(ms.begin(), ms.end());
    std::printf("%s: median %.2f ms, worst %.2f ms (%zu runs)\n", what, ms[ms.size() / 2],
                ms.back(), ms.size());
    ::testing::Test::RecordProperty(what, std::to_string(ms[ms.size() / 2]));
}

TEST(MixerOutputTiming, ClickToListPaintedAndMixerChangeToLabel) {
    ResetMixer();
    std::vector<double> click, change;
    MixerDlg dlg;
    dlg.Run([&](MixerDlg& d) {
        // Production has no trace.
        SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
        d.ClickTab(1);
        d.Pump(200);
        const int fields[4] = {305, 340, 370, 445};
        for (int i = 0; i < 48; ++i) {
            d.ClosePopMenu();
            d.Pump(20);
            const LONGLONG t0 = Now();
            ::SendMessageW(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(480, fields[i % 4]));
            if (!d.m_pPopMenu) continue;
            ::UpdateWindow(d.m_pPopMenu->m_hWnd);  // its first paint, as the loop would run it
            click.push_back(Ms(Now() - t0));
            ::SendMessageW(d.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(480, fields[i % 4]));
        }
        d.ClosePopMenu();
        d.Pump(100);
        std::vector<double> repaint, open, paint;
        for (int i = 0; i < 24; ++i) {
            LONGLONG t0 = Now();
            d.Repaint(0, 282, 595, 526);
            repaint.push_back(Ms(Now() - t0));
            t0 = Now();
            d.OpenPopMenu(PopMenuChannel + i % 3, 402, 318 + 32 * (i % 3), 0);
            open.push_back(Ms(Now() - t0));
            t0 = Now();
            if (d.m_pPopMenu) ::UpdateWindow(d.m_pPopMenu->m_hWnd);
            paint.push_back(Ms(Now() - t0));
            d.ClosePopMenu();
            d.Pump(20);
        }
        Report("  of which the page's repaint below the pull-downs", repaint);
        Report("  of which the list's creation", open);
        Report("  of which the list's first paint", paint);
        for (int i = 0; i < 30; ++i) {
            const int pair = i % 3, index = (d.m_nChannelChoice[pair] + 1) % 2;
            const LONGLONG t0 = Now();
            SetMixer(pair == 0 ? L"Source0" : pair == 1 ? L"Source1" : L"Source2", index);
            // The handler renders the label and repaints at once, before it returns.
            if (d.PumpUntil([&] { return d.m_nChannelChoice[pair] == index; }, 3000))
                change.push_back(Ms(Now() - t0));
            d.Pump(30);
        }
    });
    Report("click on a pull-down to its list painted", click);
    Report("mixer-side change to the new label on the window", change);
}

}  // namespace
