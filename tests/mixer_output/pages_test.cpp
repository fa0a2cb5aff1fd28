// MIXER OUTPUT and MIDI on the real main window in this process, over the stand-in
// library and its simulated mixer: what the pages show at start, where their
// pull-downs take a click, what a choice sends, the caution box, the mixer's own
// changes, and a library that answers out of bounds.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cwchar>
#include <string>

#include "mixer/setup_library.h"
#include "skin/draw.h"
#include "tests/e2e/harness.h"
#include "tests/mixer_output/mixer_dialog.h"

using namespace mixertest;

namespace {

constexpr int kOutputTab = 1, kMidiTab = 3;

class Pages : public ::testing::Test {
protected:
    void SetUp() override {
        ResetMixer();
        ClearTrace();
        // The window opens on the tab it closed on: MIXER OUTPUT.
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CURRENT_USER, L"Software\\Corvane\\BRX-S4", 0, nullptr, 0,
                            KEY_WRITE, nullptr, &key, nullptr) == ERROR_SUCCESS) {
            DWORD tab = kOutputTab;
            RegSetValueExW(key, L"Tab", 0, REG_DWORD, reinterpret_cast<BYTE*>(&tab), sizeof(tab));
            RegCloseKey(key);
        }
    }
    void TearDown() override {
        ResetMixer();
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Corvane");
    }
    // Runs the window with `body`; the window must end by its close, not the watchdog.
    static void Run(const std::function<void(MixerDlg&)>& body) {
        MixerDlg dlg;
        EXPECT_NE(dlg.Run([&](MixerDlg& d) {
            d.Pump(50);
            body(d);
        }),
                  -2);
    }
    static int ListKind(MixerDlg& d) { return d.m_pPopMenu ? d.m_pPopMenu->m_nKind : -1; }
};

const wchar_t* const kSources[3][6] = {
    {L"CH1 Thru", L"CH1 Post Trim"},
    {L"CH2 Thru", L"CH2 Post Trim"},
    {L"CH1 Post Fader", L"CH2 Post Fader", L"Crossfader A", L"Crossfader B", L"Mic", L"Master"}};
const wchar_t* const kLevels[4] = {L"0 dB", L"+6 dB", L"+12 dB", L"+18 dB"};

TEST_F(Pages, TheStartShowsTheMixersChoices) {
    SetMixer(L"Source0", 1);
    SetMixer(L"Source2", 4);
    SetMixer(L"Boost", 2);
    SetMixer(L"Midi", 5);
    Run([](MixerDlg& d) {
        ASSERT_EQ(d.m_nSetupLibState, 0);
        EXPECT_EQ(d.m_nChannelChoice[0], 1);
        EXPECT_EQ(d.m_nChannelChoice[1], 0);
        EXPECT_EQ(d.m_nChannelChoice[2], 4);
        EXPECT_EQ(d.m_nLevelChoice, 2);
        EXPECT_EQ(d.m_nMidiChannel, 5);
        EXPECT_EQ(d.m_nWarnedPair, 0);
        EXPECT_EQ(d.m_nRouteHighlight, -1);
        // Items packed pair after pair.
        EXPECT_EQ(d.m_nSourceItemFirst[0], 0);
        EXPECT_EQ(d.m_nSourceItemFirst[1], 2);
        EXPECT_EQ(d.m_nSourceItemFirst[2], 4);
        for (int k = 0; k < 10; ++k) EXPECT_NE(d.m_bmpSourceItem[1][k].GetSafeHandle(), nullptr) << k;
        EXPECT_EQ(d.m_bmpSourceItem[0][10].GetSafeHandle(), nullptr);
        auto pixels = d.Capture();
        EXPECT_TRUE(d.Shows(pixels, kSources[0][1], 403, 299, 151, 18, 151));
        EXPECT_TRUE(d.Shows(pixels, kSources[1][0], 403, 331, 151, 18, 151));
        EXPECT_TRUE(d.Shows(pixels, kSources[2][4], 403, 363, 151, 18, 151));
        EXPECT_TRUE(d.Shows(pixels, kLevels[2], 403, 440, 151, 18, 151));
        // The outlines: 402 to 569, 20 rows from the top edge.
        EXPECT_EQ(At(pixels, 402, 298), 0u);
        EXPECT_EQ(At(pixels, 480, 317), 0u);
        EXPECT_EQ(At(pixels, 570, 317), kPage);
        EXPECT_EQ(At(pixels, 480, 318), kPage);
        d.ClickTab(kMidiTab);
        EXPECT_TRUE(d.Shows(d.Capture(), L"CH 6", 197, 206, 71, 18, 71));
    });
    // Registered at the end of the set-ups, in this order, with the dialog as context.
    std::vector<std::string> order;
    for (const std::string& line : Trace())
        for (const char* name : {"ZKT_RegisterInputAudio", "ZKT_RegisterBoostLevel",
                                 "ZKT_RegisterMidiChannel", "ZKT_UnregisterInputAudio",
                                 "ZKT_UnregisterBoostLevel", "ZKT_UnregisterMidiChannel"})
            if (line.find(name) != std::string::npos) order.push_back(name);
    const std::vector<std::string> expected = {
        "ZKT_RegisterInputAudio",   "ZKT_RegisterBoostLevel",   "ZKT_RegisterMidiChannel",
        "ZKT_UnregisterInputAudio", "ZKT_UnregisterBoostLevel", "ZKT_UnregisterMidiChannel"};
    EXPECT_EQ(order, expected);
    // Boost captions from the highest level down.
    std::vector<std::string> boost = TraceWith("ZKT_GetBoostLevelText");
    ASSERT_GE(boost.size(), 4u);
    EXPECT_NE(boost[0].find("index=3"), std::string::npos) << boost[0];
    EXPECT_NE(boost[3].find("index=0"), std::string::npos) << boost[3];
}

TEST_F(Pages, EachPullDownTakesTheClicksInsideItsOutline) {
    const struct {
        int x, y, kind;
    } cases[] = {
        {402, 298, PopMenuChannel},     {569, 317, PopMenuChannel},     {401, 305, -1},
        {570, 305, -1},                 {480, 318, -1},                 {480, 297, -1},
        {480, 330, PopMenuChannel + 1}, {480, 349, PopMenuChannel + 1}, {480, 362, PopMenuChannel + 2},
        {480, 439, PopMenuLevel},       {480, 458, PopMenuLevel},       {480, 459, -1},
        {401, 445, -1},                 {570, 445, -1},
    };
    Run([&](MixerDlg& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
            d.ClosePopMenu();
            d.Click(c.x, c.y);
            EXPECT_EQ(ListKind(d), c.kind);
            if (c.kind < 0) continue;
            EXPECT_EQ(d.m_nPopMenuKind, c.kind);
            EXPECT_TRUE(d.m_bPopMenuOpen);
            // The list's body hangs right below the pull-down's outline.
            RECT rc;
            GetWindowRect(d.m_pPopMenu->m_hWnd, &rc);
            POINT below = {402, c.kind == PopMenuLevel ? 459 : 318 + 32 * (c.kind - PopMenuChannel)};
            ClientToScreen(d.m_hWnd, &below);
            EXPECT_EQ(rc.left + 14, below.x);
            EXPECT_EQ(rc.top, below.y);
        }
    });
}

TEST_F(Pages, ASecondClickClosesAnotherSwitchesElsewhereCloses) {
    Run([](MixerDlg& d) {
        d.Click(480, 305);
        ASSERT_EQ(ListKind(d), PopMenuChannel);
        EXPECT_EQ(d.m_pPopMenu->m_nCurrent, 0);
        d.Click(480, 305);  // its own face
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_FALSE(d.m_bPopMenuOpen);
        d.Click(480, 305);
        CPopMenu* first = d.m_pPopMenu;
        ASSERT_NE(first, nullptr);
        HWND firstWindow = first->m_hWnd;
        d.Click(480, 370);  // another one: closed and the other opened at once
        EXPECT_FALSE(IsWindow(firstWindow));
        EXPECT_EQ(ListKind(d), PopMenuChannel + 2);
        d.Click(480, 445);
        EXPECT_EQ(ListKind(d), PopMenuLevel);
        d.Click(480, 445);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        d.Click(480, 305);
        d.m_nRouteHighlight = 4;
        d.Click(150, 400);  // elsewhere on the page
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_EQ(d.m_nRouteHighlight, -1);
        EXPECT_EQ(d.m_nPopMenuKind, -1);
    });
}

TEST_F(Pages, AChoiceIsShownAtOnceAndSentOnceByMouseOrKeys) {
    Run([](MixerDlg& d) {
        // By the mouse, on "USB1/2 :".
        d.Click(480, 305);
        ClearTrace();
        d.ChooseRow(1);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_EQ(d.m_nChannelChoice[0], 1);
        EXPECT_TRUE(d.Shows(d.Capture(), kSources[0][1], 403, 299, 151, 18, 151));
        auto sets = TraceWith("ZKT_Set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_NE(sets[0].find("ZKT_SetUSBInputAudio2 id=3186 pair=0 index=1 user=(null) save=1"),
                  std::string::npos)
            << sets[0];
        // The label was rendered before the setter was called.
        auto trace = Trace();
        size_t text = trace.size(), set = trace.size();
        for (size_t i = 0; i < trace.size(); ++i) {
            if (trace[i].find("ZKT_GetUSBInputAudioText id=3186 pair=0 index=1") != std::string::npos)
                text = i;
            if (trace[i].find("ZKT_SetUSBInputAudio2") != std::string::npos) set = i;
        }
        EXPECT_LT(text, set);
        EXPECT_EQ(MixerValue(L"Source0", -1), 1);

        // By the keys on "USB5/6 :": the first Down hovers the first row. (As a user
        // does, after the first leave check: the pointer rests on the pull-down.)
        d.Click(480, 370);
        d.Pump(150);
        ClearTrace();
        d.Key(VK_DOWN);
        d.Key(VK_DOWN);
        d.Key(VK_DOWN);
        EXPECT_EQ(d.m_nRouteHighlight, 8);  // the hovered row's route
        d.Key(VK_RETURN);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_EQ(d.m_nChannelChoice[2], 2);
        EXPECT_EQ(d.m_nRouteHighlight, -1);
        EXPECT_TRUE(d.Shows(d.Capture(), kSources[2][2], 403, 363, 151, 18, 151));
        ASSERT_EQ(TraceWith("ZKT_Set").size(), 1u);
        EXPECT_EQ(MixerValue(L"Source2", -1), 2);

        // The current row again: no setter. Escape: no choice.
        ClearTrace();
        d.Click(480, 370);
        d.ChooseRow(2);
        d.Click(480, 445);
        d.ChooseRow(0);  // the current level
        d.Click(480, 305);
        d.Pump(150);
        d.Key(VK_DOWN);
        d.Key(VK_ESCAPE);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_EQ(d.m_nChannelChoice[0], 1);
        EXPECT_TRUE(TraceWith("ZKT_Set").empty());

        // The boost level.
        d.Click(480, 445);
        EXPECT_EQ(d.m_pPopMenu->m_nCurrent, 0);
        d.ChooseRow(3);
        EXPECT_EQ(d.m_nLevelChoice, 3);
        EXPECT_TRUE(d.Shows(d.Capture(), kLevels[3], 403, 440, 151, 18, 151));
        sets = TraceWith("ZKT_Set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_NE(sets[0].find("ZKT_SetBoostLevelIndex2 id=3186 index=3 user=(null) save=1"),
                  std::string::npos);
    });
}

// The caution box's frame, its text ground and the input-selector picture.
// (The text's ground is drawn at 95 per cent over the page.)
bool ShowsCaution(const std::vector<COLORREF>& pixels) {
    return Near(At(pixels, 260, 245), 0xF8F8F8, 3) && Near(At(pixels, 300, 146), 0xF8F8F8, 3) &&
           At(pixels, 102, 200) != kPage && At(pixels, 491, 200) != kPage &&
           At(pixels, 150, 190) != At(pixels, 300, 146);  // the input-selector picture
}

TEST_F(Pages, ACautionShowsUntilTheNextClickOrATabSwitch) {
    SetMixer(L"Selector1", 1);  // "USB3/4 :"'s channel on PHONO
    Run([](MixerDlg& d) {
        EXPECT_FALSE(ShowsCaution(d.Capture()));
        d.Click(480, 340);
        d.ChooseRow(1);
        EXPECT_EQ(d.m_nWarnedPair, 2);
        e2e::SaveScreenshot(d.m_hWnd, L"mixer-output-caution");
        const auto shown = d.Capture();
        EXPECT_TRUE(ShowsCaution(shown)) << std::hex << At(shown, 260, 245) << " "
                                         << At(shown, 300, 146) << " " << At(shown, 102, 200)
                                         << " " << At(shown, 491, 200) << " " << At(shown, 150, 190);
        // The next click only removes it.
        d.Click(480, 305);
        EXPECT_EQ(d.m_nWarnedPair, 0);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_FALSE(ShowsCaution(d.Capture()));
        d.Click(480, 305);
        EXPECT_EQ(ListKind(d), PopMenuChannel);
        d.ClosePopMenu();
        // A choice on a pair whose selector is on USB: no caution.
        d.Click(480, 305);
        d.ChooseRow(1);
        EXPECT_EQ(d.m_nWarnedPair, 0);
        // A tab switch removes it too.
        d.Click(480, 340);
        d.ChooseRow(0);
        EXPECT_EQ(d.m_nWarnedPair, 2);
        d.ClickTab(0);
        EXPECT_EQ(d.m_nWarnedPair, 0);
        d.ClickTab(kOutputTab);
        EXPECT_FALSE(ShowsCaution(d.Capture()));
    });
}

// Timer 1 clears the caution once the warned pair's selector reads USB, only while the
// mixer is connected. The selector value is set as the driver poll would leave it.
TEST_F(Pages, TheCautionGoesAtTheFirstTickWithTheSelectorOnUsbWhileConnected) {
    Run([](MixerDlg& d) {
        d.StopTimers();
        for (int pair : {0, 1}) {
            SCOPED_TRACE(pair);
            d.m_bConnected = d.m_bLastConnected = 1;
            d.m_nSelectorPos[pair] = 1;
            d.m_nWarnedPair = pair + 1;
            d.Tick();
            EXPECT_EQ(d.m_nWarnedPair, pair + 1);
            // The other pair on USB does not count.
            d.m_nSelectorPos[1 - pair] = 2;
            d.Tick();
            EXPECT_EQ(d.m_nWarnedPair, pair + 1);
            // Disconnected: it stays, tick after tick.
            d.m_nSelectorPos[pair] = 2;
            d.m_bConnected = d.m_bLastConnected = 0;
            for (int i = 0; i < 3; ++i) d.Tick();
            EXPECT_EQ(d.m_nWarnedPair, pair + 1);
            d.m_bConnected = d.m_bLastConnected = 1;
            const int paints = d.paints;
            d.Tick();
            EXPECT_EQ(d.m_nWarnedPair, 0);
            EXPECT_GT(d.paints, paints);
        }
    });
}

TEST_F(Pages, TheMixersChangesShowWithoutUserActionAndCallNoSetter) {
    Run([](MixerDlg& d) {
        ClearTrace();
        SetMixer(L"Source1", 1);
        ASSERT_TRUE(d.PumpUntil([&] { return d.m_nChannelChoice[1] == 1; }, e2e::kWaitMs));
        EXPECT_TRUE(d.Shows(d.Capture(), kSources[1][1], 403, 331, 151, 18, 151));
        SetMixer(L"Boost", 3);
        ASSERT_TRUE(d.PumpUntil([&] { return d.m_nLevelChoice == 3; }, e2e::kWaitMs));
        EXPECT_TRUE(d.Shows(d.Capture(), kLevels[3], 403, 440, 151, 18, 151));
        SetMixer(L"Midi", 11);
        ASSERT_TRUE(d.PumpUntil([&] { return d.m_nMidiChannel == 11; }, e2e::kWaitMs));
        d.ClickTab(kMidiTab);
        EXPECT_TRUE(d.Shows(d.Capture(), L"CH 12", 197, 206, 71, 18, 71));
        EXPECT_TRUE(TraceWith("ZKT_Set").empty());
        // The reports came from the library's own thread.
        auto callbacks = TraceWith("callback InputAudioChanged pair=1 index=1");
        ASSERT_FALSE(callbacks.empty());
        EXPECT_NE(std::stoul(callbacks[0]), GetCurrentThreadId());

        // A report of the value shown: nothing, not even a repaint.
        const int paints = d.paints;
        SetMixer(L"FireKind", 1);  // input
        SetMixer(L"FireA", 1);
        SetMixer(L"FireB", 1);
        SetMixer(L"FireTimes", 3);
        SetMixer(L"FireSerial", MixerValue(L"FireSerial", 0) + 1);
        ASSERT_TRUE(d.PumpUntil([] { return TraceWith("callback InputAudioChanged").size() >= 4; },
                                e2e::kWaitMs));
        d.Pump(200);
        EXPECT_EQ(d.paints, paints);
    });
}

TEST_F(Pages, ABurstOfReportsEndsOnTheLastValues) {
    Run([](MixerDlg& d) {
        constexpr int kRounds = 4000;  // 12000 reports
        SetMixer(L"FireKind", 5);
        SetMixer(L"FireA", kRounds);
        SetMixer(L"FireSerial", MixerValue(L"FireSerial", 0) + 1);
        // The last round i of each pair p is the largest i below kRounds with i % 3 == p.
        auto last = [](int pair) {
            int i = kRounds - 1;
            while (i % 3 != pair) --i;
            return i % 2;
        };
        // (The trace is read only once the values agree.)
        const bool done = d.PumpUntil(
            [&] {
                return d.m_nLevelChoice == (kRounds - 1) % 4 &&
                       d.m_nMidiChannel == (kRounds - 1) % 16 && d.m_nChannelChoice[0] == last(0) &&
                       d.m_nChannelChoice[1] == last(1) && d.m_nChannelChoice[2] == last(2) &&
                       TraceWith("callback MidiChannelChanged").size() >= kRounds;
            },
            e2e::kWaitMs);
        EXPECT_TRUE(done);
        d.Pump(300);
        EXPECT_EQ(d.m_nMidiChannel, (kRounds - 1) % 16);
        EXPECT_EQ(d.m_nLevelChoice, (kRounds - 1) % 4);
        for (int pair = 0; pair < 3; ++pair) EXPECT_EQ(d.m_nChannelChoice[pair], last(pair));
    });
}

TEST_F(Pages, TheMidiBoxTakesClicksWithinItsCorners) {
    Run([](MixerDlg& d) {
        d.ClickTab(kMidiTab);
        const struct {
            int x, y;
            bool opens;
        } cases[] = {{283, 224, true}, {196, 205, true}, {284, 224, false}, {283, 225, false},
                     {195, 210, false}, {240, 204, false}};
        for (const auto& c : cases) {
            SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
            d.ClosePopMenu();
            d.Click(c.x, c.y);
            EXPECT_EQ(ListKind(d), c.opens ? PopMenuMidi : -1);
            EXPECT_EQ(d.m_nPopMenuKind, -1);
        }
        // While open, a click on the box only closes it.
        d.ClosePopMenu();
        d.Click(240, 215);
        ASSERT_NE(d.m_pPopMenu, nullptr);
        RECT rc;
        GetWindowRect(d.m_pPopMenu->m_hWnd, &rc);
        POINT below = {196, 225};
        ClientToScreen(d.m_hWnd, &below);
        EXPECT_EQ(rc.left + 14, below.x);
        EXPECT_EQ(rc.top, below.y);
        EXPECT_EQ(d.m_pPopMenu->m_nCount, 16);
        d.Click(240, 215);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        d.Click(240, 215);
        ASSERT_NE(d.m_pPopMenu, nullptr);

        ClearTrace();
        d.ChooseRow(9);
        EXPECT_EQ(d.m_nMidiChannel, 9);
        EXPECT_TRUE(d.Shows(d.Capture(), L"CH 10", 197, 206, 71, 18, 71));
        auto sets = TraceWith("ZKT_Set");
        ASSERT_EQ(sets.size(), 1u);
        EXPECT_NE(sets[0].find("ZKT_SetMidiChannelIndex2 id=3186 index=9 user=(null) save=1"),
                  std::string::npos);
        EXPECT_EQ(MixerValue(L"Midi", -1), 9);
        // The current channel again: nothing sent.
        d.Click(240, 215);
        d.Pump(150);
        d.Key(VK_DOWN);
        for (int i = 0; i < 9; ++i) d.Key(VK_DOWN);
        d.Key(VK_RETURN);
        EXPECT_EQ(TraceWith("ZKT_Set").size(), 1u);
    });
}

// The library answering outside what the pages hold: counts past the pictures, none or
// negative, texts null or overlong, no product id, reports about pairs that do not
// exist. Nothing may be read or drawn outside its place, and the pages stay usable.
TEST_F(Pages, AMisbehavingLibraryCannotPushThePagesOutOfBounds) {
    const struct {
        const wchar_t* name;
        int value;
    } cases[] = {{L"SourceCount", 40},        {L"SourceCount", -3}, {L"SourceCount", 0x40000000},
                 {L"BoostCount", 9},          {L"BoostCount", -1},  {L"MidiCount", 17},
                 {L"MidiCount", -5},          {L"NullTexts", 1},    {L"LongTexts", 1},
                 {L"NoProductId", 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name, c.name + wcslen(c.name)) + "=" + std::to_string(c.value));
        ResetMixer();
        SetMixer(c.name, c.value);
        Run([&](MixerDlg& d) {
            int previous = 0;
            for (int pair = 0; pair < 3; ++pair) {
                EXPECT_GE(d.m_nSourceItemFirst[pair], previous);
                EXPECT_LE(d.m_nSourceItemFirst[pair], CQuorvelDlg::kSourceItemCapacity);
                previous = d.m_nSourceItemFirst[pair];
            }
            const struct {
                int x, y, capacity;
            } fields[] = {{480, 305, 32}, {480, 340, 32}, {480, 370, 32}, {480, 445, 4}};
            for (const auto& f : fields) {
                d.ClosePopMenu();
                d.Click(f.x, f.y);
                ASSERT_NE(d.m_pPopMenu, nullptr);
                EXPECT_GE(d.m_pPopMenu->m_nCount, 0);
                EXPECT_LE(d.m_pPopMenu->m_nCount, f.capacity);
                d.Key(VK_UP);
                d.Key(VK_DOWN);
                RedrawWindow(d.m_pPopMenu->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            }
            d.Key(VK_RETURN);
            auto pixels = d.Capture();
            // Nothing right of the pull-downs but the page.
            for (int y = 290; y < 470; ++y)
                for (int x = 571; x < 595; ++x) ASSERT_EQ(At(pixels, x, y), kPage) << x << "," << y;
            if (wcscmp(c.name, L"NoProductId") == 0) {
                // Nothing could be read: no choice is shown, none is marked.
                for (int pair = 0; pair < 3; ++pair) EXPECT_EQ(d.m_nChannelChoice[pair], -1);
                EXPECT_EQ(d.m_nLevelChoice, -1);
                EXPECT_EQ(d.m_nMidiChannel, -1);
            }
            d.ClickTab(kMidiTab);
            d.Click(240, 215);
            ASSERT_NE(d.m_pPopMenu, nullptr);
            EXPECT_LE(d.m_pPopMenu->m_nCount, 16);
            d.Key(VK_UP);
            d.Key(VK_RETURN);
            pixels = d.Capture();
            for (int y = 200; y < 230; ++y)
                for (int x = 285; x < 320; ++x) ASSERT_EQ(At(pixels, x, y), kPage) << x << "," << y;
            // Reports about pairs that do not exist, and indexes the library has no item
            // for: the pages go on.
            for (int pair : {-1, 3, 1000}) InputAudioChangedProc(pair, 1, &d);
            InputAudioChangedProc(0, 99, &d);
            MidiChannelChangedProc(-7, &d);
            d.Pump(50);
            EXPECT_EQ(d.m_nChannelChoice[0], 99);
            d.ClickTab(kOutputTab);
            d.Click(480, 305);
            ASSERT_NE(d.m_pPopMenu, nullptr);
            RedrawWindow(d.m_pPopMenu->m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            d.ClosePopMenu();
        });
    }
}

// The launch request brings ASIO forward as a click on its tab does: an open list goes
// with its emphasis, so that no key can still make a choice in it over the ASIO page,
// and a caution goes too, so that the blink runs again.
TEST_F(Pages, TheLaunchRequestsSwitchClosesTheListAndClearsTheCaution) {
    const struct {
        const char* name;
        void (*into)(MixerDlg&);
    } states[] = {
        {"a list open, a row emphasised",
         [](MixerDlg& d) {
             d.Click(480, 305);
             d.HoverRow(1);  // not the current row: a choice if delivered
             EXPECT_EQ(d.m_nRouteHighlight, 0);
         }},
        {"a caution showing",
         [](MixerDlg& d) {
             d.Click(480, 340);
             d.ChooseRow(1);
             EXPECT_EQ(d.m_nWarnedPair, 2);
         }},
    };
    for (const auto& state : states) {
        SCOPED_TRACE(state.name);
        ResetMixer();
        SetMixer(L"Selector1", 1);  // "USB3/4 :"'s channel on PHONO: its choices are warned
        // The last run closed on ASIO.
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, L"Software\\Corvane\\BRX-S4", L"Tab",
                                     kOutputTab));
        Run([&](MixerDlg& d) {
            d.StopTimers();
            state.into(d);
            HWND list = d.m_pPopMenu ? d.m_pPopMenu->m_hWnd : nullptr;
            ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, L"Software\\Corvane\\BRX-S4",
                                         L"AsioConfigLaunch", 1));
            d.m_nLaunchTick = 9;  // the tick that reads the request
            d.Tick();
            EXPECT_EQ(d.m_nCurTab, 2);
            EXPECT_EQ(d.m_pPopMenu, nullptr);
            EXPECT_FALSE(d.m_bPopMenuOpen);
            EXPECT_EQ(d.m_nPopMenuKind, -1);
            if (list) {
                EXPECT_FALSE(IsWindow(list));
            }
            EXPECT_EQ(d.m_nRouteHighlight, -1);
            EXPECT_EQ(d.m_nWarnedPair, 0);
            ClearTrace();
            d.Key(VK_RETURN);
            EXPECT_TRUE(TraceWith("ZKT_Set").empty());
            // With the mixer away, timer 2 blinks again.
            d.m_bConnected = d.m_bLastConnected = 0;
            const int phase = d.m_bCautionPhase;
            d.BlinkCaution();
            EXPECT_NE(d.m_bCautionPhase, phase);
        });
    }
}

// Alt+F4 on the open list closes its window behind the dialog's back: the dialog
// forgets the list and goes on.
TEST_F(Pages, AListClosedByTheSystemLeavesThePageUsable) {
    Run([](MixerDlg& d) {
        d.Click(480, 370);
        ASSERT_NE(d.m_pPopMenu, nullptr);
        d.Key(VK_DOWN);
        HWND list = d.m_pPopMenu->m_hWnd;
        SendMessageW(list, WM_SYSCOMMAND, SC_CLOSE, 0);
        d.Pump(250);  // timer 1 runs its leave check meanwhile
        EXPECT_FALSE(IsWindow(list));
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        EXPECT_FALSE(d.m_bPopMenuOpen);
        d.Key(VK_DOWN);
        d.Key(VK_RETURN);
        d.Click(480, 370);
        EXPECT_EQ(ListKind(d), PopMenuChannel + 2);
    });
}

}  // namespace

namespace {

// What the screen shows in a rectangle of screen pixels.
std::vector<COLORREF> ScreenPixels(const RECT& rc) {
    DibCanvas canvas(rc.right - rc.left, rc.bottom - rc.top);
    HDC screen = GetDC(nullptr);
    canvas.CopyFrom(screen, rc.left, rc.top);
    ReleaseDC(nullptr, screen);
    const e2e::Pixels shown = e2e::BlockOf(canvas, 0, 0, canvas.width(), canvas.height());
    static int shot = 0;
    e2e::SavePng(shown, e2e::ScreenshotPath(L"mixer-output-open-list-" + std::to_wstring(++shot)));
    return e2e::ColoursOf(shown);
}

// The list's shadow bands lie over the page beneath them, as the pieces' alpha would
// blend them there: not over black or whatever the system leaves in a new window.
TEST_F(Pages, TheOpenListsShadowFallsOnThePage) {
    Run([](MixerDlg& d) {
        for (int field : {305, 370, 445}) {
            SCOPED_TRACE(field);
            d.ClosePopMenu();
            d.RepaintAll();
            const auto page = d.Capture();
            d.Click(480, field);
            ASSERT_NE(d.m_pPopMenu, nullptr);
            d.Pump(200);
            RECT rc;
            GetWindowRect(d.m_pPopMenu->m_hWnd, &rc);
            const int W = rc.right - rc.left, H = rc.bottom - rc.top;
            const auto shown = ScreenPixels(rc);
            // The expected bands: the pieces drawn over the page's own pixels there.
            POINT origin = {0, 0};
            ClientToScreen(d.m_hWnd, &origin);
            const int px = rc.left - origin.x, py = rc.top - origin.y;
            DibCanvas expectedCanvas(W, H);
            HDC memory = expectedCanvas.dc();
            uint32_t* dst = expectedCanvas.Bits();
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const COLORREF c = px + x < 595 && py + y < 526 ? At(page, px + x, py + y) : 0;
                    dst[y * W + x] = (GetRValue(c) << 16) | (GetGValue(c) << 8) | GetBValue(c);
                }
            DrawShadowFrame(memory, d.m_pListShadow, 0, 0, W, H, false);
            GdiFlush();
            int wrong = 0;
            auto check = [&](int x, int y) {
                const DWORD e = dst[y * W + x];
                if (!Near(shown[static_cast<size_t>(y) * W + x],
                          RGB((e >> 16) & 0xFF, (e >> 8) & 0xFF, e & 0xFF), 3))
                    ++wrong;
            };
            // Only where the page lies beneath: off it lie the window's frame and the
            // desktop, which the page's copy does not hold.
            auto onPage = [&](int x, int y) { return px + x < 595 && py + y < 526; };
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < 14; ++x) {
                    if (onPage(x, y)) check(x, y);
                    if (onPage(W - 1 - x, y)) check(W - 1 - x, y);
                }
            for (int y = H - 19; y < H; ++y)
                for (int x = 14; x < W - 14; ++x)
                    if (onPage(x, y)) check(x, y);
            EXPECT_EQ(wrong, 0);
            if (wrong) {
                e2e::Pixels expected;
                expected.width = W;
                expected.height = H;
                expected.bgra.assign(dst, dst + W * H);
                e2e::SavePng(expected, e2e::ScreenshotPath(L"mixer-output-open-list-expected-" +
                                                           std::to_wstring(field)));
            }
        }
    });
}

}  // namespace
