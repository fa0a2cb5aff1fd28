// The order of the two process globals, seen from inside a program built with the
// programs' own definition of them: GDI+ starts before the application object exists
// and shuts down, as the last GDI+ call, after the application object is gone.
#include <gtest/gtest.h>

#include <windows.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/e2e/harness.h"

namespace {

std::vector<std::string> RunProbe() {
    wchar_t dir[MAX_PATH], log[MAX_PATH];
    GetTempPathW(MAX_PATH, dir);
    GetTempFileNameW(dir, L"ord", 0, log);
    DeleteFileW(log);
    SetEnvironmentVariableW(L"QUORVEL_ORDER_LOG", log);

    std::wstring command = L"\"" QUORVEL_BUILD_DIR L"/tests/skin/skin_globals_probe.exe\"";
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi{};
    std::vector<std::string> lines;
    if (!e2e::CreateTestProcess(command, false, 0, nullptr, si, pi)) {
        ADD_FAILURE() << "probe did not start: " << GetLastError();
        return lines;
    }
    EXPECT_EQ(WaitForSingleObject(pi.hProcess, e2e::kWaitMs), WAIT_OBJECT_0);
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    EXPECT_EQ(code, 0u);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);

    char narrow[MAX_PATH];
    WideCharToMultiByte(CP_ACP, 0, log, -1, narrow, MAX_PATH, nullptr, nullptr);
    std::ifstream in(narrow);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    in.close();
    DeleteFileW(log);
    return lines;
}

TEST(ProcessGlobals, GdiplusStartsFirstAndShutsDownLast) {
    const std::vector<std::string> lines = RunProbe();
    ASSERT_GE(lines.size(), 4u);
    // Started before the application object was constructed.
    EXPECT_EQ(lines.front(), "startup app=0");
    // The program ran with both in place.
    size_t main = 0;
    while (main < lines.size() && lines[main] != "main app=1") ++main;
    ASSERT_LT(main, lines.size()) << "the application object did not exist in main";
    // The context's two fonts go after the application object has gone ...
    int fonts = 0;
    for (size_t i = main + 1; i < lines.size(); ++i) {
        if (lines[i] == "delete-font app=0") ++fonts;
        EXPECT_NE(lines[i], "delete-font app=1");
    }
    EXPECT_EQ(fonts, 2);
    // ... and the shutdown is the last GDI+ call of all.
    EXPECT_EQ(lines.back(), "shutdown app=0");
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("after-shutdown"), std::string::npos) << line;
    }
    int startups = 0, shutdowns = 0;
    for (const std::string& line : lines) {
        if (line.rfind("startup", 0) == 0) ++startups;
        if (line.rfind("shutdown", 0) == 0) ++shutdowns;
    }
    EXPECT_EQ(startups, 1);
    EXPECT_EQ(shutdowns, 1);
}

}  // namespace
