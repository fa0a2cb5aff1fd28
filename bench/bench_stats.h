// What the benchmarks share: the clock, and the median and worst of a series.
#pragma once

#include <windows.h>

#include <algorithm>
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
    static Stats Of(std::vector<double> v) {
        Stats s;
        if (v.empty()) return s;
        std::sort(v.begin(), v.end());
        s.median = v[v.size() / 2];
        s.worst = v.back();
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
