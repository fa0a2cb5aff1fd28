// The real main window of the audio unit, run in this process on its own template,
// strings and images, so that its state can be read directly: the start-up creates no
// key, the placement rule, the label fonts, the click areas of the tab strip, keys with
// a pull-down list open, the ticks of the launch-request check and of the in-use poll,
// a full repaint of each page, and the pages painted through direct draws where the
// start-up check of the kept draws finds a primitive's kept draws different.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/product.h"
#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "device/settings_store.h"
#include "sim/asio_driver/asio_standin.h"
#include "skin/kept_check.h"
#include "skin/pop_menu.h"
#include "tests/e2e/harness.h"

namespace {

const wchar_t kCorvane[] = L"Software\\Corvane";
const wchar_t kProductPath[] = L"Software\\Corvane\\TKV-LUMI";
const wchar_t kMachineKey[] = L"Software\\Corvane\\TKV-LUMI";
constexpr UINT_PTR kWatchdog = 77;

// The main window with a hook at the end of its set-up. The set-up's own steps are
// reachable from here to run them again under other settings.
class ProbeDlg : public CQuorvelDlg {
public:
    std::function<void(ProbeDlg&)> onInit;
    bool initDone = false;

    BOOL OnInitDialog() override {
        BOOL result = CQuorvelDlg::OnInitDialog();
        initDone = true;
        ::SetTimer(m_hWnd, kWatchdog, e2e::ScaledMs(30000), nullptr);
        if (onInit) onInit(*this);
        return result;
    }
    // Runs the whole dialog: `body` at the end of the set-up, then closes it.
    INT_PTR Run(std::function<void(ProbeDlg&)> body) {
        onInit = [body](ProbeDlg& d) {
            body(d);
            ::PostMessageW(d.m_hWnd, WM_SYSCOMMAND, SC_CLOSE, 0);
        };
        return DoModal();
    }
    void StopTimer1() { ::KillTimer(m_hWnd, 1); }

    using CQuorvelDlg::CreateDialogFonts;
    using CQuorvelDlg::InitStartTab;
    using CQuorvelDlg::PlaceWindow;
    using CQuorvelDlg::SetTitleAndTabCaptions;

protected:
    void OnTimer(UINT_PTR id) override {
        if (id == kWatchdog) {
            EndDialog(-2);
            return;
        }
        CQuorvelDlg::OnTimer(id);
    }
};

// The stand-in ASIO driver installed for the whole program, its registration put back
// as it was at the end: a process reads the installed drivers once, at the first use of
// its driver list, as a host does.
class StandInDriver : public ::testing::Environment {
public:
    void SetUp() override {
        m_wasRegistered = e2e::RegKeyExists(HKEY_LOCAL_MACHINE, Key().c_str(), sim::kAsioRegistryView);
        ASSERT_TRUE(sim::InstallAsioDriver(sim::AsioProduct::TkvLumi));
    }
    void TearDown() override {
        if (!m_wasRegistered) sim::UnregisterAsioName(StandIn().registeredNameW);
    }

private:
    static const sim::AsioStandIn& StandIn() { return sim::StandInOf(sim::AsioProduct::TkvLumi); }
    static std::wstring Key() { return std::wstring(L"SOFTWARE\\ASIO\\") + StandIn().registeredNameW; }
    bool m_wasRegistered = false;
};
const auto* const g_standInDriver = ::testing::AddGlobalTestEnvironment(new StandInDriver);

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean() {
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kCorvane);
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\TKV-LUMI ASIO");
        e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\TKV-LUMI ASIO 64bit");
    }
    static void SetSetting(const wchar_t* name, DWORD value) {
        ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER, kProductPath, name, value));
    }
};

TEST_F(MainWindow, TheStartUpReadsCreateNoKey) {
    ProbeDlg dlg;
    bool corvane = true, asio = true;
    dlg.Run([&](ProbeDlg&) {
        // Timer 1 has not ticked yet: only the set-up's reads have run.
        corvane = e2e::RegKeyExists(HKEY_CURRENT_USER, kCorvane);
        asio = e2e::RegKeyExists(HKEY_CURRENT_USER, L"Software\\TKV-LUMI ASIO");
    });
    EXPECT_FALSE(corvane);
    EXPECT_FALSE(asio);
    // Closing made them.
    DWORD tab = 99;
    EXPECT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, kProductPath, L"Tab", &tab));
    EXPECT_EQ(tab, 0u);
}

TEST_F(MainWindow, TheFrameCarriesItsIconTitleAndCaptionsAndPaintsEverything) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        ASSERT_NE(d.m_hIcon, nullptr);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(d.m_hWnd, WM_GETICON, ICON_BIG, 0)), d.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(d.m_hWnd, WM_GETICON, ICON_SMALL, 0)), d.m_hIcon);
        EXPECT_EQ(reinterpret_cast<HICON>(SendMessageW(d.m_hWnd, WM_QUERYDRAGICON, 0, 0)), d.m_hIcon);
        wchar_t title[256];
        GetWindowTextW(d.m_hWnd, title, 256);
        EXPECT_STREQ(title, L"TKV-LUMI Setting Utility");
        EXPECT_STREQ(d.m_szTabCaptions[0], L"ASIO");
        EXPECT_STREQ(d.m_szTabCaptions[1], L"About");
        RECT client;
        GetClientRect(d.m_hWnd, &client);
        EXPECT_EQ(client.right, 595);
        EXPECT_EQ(client.bottom, 526);
        // The erase does nothing: all of it is painted in WM_PAINT.
        HDC dc = GetDC(d.m_hWnd);
        EXPECT_EQ(SendMessageW(d.m_hWnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 0);
        ReleaseDC(d.m_hWnd, dc);
        EXPECT_EQ(SendMessageW(d.m_hWnd, WM_DEVICECHANGE, 7, 0), TRUE);
        EXPECT_TRUE(IsWindow(d.m_hWnd));
        // Minimized, the window paints only its icon; restored, its whole face again.
        ShowWindow(d.m_hWnd, SW_MINIMIZE);
        EXPECT_TRUE(IsIconic(d.m_hWnd));
        RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        EXPECT_TRUE(IsWindow(d.m_hWnd));
        ShowWindow(d.m_hWnd, SW_RESTORE);
        EXPECT_FALSE(IsIconic(d.m_hWnd));
        GetClientRect(d.m_hWnd, &client);
        EXPECT_EQ(client.right, 595);
        EXPECT_EQ(client.bottom, 526);
        RedrawWindow(d.m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
        e2e::Pixels restored;
        ASSERT_TRUE(e2e::CaptureClient(d.m_hWnd, &restored));
        EXPECT_EQ(restored.At(590, 5), 0x000000u);

        // Another language: the title follows it, the tab captions do not.
        e2e::ScopedRegKey madeKeys(HKEY_LOCAL_MACHINE, kMachineKey, KEY_WOW64_32KEY);
        e2e::ScopedRegValue saved(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage", KEY_WOW64_32KEY);
        ASSERT_TRUE(e2e::RegSetDword(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage", 0x40C,
                                     KEY_WOW64_32KEY));
        d.SetTitleAndTabCaptions();
        GetWindowTextW(d.m_hWnd, title, 256);
        EXPECT_STREQ(title, L"Utilitaire de réglage TKV-LUMI");
        EXPECT_STREQ(d.m_szTabCaptions[0], L"ASIO");
    });
}

struct PlaceCase {
    const char* name;
    DWORD posX, posY;  // kNone: not stored
    bool movesX, movesY;   // the stored edge is taken
};
constexpr DWORD kNone = 0xFFFFFFFE;

TEST_F(MainWindow, AStoredPositionIsTakenUnlessItLiesWhollyOffTheScreen) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        RECT screen;
        GetClientRect(GetDesktopWindow(), &screen);
        const int width = 595 + 2 * GetSystemMetrics(SM_CXDLGFRAME);
        const int height = 526 + 2 * GetSystemMetrics(SM_CYDLGFRAME) + GetSystemMetrics(SM_CYCAPTION);
        const auto at = [](int v) { return static_cast<DWORD>(v); };
        const PlaceCase cases[] = {
            {"on the screen", 120, 80, true, true},
            {"partly off the left edge", at(-100), 10, true, true},
            {"touching the right edge", at(screen.right), 10, true, true},
            {"touching the left edge from outside", at(-width), 10, true, true},
            {"touching the bottom edge", 10, at(screen.bottom), true, true},
            {"touching the top edge from above", 10, at(-height), true, true},
            {"right of the screen", at(screen.right + 1), 10, false, false},
            {"left of the screen", at(-width - 1), 10, false, false},
            {"below the screen", 10, at(screen.bottom + 1), false, false},
            {"closed while minimized", at(-32000), at(-32000), false, false},
            {"only PosY stored", kNone, 200, false, true},
            {"PosX holds the absent marker", 0xFFFF0000u, 50, false, true},
        };
        for (const auto& c : cases) {
            SCOPED_TRACE(c.name);
            e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, kProductPath);
            if (c.posX != kNone) SetSetting(L"PosX", c.posX);
            if (c.posY != kNone) SetSetting(L"PosY", c.posY);
            // From a known place, so that a kept edge can be told from a taken one.
            SetWindowPos(d.m_hWnd, nullptr, 3, 4, 10, 10, SWP_NOZORDER);
            d.PlaceWindow();
            RECT rc;
            GetWindowRect(d.m_hWnd, &rc);
            EXPECT_EQ(rc.left, c.movesX ? static_cast<int>(c.posX) : 3);
            EXPECT_EQ(rc.top, c.movesY ? static_cast<int>(c.posY) : 4);
            EXPECT_EQ(rc.right - rc.left, width);  // the size is always set
            EXPECT_EQ(rc.bottom - rc.top, height);
        }
    });
}

struct FamilySearch {
    const wchar_t* face;
    bool found;
};

int CALLBACK MatchFamily(const LOGFONTW* f, const TEXTMETRICW*, DWORD, LPARAM p) {
    auto* s = reinterpret_cast<FamilySearch*>(p);
    if (wcscmp(f->lfFaceName, s->face) == 0) s->found = true;
    return 1;
}

// Asks the system for this one family by name.
bool FamilyInstalled(const wchar_t* face) {
    FamilySearch search = {face, false};
    HDC dc = GetDC(nullptr);
    LOGFONTW lf{};
    lf.lfCharSet = DEFAULT_CHARSET;
    wcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
    EnumFontFamiliesExW(dc, &lf, &MatchFamily, reinterpret_cast<LPARAM>(&search), 0);
    ReleaseDC(nullptr, dc);
    return search.found;
}

std::wstring GuiFace() {
    LOGFONTW gui{};
    GetObjectW(GetStockObject(DEFAULT_GUI_FONT), sizeof(gui), &gui);
    return gui.lfFaceName;
}

LOGFONTW FontOf(CFont& font) {
    LOGFONTW lf{};
    GetObjectW(font.GetSafeHandle(), sizeof(lf), &lf);
    return lf;
}

struct FontCase {
    DWORD installed;
    const wchar_t* wantedFace;  // string 105, or Arial
    LONG weight;
};

TEST_F(MainWindow, TheLabelFontsTakeTheLanguagesFaceWhenInstalledElseTheGuiFace) {
    const FontCase cases[] = {
        {0x409, L"Arial", FW_NORMAL},
        {0x411, L"MS UI Gothic", FW_NORMAL},
        {0x412, L"Gulim", FW_BOLD},
        {0x804, L"SimSun", FW_BOLD},
        {0x40C, L"Arial", FW_NORMAL},
    };
    e2e::ScopedRegKey madeKeys(HKEY_LOCAL_MACHINE, kMachineKey, KEY_WOW64_32KEY);
    e2e::ScopedRegValue saved(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage", KEY_WOW64_32KEY);
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "InstallLanguage 0x" << std::hex << c.installed);
            ASSERT_TRUE(e2e::RegSetDword(HKEY_LOCAL_MACHINE, kMachineKey, L"InstallLanguage",
                                         c.installed, KEY_WOW64_32KEY));
            d.CreateDialogFonts();
            const std::wstring face = FamilyInstalled(c.wantedFace) ? c.wantedFace : GuiFace();
            for (CFont* font : {&d.m_fontLabel48, &d.m_fontLabel52}) {
                LOGFONTW lf = FontOf(*font);
                EXPECT_EQ(std::wstring(lf.lfFaceName), face);
                EXPECT_EQ(lf.lfWeight, c.weight);
            }
            EXPECT_EQ(FontOf(d.m_fontLabel48).lfHeight, -48);
            EXPECT_EQ(FontOf(d.m_fontLabel52).lfHeight, -52);
            LOGFONTW arial = FontOf(d.m_fontArial48);
            EXPECT_STREQ(arial.lfFaceName, L"Arial");
            EXPECT_EQ(arial.lfHeight, -48);
            EXPECT_EQ(arial.lfWeight, FW_NORMAL);
        }
    });
}

TEST(FontExists, MatchesWholeFacesCaseSensitivelyAndNeverStops) {
    LOGFONTW lf{};
    wcscpy(lf.lfFaceName, L"Arial");
    const struct {
        const wchar_t* wanted;
        int found;
    } cases[] = {{L"Arial", 1}, {L"arial", 0}, {L"Aria", 0}, {L"Arial Black", 0}};
    for (const auto& c : cases) {
        g_bFontFound = 0;
        EXPECT_EQ(FontExistsProc(&lf, nullptr, 0, reinterpret_cast<LPARAM>(c.wanted)), 1);
        EXPECT_EQ(g_bFontFound, c.found) << std::string(c.wanted, c.wanted + wcslen(c.wanted));
    }
}

// The prefix is 64-bit: the 32-bit build runs under WOW64 there, the 64-bit build natively.
TEST(IsWow64, AnswersWhatTheSystemSays) {
    BOOL system = FALSE;
    ASSERT_TRUE(IsWow64Process(GetCurrentProcess(), &system));
    EXPECT_EQ(IsWow64(), system);
    EXPECT_EQ(IsWow64() != FALSE, sizeof(void*) == 4);
}

struct ClickCase {
    int current;
    int x, y;
    int expected;
};

TEST_F(MainWindow, TheTabStripIsHitExactlyWhereItsAreasSay) {
    const ClickCase cases[] = {
        // About current: tab 0 is hit from 16 to 127 (the joint belongs to About).
        {1, 15, 70, 1}, {1, 16, 70, 0}, {1, 20, 70, 0}, {1, 127, 70, 0}, {1, 128, 70, 1},
        {1, 130, 70, 1}, {1, 20, 58, 1}, {1, 20, 59, 0}, {1, 20, 84, 0}, {1, 20, 85, 1},
        // ASIO current: tab 1 is hit from 133 to 244.
        {0, 130, 70, 0}, {0, 132, 70, 0}, {0, 133, 70, 1}, {0, 244, 70, 1}, {0, 245, 70, 0},
        {0, 200, 58, 0}, {0, 200, 59, 1}, {0, 200, 84, 1}, {0, 200, 85, 0},
        // A press on the current tab switches nothing.
        {0, 20, 70, 0}, {1, 200, 70, 1},
    };
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "tab " << c.current << " current, press at ("
                                              << c.x << ", " << c.y << ")");
            d.m_nCurTab = c.current;
            d.m_bUserChangedTab = 0;
            d.m_nRouteHighlight = 5;
            d.DispatchClick(MK_LBUTTON, c.x, c.y);
            EXPECT_EQ(d.m_nCurTab, c.expected);
            const bool switched = c.expected != c.current;
            EXPECT_EQ(d.m_bUserChangedTab, switched ? 1 : 0);
            EXPECT_EQ(d.m_nRouteHighlight, switched ? -1 : 5);
        }
        // A press and a double-click message both go through the dispatcher.
        for (UINT message : {WM_LBUTTONDOWN, WM_LBUTTONDBLCLK}) {
            d.m_nCurTab = 1;
            SendMessageW(d.m_hWnd, message, MK_LBUTTON, MAKELPARAM(20, 70));
            EXPECT_EQ(d.m_nCurTab, 0) << "message " << message;
        }
    });
}

TEST_F(MainWindow, MouseInputReachesTheAsioPageOnlyWhileItIsCurrent) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        // As with a driver that is installed and free, so that the page takes input.
        d.m_bAsioDriverMissing = FALSE;
        d.m_bAsioDriverInUse = FALSE;
        const LPARAM onButton = MAKELPARAM(300, 410);  // "Standard Setting"
        for (int tab : {1, 0}) {
            SCOPED_TRACE(tab == 0 ? "ASIO current" : "About current");
            const bool reaches = tab == 0;
            d.m_nCurTab = tab;
            d.m_nPressState = 0;
            SendMessageW(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, onButton);
            EXPECT_EQ(d.m_nPressState, reaches ? 1 : 0);
            d.m_nButtonHover = 7;
            SendMessageW(d.m_hWnd, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(10, 300));
            EXPECT_EQ(d.m_nButtonHover, reaches ? -1 : 7);
            d.m_nPressState = 1;
            SendMessageW(d.m_hWnd, WM_LBUTTONUP, 0, MAKELPARAM(10, 300));
            EXPECT_EQ(d.m_nPressState, reaches ? 0 : 1);
        }
        ReleaseCapture();
    });
}

// Opens a pull-down list on the dialog as a page would.
void OpenList(ProbeDlg& d) {
    d.m_pPopMenu = new CPopMenu(&d, 100, 100, PopMenuMidi, 0);
    d.m_nPopMenuKind = PopMenuMidi;
    d.m_bPopMenuOpen = TRUE;
}

MSG KeyDown(HWND hwnd, UINT vk) {
    MSG msg{};
    msg.hwnd = hwnd;
    msg.message = WM_KEYDOWN;
    msg.wParam = vk;
    msg.lParam = 1;
    return msg;
}

TEST_F(MainWindow, KeysGoToAnOpenListAndEnterAndEscapeNeverToTheDialog) {
    const struct {
        UINT vk;
        bool closesList;
    } cases[] = {{VK_ESCAPE, true}, {VK_RETURN, true}, {VK_DOWN, false}, {VK_UP, false}};
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        for (const auto& c : cases) {
            SCOPED_TRACE(::testing::Message() << "key " << c.vk);
            OpenList(d);
            MSG msg = KeyDown(d.m_hWnd, c.vk);
            BOOL eaten = d.PreTranslateMessage(&msg);
            EXPECT_EQ(d.m_pPopMenu == nullptr, c.closesList);
            EXPECT_EQ(d.m_bPopMenuOpen, c.closesList ? FALSE : TRUE);
            if (c.vk == VK_RETURN || c.vk == VK_ESCAPE) {
                EXPECT_FALSE(eaten);
            }
            d.ClosePopMenu();
        }
        // Without a list the two keys still never reach the dialog manager.
        for (UINT vk : {VK_RETURN, VK_ESCAPE}) {
            MSG msg = KeyDown(d.m_hWnd, vk);
            EXPECT_FALSE(d.PreTranslateMessage(&msg));
        }
        EXPECT_TRUE(IsWindow(d.m_hWnd));
    });
}

TEST_F(MainWindow, ATabSwitchAnActivationChangeAndACaptionPressCloseTheList) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        d.m_nCurTab = 0;
        OpenList(d);
        d.DispatchClick(MK_LBUTTON, 200, 70);
        EXPECT_EQ(d.m_pPopMenu, nullptr);

        OpenList(d);
        SendMessageW(d.m_hWnd, WM_ACTIVATEAPP, TRUE, 0);
        EXPECT_EQ(d.m_pPopMenu, nullptr);
        OpenList(d);
        SendMessageW(d.m_hWnd, WM_ACTIVATEAPP, FALSE, 0);
        EXPECT_EQ(d.m_pPopMenu, nullptr);

        OpenList(d);
        SendMessageW(d.m_hWnd, WM_NCLBUTTONDOWN, HTNOWHERE, 0);
        EXPECT_EQ(d.m_pPopMenu, nullptr);

        // While a list is open the caption is not drawn inactive.
        OpenList(d);
        EXPECT_EQ(SendMessageW(d.m_hWnd, WM_NCACTIVATE, FALSE, 0), FALSE);
        d.ClosePopMenu();
        EXPECT_NE(SendMessageW(d.m_hWnd, WM_NCACTIVATE, FALSE, 0), FALSE);
    });
}

TEST_F(MainWindow, ActivateWindowBringsTheWindowForwardAndPutsTheLockTimeOutBack) {
    DWORD original = 0;
    ASSERT_TRUE(SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &original, 0));
    const DWORD marked = 123456;
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<void*>(static_cast<UINT_PTR>(marked)), 0);
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        ShowWindow(d.m_hWnd, SW_SHOWNORMAL);
        HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 700, 500, 50, 50,
                                     nullptr, nullptr, nullptr, nullptr);
        SetForegroundWindow(other);
        ASSERT_EQ(GetForegroundWindow(), other);
        CQuorvelApp::ActivateWindow(nullptr);  // nothing
        EXPECT_EQ(GetForegroundWindow(), other);
        CQuorvelApp::ActivateWindow(d.m_hWnd);
        EXPECT_EQ(GetForegroundWindow(), d.m_hWnd);
        DWORD after = 0;
        SystemParametersInfoW(SPI_GETFOREGROUNDLOCKTIMEOUT, 0, &after, 0);
        EXPECT_EQ(after, marked);
        // Already in front: nothing changes.
        CQuorvelApp::ActivateWindow(d.m_hWnd);
        EXPECT_EQ(GetForegroundWindow(), d.m_hWnd);
        DestroyWindow(other);
    });
    SystemParametersInfoW(SPI_SETFOREGROUNDLOCKTIMEOUT, 0,
                          reinterpret_cast<void*>(static_cast<UINT_PTR>(original)), 0);
}

// One tick of timer 1's launch-request check.
void Tick(ProbeDlg& d) { d.CheckAsioConfigLaunch(); }
// The next tick is a check.
void CheckNow(ProbeDlg& d) {
    d.m_nLaunchTick = 9;
    d.CheckAsioConfigLaunch();
}
bool Topmost(HWND hwnd) { return (GetWindowLongW(hwnd, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

TEST_F(MainWindow, TheLaunchRequestIsCheckedOnTheSecondTickThenEveryTenth) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        EXPECT_EQ(d.m_nLaunchTick, 8);
        // Reading the request creates the product key: that shows when a check ran.
        Tick(d);
        EXPECT_FALSE(e2e::RegKeyExists(HKEY_CURRENT_USER, kCorvane));
        Tick(d);
        EXPECT_TRUE(e2e::RegKeyExists(HKEY_CURRENT_USER, kProductPath));
        EXPECT_FALSE(Topmost(d.m_hWnd));  // no request: nothing more

        SetSetting(L"AsioConfigLaunch", 1);
        d.m_nCurTab = 1;
        for (int i = 0; i < 9; ++i) Tick(d);
        EXPECT_EQ(d.m_nCurTab, 1);
        EXPECT_FALSE(Topmost(d.m_hWnd));
        Tick(d);
        EXPECT_EQ(d.m_nCurTab, 0);
        EXPECT_TRUE(Topmost(d.m_hWnd));
        EXPECT_EQ(d.m_bLaunchSeen, 1);
    });
}

TEST_F(MainWindow, TheRequestForcesTheAsioTabOnlyUntilTheUserPicksATab) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        d.m_nCurTab = 0;
        // A tab change before the first request of the run does not count.
        d.DispatchClick(MK_LBUTTON, 200, 70);
        ASSERT_EQ(d.m_nCurTab, 1);
        SetSetting(L"AsioConfigLaunch", 1);
        CheckNow(d);
        EXPECT_EQ(d.m_nCurTab, 0);

        // Now the user's choice holds while the request stands...
        d.DispatchClick(MK_LBUTTON, 200, 70);
        CheckNow(d);
        EXPECT_EQ(d.m_nCurTab, 1);
        // ...and after it went away and came back.
        SetSetting(L"AsioConfigLaunch", 0);
        CheckNow(d);
        SetSetting(L"AsioConfigLaunch", 2);
        CheckNow(d);
        EXPECT_EQ(d.m_nCurTab, 1);
        EXPECT_TRUE(Topmost(d.m_hWnd));
    });
    // Closing takes the request back.
    DWORD request = 9;
    EXPECT_TRUE(e2e::RegGetDword(HKEY_CURRENT_USER, kProductPath, L"AsioConfigLaunch", &request));
    EXPECT_EQ(request, 0u);
}

// Timer 1 polls the driver's in-use mutex at each tick while ASIO is current, and only
// there: a tick behind About polls nothing, the click back to ASIO shows the page clear
// (the switch itself polls nothing either), the first tick after it veils the page, and
// the first after the host lets go lifts the veil. The stand-in driver is installed, as
// the switch finds the driver anew (StandInDriver), and a host streams through it in its
// own process.
TEST_F(MainWindow, TheInUsePollVeilsAndClearsThePageAtTheFirstTick) {
    const sim::AsioStandIn& standIn = sim::StandInOf(sim::AsioProduct::TkvLumi);
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        ShowWindow(d.m_hWnd, SW_SHOWNORMAL);
        ASSERT_FALSE(d.m_bAsioDriverMissing) << "the stand-in driver is not found";
        // A click on a tab, as the system hands it to the window.
        auto clickTab = [&](int tab) {
            const LPARAM at = MAKELPARAM(29 + 112 * tab + 45, 70);
            SendMessageW(d.m_hWnd, WM_LBUTTONDOWN, MK_LBUTTON, at);
            SendMessageW(d.m_hWnd, WM_LBUTTONUP, 0, at);
        };
        auto tick = [&] { SendMessageW(d.m_hWnd, WM_TIMER, 1, 0); };
        auto outline = [&] {
            e2e::Pixels p;
            EXPECT_TRUE(e2e::CaptureClient(d.m_hWnd, &p));
            return p.At(38, 300);  // the page outline's black, lightened by the veil
        };
        clickTab(1);
        ASSERT_EQ(d.m_nCurTab, 1);
        std::unique_ptr<sim::StreamingHost> host = sim::StartStreaming(standIn.registeredName);
        ASSERT_NE(host, nullptr);
        tick();
        EXPECT_FALSE(d.m_bAsioDriverInUse) << "polled behind About";
        clickTab(0);
        ASSERT_EQ(d.m_nCurTab, 0);
        EXPECT_FALSE(d.m_bAsioDriverInUse) << "polled by the switch";
        EXPECT_EQ(outline(), 0x000000u) << "veiled by the switch";
        tick();
        EXPECT_TRUE(d.m_bAsioDriverInUse);
        EXPECT_NE(outline(), 0x000000u) << "not veiled at the first tick";
        ASSERT_TRUE(host->Stop());
        tick();
        EXPECT_FALSE(d.m_bAsioDriverInUse);
        EXPECT_EQ(outline(), 0x000000u) << "still veiled";
    });
}

// Each setting stored in a form the program never writes itself reads as the store
// says (its little-endian word, or absent), and each reader keeps what it takes within
// its own range: the start tab within the table, the window on the screen, the launch
// request acting on any word but 0, the buffer step within 1..64.
struct StoredForm {
    const char* what;
    DWORD type;
    std::vector<BYTE> data;
    int tab;      // the start tab
    int edge;     // the window's left (PosX) or top (PosY) edge; kKept: where it was
    bool launch;  // the request brings the ASIO tab forward
    int step;     // the buffer step shown
};
constexpr int kKept = 3;

TEST_F(MainWindow, EveryStoredFormOfASettingIsTakenOnlyWithinItsRange) {
    const std::vector<BYTE> huge(1 << 20, 1);
    const StoredForm forms[] = {
        {"REG_DWORD 1", REG_DWORD, {1, 0, 0, 0}, 1, 1, true, 1},
        {"REG_DWORD of 3 bytes: 40", REG_DWORD, {40, 0, 0}, 0, 40, true, 40},
        {"REG_DWORD of no bytes: 0", REG_DWORD, {}, 0, 0, false, 4},
        {"REG_DWORD of 8 bytes: absent", REG_DWORD, {1, 0, 0, 0, 0, 0, 0, 0}, 0, kKept, false, 4},
        {"REG_QWORD: absent", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}, 0, kKept, false, 4},
        {"REG_DWORD 64", REG_DWORD, {64, 0, 0, 0}, 0, 64, true, 64},
        {"REG_DWORD 65", REG_DWORD, {65, 0, 0, 0}, 0, 65, true, 4},
        {"REG_DWORD_BIG_ENDIAN 1: 0x01000000", REG_DWORD_BIG_ENDIAN, {0, 0, 0, 1}, 0, kKept, true, 4},
        {"REG_SZ \"1\": 0x31", REG_SZ, {'1', 0, 0, 0}, 0, 0x31, true, 0x31},
        {"REG_SZ \"\": 0", REG_SZ, {0, 0}, 0, 0, false, 4},
        {"REG_SZ \"12\" without terminator: 0x00320031", REG_SZ, {'1', 0, '2', 0}, 0, kKept, true, 4},
        {"REG_EXPAND_SZ \"12\": absent", REG_EXPAND_SZ, {'1', 0, '2', 0, 0, 0}, 0, kKept, false, 4},
        {"REG_MULTI_SZ, the empty list: 0", REG_MULTI_SZ, {0, 0, 0, 0}, 0, 0, false, 4},
        {"1-byte REG_BINARY: 1", REG_BINARY, {1}, 1, 1, true, 1},
        {"5-byte REG_BINARY: absent", REG_BINARY, {1, 0, 0, 0, 0}, 0, kKept, false, 4},
        {"-1", REG_BINARY, {0xFF, 0xFF, 0xFF, 0xFF}, 0, -1, true, 4},
        {"the largest word", REG_BINARY, {0xFF, 0xFF, 0xFF, 0x7F}, 0, kKept, true, 4},
        {"the smallest word", REG_BINARY, {0, 0, 0, 0x80}, 0, kKept, true, 4},
        {"the absent marker itself", REG_DWORD, {0, 0, 0xFF, 0xFF}, 0, kKept, false, 4},
        {"REG_NONE 1", REG_NONE, {1, 0, 0, 0}, 1, 1, true, 1},
        {"a megabyte: absent", REG_BINARY, huge, 0, kKept, false, 4},
        {"a key of that name: absent", REG_NONE, {}, 0, kKept, false, 4},  // made below
    };
    const wchar_t kAsioPath[] = L"Software\\TKV-LUMI ASIO";
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        for (const StoredForm& f : forms) {
            SCOPED_TRACE(f.what);
            const bool asKey = f.data.empty() && f.type == REG_NONE;
            const auto store = [&](const wchar_t* path, const wchar_t* name) {
                e2e::RegDeleteKeyTree(HKEY_CURRENT_USER, path);
                if (asKey) {
                    ASSERT_TRUE(e2e::RegSetDword(HKEY_CURRENT_USER,
                                                 (std::wstring(path) + L"\\" + name).c_str(), L"x", 1));
                } else {
                    ASSERT_TRUE(e2e::RegSetRaw(HKEY_CURRENT_USER, path, name, f.type,
                                               e2e::Unterminated(f.data).data(),
                                               static_cast<DWORD>(f.data.size())));
                }
            };

            store(kProductPath, L"Tab");
            d.InitStartTab();
            EXPECT_EQ(d.m_nCurTab, f.tab) << "Tab";

            for (const wchar_t* name : {L"PosX", L"PosY"}) {
                store(kProductPath, name);
                SetWindowPos(d.m_hWnd, nullptr, kKept, kKept, 10, 10, SWP_NOZORDER);
                d.PlaceWindow();
                RECT rc;
                GetWindowRect(d.m_hWnd, &rc);
                EXPECT_EQ(name[3] == L'X' ? rc.left : rc.top, f.edge) << "as " << (name[3] == L'X' ? "PosX" : "PosY");
                EXPECT_EQ(name[3] == L'X' ? rc.top : rc.left, kKept);
            }

            store(kProductPath, L"AsioConfigLaunch");
            d.m_nCurTab = 1;
            d.m_bUserChangedTab = 0;
            CheckNow(d);
            EXPECT_EQ(d.m_nCurTab, f.launch ? 0 : 1) << "AsioConfigLaunch";

            store(kAsioPath, L"blockNum");
            d.RefreshAsioDriverState();
            EXPECT_EQ(d.m_nBufferStep, f.step) << "blockNum";
        }
    });
}

// A full repaint draws the whole window again, whatever was on it: the screen is
// scribbled over, and one repaint must bring back the band, the strip and the page of
// the current state. (How long it takes is the benchmark's business.)
TEST_F(MainWindow, AFullRepaintDrawsTheWholeWindowOfTheCurrentState) {
    ProbeDlg dlg;
    dlg.Run([](ProbeDlg& d) {
        d.StopTimer1();
        // The set-up runs before the template shows the window; a hidden one paints nothing.
        ShowWindow(d.m_hWnd, SW_SHOWNORMAL);
        // Painting only reads state, so the page of an installed, free driver is drawn too.
        const struct {
            const char* page;
            int tab;
            BOOL driverMissing;
        } pages[] = {{"asio_no_driver", 0, TRUE}, {"asio", 0, FALSE}, {"about", 1, TRUE}};
        for (const auto& p : pages) {
            SCOPED_TRACE(p.page);
            d.m_nCurTab = p.tab;
            d.m_bAsioDriverMissing = p.driverMissing;
            d.RepaintAll();
            e2e::Pixels before;
            ASSERT_TRUE(e2e::CaptureClient(d.m_hWnd, &before));
            {
                HDC dc = GetDC(d.m_hWnd);
                RECT all = {0, 0, 595, 526};
                HBRUSH magenta = CreateSolidBrush(RGB(255, 0, 255));
                FillRect(dc, &all, magenta);
                DeleteObject(magenta);
                ReleaseDC(d.m_hWnd, dc);
            }
            d.RepaintAll();
            e2e::Pixels after;
            ASSERT_TRUE(e2e::CaptureClient(d.m_hWnd, &after));
            EXPECT_EQ(after.At(590, 5), 0x000000u);  // the band
            EXPECT_TRUE(after.bgra == before.bgra) << "the repaint left something out";
            // And it is the page of the state: veiled or not, as the state says.
            const COLORREF body = after.At(10, 510);
            if (p.driverMissing && p.tab == 0)
                EXPECT_NE(body, 0xE8E8E8u);
            else
                EXPECT_EQ(body, 0xE8E8E8u);
        }
    });
}

// The pages of the audio unit as a full repaint draws them, each state painted twice (the
// first paint makes what the primitives keep, the second blends it): the ASIO page with
// its driver free, veiled with none installed (the message's shadow frame and framed
// text), and About. Between them the six primitives that keep draws all draw.
const char* const kPaintedStates[] = {"asio", "asio_no_driver", "about"};

std::vector<e2e::Pixels> PaintEveryPage() {
    std::vector<e2e::Pixels> shots;
    ProbeDlg dlg;
    dlg.Run([&](ProbeDlg& d) {
        d.StopTimer1();
        ShowWindow(d.m_hWnd, SW_SHOWNORMAL);
        const struct {
            int tab;
            BOOL driverMissing;
        } states[] = {{0, FALSE}, {0, TRUE}, {1, TRUE}};
        for (const auto& state : states) {
            d.m_nCurTab = state.tab;
            d.m_bAsioDriverMissing = state.driverMissing;
            d.RepaintAll();
            d.RepaintAll();
            e2e::Pixels shot;
            EXPECT_TRUE(e2e::CaptureClient(d.m_hWnd, &shot));
            shots.push_back(shot);
        }
    });
    return shots;
}

class KeptDrawsFallBack : public MainWindow, public ::testing::WithParamInterface<int> {
protected:
    void TearDown() override {
        RunKeptDrawCheck(0);
        MainWindow::TearDown();
    }
};

// The start-up check made to find one primitive's kept draws different: from then on
// that primitive draws directly (it blends nothing kept, and draws), the others go on
// keeping, and every page is, pixel for pixel, what it was with all of them keeping.
TEST_P(KeptDrawsFallBack, APrimitiveTheCheckFindsDifferentPaintsThePagesTheSameDirectly) {
    const int spoiled = GetParam();
    ASSERT_FALSE(RunKeptDrawCheck(0).direct[spoiled]);
    const KeptDrawTally start = KeptDrawsTally();
    const std::vector<e2e::Pixels> kept = PaintEveryPage();
    ASSERT_GT(KeptDrawsTally().blended[spoiled], start.blended[spoiled])
        << "the pages blended no kept draw of " << KeptPrimitiveName(spoiled);

    const KeptDrawCheck& check = RunKeptDrawCheck(1u << spoiled);
    for (int p = 0; p < KeptPrimitiveCount; ++p)
        ASSERT_EQ(check.direct[p], p == spoiled) << KeptPrimitiveName(p);
    const KeptDrawTally before = KeptDrawsTally();
    const std::vector<e2e::Pixels> direct = PaintEveryPage();
    const KeptDrawTally& after = KeptDrawsTally();
    EXPECT_EQ(after.blended[spoiled], before.blended[spoiled]) << "a kept draw was blended";
    EXPECT_GT(after.direct[spoiled], before.direct[spoiled]) << "nothing was drawn directly";
    for (int p = 0; p < KeptPrimitiveCount; ++p) {
        if (p == spoiled) continue;
        EXPECT_GT(after.blended[p], before.blended[p]) << KeptPrimitiveName(p);
    }

    ASSERT_EQ(direct.size(), kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        EXPECT_EQ(direct[i].width, kept[i].width);
        EXPECT_TRUE(direct[i].bgra == kept[i].bgra) << kPaintedStates[i] << " is not the same";
    }
}

INSTANTIATE_TEST_SUITE_P(EachPrimitive, KeptDrawsFallBack,
                         ::testing::Range(0, int(KeptPrimitiveCount)),
                         [](const ::testing::TestParamInfo<int>& info) {
                             std::string s = KeptPrimitiveName(info.param);
                             for (char& c : s)
                                 if (c == '-') c = '_';
                             return s;
                         });

}  // namespace
