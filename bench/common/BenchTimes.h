#pragma once
// Timing of many runs of one piece of work: the best and the mean, in microseconds.
#include <algorithm>
#include <chrono>

namespace varo {

using BenchClock = std::chrono::steady_clock;

inline double Micros(BenchClock::duration d)
{
    return std::chrono::duration<double, std::micro>(d).count();
}

struct Figures {
    double best = 1e300, total = 0;
    int runs = 0;
    void Add(double us)
    {
        best = std::min(best, us);
        total += us;
        ++runs;
    }
    double Mean() const { return runs ? total / runs : 0; }
};

}  // namespace varo
