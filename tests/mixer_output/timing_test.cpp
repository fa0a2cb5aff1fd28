// How long the pages take, timed with QueryPerformanceCounter on the real main window
// in this process: from a click on a pull-down to its list painted, and from a change
// on the simulated mixer (its registry value written, as mixerctl does) to the new
// label on the window, as the benchmark times them (bench/mixer_probes.h). Prints the
// median and the worst of each for a person to read; the test fails on what the steps
// did (a list opened of the field's kind, painted, and gone again; presses and changes
// that reached the window), never on how long they took.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "bench/bench_stats.h"
#include "bench/mixer_probes.h"
#include "tests/mixer_output/mixer_dialog.h"

using namespace mixertest;

namespace {

void Report(const char* what, const std::vector<double>& ms) {
    ASSERT_FALSE(ms.empty());
    const Stats s = Stats::Of(ms);
    std::printf("%s: median %.2f ms, worst %.2f ms (%zu runs)\n", what, s.median, s.worst,
                s.runs);
    ::testing::Test::RecordProperty(what, std::to_string(s.median));
}

TEST(MixerOutputTiming, ClickToListPaintedAndMixerChangeToLabel) {
    ResetMixer();
    std::vector<double> click, change, repaint, open, paint;
    MixerDlg dlg;
    dlg.Run([&](MixerDlg& d) {
        // Production has no trace.
        SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", nullptr);
        d.ClickTab(1);
        d.Pump(200);
        click = probes::TimeClickToListPainted(d, 48);
        // Where the time of a click goes.
        for (int i = 0; i < 24; ++i) {
            double t0 = NowMs();
            d.Repaint(0, 282, 595, 526);
            repaint.push_back(NowMs() - t0);
            t0 = NowMs();
            d.OpenPopMenu(PopMenuChannel + i % 3, 402, 318 + 32 * (i % 3), 0);
            open.push_back(NowMs() - t0);
            ASSERT_NE(d.m_pPopMenu, nullptr) << "no list " << i;
            const HWND list = d.m_pPopMenu->m_hWnd;
            EXPECT_EQ(d.m_pPopMenu->m_nKind, PopMenuChannel + i % 3);
            EXPECT_TRUE(::IsWindowVisible(list));
            t0 = NowMs();
            ::UpdateWindow(list);
            paint.push_back(NowMs() - t0);
            EXPECT_FALSE(::GetUpdateRect(list, nullptr, FALSE)) << "list " << i << " not painted";
            d.ClosePopMenu();
            EXPECT_EQ(d.m_pPopMenu, nullptr);
            EXPECT_FALSE(::IsWindow(list));
            d.Pump(20);
        }
        change = probes::TimeMixerReportToLabel(d, MixerInstance(), 30);
    });
    Report("  of which the page's repaint below the pull-downs", repaint);
    Report("  of which the list's creation", open);
    Report("  of which the list's first paint", paint);
    Report("click on a pull-down to its list painted", click);
    Report("mixer-side change to the new label on the window", change);
}

}  // namespace
