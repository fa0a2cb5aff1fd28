// MIXER OUTPUT and MIDI end to end: the real BRX-S4 program, copied into a folder of
// its own beside the stand-in setup library, driven by the real pointer and keyboard,
// its simulated mixer changed from outside with mixerctl, every library call read back
// from the library's trace.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/e2e/frame_fixture.h"
#include "tests/e2e/harness.h"
#include "tests/e2e/mixer_program.h"
#include "tests/pages/page_probe.h"

namespace {

using e2e::Pixels;

const std::wstring kBuild = QUORVEL_BUILD_DIR;
constexpr int kMidiTab = 3;

class MixerE2E : public e2e::FrameE2E {
protected:
    void SetUp() override {
        FrameE2E::SetUp();
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        const std::wstring id = std::to_wstring(GetCurrentProcessId());
        folder = std::wstring(temp) + L"mixout-e2e-" + id;
        CreateDirectoryW(folder.c_str(), nullptr);
        program = folder + L"\\BRX-S4_Config.exe";
        ASSERT_TRUE(CopyFileW(e2e::BrxProgram().c_str(), program.c_str(), FALSE));
        ASSERT_TRUE(CopyFileW((kBuild + L"/sim/setup_lib/CorvaneBRXSetup.dll").c_str(),
                              (folder + L"\\CorvaneBRXSetup.dll").c_str(), FALSE));
        trace = folder + L"\\trace.txt";
        SetEnvironmentVariableW(L"CORVANE_SIM_INSTANCE", (L"mixout-e2e-" + id).c_str());
        SetEnvironmentVariableW(L"CORVANE_SIM_TRACE", trace.c_str());
        ASSERT_EQ(Mixerctl(L"reset"), 0u);
        // It opens on MIXER OUTPUT, where it was closed.
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, e2e::kBrxSettings, L"Tab", 1));
        // With no window manager on the test display, Wine waits two seconds for one to
        // confirm every window taken down, each list included: the program's windows
        // are left to Wine alone while these tests run.
        unmanaged = std::make_unique<e2e::ScopedRegValue>(HKEY_CURRENT_USER, kUnmanagedKey, L"Managed");
        ASSERT_TRUE(e2e::RegSetRaw(HKEY_CURRENT_USER, kUnmanagedKey, L"Managed", REG_SZ, L"N",
                                   2 * sizeof(wchar_t)));
    }
    void TearDown() override {
        if (window) e2e::SaveScreenshot(window, e2e::CurrentTestName());
        brx.Kill();
        Mixerctl(L"remove");
        DeleteFileW(trace.c_str());
        DeleteFileW(program.c_str());
        DeleteFileW((folder + L"\\CorvaneBRXSetup.dll").c_str());
        RemoveDirectoryW(folder.c_str());
        unmanaged.reset();
        FrameE2E::TearDown();
    }
    static constexpr const wchar_t* kUnmanagedKey = e2e::kBrxUnmanagedKey;
    std::unique_ptr<e2e::ScopedRegValue> unmanaged;

    static DWORD Mixerctl(const std::wstring& args) { return e2e::Mixerctl(L"--quiet " + args); }
    bool Start(const std::wstring& args = L"") {
        window = StartIn(brx, program, args, e2e::kBrxTitle);
        if (window) e2e::BringToFront(window);
        return window != nullptr;
    }
    std::vector<std::string> TraceWith(const std::string& part) const {
        std::vector<std::string> found;
        const std::string text = e2e::ReadWholeFile(trace);
        size_t start = 0;
        while (start < text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos) end = text.size();
            const std::string line = text.substr(start, end - start);
            if (line.find(part) != std::string::npos) found.push_back(line);
            start = end + 1;
        }
        return found;
    }
    // The program's open list, or null.
    HWND List() const {
        for (HWND w : e2e::WindowsOfProcess(brx.Id())) {
            wchar_t name[32] = {};
            GetClassNameW(w, name, 32);
            if (lstrcmpW(name, L"MixerPopMenu") == 0 && IsWindowVisible(w)) return w;
        }
        return nullptr;
    }
    bool WaitList(bool open) {
        return e2e::WaitFor([&] { return (List() != nullptr) == open; }, e2e::kWaitMs);
    }
    // Clicks the pull-down (client point) and waits for its list.
    HWND OpenAt(int x, int y) {
        e2e::RealClick(window, x, y);
        if (!WaitList(true)) return nullptr;
        e2e::Pause(250);  // the pointer rests on the pull-down, as a user's does
        return List();
    }
    void ClickRow(HWND list, int row) {
        e2e::RealMove(list, 40, 6 + 18 * row + 9);
        e2e::Pause(60);
        e2e::RealClick(list, 40, 6 + 18 * row + 9);
        // The release hands the row over before it closes the list: once the list has
        // gone, the choice (or none) has reached the library.
        WaitList(false);
        e2e::Pause(100);
    }
    void Key(UINT vk) {
        e2e::RealKey(vk);
        e2e::Pause(80);
    }
    // A label of the page shows `text` (pull-downs: 151 x 18 at x 403; MIDI: 71 wide).
    bool LabelShows(const wchar_t* text, int x, int y, int w = 151) {
        pages::TextSpec spec;
        spec.text = text;
        spec.renderW = spec.drawW = w;
        spec.renderH = spec.drawH = 18;
        spec.x = x;
        spec.y = y;
        spec.back = 0xD3D3D3;
        spec.originX = 6;
        spec.originY = 2;
        spec.arial = true;
        Pixels pixels;
        return pages::CaptureWhen(window, &pixels,
                                  [&](const Pixels& p) { return pages::ShowsText(p, spec, 8); });
    }
    bool Responsive() const {
        DWORD_PTR result = 0;
        return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_NORMAL, e2e::kWaitMs, &result) != 0;
    }
    bool Alive() const { return brx.Running() && IsWindow(window) && Responsive(); }

    e2e::Process brx;
    HWND window = nullptr;
    std::wstring folder, program, trace;
};

TEST_F(MixerE2E, PullDownsShowTheMixerAndOpenCloseAndSwitchTheirLists) {
    ASSERT_EQ(Mixerctl(L"source 0 1"), 0u);
    ASSERT_EQ(Mixerctl(L"source 2 5"), 0u);
    ASSERT_EQ(Mixerctl(L"boost 2"), 0u);
    ASSERT_TRUE(Start());
    EXPECT_TRUE(LabelShows(L"CH1 Post Trim", 403, 299));
    EXPECT_TRUE(LabelShows(L"CH2 Thru", 403, 331));
    EXPECT_TRUE(LabelShows(L"Master", 403, 363));
    EXPECT_TRUE(LabelShows(L"+12 dB", 403, 440));

    HWND list = OpenAt(480, 305);
    ASSERT_TRUE(list);
    RECT rc;
    GetWindowRect(list, &rc);
    POINT below = {402, 318};
    ClientToScreen(window, &below);
    EXPECT_EQ(rc.left + 14, below.x);
    EXPECT_EQ(rc.top, below.y);
    // The current row marked with the normal check.
    HMODULE images = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    Pixels check, shown;
    ASSERT_TRUE(e2e::DecodeResourceImage(images, L"pldwn_check_normal", 0xE8E8E8, &check));
    FreeLibrary(images);
    ASSERT_TRUE(e2e::CaptureClient(list, &shown));
    EXPECT_TRUE(e2e::BlockMatches(shown, 15, 6 + 18 * 1, check, 8));
    EXPECT_FALSE(e2e::BlockMatches(shown, 15, 6, check, 8));

    e2e::RealClick(window, 480, 305);  // its face again
    EXPECT_TRUE(WaitList(false));
    // Another pull-down (one the open list does not cover): its list at once.
    ASSERT_TRUE(OpenAt(480, 370));
    e2e::RealClick(window, 480, 305);
    below = {402, 318};
    ClientToScreen(window, &below);
    EXPECT_TRUE(e2e::WaitFor(
        [&] {
            HWND list = List();
            return list && GetWindowRect(list, &rc) && rc.top == below.y;
        },
        e2e::kWaitMs));
    e2e::RealClick(window, 150, 480);  // elsewhere
    EXPECT_TRUE(WaitList(false));
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());
}

TEST_F(MixerE2E, AChoiceByMouseOrKeysIsShownSentAndHeldByTheMixer) {
    ASSERT_TRUE(Start());
    HWND list = OpenAt(480, 305);
    ASSERT_TRUE(list);
    ClickRow(list, 1);
    EXPECT_TRUE(LabelShows(L"CH1 Post Trim", 403, 299));
    auto sets = TraceWith("ZKT_Set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("ZKT_SetUSBInputAudio2 id=3186 pair=0 index=1 user=(null) save=1"),
              std::string::npos)
        << sets[0];

    ASSERT_TRUE(OpenAt(480, 370));
    Key(VK_DOWN);
    Key(VK_DOWN);
    Key(VK_RETURN);
    EXPECT_TRUE(WaitList(false));
    EXPECT_TRUE(LabelShows(L"CH2 Post Fader", 403, 363));
    sets = TraceWith("ZKT_Set");
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_NE(sets[1].find("pair=2 index=1 user=(null) save=1"), std::string::npos);

    // Escape: no choice. The current row: no setter.
    ASSERT_TRUE(OpenAt(480, 305));
    Key(VK_DOWN);
    Key(VK_ESCAPE);
    EXPECT_TRUE(WaitList(false));
    list = OpenAt(480, 305);
    ASSERT_TRUE(list);
    ClickRow(list, 1);
    EXPECT_EQ(TraceWith("ZKT_Set").size(), 2u);
    EXPECT_TRUE(LabelShows(L"CH1 Post Trim", 403, 299));
    // The mixer holds the choices: a new start shows them.
    EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
    window = nullptr;
    ASSERT_TRUE(Start());
    EXPECT_TRUE(LabelShows(L"CH1 Post Trim", 403, 299));
    EXPECT_TRUE(LabelShows(L"CH2 Post Fader", 403, 363));
}

TEST_F(MixerE2E, TheAutoUsersKeyGoesWithEveryChoice) {
    const std::wstring sid = e2e::CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    ASSERT_TRUE(Start(L"-Auto" + sid));  // opens on MIXER OUTPUT by itself
    HWND list = OpenAt(480, 445);
    ASSERT_TRUE(list);
    ClickRow(list, 3);
    EXPECT_TRUE(LabelShows(L"+18 dB", 403, 440));
    const std::string narrow(sid.begin(), sid.end());
    auto sets = TraceWith("ZKT_SetBoostLevelIndex2");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("index=3 user=" + narrow + " save=1"), std::string::npos) << sets[0];
}

TEST_F(MixerE2E, ACautionShowsOverThePageUntilTheNextClick) {
    ASSERT_EQ(Mixerctl(L"selector 0 1"), 0u);
    ASSERT_TRUE(Start());
    HWND list = OpenAt(480, 305);
    ASSERT_TRUE(list);
    ClickRow(list, 1);
    Pixels pixels;
    auto caution = [](const Pixels& p) {
        return p.At(260, 245) != 0xE8E8E8 && p.At(102, 200) != 0xE8E8E8 &&
               p.At(491, 200) != 0xE8E8E8;
    };
    EXPECT_TRUE(pages::CaptureWhen(window, &pixels, caution));
    e2e::SavePng(pixels, e2e::ScreenshotPath(e2e::CurrentTestName() + L"-box"));
    e2e::RealClick(window, 480, 340);  // only removes the box
    EXPECT_TRUE(pages::CaptureWhen(window, &pixels, [&](const Pixels& p) { return !caution(p); }));
    // The click that took the box away has been handled: once the window answers, the
    // handler is over, and any list it made would be there.
    ASSERT_TRUE(Responsive());
    EXPECT_EQ(List(), nullptr);
    ASSERT_TRUE(OpenAt(480, 340));  // the second click opens
    e2e::RealClick(window, 480, 340);
    WaitList(false);
    // A tab switch removes it too.
    list = OpenAt(480, 305);
    ASSERT_TRUE(list);
    ClickRow(list, 0);
    EXPECT_TRUE(pages::CaptureWhen(window, &pixels, caution));
    e2e::RealClick(window, 29 + 45, 70);
    e2e::Pause(200);
    e2e::RealClick(window, 29 + 112 + 45, 70);
    EXPECT_TRUE(pages::CaptureWhen(window, &pixels, [&](const Pixels& p) { return !caution(p); }));
}

TEST_F(MixerE2E, BoostCaptionsEndAtOneRightEdgeAndTheCurrentLevelDoesNothing) {
    ASSERT_TRUE(Start());
    HWND list = OpenAt(480, 445);
    ASSERT_TRUE(list);
    Pixels shown;
    ASSERT_TRUE(e2e::CaptureClient(list, &shown));
    e2e::SavePng(shown, e2e::ScreenshotPath(e2e::CurrentTestName() + L"-list"));
    int edges[4] = {};
    for (int r = 0; r < 4; ++r) {
        for (int y = 8 + 18 * r; y < 22 + 18 * r; ++y)
            for (int x = 37; x < 36 + 117; ++x) {
                const COLORREF c = shown.At(x, y);
                if (GetRValue(c) < 0x90) edges[r] = std::max(edges[r], x);
            }
    }
    for (int r = 1; r < 4; ++r) EXPECT_NEAR(edges[r], edges[0], 1) << r;
    // Right-aligned: the shortest caption starts furthest right.
    auto start = [&](int r) {
        for (int x = 37; x < 36 + 117; ++x)
            for (int y = 8 + 18 * r; y < 22 + 18 * r; ++y)
                if (GetRValue(shown.At(x, y)) < 0x90) return x;
        return 0;
    };
    EXPECT_GT(start(0), start(3) + 4);  // "0 dB" and "+18 dB"
    ClickRow(list, 0);
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());
}

TEST_F(MixerE2E, TheMixersChangesAndABurstShowWithoutUserAction) {
    ASSERT_TRUE(Start());
    ASSERT_EQ(Mixerctl(L"source 1 1"), 0u);
    EXPECT_TRUE(LabelShows(L"CH2 Post Trim", 403, 331));
    ASSERT_EQ(Mixerctl(L"boost 3"), 0u);
    EXPECT_TRUE(LabelShows(L"+18 dB", 403, 440));
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());

    constexpr int kRounds = 5000;
    ASSERT_EQ(Mixerctl(L"burst " + std::to_wstring(kRounds)), 0u);
    // Responsive all along.
    for (int i = 0; i < 10; ++i) {
        EXPECT_TRUE(Responsive()) << i;
        e2e::Pause(100);
    }
    auto last = [](int pair) {
        int i = kRounds - 1;
        while (i % 3 != pair) --i;
        return i % 2;
    };
    const wchar_t* const names[3][2] = {{L"CH1 Thru", L"CH1 Post Trim"},
                                        {L"CH2 Thru", L"CH2 Post Trim"},
                                        {L"CH1 Post Fader", L"CH2 Post Fader"}};
    for (int pair = 0; pair < 3; ++pair)
        EXPECT_TRUE(LabelShows(names[pair][last(pair)], 403, 299 + 32 * pair)) << pair;
    const wchar_t* const levels[4] = {L"0 dB", L"+6 dB", L"+12 dB", L"+18 dB"};
    EXPECT_TRUE(LabelShows(levels[(kRounds - 1) % 4], 403, 440));
    e2e::RealClick(window, 29 + 112 * kMidiTab + 45, 70);
    EXPECT_TRUE(LabelShows((L"CH " + std::to_wstring((kRounds - 1) % 16 + 1)).c_str(), 197, 206, 71));
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());
}

TEST_F(MixerE2E, TheMidiBoxOpensItsListWithinItsCornersOnly) {
    ASSERT_TRUE(Start());
    e2e::RealClick(window, 29 + 112 * kMidiTab + 45, 70);
    EXPECT_TRUE(LabelShows(L"CH 1", 197, 206, 71));
    ASSERT_TRUE(OpenAt(283, 224));
    RECT rc;
    GetWindowRect(List(), &rc);
    POINT below = {196, 225};
    ClientToScreen(window, &below);
    EXPECT_EQ(rc.left + 14, below.x);
    EXPECT_EQ(rc.top, below.y);
    // A list that opens asks the library for its rows. Each click below is followed by a
    // switch to MIXER OUTPUT and back, whose page shows once the click before it was
    // handled (input is handled in order): no list may have asked meanwhile.
    const size_t opened = TraceWith("ZKT_GetNumOfMidiChannelIndex").size();
    auto noListSince = [&](const char* what) {
        e2e::RealClick(window, 29 + 112 * 1 + 45, 70);
        EXPECT_TRUE(LabelShows(L"CH1 Thru", 403, 299)) << what;
        EXPECT_EQ(List(), nullptr) << what;
        EXPECT_EQ(TraceWith("ZKT_GetNumOfMidiChannelIndex").size(), opened) << what;
        e2e::RealClick(window, 29 + 112 * kMidiTab + 45, 70);
        EXPECT_TRUE(LabelShows(L"CH 1", 197, 206, 71)) << what;
    };
    e2e::RealClick(window, 283, 224);  // on the box while open: closes, opens nothing
    EXPECT_TRUE(WaitList(false));
    noListSince("a click on the box while open");
    for (POINT outside : {POINT{284, 224}, POINT{283, 225}}) {
        e2e::RealClick(window, outside.x, outside.y);
        noListSince(("a click at " + std::to_string(outside.x) + "," + std::to_string(outside.y)).c_str());
    }
    HWND list = OpenAt(240, 215);
    ASSERT_TRUE(list);
    ClickRow(list, 9);
    EXPECT_TRUE(LabelShows(L"CH 10", 197, 206, 71));
    auto sets = TraceWith("ZKT_Set");
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_NE(sets[0].find("ZKT_SetMidiChannelIndex2 id=3186 index=9 user=(null) save=1"),
              std::string::npos);
    ASSERT_EQ(Mixerctl(L"midi 3"), 0u);
    EXPECT_TRUE(LabelShows(L"CH 4", 197, 206, 71));
    EXPECT_EQ(TraceWith("ZKT_Set").size(), 1u);
}

// Alt+F4 reaches the open list, whose default handling closes it behind the main
// window's back: the program goes on, and the next click opens a list again.
TEST_F(MixerE2E, AltF4OnTheOpenListLeavesTheProgramUsable) {
    ASSERT_TRUE(Start());
    ASSERT_TRUE(OpenAt(480, 370));
    Key(VK_DOWN);
    INPUT keys[4] = {};
    for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_MENU;
    keys[1].ki.wVk = VK_F4;
    keys[2].ki.wVk = VK_F4;
    keys[2].ki.dwFlags = KEYEVENTF_KEYUP;
    keys[3].ki.wVk = VK_MENU;
    keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, keys, sizeof(INPUT));
    EXPECT_TRUE(WaitList(false));
    e2e::Pause(500);  // timer 1's leave checks run meanwhile
    ASSERT_TRUE(Alive());
    Key(VK_DOWN);
    Key(VK_RETURN);
    ASSERT_TRUE(Alive());
    EXPECT_TRUE(OpenAt(480, 305));
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());
}

// The frame that a hovered row pulses over the mixer picture goes with the emphasis:
// however the list ends without a choice, the bare mixer picture is back on the
// screen, where a connected MIXER OUTPUT with no list pulses nothing.
TEST_F(MixerE2E, TheRouteFrameGoesWhenAListEndsWithoutAChoice) {
    constexpr int kMixerX = 378, kMixerY = 92, kMixerW = 160, kMixerH = 164;
    auto mixerPicture = [&](Pixels* out) {
        Pixels client;
        if (!e2e::CaptureClient(window, &client)) return false;
        out->width = kMixerW;
        out->height = kMixerH;
        out->bgra.clear();
        for (int y = kMixerY; y < kMixerY + kMixerH; ++y)
            out->bgra.insert(out->bgra.end(), client.bgra.begin() + y * client.width + kMixerX,
                             client.bgra.begin() + y * client.width + kMixerX + kMixerW);
        return true;
    };
    // Another window of this process in front, as when the user turns to another program.
    auto deactivate = [&](HWND) {
        HWND other = CreateWindowExW(0, L"STATIC", L"elsewhere", WS_POPUP | WS_VISIBLE, 700, 600,
                                     100, 60, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        e2e::BringToFront(other);
        WaitList(false);
        DestroyWindow(other);
        e2e::BringToFront(window);
    };
    auto altF4 = [&](HWND) {
        INPUT keys[4] = {};
        for (INPUT& k : keys) k.type = INPUT_KEYBOARD;
        keys[0].ki.wVk = keys[3].ki.wVk = VK_MENU;
        keys[1].ki.wVk = keys[2].ki.wVk = VK_F4;
        keys[2].ki.dwFlags = keys[3].ki.dwFlags = KEYEVENTF_KEYUP;
        SendInput(4, keys, sizeof(INPUT));
    };
    auto caption = [&](HWND) {
        RECT rc;
        GetWindowRect(window, &rc);
        POINT client = {0, 0};
        ClientToScreen(window, &client);
        // Halfway up the caption, clear of its buttons.
        e2e::RealClick(GetDesktopWindow(), rc.left + 60, (rc.top + client.y) / 2);
    };
    const struct {
        const char* name;
        std::function<void(HWND list)> end;
    } ways[] = {
        {"Escape", [&](HWND) { Key(VK_ESCAPE); }},
        {"a click elsewhere on the page", [&](HWND) { e2e::RealClick(window, 150, 480); }},
        {"a click on its own pull-down", [&](HWND) { e2e::RealClick(window, 480, 305); }},
        {"a release over the list's shadow", [&](HWND list) { e2e::RealClick(list, 5, 40); }},
        {"a click on the caption", caption},
        {"the program deactivated", deactivate},
        {"Alt+F4 on the list", altF4},
    };
    ASSERT_TRUE(Start());
    Pixels bare, shown;
    ASSERT_TRUE(mixerPicture(&bare));
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        HWND list = OpenAt(480, 305);
        ASSERT_TRUE(list);
        // Row 1 of USB1/2 (not the current row, which would emphasise nothing on entry)
        // emphasises its route: its frame pulses over the mixer picture.
        e2e::RealMove(list, 40, 6 + 18 + 9);
        ASSERT_TRUE(e2e::WaitFor([&] { return mixerPicture(&shown) && shown.bgra != bare.bgra; },
                                 e2e::kWaitMs))
            << "no frame pulsed";
        way.end(list);
        EXPECT_TRUE(WaitList(false));
        EXPECT_TRUE(e2e::WaitFor([&] { return mixerPicture(&shown) && shown.bgra == bare.bgra; },
                                 e2e::kWaitMs))
            << "the frame stayed over the mixer picture";
        // And it stays bare.
        e2e::Pause(300);
        ASSERT_TRUE(mixerPicture(&shown));
        if (shown.bgra != bare.bgra) {
            ADD_FAILURE() << "the mixer picture is not bare";
            e2e::SaveScreenshot(window, e2e::CurrentTestName() + L"-" +
                                            std::wstring(way.name, way.name + strlen(way.name)));
        }
        e2e::RealMove(window, 150, 480);
    }
    EXPECT_TRUE(TraceWith("ZKT_Set").empty());
    ASSERT_TRUE(Alive());
}

// A library answering past what the pages hold: no crash, nothing drawn outside its
// place, the program stays usable.
TEST_F(MixerE2E, AMisbehavingLibraryLeavesTheProgramUsable) {
    const wchar_t* const cases[] = {L"nulltexts on",      L"longtexts on",   L"count sources 40",
                                    L"count sources -2",  L"count boost 9",  L"count boost -1",
                                    L"count midi 99",     L"count midi -16"};
    for (const wchar_t* c : cases) {
        SCOPED_TRACE(std::string(c, c + wcslen(c)));
        ASSERT_EQ(Mixerctl(L"reset"), 0u);
        ASSERT_EQ(Mixerctl(c), 0u);
        // The case before ended on MIDI, which the program stored: each opens on MIXER
        // OUTPUT again.
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, e2e::kBrxSettings, L"Tab", 1));
        ASSERT_TRUE(Start());
        for (int y : {305, 340, 370, 445}) {
            // A list of no rows is still a window, its frame around nothing.
            if (!OpenAt(480, y)) {
                ADD_FAILURE() << "no list at y " << y;
                continue;
            }
            Key(VK_UP);
            Key(VK_DOWN);
            Key(VK_ESCAPE);
            // Gone before the next field's click, which would close a list left open.
            EXPECT_TRUE(WaitList(false)) << "the list at y " << y << " stayed open";
        }
        // Reports about pairs that do not exist.
        for (const wchar_t* fire : {L"fire input 5 1", L"fire input -1 1"})
            EXPECT_EQ(Mixerctl(fire), 0u);
        e2e::Pause(300);
        ASSERT_TRUE(Alive());
        Pixels pixels;
        // (A list just closed may take a moment to leave the screen.)
        auto plain = [](const Pixels& p, int x0, int y0, int x1, int y1) {
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (p.At(x, y) != 0xE8E8E8u) return false;
            return true;
        };
        EXPECT_TRUE(pages::CaptureWhen(
            window, &pixels, [&](const Pixels& p) { return plain(p, 571, 290, 595, 470); }));
        e2e::RealClick(window, 29 + 112 * kMidiTab + 45, 70);
        e2e::Pause(200);
        if (OpenAt(240, 215)) {
            Key(VK_UP);
            Key(VK_RETURN);
            EXPECT_TRUE(WaitList(false)) << "the MIDI list stayed open";
        } else {
            ADD_FAILURE() << "no MIDI list";
        }
        EXPECT_TRUE(pages::CaptureWhen(
            window, &pixels, [&](const Pixels& p) { return plain(p, 285, 200, 320, 230); }));
        ASSERT_TRUE(Alive());
        EXPECT_EQ(e2e::CloseAndWait(brx, window), 0u);
        window = nullptr;
    }
}

}  // namespace
