// What the main window's end-to-end tests share: the real programs started fresh with
// no settings of their own, their stored values, and screenshots named after the test.
#pragma once

#include <gtest/gtest.h>

#include <cwchar>
#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

inline constexpr wchar_t kTkvTitle[] = L"TKV-LUMI Setting Utility";
inline constexpr wchar_t kBrxTitle[] = L"BRX-S4 Setting Utility";
inline constexpr wchar_t kTkvSettings[] = L"Software\\Corvane\\TKV-LUMI";
inline constexpr wchar_t kBrxSettings[] = L"Software\\Corvane\\BRX-S4";
// Each build's one-instance mutex.
inline constexpr wchar_t kTkvMutex[] = L"NTTKV-LUMIvanta_ASIO_SETTING";
inline constexpr wchar_t kBrxMutex[] = L"Global\\NTBRX-S4_SETTING";

// <suite>-<test>, for screenshots.
inline std::wstring CurrentTestName() {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "-" + info->name();
    for (char& ch : name)
        if (ch == '/') ch = '_';
    return std::wstring(name.begin(), name.end());
}

// Every test starts and ends without the maker's key under HKEY_CURRENT_USER, so what
// the program wrote can be told apart, and nothing of a test stays behind.
class FrameE2E : public ::testing::Test {
protected:
    void SetUp() override {
        Clean();
        // English strings, whatever another test left.
        RegDeleteValueAt(HKEY_LOCAL_MACHINE, kTkvSettings, L"InstallLanguage", KEY_WOW64_32KEY);
    }
    void TearDown() override {
        tkv.Kill();
        other.Kill();
        Clean();
    }
    static void Clean() { RegDeleteKeyTree(HKEY_CURRENT_USER, L"Software\\Corvane"); }

    // Starts the TKV-LUMI program and waits for its window and its first paint; null
    // when either never comes, with a failure that says which and why.
    HWND StartTkv(const std::wstring& args = L"") { return StartIn(tkv, TkvProgram(), args, kTkvTitle); }
    static HWND StartIn(Process& process, const std::wstring& exe, const std::wstring& args,
                        const wchar_t* title) {
        if (!process.Start(exe, args)) {
            ADD_FAILURE() << "the program could not be started (error " << GetLastError() << ")";
            return nullptr;
        }
        HWND window = process.WaitForWindow(title);
        if (!window) {
            ADD_FAILURE() << "no window: " << process.WhyNoWindow(title) << "; "
                          << OthersOf(process, title);
            return nullptr;
        }
        Pixels p;
        if (!WaitForFirstPaint(window, kWaitMs, &p)) {
            ADD_FAILURE() << "the window showed, but no first paint: (590, 5) is 0x" << std::hex
                          << p.At(590, 5) << " and (593, 525) 0x" << p.At(593, 525) << std::dec
                          << (process.Running() ? "" : "; the process has ended");
            return nullptr;
        }
        return window;
    }
    // The header band black and the body's corner not, which a window not painted yet
    // (one colour all over) cannot show. On a slow machine the first paint may come
    // seconds after the window shows.
    static bool WaitForFirstPaint(HWND window, DWORD timeoutMs = kWaitMs, Pixels* last = nullptr) {
        Pixels local;
        Pixels& p = last ? *last : local;
        return WaitFor([&] { return CaptureClient(window, &p) && p.At(590, 5) == 0 && p.At(593, 525) != 0; },
                       timeoutMs);
    }
    // For a start that showed no window: whether another process has a window of that
    // title, and whether the build's instance mutex is held.
    static std::string OthersOf(const Process& process, const wchar_t* title) {
        std::string out;
        HWND found = title ? FindWindowW(nullptr, title) : nullptr;
        DWORD pid = 0;
        if (found) GetWindowThreadProcessId(found, &pid);
        out += found && pid != process.Id()
                   ? "a window of that title belongs to process " + std::to_string(pid)
                   : std::string("no other process has a window of that title");
        const wchar_t* mutex = title && wcscmp(title, kBrxTitle) == 0 ? kBrxMutex : kTkvMutex;
        HANDLE held = OpenMutexW(SYNCHRONIZE, FALSE, mutex);
        out += held ? "; the instance mutex exists" : "; the instance mutex does not exist";
        if (held) CloseHandle(held);
        return out;
    }

    static void Store(const wchar_t* name, DWORD value) {
        ASSERT_TRUE(RegSetDword(HKEY_CURRENT_USER, kTkvSettings, name, value));
    }
    // The stored value, or `none` when there is none.
    static DWORD Stored(const wchar_t* name, DWORD none = 0xDEADBEEF) {
        DWORD value = none;
        return RegGetDword(HKEY_CURRENT_USER, kTkvSettings, name, &value) ? value : none;
    }
    static RECT WindowRect(HWND window) {
        RECT rc = {};
        GetWindowRect(window, &rc);
        return rc;
    }

    Process tkv;
    Process other;
};

}  // namespace e2e
