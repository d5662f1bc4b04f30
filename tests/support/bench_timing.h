#pragma once

// Timing for the benchmarks: the median of several runs, which one slow run does not move.

#include <QElapsedTimer>

#include <algorithm>
#include <vector>

namespace kelta::test
{

// The median time of `runs` calls of `call`, in milliseconds.
template <typename Call> double median_ms(int runs, Call&& call)
{
    std::vector<double> times;
    for (int run = 0; run < runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        call();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace kelta::test
