#pragma once

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <ctime>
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

// The best wall time and the best processor time of a few runs, in milliseconds: on a loaded
// machine the processor time is the steadier figure.
struct Timing {
    double wall = 0;
    double processor = 0;
};

inline Timing bestTimingOf(int runs, const std::function<void()>& work) {
    Timing best{1e300, 1e300};
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer timer;
        timer.start();
        const std::clock_t started = std::clock();
        work();
        best.processor =
            std::min(best.processor, double(std::clock() - started) * 1000.0 / CLOCKS_PER_SEC);
        best.wall = std::min(best.wall, double(timer.nsecsElapsed()) / 1e6);
    }
    return best;
}

inline void printRatio(const char* what, double ours, double plain, double target) {
    std::printf("%-52s %9.1f ms  plain SQLite %9.1f ms  ratio %5.3f  (target <= %.2f)\n", what,
                ours, plain, plain > 0 ? ours / plain : 0.0, target);
}

} // namespace zlv::bench
