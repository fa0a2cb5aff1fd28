// What the benchmarks share: the clock, the median and worst of a series, the process's
// CPU time and memory, a start-up timed in a child process, and the rows of the table.
#pragma once

#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

// Milliseconds on the performance counter.
inline double NowMs() {
    static const LARGE_INTEGER freq = [] {
        LARGE_INTEGER f;
        QueryPerformanceFrequency(&f);
        return f;
    }();
    LARGE_INTEGER t;
    QueryPerformanceCounter(&t);
    return 1000.0 * static_cast<double>(t.QuadPart) / static_cast<double>(freq.QuadPart);
}

struct Stats {
    double median = 0, worst = 0;
    size_t runs = 0;
    static Stats Of(std::vector<double> v) {
        Stats s;
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        s.median = v[v.size() / 2];
        s.worst = v.back();
        s.runs = v.size();
        return s;
    }
};

// Times `count` runs of `step`.
template <class Step>
Stats TimeEach(int count, Step step) {
    std::vector<double> times;
    for (int i = 0; i < count; ++i) {
        const double t = NowMs();
        step();
        times.push_back(NowMs() - t);
    }
    return Stats::Of(times);
}

inline ULONGLONG FileTimeTicks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Milliseconds since this process was created.
inline double MsSinceProcessCreation() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    return static_cast<double>(FileTimeTicks(now) - FileTimeTicks(created)) / 10000.0;
}

// The CPU time this process has used, in milliseconds.
inline double CpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return static_cast<double>(FileTimeTicks(kernel) + FileTimeTicks(user)) / 10000.0;
}

// Runs this program again with --startup and reads the milliseconds it prints; -1 when
// it could not run or printed none.
inline double RunStartup(const wchar_t* self) {
    SECURITY_ATTRIBUTES sa = {sizeof(sa), nullptr, TRUE};
    HANDLE readEnd = nullptr, writeEnd = nullptr;
    if (!CreatePipe(&readEnd, &writeEnd, &sa, 0)) return -1;
    SetHandleInformation(readEnd, HANDLE_FLAG_INHERIT, 0);
    STARTUPINFOW si{};
    si.cb = sizeof(si);
    si.dwFlags = STARTF_USESTDHANDLES;
    si.hStdOutput = writeEnd;
    si.hStdError = writeEnd;
    PROCESS_INFORMATION pi{};
    std::wstring cmd = L"\"" + std::wstring(self) + L"\" --startup";
    BOOL ok =
        CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
    CloseHandle(writeEnd);
    if (!ok) {
        CloseHandle(readEnd);
        return -1;
    }
    std::string out;
    char buf[256];
    DWORD got = 0;
    while (ReadFile(readEnd, buf, sizeof(buf), &got, nullptr) && got) out.append(buf, got);
    WaitForSingleObject(pi.hProcess, 30000);
    CloseHandle(pi.hProcess);
    CloseHandle(pi.hThread);
    CloseHandle(readEnd);
    return out.empty() ? -1 : atof(out.c_str());
}

// `count` start-ups, each in a child process; those that printed no time are left out.
inline Stats TimeStartups(const wchar_t* self, int count) {
    std::vector<double> startups;
    for (int i = 0; i < count; ++i) {
        const double ms = RunStartup(self);
        if (ms >= 0) startups.push_back(ms);
    }
    return Stats::Of(startups);
}

// ---- the table: what was measured, median, worst, and the target beside it.

// A benchmark that could not take a figure fails with one line saying which: a table of
// zeros would read as measurements. Returns the exit code.
inline int Failed(const char* why, const char* what = "") {
    fprintf(stderr, "benchmark failed: %s%s\n", why, what);
    return 1;
}

// The first figure of `figures` that has no run, or nullptr when every one was taken.
inline const char* Missing(std::initializer_list<std::pair<const char*, const Stats&>> figures) {
    for (const auto& figure : figures)
        if (!figure.second.runs) return figure.first;
    return nullptr;
}

inline void PrintHeader() {
    printf("%-48s %10s %10s %10s\n", "measurement", "median", "worst", "target");
}

inline void PrintTimes(const char* what, const Stats& s, const char* target) {
    printf("%-48s %8.2fms %8.2fms %10s\n", what, s.median, s.worst, target);
}

// A page's repaint over the floor's, median over median.
inline void PrintRatio(const char* what, const Stats& page, const Stats& floor) {
    const double ratio = floor.median > 0 ? page.median / floor.median : 0;
    printf("%-48s %9.2fx %10s %10s\n", what, ratio, "", "1.5x");
}

inline void PrintPercent(const char* what, double percent, const char* target) {
    printf("%-48s %9.2f%% %10s %10s\n", what, percent, "", target);
}

// Peak working set and commit charge. This Wine leaves PrivateUsage at 0; PagefileUsage
// is the same commit charge.
inline void PrintMemory() {
    PROCESS_MEMORY_COUNTERS_EX mem{};
    mem.cb = sizeof(mem);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));
    const SIZE_T commit = mem.PrivateUsage ? mem.PrivateUsage : mem.PagefileUsage;
    printf("%-48s %8.1fMB\n", "peak working set", mem.PeakWorkingSetSize / 1048576.0);
    printf("%-48s %8.1fMB\n", "commit charge (private bytes)", commit / 1048576.0);
}
