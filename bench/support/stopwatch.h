#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace zlv::bench {

// The best of a few runs, in milliseconds: the figure least disturbed by the rest of the machine.
inline double bestOf(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

inline void printRatio(const char* what, double ours, double plain, double target) {
    std::printf("%-52s %9.1f ms  plain SQLite %9.1f ms  ratio %5.2f  (target <= %.1f)\n", what,
                ours, plain, plain > 0 ? ours / plain : 0.0, target);
}

} // namespace zlv::bench
