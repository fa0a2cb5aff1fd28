// The page's own work done many times over, timed in this process with
// QueryPerformanceCounter: one poll of the selectors over one and over 128 device paths
// with the fake device (every path answering at once, as a driver with the reading at
// hand does), and a full repaint of the window on this page. The medians are printed
// and recorded as test properties for a person to read; the tests fail on what the
// work did, never on how long it took.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "tests/devif/fake_device.h"
#include "tests/mixer_input/page_dialog.h"
#include "tests/mixer_input/simulated_device.h"

namespace mixer_input {
namespace {

struct Timing {
    double median = 0, worst = 0;
};

// `runs` timed calls of `work`, each after an untimed `between`.
Timing Time(int runs, const std::function<void()>& work, const std::function<void()>& between) {
    LARGE_INTEGER frequency;
    QueryPerformanceFrequency(&frequency);
    std::vector<double> micros;
    for (int i = 0; i < runs; ++i) {
        if (between) between();
        LARGE_INTEGER start, end;
        QueryPerformanceCounter(&start);
        work();
        QueryPerformanceCounter(&end);
        micros.push_back(static_cast<double>(end.QuadPart - start.QuadPart) * 1e6 /
                         static_cast<double>(frequency.QuadPart));
    }
    std::sort(micros.begin(), micros.end());
    return {micros[micros.size() / 2], micros.back()};
}

void Report(const std::string& what, const Timing& t, int runs) {
    std::printf("%s: median %.1f us, worst %.1f us over %d runs\n", what.c_str(), t.median,
                t.worst, runs);
    ::testing::Test::RecordProperty(what + " median us", std::to_string(t.median));
}

// The fake keeps a record of every call; between runs it starts afresh, so that the
// record's growth is not timed.
void ForgetCalls(FakeDriver& d) {
    d.opened.clear();
    d.devices.clear();
    d.devicePaths.clear();
    d.events.clear();
    d.requests.clear();
    d.waited.clear();
    d.waitTimeouts.clear();
    d.closed.clear();
    d.closeResults.clear();
}

TEST(MixerInputTiming, OnePollOfTheSelectorsOverOneAndOver128DevicePaths) {
    for (int paths : {1, kMaxDevicePaths}) {
        SCOPED_TRACE(::testing::Message() << paths << " paths");
        FakeDevice fake;
        for (int i = 0; i < paths; ++i) fake.setup.interfaces.push_back({WavePath(i)});
        fake.driver.reply = {0x00, 2, 1, 2, 0};
        CQuorvelDlg dlg;
        dlg.CollectDevicePaths();
        ASSERT_EQ(dlg.m_nDevicePaths, paths);
        for (auto& path : dlg.m_nPathSelectorPos)
            for (short& pos : path) pos = -1;
        // Each path's first reading is a change, one per call; then every call asks them all.
        int firstReadings = 0;
        while (dlg.PollInputSelectors() == 3) ++firstReadings;
        EXPECT_EQ(firstReadings, paths);

        const int runs = paths == 1 ? 2000 : 200;
        int result = -1;
        const Timing t = Time(runs, [&] { result = dlg.PollInputSelectors(); },
                              [&] { ForgetCalls(fake.driver); });
        EXPECT_EQ(result, 2);
        EXPECT_EQ(fake.driver.requests.size(), static_cast<size_t>(paths));
        EXPECT_TRUE(fake.misuse.empty());
        Report("poll of the selectors, " + std::to_string(paths) + " device path" +
                   (paths == 1 ? "" : "s"),
               t, runs);
    }
}

class MixerInputTimingDialog : public MixerDialogTest {};

TEST_F(MixerInputTimingDialog, AFullRepaintOfTheMixerInputPage) {
    ASSERT_EQ(Mixerctl(L"selector 1 1"), 0u);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        ASSERT_EQ(d.m_nCurTab, 0);
        for (int connected : {1, 0}) {
            d.m_bConnected = d.m_bLastConnected = connected;
            d.m_bCautionPhase = connected ? 0 : 1;
            const e2e::Pixels first = d.Repainted();
            const int runs = 100;
            const Timing t = Time(runs, [&] { d.RepaintAll(); }, nullptr);
            Report(std::string("full repaint, MIXER INPUT page, ") +
                       (connected ? "connected" : "not connected"),
                   t, runs);
            // What a repaint keeps of its pictures puts down the same window every time.
            EXPECT_TRUE(d.Repainted().bgra == first.bgra) << "the repaints changed the window";
        }
    });
}

}  // namespace
}  // namespace mixer_input
