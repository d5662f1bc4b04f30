#pragma once

// What the start-up benchmarks print once their window is shown: the wall-clock time of that moment and the
// process's peak resident memory so far. scripts/bench_startup.sh reads the line.

#include <cstdio>
#include <ctime>
#include <sys/resource.h>

namespace kelta::bench
{

inline void report_shown()
{
    timespec now {};
    ::clock_gettime(CLOCK_REALTIME, &now);
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    std::printf("shown_ns=%lld peak_rss_kb=%ld\n", static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec,
        usage.ru_maxrss);
    std::fflush(stdout);
}

} // namespace kelta::bench
