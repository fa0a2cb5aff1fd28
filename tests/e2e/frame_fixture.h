// What the main window's end-to-end tests share: the real programs started fresh with
// no settings of their own, their stored values, and screenshots named after the test.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/harness.h"

namespace e2e {

inline constexpr wchar_t kTkvTitle[] = L"TKV-LUMI Setting Utility";
inline constexpr wchar_t kBrxTitle[] = L"BRX-S4 Setting Utility";
inline constexpr wchar_t kTkvSettings[] = L"Software\\Corvane\\TKV-LUMI";
inline constexpr wchar_t kBrxSettings[] = L"Software\\Corvane\\BRX-S4";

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
    // when either never comes.
    HWND StartTkv(const std::wstring& args = L"") { return StartIn(tkv, TkvProgram(), args, kTkvTitle); }
    static HWND StartIn(Process& process, const std::wstring& exe, const std::wstring& args,
                        const wchar_t* title) {
        if (!process.Start(exe, args)) return nullptr;
        HWND window = process.WaitForWindow(title);
        return window && WaitForFirstPaint(window) ? window : nullptr;
    }
    // The header band black and the body's corner not, which a window not painted yet
    // (one colour all over) cannot show. On a slow machine the first paint may come
    // seconds after the window shows.
    static bool WaitForFirstPaint(HWND window, DWORD timeoutMs = kWaitMs) {
        Pixels p;
        return WaitFor([&] { return CaptureClient(window, &p) && p.At(590, 5) == 0 && p.At(593, 525) != 0; },
                       timeoutMs);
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
