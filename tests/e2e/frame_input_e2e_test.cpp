// The real TKV-LUMI program's window while it runs: what it paints in the header and
// the tab strip, where a click switches tabs (posted messages and real input), Enter and
// Escape, and the launch request "AsioConfigLaunch".
#include <algorithm>
#include <string>

#include "tests/e2e/frame_fixture.h"

namespace e2e {
namespace {

constexpr COLORREF kBlack = 0x000000;
constexpr COLORREF kBody = 0xE8E8E8;

// The skin images as the program carries them, composited over the black header.
class SkinOfProgram {
public:
    SkinOfProgram() {
        m_module = LoadLibraryExW(TkvProgram().c_str(), nullptr,
                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        if (!m_module) return;
        m_ok = DecodeResourceImage(m_module, L"tab_R_on", kBlack, &rightOn) &&
               DecodeResourceImage(m_module, L"tab_L_on", kBlack, &leftOn) &&
               DecodeResourceImage(m_module, L"logo", kBlack, &logo);
    }
    ~SkinOfProgram() {
        if (m_module) FreeLibrary(m_module);
    }
    SkinOfProgram(const SkinOfProgram&) = delete;
    SkinOfProgram& operator=(const SkinOfProgram&) = delete;
    bool ok() const { return m_ok; }

    // The tab whose edge the joint between the two tabs shows: 0 ASIO ("tab_R_on"),
    // 1 About ("tab_L_on"), -1 neither.
    int TabAtJoint(const Pixels& shot) const {
        const bool right = BlockMatches(shot, 119, 59, rightOn, 2);
        const bool left = BlockMatches(shot, 119, 59, leftOn, 2);
        return right && !left ? 0 : (left && !right ? 1 : -1);
    }

    Pixels rightOn, leftOn, logo;

private:
    HMODULE m_module = nullptr;
    bool m_ok = false;
};

class Running : public FrameE2E {
protected:
    // The window's pixels now, saved as <test><suffix>.png.
    Pixels Shot(HWND window, const std::wstring& suffix = L"") {
        Pixels pixels;
        EXPECT_TRUE(SaveScreenshot(window, CurrentTestName() + suffix, &pixels));
        return pixels;
    }
    // Checks the strip's joint once it shows `tab`, however long the repaint takes, when
    // the skin could be read; the saved "Tab" is checked on close in any case. Where the
    // tab was current already this waits for nothing: the close, posted after the input,
    // is what shows the input was taken.
    void ExpectStripShows(HWND window, int tab, const std::wstring& suffix = L"") {
        if (!skin.ok()) return;
        Pixels now;
        WaitFor([&] { return CaptureClient(window, &now) && skin.TabAtJoint(now) == tab; },
                kWaitMs);
        EXPECT_EQ(skin.TabAtJoint(Shot(window, suffix)), tab);
    }
    // Shows the window again if it is minimised: each check of a standing launch request
    // does, so this counts checks.
    static bool AnotherCheckPassed(HWND window) {
        PostMessageW(window, WM_SYSCOMMAND, SC_MINIMIZE, 0);
        return WaitFor([&] { return IsIconic(window) != FALSE; }, kWaitMs) &&
               WaitFor([&] { return !IsIconic(window) && IsWindowVisible(window); }, kWaitMs);
    }
    static bool Topmost(HWND window) {
        return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    }

    SkinOfProgram skin;
};

TEST_F(Running, TheHeaderIsBlackTheBodyLightGreyAndTheJointShowsTheCurrentTab) {
    ASSERT_TRUE(skin.ok()) << "the program's skin images could not be read";
    for (int tab : {0, 1}) {
        SCOPED_TRACE(::testing::Message() << "tab " << tab << " current");
        Store(L"Tab", static_cast<DWORD>(tab));
        HWND window = StartTkv();
        ASSERT_NE(window, nullptr);
        const Pixels shot = Shot(window, tab == 0 ? L"-asio" : L"-about");
        EXPECT_EQ(skin.TabAtJoint(shot), tab);
        // The logo over the band, then the band alone to the right of it and of the strip.
        EXPECT_TRUE(BlockMatches(shot, 0, 0, skin.logo, 2));
        for (int y = 0; y < 85; ++y) {
            const int from = y < skin.logo.height ? skin.logo.width : 0;
            for (int x = std::max(from, y >= 59 ? 253 : 0); x < 595; ++x)
                ASSERT_EQ(shot.At(x, y), kBlack) << "at (" << x << ", " << y << ")";
        }
        // The body's edges, which no page draws on; the ASIO page lays its veil over the
        // whole body while its driver is missing, which may round a channel by one.
        const int tolerance = tab == 0 ? 1 : 0;
        for (int x : {0, 1, 593, 594}) {
            EXPECT_TRUE(Near(shot.At(x, 85), kBody, tolerance)) << "at x " << x;
            EXPECT_TRUE(Near(shot.At(x, 525), kBody, tolerance)) << "at x " << x;
        }
        EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    }
}

enum class Input { PostPress, PostDoubleClick, RealClick };

struct ClickCase {
    const char* name;
    int current;
    Input input;
    int x, y;
    int expected;
};

TEST_F(Running, AClickSwitchesTabsExactlyWhereTheStripSays) {
    const ClickCase cases[] = {
        {"ASIO tab while About is current", 1, Input::PostPress, 20, 70, 0},
        {"the joint while About is current", 1, Input::PostPress, 130, 70, 1},
        {"the joint while ASIO is current", 0, Input::PostPress, 130, 70, 0},
        {"above the strip", 0, Input::PostPress, 200, 58, 0},
        {"About tab while ASIO is current", 0, Input::PostPress, 200, 70, 1},
        {"the current tab", 1, Input::PostPress, 200, 70, 1},
        {"a double-click on another tab", 1, Input::PostDoubleClick, 20, 70, 0},
        {"a double-click on the current tab", 0, Input::PostDoubleClick, 20, 70, 0},
        {"a real click on ASIO", 1, Input::RealClick, 20, 70, 0},
        {"a real click on About", 0, Input::RealClick, 200, 70, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        Store(L"Tab", static_cast<DWORD>(c.current));
        HWND window = StartTkv();
        ASSERT_NE(window, nullptr);
        switch (c.input) {
        case Input::PostPress:
            PostClick(window, c.x, c.y);
            break;
        case Input::PostDoubleClick:
            // The message alone, as the second press of a double-click brings it.
            PostMouse(window, WM_LBUTTONDBLCLK, c.x, c.y, MK_LBUTTON);
            PostMouse(window, WM_LBUTTONUP, c.x, c.y, 0);
            break;
        case Input::RealClick:
            ASSERT_TRUE(BringToFront(window));
            ASSERT_TRUE(RealClick(window, c.x, c.y));
            break;
        }
        ExpectStripShows(window, c.expected);
        EXPECT_EQ(CloseAndWait(tkv, window), 0u);
        EXPECT_EQ(Stored(L"Tab"), static_cast<DWORD>(c.expected));
    }
}

TEST_F(Running, EnterAndEscapeLeaveTheWindowOpen) {
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(BringToFront(window));
    const struct {
        const char* name;
        UINT vk;
        bool real;
    } keys[] = {{"posted Enter", VK_RETURN, false},
                {"posted Escape", VK_ESCAPE, false},
                {"typed Enter", VK_RETURN, true},
                {"typed Escape", VK_ESCAPE, true}};
    // After each key, a click on the other tab by the same way: once the strip shows
    // it, the key before it was taken too.
    int tab = 0;
    for (const auto& k : keys) {
        SCOPED_TRACE(k.name);
        tab = 1 - tab;
        const int x = tab == 0 ? 20 : 200;
        if (k.real) {
            ASSERT_TRUE(RealKey(k.vk));
            ASSERT_TRUE(RealClick(window, x, 70));
        } else {
            PostKey(window, k.vk);
            PostClick(window, x, 70);
        }
        ExpectStripShows(window, tab);
        EXPECT_TRUE(tkv.Running());
        EXPECT_TRUE(IsWindowVisible(window));
    }
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
}

TEST_F(Running, ARequestBeforeTheStartBringsAsioForwardUntilTheUserPicksATab) {
    Store(L"Tab", 1);
    Store(L"AsioConfigLaunch", 1);
    ASSERT_TRUE(tkv.Start(TkvProgram()));
    HWND window = tkv.WaitForWindow(kTkvTitle);
    ASSERT_NE(window, nullptr) << tkv.WhyNoWindow(kTkvTitle);
    // Which tick of timer 1 the first check falls on is counted in main_window_test.
    ASSERT_TRUE(WaitFor([&] { return Topmost(window); }, kWaitMs, 5));
    ExpectStripShows(window, 0, L"-forced");

    // The user's choice holds through the next two checks while the request stands.
    PostClick(window, 200, 70);
    ExpectStripShows(window, 1);
    ASSERT_TRUE(AnotherCheckPassed(window));
    ASSERT_TRUE(AnotherCheckPassed(window));
    ExpectStripShows(window, 1, L"-picked");
    EXPECT_TRUE(Topmost(window));
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    EXPECT_EQ(Stored(L"Tab"), 1u);
    EXPECT_EQ(Stored(L"AsioConfigLaunch"), 0u);
}

TEST_F(Running, WithoutTheUsersChoiceTheRequestKeepsAsio) {
    Store(L"Tab", 1);
    Store(L"AsioConfigLaunch", 7);
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(WaitFor([&] { return Topmost(window); }, kWaitMs));
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    EXPECT_EQ(Stored(L"Tab"), 0u);
    EXPECT_EQ(Stored(L"AsioConfigLaunch"), 0u);
}

TEST_F(Running, AMinimizedWindowIsShownAgainWhileTheRequestStands) {
    Store(L"AsioConfigLaunch", 1);
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    ASSERT_TRUE(WaitFor([&] { return Topmost(window); }, kWaitMs));
    EXPECT_TRUE(AnotherCheckPassed(window)) << "not shown again";
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
}

TEST_F(Running, TheFirstRequestOfTheRunForgetsEarlierTabChanges) {
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    PostClick(window, 200, 70);  // the user goes to About before any request
    ExpectStripShows(window, 1, L"-about");
    EXPECT_FALSE(Topmost(window));
    Store(L"AsioConfigLaunch", 1);
    EXPECT_TRUE(WaitFor([&] { return Topmost(window); }, kWaitMs));
    ExpectStripShows(window, 0, L"-asio");
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    EXPECT_EQ(Stored(L"Tab"), 0u);
    EXPECT_EQ(Stored(L"AsioConfigLaunch"), 0u);
}

}  // namespace
}  // namespace e2e
