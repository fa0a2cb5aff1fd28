// Start-up and close of the real programs: where the window opens, what closing saves,
// the start tab, the "-Auto" root, and one instance per build.
#include <cwchar>
#include <string>
#include <vector>

#include "tests/e2e/frame_fixture.h"

namespace e2e {
namespace {

class Startup : public FrameE2E {};

TEST_F(Startup, WithoutSettingsTheWindowOpensAtTheTemplatePositionAndClosingSavesIt) {
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    RECT client;
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 595);
    EXPECT_EQ(client.bottom, 526);
    const RECT rc = WindowRect(window);
    EXPECT_EQ(rc.left, 0);  // the template's (0, 0)
    EXPECT_EQ(rc.top, 0);
    wchar_t title[256] = {};
    GetWindowTextW(window, title, 256);
    EXPECT_STREQ(title, kTkvTitle);
    EXPECT_TRUE(SaveScreenshot(window, CurrentTestName()));

    // The maker's and the product's keys are made under the existing SOFTWARE key.
    RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Corvane");
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    EXPECT_EQ(Stored(L"Tab"), 0u);
    EXPECT_EQ(Stored(L"PosX"), 0u);
    EXPECT_EQ(Stored(L"PosY"), 0u);
    EXPECT_EQ(Stored(L"AsioConfigLaunch"), 0u);
}

TEST_F(Startup, TheNextStartOpensWhereTheWindowWasLeft) {
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    SetWindowPos(window, nullptr, 150, 90, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    ASSERT_TRUE(WaitFor([&] { return WindowRect(window).left == 150; }, kWaitMs));
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    EXPECT_EQ(Stored(L"PosX"), 150u);
    EXPECT_EQ(Stored(L"PosY"), 90u);

    window = StartTkv();
    ASSERT_NE(window, nullptr);
    const RECT rc = WindowRect(window);
    EXPECT_EQ(rc.left, 150);
    EXPECT_EQ(rc.top, 90);
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
}

TEST_F(Startup, APositionWhollyOffTheScreenIsIgnoredAndOneThatTouchesItIsTaken) {
    const struct {
        int x, y;
        int expectedX, expectedY;
    } cases[] = {{5000, 10, 0, 0}, {-32000, -32000, 0, 0}, {-100, 10, -100, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "stored at (" << c.x << ", " << c.y << ")");
        Store(L"PosX", static_cast<DWORD>(c.x));
        Store(L"PosY", static_cast<DWORD>(c.y));
        HWND window = StartTkv();
        ASSERT_NE(window, nullptr);
        const RECT rc = WindowRect(window);
        EXPECT_EQ(rc.left, c.expectedX);
        EXPECT_EQ(rc.top, c.expectedY);
        RECT client;
        GetClientRect(window, &client);
        EXPECT_EQ(client.right, 595);
        EXPECT_EQ(client.bottom, 526);
        EXPECT_EQ(CloseAndWait(tkv, window), 0u);
    }
}

// What the window saves as "Tab" when it is closed at once is the tab it opened on.
TEST_F(Startup, TheStartTabIsTheSavedOneWithinTheTableAndAsioWithAuto) {
    const std::wstring sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    constexpr DWORD kNone = 0xFFFFFFFE;
    const struct {
        const char* name;
        DWORD stored;
        std::wstring args;
        DWORD opensOn;
    } cases[] = {
        {"nothing stored", kNone, L"", 0},
        {"About", 1, L"", 1},
        {"beyond the table", 2, L"", 0},
        {"negative", static_cast<DWORD>(-1), L"", 0},
        {"-Auto never reads it", 1, L"-Auto" + sid, 0},
        {"-auto is not the switch", 1, L"-auto" + sid, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        if (c.stored != kNone) Store(L"Tab", c.stored);
        HWND window = StartTkv(c.args);
        ASSERT_NE(window, nullptr);
        EXPECT_EQ(CloseAndWait(tkv, window), 0u);
        EXPECT_EQ(Stored(L"Tab"), c.opensOn);
    }
}

TEST_F(Startup, AutoReadsAndWritesOnlyTheNamedUsersKey) {
    const std::wstring sid = CurrentUserSid();
    ASSERT_FALSE(sid.empty());
    const wchar_t kNest[] = L"QuorvelNest\\SOFTWARE\\Corvane\\TKV-LUMI";
    ScopedRegKey nest(HKEY_CURRENT_USER, L"QuorvelNest");
    const struct {
        const char* name;
        std::wstring args;
        bool rooted;  // the user's own key: read at start, written at close
    } cases[] = {
        {"the user's own key", L"-Auto" + sid, true},
        {"a key that does not exist", L"-AutoS-1-5-21-1000-2000-3000-4242", false},
        {"empty: HKEY_USERS itself", L"-Auto", false},
        {"a leading blank is part of the name", L"-Auto " + sid, false},
        {"later text is part of the name", L"-Auto" + sid + L" -Other", false},
        {"a backslash names no user", L"-Auto" + sid + L"\\QuorvelNest", false},
        // The longest line a process can be given (32,767 characters with its end), the
        // user's own key at its start: the key is not cut down to a name that opens.
        {"the longest line, beginning with the user's key",
         L"-Auto" + sid + std::wstring(32766 - (TkvProgram().size() + 3) - 5 - sid.size(), L'k'),
         false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Clean();
        Store(L"PosX", 200);
        Store(L"PosY", 100);
        Store(L"Tab", 1);
        // A user key with a backslash would reach this nested "hive".
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kNest, L"PosX", 300));
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kNest, L"PosY", 300));
        HWND window = StartTkv(c.args);
        ASSERT_NE(window, nullptr);
        const RECT rc = WindowRect(window);
        EXPECT_EQ(rc.left, c.rooted ? 200 : 0);
        EXPECT_EQ(rc.top, c.rooted ? 100 : 0);
        EXPECT_EQ(CloseAndWait(tkv, window), 0u);
        // With the user's key the ASIO tab was saved; otherwise nothing was written.
        EXPECT_EQ(Stored(L"Tab"), c.rooted ? 0u : 1u);
        EXPECT_EQ(Stored(L"AsioConfigLaunch"), c.rooted ? 0u : 0xDEADBEEF);
        EXPECT_FALSE(RegValueExists(HKEY_CURRENT_USER, kNest, L"Tab"));
    }
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, L"S-1-5-21-1000-2000-3000-4242"));
    EXPECT_FALSE(RegKeyExists(HKEY_USERS, L"SOFTWARE"));
}

// The process ends without showing a window; true when it ended with `code`.
::testing::AssertionResult EndsWithoutAWindow(Process& process, DWORD code) {
    bool showed = false;
    DWORD exitCode = 0;
    const bool ended = WaitFor(
        [&] {
            if (FindVisibleWindow(process.Id(), nullptr)) showed = true;
            return !process.Running();
        },
        kWaitMs, 5);
    if (!ended) return ::testing::AssertionFailure() << "still running";
    process.WaitForExit(0, &exitCode);
    if (showed) return ::testing::AssertionFailure() << "showed a window";
    if (exitCode != code) return ::testing::AssertionFailure() << "exit code " << exitCode;
    return ::testing::AssertionSuccess();
}

TEST_F(Startup, ASecondStartBringsTheRunningWindowForwardAndEnds) {
    HWND window = StartTkv();
    ASSERT_NE(window, nullptr);
    // Another program's window in front: the mixer build's, which may run beside it.
    HWND brx = StartIn(other, BrxProgram(), L"", kBrxTitle);
    ASSERT_NE(brx, nullptr);
    ASSERT_TRUE(WaitFor([&] { return GetForegroundWindow() == brx; }, kWaitMs));

    Process second;
    ASSERT_TRUE(second.Start(TkvProgram()));
    EXPECT_TRUE(EndsWithoutAWindow(second, 0));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == window; }, kWaitMs));
    EXPECT_TRUE(tkv.Running());
    EXPECT_TRUE(other.Running());
    EXPECT_TRUE(SaveScreenshot(window, CurrentTestName()));

    // And the same for the mixer build.
    Process secondBrx;
    ASSERT_TRUE(secondBrx.Start(BrxProgram()));
    EXPECT_TRUE(EndsWithoutAWindow(secondBrx, 0));
    EXPECT_TRUE(WaitFor([&] { return GetForegroundWindow() == brx; }, kWaitMs));

    EXPECT_EQ(CloseAndWait(other, brx), 0u);
    EXPECT_EQ(CloseAndWait(tkv, window), 0u);
}

// Each build has its own mutex: a holder of one keeps only that build from starting.
TEST_F(Startup, EachBuildKeepsToItsOwnInstanceMutex) {
    const struct {
        const wchar_t* mutex;
        bool tkvStarts, brxStarts;
    } cases[] = {
        {kBrxMutex, true, false},
        {kTkvMutex, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "holding " << std::string(c.mutex, c.mutex + wcslen(c.mutex)));
        HANDLE held = CreateMutexW(nullptr, TRUE, c.mutex);
        ASSERT_NE(held, nullptr);
        for (bool isTkv : {true, false}) {
            Process& p = isTkv ? tkv : other;
            ASSERT_TRUE(p.Start(isTkv ? TkvProgram() : BrxProgram()));
            if (isTkv ? c.tkvStarts : c.brxStarts) {
                HWND window = p.WaitForWindow(isTkv ? kTkvTitle : kBrxTitle);
                ASSERT_NE(window, nullptr) << p.WhyNoWindow(isTkv ? kTkvTitle : kBrxTitle);
                EXPECT_EQ(CloseAndWait(p, window), 0u);
            } else {
                EXPECT_TRUE(EndsWithoutAWindow(p, 0));
            }
        }
        ReleaseMutex(held);
        CloseHandle(held);
    }
}

// The start of a test's process is tried once more only where the system lost the
// process before any of its code ran; every other failure is the caller's at once. The
// system's failures are scripted: Wine's loss of a process cannot be made to happen.
struct ScriptedStarts {
    static inline std::vector<DWORD> errors;  // one a call, 0 for a start
    static inline std::vector<std::wstring> lines;
    static BOOL WINAPI Create(LPCWSTR, LPWSTR line, LPSECURITY_ATTRIBUTES, LPSECURITY_ATTRIBUTES,
                              BOOL, DWORD, LPVOID, LPCWSTR, LPSTARTUPINFOW,
                              LPPROCESS_INFORMATION info) {
        const DWORD error = lines.size() < errors.size() ? errors[lines.size()] : ERROR_INVALID_FUNCTION;
        lines.push_back(line);
        wcscpy(line, L"spoilt");  // the call may write to the command line
        if (error) {
            SetLastError(error);
            return FALSE;
        }
        info->dwProcessId = 77;
        return TRUE;
    }
};

TEST(TestProcessStart, OnlyAProcessTheSystemLostIsStartedOnceMore) {
    const struct {
        std::vector<DWORD> errors;
        bool started;
        DWORD lastError;
        size_t calls;
    } cases[] = {
        {{0}, true, 0, 1},
        {{ERROR_INTERNAL_ERROR, 0}, true, 0, 2},
        {{ERROR_INTERNAL_ERROR, ERROR_INTERNAL_ERROR}, false, ERROR_INTERNAL_ERROR, 2},
        {{ERROR_INTERNAL_ERROR, ERROR_FILE_NOT_FOUND}, false, ERROR_FILE_NOT_FOUND, 2},
        {{ERROR_FILE_NOT_FOUND}, false, ERROR_FILE_NOT_FOUND, 1},
        {{ERROR_BAD_EXE_FORMAT}, false, ERROR_BAD_EXE_FORMAT, 1},
        {{ERROR_NOT_ENOUGH_MEMORY}, false, ERROR_NOT_ENOUGH_MEMORY, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "case " << (&c - cases));
        ScriptedStarts::errors = c.errors;
        ScriptedStarts::lines.clear();
        STARTUPINFOW si{};
        si.cb = sizeof(si);
        PROCESS_INFORMATION info{};
        const bool started = CreateTestProcess(L"\"a b.exe\" -x", false, CREATE_SUSPENDED, nullptr,
                                               si, info, &ScriptedStarts::Create);
        const DWORD lastError = GetLastError();
        EXPECT_EQ(started, c.started);
        if (!c.started) {
            EXPECT_EQ(lastError, c.lastError);
            EXPECT_EQ(info.dwProcessId, 0u);
        }
        EXPECT_EQ(ScriptedStarts::lines.size(), c.calls);
        for (const std::wstring& line : ScriptedStarts::lines) EXPECT_EQ(line, L"\"a b.exe\" -x");
    }
}

// The real call: a program that is not there fails at once, with the system's reason.
TEST(TestProcessStart, AMissingProgramFailsWithItsReason) {
    Process p;
    EXPECT_FALSE(p.Start(BuildDir() + L"/no-such-program.exe"));
    EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
    EXPECT_FALSE(p.Running());
}

}  // namespace
}  // namespace e2e
