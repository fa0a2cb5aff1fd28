// Benchmark of the audio unit's utility. It runs the program's own dialog (the same
// library and resources as TKV-LUMI_Config.exe) in this process and times it from the
// inside: full repaints of each page, drag steps of the buffer knob, start-up to the
// first completed paint, the CPU used while idling with the timer running, and memory.
//
//   quorvel-bench.exe              all measurements, printed as a table
//   quorvel-bench.exe --startup    one start-up, printed in milliseconds (run by the above)
#include <windows.h>
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "app/quorvel_app.h"
#include "app/quorvel_dlg.h"
#include "bench/bench_stats.h"
#include "skin/gdiplus_context.h"

GdiplusContext g_gdiplusContext;
CQuorvelApp theApp;

namespace {

ULONGLONG FileTimeTicks(const FILETIME& ft) {
    return (static_cast<ULONGLONG>(ft.dwHighDateTime) << 32) | ft.dwLowDateTime;
}

// Milliseconds since this process was created.
double MsSinceProcessCreation() {
    FILETIME created, exited, kernel, user, now;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    GetSystemTimeAsFileTime(&now);
    return static_cast<double>(FileTimeTicks(now) - FileTimeTicks(created)) / 10000.0;
}

double CpuMs() {
    FILETIME created, exited, kernel, user;
    GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user);
    return static_cast<double>(FileTimeTicks(kernel) + FileTimeTicks(user)) / 10000.0;
}

size_t BitmapBytes(const CBitmap& bmp) {
    BITMAP info{};
    if (!bmp.GetSafeHandle() || !GetObjectW(bmp.GetSafeHandle(), sizeof(info), &info)) return 0;
    return static_cast<size_t>(info.bmWidthBytes) * static_cast<size_t>(info.bmHeight);
}

constexpr UINT kRunMessage = WM_APP + 0x51;
constexpr UINT_PTR kIdleTimer = 0x5151;
constexpr int kRepeats = 200;

class BenchDlg : public CQuorvelDlg {
public:
    explicit BenchDlg(bool startupOnly) : m_startupOnly(startupOnly) {}

    bool m_startupOnly;
    double m_firstPaintMs = -1;
    Stats m_asio, m_veiled, m_about, m_drag;
    double m_idleCpuPercent = 0;
    size_t m_textBitmapBytes = 0;

protected:
    void OnPaint() override {
        CQuorvelDlg::OnPaint();
        if (m_firstPaintMs >= 0) return;
        m_firstPaintMs = MsSinceProcessCreation();
        // Paints come after posted messages: start only once the window has been drawn.
        ::PostMessageW(m_hWnd, kRunMessage, 0, 0);
    }

    void OnTimer(UINT_PTR id) override {
        if (id != kIdleTimer) return CQuorvelDlg::OnTimer(id);
        ::KillTimer(m_hWnd, kIdleTimer);
        double cpu = CpuMs() - m_idleCpuStart;
        double wall = NowMs() - m_idleWallStart;
        m_idleCpuPercent = 100.0 * cpu / wall;
        EndDialog(IDOK);
    }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != kRunMessage) return CQuorvelDlg::WindowProc(msg, wParam, lParam);
        if (m_startupOnly) {
            EndDialog(IDOK);
            return 0;
        }
        Measure();
        // Idle: ten seconds of the modal loop with timer 1 running.
        m_idleCpuStart = CpuMs();
        m_idleWallStart = NowMs();
        SetTimer(kIdleTimer, 10000);
        return 0;
    }

private:
    double m_idleCpuStart = 0, m_idleWallStart = 0;

    Stats TimeRepaints() {
        std::vector<double> times;
        for (int i = 0; i < kRepeats; ++i) {
            double t = NowMs();
            RepaintAll();
            times.push_back(NowMs() - t);
        }
        return Stats::Of(times);
    }

    void SwitchToTab(int tab) {
        // A press on the tab's caption, as the user makes it.
        int x = 29 + 112 * tab + 45;
        DispatchClick(0, x, 70);
    }

    void Measure() {
        SwitchToTab(product::kAsioTab);
        m_asio = TimeRepaints();

        // Drag steps: press the knob, then move back and forth across the slider.
        {
            int knobX = 6 * m_nBufferStep + 312 + 4;
            AsioPageLButtonDown(0, knobX, 330);
            std::vector<double> times;
            for (int i = 0; i < kRepeats; ++i) {
                int dx = (i % 20) * 6 - 60;
                double t = NowMs();
                AsioPageMouseMove(0, knobX + dx, 330);
                times.push_back(NowMs() - t);
            }
            AsioPageLButtonUp(0, knobX, 330);
            m_drag = Stats::Of(times);
        }

        // The veil: the driver's in-use mutex exists.
        HANDLE inUse = CreateMutexW(nullptr, FALSE, product::kAsioInUseMutex);
        PollAsioInUse();
        m_veiled = TimeRepaints();
        if (inUse) CloseHandle(inUse);
        PollAsioInUse();

        SwitchToTab(product::kTabCount - 1);  // About
        m_about = TimeRepaints();

        const CBitmap* bitmaps[] = {&m_bmpAsioHelp,       &m_bmpAsioMessage,   &m_bmpBufferSizeLabel,
                                    &m_bmpBufferSizeValue, &m_bmpLatencyLabel, &m_bmpLatencyValue,
                                    &m_bmpMinMark,        &m_bmpMaxMark,       &m_bmpButtonFace[0],
                                    &m_bmpButtonFace[1],  &m_bmpButtonFace[2], &m_bmpAboutTitle,
                                    &m_bmpVersionLabel,   &m_bmpVersionText,   &m_bmpLegalNotice};
        for (const CBitmap* b : bitmaps) m_textBitmapBytes += BitmapBytes(*b);

        SwitchToTab(product::kAsioTab);
    }
};

// Runs this program again with --startup and reads the milliseconds it prints.
double RunStartup(const wchar_t* self) {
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
    BOOL ok = CreateProcessW(nullptr, &cmd[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi);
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

}  // namespace

int wmain(int argc, wchar_t** argv) {
    theApp.m_hInstance = GetModuleHandleW(nullptr);
    bool startupOnly = argc > 1 && wcscmp(argv[1], L"--startup") == 0;

    if (startupOnly) {
        BenchDlg dlg(true);
        theApp.m_pMainWnd = &dlg;
        dlg.DoModal();
        printf("%.1f\n", dlg.m_firstPaintMs);
        return 0;
    }

    std::vector<double> startups;
    for (int i = 0; i < 15; ++i) {
        double ms = RunStartup(argv[0]);
        if (ms >= 0) startups.push_back(ms);
    }

    BenchDlg dlg(false);
    theApp.m_pMainWnd = &dlg;
    dlg.DoModal();

    PROCESS_MEMORY_COUNTERS_EX mem{};
    mem.cb = sizeof(mem);
    GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&mem),
                         sizeof(mem));
    Stats start = Stats::Of(startups);

    printf("%-44s %10s %10s %8s\n", "measurement", "median", "worst", "target");
    printf("%-44s %8.2fms %8.2fms %8s\n", "full repaint, ASIO page", dlg.m_asio.median, dlg.m_asio.worst, "8/16ms");
    printf("%-44s %8.2fms %8.2fms %8s\n", "full repaint, ASIO page under the veil", dlg.m_veiled.median, dlg.m_veiled.worst, "8/16ms");
    printf("%-44s %8.2fms %8.2fms %8s\n", "full repaint, About page", dlg.m_about.median, dlg.m_about.worst, "8/16ms");
    printf("%-44s %8.2fms %8.2fms %8s\n", "drag step of the buffer knob", dlg.m_drag.median, dlg.m_drag.worst, "8ms");
    printf("%-44s %8.1fms %8.1fms %8s\n", "start-up to first completed paint", start.median, start.worst, "500ms");
    printf("%-44s %9.2f%% %10s %8s\n", "CPU while idle for 10 s (timer 1 running)", dlg.m_idleCpuPercent, "", "<1%");
    printf("%-44s %8.1fMB\n", "peak working set", mem.PeakWorkingSetSize / 1048576.0);
    // This Wine leaves PrivateUsage at 0; PagefileUsage is the same commit charge.
    SIZE_T privateBytes = mem.PrivateUsage ? mem.PrivateUsage : mem.PagefileUsage;
    printf("%-44s %8.1fMB\n", "private bytes", privateBytes / 1048576.0);
    printf("%-44s %8.1fKB\n", "bytes held by text bitmaps", dlg.m_textBitmapBytes / 1024.0);
    return 0;
}
