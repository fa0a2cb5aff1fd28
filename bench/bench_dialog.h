// The program's own main window as both benchmarks run it: it notes when its first
// paint completed, runs the measurements once the window has been drawn, then idles ten
// seconds in the modal loop for the CPU figure. Include it in one benchmark program: it
// takes the dialog of the product that program is built for.
#pragma once

#include <windows.h>

#include <vector>

#include "app/quorvel_dlg.h"
#include "bench/bench_stats.h"

class BenchDialog : public CQuorvelDlg {
public:
    static constexpr int kRepeats = 200;

    explicit BenchDialog(bool startupOnly) : m_startupOnly(startupOnly) {}

    bool m_startupOnly;
    double m_firstPaintMs = -1;
    double m_idleCpuPercent = 0;
    // The floor of a repaint: the same paint with the page left out (the header band,
    // the tab strip and the one copy to the window), timed between the pages' repaints.
    std::vector<double> m_floorTimes;

    Stats Floor() const { return Stats::Of(m_floorTimes); }

protected:
    // The measurements, made once the window has been drawn, before the idle seconds.
    virtual void Measure() = 0;
    // Just before the idle seconds.
    virtual void BeforeIdle() {}

    // Full repaints of the current page, each followed by one of the floor.
    Stats TimeRepaints() {
        std::vector<double> times;
        for (int i = 0; i < kRepeats; ++i) {
            double t = NowMs();
            RepaintAll();
            times.push_back(NowMs() - t);
            m_pageLeftOut = true;
            t = NowMs();
            RepaintAll();
            m_floorTimes.push_back(NowMs() - t);
            m_pageLeftOut = false;
        }
        RepaintAll();
        return Stats::Of(times);
    }

    void PaintCurrentPage(CDC* dc) override {
        if (!m_pageLeftOut) CQuorvelDlg::PaintCurrentPage(dc);
    }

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
        m_idleCpuPercent = 100.0 * (CpuMs() - m_idleCpuStart) / (NowMs() - m_idleWallStart);
        EndDialog(IDOK);
    }

    LRESULT WindowProc(UINT msg, WPARAM wParam, LPARAM lParam) override {
        if (msg != kRunMessage) return CQuorvelDlg::WindowProc(msg, wParam, lParam);
        if (m_startupOnly) {
            EndDialog(IDOK);
            return 0;
        }
        Measure();
        BeforeIdle();
        m_idleCpuStart = CpuMs();
        m_idleWallStart = NowMs();
        SetTimer(kIdleTimer, 10000);
        return 0;
    }

private:
    static constexpr UINT kRunMessage = WM_APP + 0x51;
    static constexpr UINT_PTR kIdleTimer = 0x5151;  // clear of the program's own timers

    bool m_pageLeftOut = false;
    double m_idleCpuStart = 0, m_idleWallStart = 0;
};
