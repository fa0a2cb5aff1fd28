// The MIXER INPUT page on the real main window of the mixer build, in this process: the
// stand-in setup library beside the test program, and the device seam's fake answering
// from the same simulated mixer, so that what mixerctl sets on the mixer is what the
// library and the "driver" both report. What the page paints is compared with the
// program's own images and with its texts rendered the way the page renders them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/quorvel_dlg.h"
#include "tests/mixer_input/page_dialog.h"
#include "tests/mixer_input/page_pixels.h"
#include "tests/mixer_input/simulated_device.h"
#include "tests/setuplib/test_support.h"

namespace mixer_input {
namespace {

using testing_support::PumpUntil;

constexpr int kCd = 0, kPhono = 1, kUsb = 2;

// The program's images, as this test program carries the same resources.
const PagePictures& Images() {
    static const PagePictures* p = [] {
        auto* q = new PagePictures;
        LoadPagePictures(GetModuleHandleW(nullptr), q);
        return q;
    }();
    return *p;
}

void ExpectRoutes(const e2e::Pixels& px, bool aiBlue, const bool blue[3]) {
    mixer_input::ExpectRoutes(px, Images(), aiBlue, blue);
}

void ExpectPositions(const CQuorvelDlg& d, short a, short b, short c) {
    EXPECT_EQ(d.m_nSelectorPos[0], a);
    EXPECT_EQ(d.m_nSelectorPos[1], b);
    EXPECT_EQ(d.m_nSelectorPos[2], c);
}

void ExpectPathPositions(const CQuorvelDlg& d, int path, short a, short b, short c) {
    SCOPED_TRACE(::testing::Message() << "path " << path);
    EXPECT_EQ(d.m_nPathSelectorPos[path][0], a);
    EXPECT_EQ(d.m_nPathSelectorPos[path][1], b);
    EXPECT_EQ(d.m_nPathSelectorPos[path][2], c);
}

// The label holds the picture of `text` (whether or not the page draws it).
::testing::AssertionResult LabelHolds(PageDlg& d, int row, const std::wstring& text) {
    const TextSpec spec = SelectorLabel(row, text);
    const e2e::Pixels held = DrawnTextBitmap(d.m_bmpSelectorLabel[row], spec);
    if (e2e::BlockMatches(held, 0, 0, ExpectedText(d, spec)))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "selector label " << row << " does not hold \""
                                         << std::string(text.begin(), text.end()) << "\"";
}

std::vector<HGDIOBJ> LabelHandles(const CQuorvelDlg& d) {
    return {d.m_bmpSelectorLabel[0].GetSafeHandle(), d.m_bmpSelectorLabel[1].GetSafeHandle(),
            d.m_bmpSelectorLabel[2].GetSafeHandle()};
}

class MixerInputPage : public MixerDialogTest {
protected:
    static void Selectors(int channel1, int channel2) {
        ASSERT_EQ(Mixerctl(L"selector 0 " + std::to_wstring(channel1)), 0u);
        ASSERT_EQ(Mixerctl(L"selector 1 " + std::to_wstring(channel2)), 0u);
    }
};

// ---------------------------------------------------------------- start

TEST_F(MixerInputPage, ChannelOneOnUsbAndTwoOnPhonoShowTheirSelectorsAndWhichPairsReachTheMixer) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        ASSERT_EQ(d.m_nSetupLibState, 0) << "the stand-in library is not beside the test";
        ASSERT_EQ(d.m_nCurTab, 0);
        EXPECT_EQ(d.m_bConnected, 1);
        ASSERT_EQ(d.m_nDevicePaths, 1);
        ExpectPositions(d, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 0, kUsb, kPhono, kUsb);
        // Read at the page's set-up and again by the set-up of the connected window, each
        // time with the state request and its five-byte reply.
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 0}));
        for (const FakeDriver::Request& r : mixer.Fake().driver.requests) {
            EXPECT_EQ(r.code, 0x22C008u);
            EXPECT_EQ(r.outputSize, 5u);
            EXPECT_FALSE(r.inputGiven);
        }
        EXPECT_TRUE(mixer.Fake().misuse.empty());

        const e2e::Pixels px = d.Repainted();
        const wchar_t* const selectors[3] = {L"USB", L"PHONO", L"MASTER"};
        ExpectRows(px, d, selectors);
        const bool routes[3] = {true, false, true};
        ExpectRoutes(px, true, routes);
        EXPECT_TRUE(ShowsText(px, d, ConnectionLabel(true)));
        EXPECT_TRUE(e2e::SaveScreenshot(d.m_hWnd, L"mixer_input-device_backed"));
    });
}

TEST_F(MixerInputPage, TheCaptionsHelpTextsPicturesAndSavedBackgroundsStandWhereThePageDrawsThem) {
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        // Nothing is saved before the page first paints.
        EXPECT_EQ(d.cautionBackBeforePaint, nullptr);
        EXPECT_EQ(d.pulseBackBeforePaint, nullptr);
        e2e::Pixels px = d.Repainted();

        TextSpec software;
        software.text = L"DJ/Production Software Audio Output";
        software.renderW = 248, software.renderH = 14, software.x = 47, software.y = 258;
        software.colour = 0x484848, software.wrapped = true;
        EXPECT_TRUE(ShowsText(px, d, software));
        TextSpec mixerCaption = software;
        mixerCaption.text = L"Mixer Audio Input";
        mixerCaption.x = 396;
        EXPECT_TRUE(ShowsText(px, d, mixerCaption));  // as far as the window reaches
        TextSpec help;
        help.text = L"Configure the audio output settings for your DJ/production software.";
        help.renderW = 208, help.renderH = 56, help.x = 68, help.y = 423;
        help.colour = 0x505050, help.wrapped = true;
        EXPECT_TRUE(ShowsText(px, d, help));
        help.text = L"To input a USB audio signal to the mixer, select \"USB\" for the desired "
                    L"channel input selector switch(es) on the mixer.";
        help.renderH = 70, help.x = 338;
        EXPECT_TRUE(ShowsText(px, d, help));
        const wchar_t* const decks[4] = {L"CH A :", L"CH B :", L"CH C :", L"CH D :"};
        for (int i = 0; i < 4; ++i) {
            TextSpec deck;
            deck.text = decks[i];
            deck.renderW = 40, deck.renderH = 14, deck.x = 53, deck.y = 284 + 32 * i;
            deck.colour = 0x808080;
            EXPECT_TRUE(ShowsText(px, d, deck)) << i;
        }
        EXPECT_TRUE(ShowsImage(px, Images().pc, 57, 92));

        // The two backgrounds, saved at the first paint and kept.
        ASSERT_NE(d.m_pInputCautionBack, nullptr);
        ASSERT_NE(d.m_pInputPulseBack, nullptr);
        CBitmap* caution = d.m_pInputCautionBack;
        CBitmap* pulse = d.m_pInputPulseBack;
        const e2e::Pixels cautionBack = BitmapPixels(*caution);
        const e2e::Pixels pulseBack = BitmapPixels(*pulse);
        EXPECT_EQ(cautionBack.width, 24);
        EXPECT_EQ(cautionBack.height, 24);
        EXPECT_EQ(pulseBack.width, 160);
        EXPECT_EQ(pulseBack.height, 164);
        // Connected, the caution is not drawn: its place shows what was saved.
        EXPECT_TRUE(e2e::BlockMatches(px, kCautionX, kCautionY, cautionBack));

        // The frame at the pulse's opacity over the saved mixer picture.
        EXPECT_EQ(d.m_nPulseAlpha, 100);
        EXPECT_TRUE(ShowsImage(px, Images().frame, kMixerX, kMixerY));
        d.m_nPulseAlpha = 0;
        px = d.Repainted();
        EXPECT_TRUE(e2e::BlockMatches(px, kMixerX, kMixerY, pulseBack));
        EXPECT_FALSE(ShowsImage(px, Images().frame, kMixerX, kMixerY));
        d.m_nPulseAlpha = 50;
        px = d.Repainted();
        EXPECT_FALSE(e2e::BlockMatches(px, kMixerX, kMixerY, pulseBack));
        EXPECT_FALSE(ShowsImage(px, Images().frame, kMixerX, kMixerY));
        d.m_nPulseAlpha = 100;

        // Not connected, in the caution's visible phase: the image over the saved piece.
        d.m_bConnected = d.m_bLastConnected = 0;
        d.m_bCautionPhase = 1;
        px = d.Repainted();
        EXPECT_TRUE(ShowsImage(px, Images().caution, kCautionX, kCautionY));
        EXPECT_TRUE(ShowsText(px, d, ConnectionLabel(false)));
        d.m_bCautionPhase = 0;
        px = d.Repainted();
        EXPECT_TRUE(e2e::BlockMatches(px, kCautionX, kCautionY, cautionBack));
        EXPECT_EQ(d.m_pInputCautionBack, caution);
        EXPECT_EQ(d.m_pInputPulseBack, pulse);
    });
}

TEST_F(MixerInputPage, TheSetUpReadsTheSelectorsOnceEvenWhileTheMixerShowsAsNotConnected) {
    Selectors(kUsb, kPhono);
    // The library calls the mixer away while its interface is still there.
    ASSERT_EQ(Mixerctl(L"answer connect 100"), 0u);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        EXPECT_EQ(d.m_bConnected, 0);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0}));
        ExpectPositions(d, kUsb, kPhono, kUsb);
        EXPECT_TRUE(LabelHolds(d, 0, L"USB"));
        EXPECT_TRUE(LabelHolds(d, 1, L"PHONO"));
        EXPECT_TRUE(LabelHolds(d, 2, L"MASTER"));
        const e2e::Pixels px = d.Repainted();
        const wchar_t* const none[3] = {nullptr, nullptr, nullptr};
        ExpectRows(px, d, none);
        const bool grey[3] = {false, false, false};
        ExpectRoutes(px, false, grey);
        EXPECT_TRUE(ShowsText(px, d, ConnectionLabel(false)));

        // The set-up starts from no reading at all: a driver that has none leaves the
        // positions at -1 and the labels of both channels empty.
        mixer.SetReply(0, {0xFF, kUsb, kUsb, kUsb, 0});
        d.InitMixerInputPage();
        ExpectPositions(d, -1, -1, -1);
        EXPECT_TRUE(LabelHolds(d, 0, L""));
        EXPECT_TRUE(LabelHolds(d, 1, L""));
        EXPECT_TRUE(LabelHolds(d, 2, L"MASTER"));
    });
}

// ---------------------------------------------------------------- polling

TEST_F(MixerInputPage, AReplyWithoutAReadingLeavesEveryPositionAndLabelAsItWas) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        const e2e::Pixels before = d.Repainted();
        const std::vector<HGDIOBJ> labels = LabelHandles(d);
        // The mixer moved, but the driver has nothing to say: bytes 1 to 4 are not looked at.
        Selectors(kCd, kUsb);
        mixer.SetReply(0, {0xFF, kCd, kUsb, 7, 9});
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 1);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0}));
        ExpectPositions(d, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 0, kUsb, kPhono, kUsb);
        // Timer 1 on the page: the same poll, nothing relabelled.
        d.MixerPageTick();
        EXPECT_EQ(LabelHandles(d), labels);
        const e2e::Pixels after = d.Repainted();
        const wchar_t* const selectors[3] = {L"USB", L"PHONO", L"MASTER"};
        ExpectRows(after, d, selectors);
        EXPECT_EQ(after.bgra, before.bgra);

        // Once it reads again, the move shows.
        mixer.ClearOverrides();
        EXPECT_EQ(d.PollInputSelectors(), 3);
        ExpectPositions(d, kCd, kUsb, kUsb);
    });
}

TEST_F(MixerInputPage, APositionOfThreeOrMoreHasNoLabelAndAGreyRoute) {
    Selectors(kUsb, kUsb);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        Selectors(3, 255);
        ASSERT_EQ(d.PollInputSelectors(), 3);
        ExpectPositions(d, 3, 255, kUsb);
        d.RenderInputSelectorLabels();
        e2e::Pixels px = d.Repainted();
        const wchar_t* const selectors[3] = {nullptr, nullptr, L"MASTER"};
        ExpectRows(px, d, selectors);
        const bool routes[3] = {false, false, true};
        ExpectRoutes(px, true, routes);

        // A byte is one byte: 0x102 on the mixer reads as 2, USB.
        Selectors(0x102, 7);
        ASSERT_EQ(d.PollInputSelectors(), 3);
        ExpectPositions(d, kUsb, 7, kUsb);
        d.RenderInputSelectorLabels();
        px = d.Repainted();
        const wchar_t* const next[3] = {L"USB", nullptr, L"MASTER"};
        ExpectRows(px, d, next);
        const bool nextRoutes[3] = {true, false, true};
        ExpectRoutes(px, true, nextRoutes);

        // And -1, before any reading, has none either.
        for (short& pos : d.m_nSelectorPos) pos = -1;
        d.RenderInputSelectorLabels();
        px = d.Repainted();
        const wchar_t* const unread[3] = {nullptr, nullptr, L"MASTER"};
        ExpectRows(px, d, unread);
        const bool unreadRoutes[3] = {false, false, true};
        ExpectRoutes(px, true, unreadRoutes);
    });
}

TEST_F(MixerInputPage, WithTwoPathsAChangeOnTheFirstEndsTheCallAndTheSecondIsReadAtTheNext) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 2);
    // The second path disagrees with the first.
    mixer.SetReply(1, {0x00, kCd, kUsb, kUsb, 0});
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        ASSERT_EQ(d.m_nDevicePaths, 2);
        // The page's set-up: path 0 changed, so path 1 was not asked. The window's set-up
        // (connected): path 0 unchanged, path 1 read for the first time, and shown.
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 0, 1}));
        ExpectPathPositions(d, 0, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 1, kCd, kUsb, kUsb);
        ExpectPositions(d, kCd, kUsb, kUsb);

        // From the start again, one call at a time.
        for (auto& path : d.m_nPathSelectorPos)
            for (short& pos : path) pos = -1;
        for (short& pos : d.m_nSelectorPos) pos = -1;
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 3);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0}));
        ExpectPositions(d, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 1, -1, -1, -1);

        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 3);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 1}));
        ExpectPositions(d, kCd, kUsb, kUsb);
        d.RenderInputSelectorLabels();
        const e2e::Pixels px = d.Repainted();
        const wchar_t* const selectors[3] = {L"CD", L"USB", L"MASTER"};
        ExpectRows(px, d, selectors);
        const bool routes[3] = {false, true, true};
        ExpectRoutes(px, true, routes);

        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 2);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 1}));

        // A move on the mixer shows through path 0 alone; path 1 still says the same, so
        // the next call changes nothing.
        Selectors(kUsb, kCd);
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 3);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0}));
        ExpectPositions(d, kUsb, kCd, kUsb);
        EXPECT_EQ(d.PollInputSelectors(), 2);
        ExpectPositions(d, kUsb, kCd, kUsb);

        // A path without a reading is passed over; the next one is still asked.
        mixer.SetReply(0, {0xFF, 0, 0, 0, 0});
        mixer.SetReply(1, {0x00, kPhono, kPhono, kUsb, 0});
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 3);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 1}));
        ExpectPositions(d, kPhono, kPhono, kUsb);
        mixer.SetReply(1, {0xFF, 0, 0, 0, 0});
        EXPECT_EQ(d.PollInputSelectors(), 1);
        ExpectPositions(d, kPhono, kPhono, kUsb);
    });
}

TEST_F(MixerInputPage, AFailedRequestReturnsZeroAndChangesNothing) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 2);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        d.StopTimers();
        ExpectPositions(d, kUsb, kPhono, kUsb);
        const std::vector<HGDIOBJ> labels = LabelHandles(d);
        const e2e::Pixels before = d.Repainted();
        Selectors(kCd, kCd);

        // The first path refuses: the second is not asked.
        mixer.FailRequests(0);
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 0);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0}));
        ExpectPositions(d, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 0, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 1, kUsb, kPhono, kUsb);

        // The second refuses after a first path that read no change.
        mixer.ClearOverrides();
        mixer.SetReply(0, {0x00, kUsb, kPhono, kUsb, 0});
        mixer.FailRequests(1);
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 0);
        EXPECT_EQ(mixer.Asked(), (std::vector<size_t>{0, 1}));
        ExpectPositions(d, kUsb, kPhono, kUsb);
        ExpectPathPositions(d, 1, kUsb, kPhono, kUsb);

        // A path that cannot be opened fails the same way, before any request.
        mixer.ClearOverrides();
        mixer.Fake().driver.absent.insert(mixer.Paths()[0]);
        mixer.ClearAsked();
        EXPECT_EQ(d.PollInputSelectors(), 0);
        EXPECT_TRUE(mixer.Asked().empty());
        ExpectPositions(d, kUsb, kPhono, kUsb);

        // Timer 1 takes it as a poll without change: no relabel, the page as it was.
        d.MixerPageTick();
        EXPECT_EQ(LabelHandles(d), labels);
        const e2e::Pixels after = d.Repainted();
        const wchar_t* const selectors[3] = {L"USB", L"PHONO", L"MASTER"};
        ExpectRows(after, d, selectors);
        const bool routes[3] = {true, false, true};
        ExpectRoutes(after, true, routes);
        mixer.Fake().driver.absent.clear();
    });
}

// ---------------------------------------------------------------- following the mixer

TEST_F(MixerInputPage, ASelectorMovedOnTheMixerIsRelabelledWithinOneTick) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        ::KillTimer(d.m_hWnd, 2);
        // A few quiet ticks first: each polls and finds nothing new.
        const int start = d.ticks;
        ASSERT_TRUE(PumpUntil([&] { return d.ticks >= start + 3; }, e2e::kWaitMs));
        ExpectPositions(d, kUsb, kPhono, kUsb);

        struct Move {
            int channel, position;
            const wchar_t* label;
        };
        for (const Move& move : {Move{1, kUsb, L"USB"}, Move{0, kCd, L"CD"}}) {
            SCOPED_TRACE(::testing::Message() << "channel " << move.channel + 1);
            const HGDIOBJ label = d.m_bmpSelectorLabel[move.channel].GetSafeHandle();
            // mixerctl runs while this thread waits: the first tick after it sees the move.
            ASSERT_EQ(Mixerctl(L"selector " + std::to_wstring(move.channel) + L" " +
                               std::to_wstring(move.position)),
                      0u);
            int seenAt = -1;
            const int from = d.ticks;
            d.afterTick = [&](PageDlg& t) {
                if (seenAt < 0 && t.m_nSelectorPos[move.channel] == move.position)
                    seenAt = t.ticks - from;
            };
            ASSERT_TRUE(PumpUntil([&] { return d.ticks >= from + 2; }, e2e::kWaitMs));
            d.afterTick = nullptr;
            EXPECT_EQ(seenAt, 1) << "ticks until the move showed";
            EXPECT_NE(d.m_bmpSelectorLabel[move.channel].GetSafeHandle(), label);
            EXPECT_TRUE(LabelHolds(d, move.channel, move.label));
        }
        d.StopTimers();
        const e2e::Pixels px = d.Repainted();
        const wchar_t* const selectors[3] = {L"CD", L"USB", L"MASTER"};
        ExpectRows(px, d, selectors);
        const bool routes[3] = {false, true, true};
        ExpectRoutes(px, true, routes);
    });
}

TEST_F(MixerInputPage, UnpluggingHidesTheLabelsAndGreysTheRoutesAtTheNextRepaintAndTheLabelsKeepTheirText) {
    Selectors(kUsb, kPhono);
    SimulatedMixer mixer(Instance(), 1);
    PageDlg dlg;
    dlg.Run([&](PageDlg& d) {
        ::KillTimer(d.m_hWnd, 2);
        ASSERT_EQ(d.m_bConnected, 1);
        // Unplugged as Windows reports it: every top-level window hears of a device change.
        ASSERT_EQ(Mixerctl(L"disconnect"), 0u);
        ASSERT_TRUE(PumpUntil([&] { return d.m_bConnected == 0 && d.m_bLastConnected == 0; }, e2e::kWaitMs));
        d.StopTimers();
        EXPECT_EQ(d.m_nDevicePaths, 0);  // its interface went with it
        ExpectPositions(d, kUsb, kPhono, kUsb);
        EXPECT_TRUE(LabelHolds(d, 0, L"USB"));
        EXPECT_TRUE(LabelHolds(d, 1, L"PHONO"));
        EXPECT_TRUE(LabelHolds(d, 2, L"MASTER"));
        d.m_bCautionPhase = 0;
        e2e::Pixels px;
        e2e::CaptureClient(d.m_hWnd, &px);  // what the tick's own repaint left
        const wchar_t* const none[3] = {nullptr, nullptr, nullptr};
        ExpectRows(px, d, none);
        const bool grey[3] = {false, false, false};
        ExpectRoutes(px, false, grey);
        EXPECT_TRUE(ShowsText(px, d, ConnectionLabel(false)));
        EXPECT_TRUE(e2e::SaveScreenshot(d.m_hWnd, L"mixer_input-device_backed-unplugged"));

        // Plugged in again: the labels and the routes come back.
        ::SetTimer(d.m_hWnd, 1, 100, nullptr);
        ASSERT_EQ(Mixerctl(L"connect"), 0u);
        ASSERT_TRUE(PumpUntil([&] { return d.m_bConnected == 1 && d.m_bLastConnected == 1; }, e2e::kWaitMs));
        d.StopTimers();
        EXPECT_EQ(d.m_nDevicePaths, 1);
        px = d.Repainted();
        const wchar_t* const selectors[3] = {L"USB", L"PHONO", L"MASTER"};
        ExpectRows(px, d, selectors);
        const bool routes[3] = {true, false, true};
        ExpectRoutes(px, true, routes);
    });
}

}  // namespace
}  // namespace mixer_input
