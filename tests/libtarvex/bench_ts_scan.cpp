// Benchmark, not a test: libtarvex against the fake scanner through the hidraw interposer.
//  1. Latency from the fake scanner's last report of a decoded code to the data callback, over 10,000
//     codes: median and 99th percentile.
//  2. CPU time of the library's threads while it idles for 10 s with the scanner plugged (target: no
//     busy waiting, under 1% of one core).
// Run with the interposer preloaded, from the build directory:
//   LD_PRELOAD=$PWD/libhidraw_interposer.so ./bench_ts_scan

#include "libtarvex/tarvex.h"
#include "tests/libtarvex/fake_scanner.h"
#include "tests/libtarvex/hidraw_interposer.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <dirent.h>
#include <unistd.h>

namespace
{

using namespace kelta::tarvex_test;
using Clock = std::chrono::steady_clock;

constexpr int CODES = 10000;
constexpr auto IDLE = std::chrono::seconds(10);

std::mutex g_mutex;
std::condition_variable g_arrived;
int g_count = 0;
Clock::time_point g_at;

void* on_code(char* data, int32_t len)
{
    (void)data;
    (void)len;
    const auto now = Clock::now();
    std::lock_guard lock(g_mutex);
    g_at = now;
    g_count++;
    g_arrived.notify_all();
    return nullptr;
}

std::set<std::string> task_ids()
{
    std::set<std::string> ids;
    DIR* dir = opendir("/proc/self/task");
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] != '.') {
            ids.insert(entry->d_name);
        }
    }
    closedir(dir);
    return ids;
}

// User plus system time of the tasks, in clock ticks.
long long cpu_ticks(const std::set<std::string>& ids)
{
    long long total = 0;
    for (const auto& id : ids) {
        std::ifstream stat("/proc/self/task/" + id + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        const auto close = text.rfind(')');
        if (close == std::string::npos) {
            continue;
        }
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long long utime = 0;
        long long stime = 0;
        for (int i = 3; fields >> field; i++) {
            if (i == 14) {
                utime = std::stoll(field);
            } else if (i == 15) {
                stime = std::stoll(field);
                break;
            }
        }
        total += utime + stime;
    }
    return total;
}

} // namespace

int main()
{
    if (!hidraw_stub_active()) {
        std::fprintf(stderr, "preload the hidraw interposer (see the header of this file)\n");
        return 1;
    }
    hidraw_stub_reset();
    hidraw_stub_plug(0, 0xAF99, 0x8004);
    hidraw_stub_plug(1, 0xAF99, 0x8004);
    FakeScanner scanner(1);
    ts_scan_get_data_fun_register(on_code);

    const std::set<std::string> before = task_ids();
    if (ts_scan_init() != 0) {
        std::fprintf(stderr, "ts_scan_init failed\n");
        return 1;
    }
    std::set<std::string> library;
    for (const auto& id : task_ids()) {
        if (before.count(id) == 0) {
            library.insert(id);
        }
    }

    const Bytes frame = [] {
        Bytes data { 0x03 };
        const std::string code = "KLT-0000000042-BENCH";
        data.insert(data.end(), code.begin(), code.end());
        return short_frame(0xF3, data);
    }();
    // A code in one report, and a code split over two: the parser then waits one 10 ms pause for the rest.
    for (const bool split : { false, true }) {
        std::vector<double> micros;
        micros.reserve(CODES);
        for (int i = 0; i < CODES; i++) {
            scanner.send(frame, split ? std::vector<size_t> { frame.size() / 2 } : std::vector<size_t> {});
            const auto sent = Clock::now();
            std::unique_lock lock(g_mutex);
            if (!g_arrived.wait_for(lock, std::chrono::seconds(5), [&] { return g_count == 1; })) {
                std::fprintf(stderr, "code %d did not arrive\n", i);
                return 1;
            }
            g_count = 0;
            micros.push_back(std::chrono::duration<double, std::micro>(std::max(g_at, sent) - sent).count());
        }
        std::sort(micros.begin(), micros.end());
        std::printf("%s: last report to callback over %d codes: median %.1f us, p99 %.1f us, max %.1f us\n",
            split ? "code in two reports" : "code in one report", CODES, micros[micros.size() / 2],
            micros[micros.size() * 99 / 100], micros.back());
    }

    const long long ticks_before = cpu_ticks(library);
    std::this_thread::sleep_for(IDLE);
    const long long ticks_after = cpu_ticks(library);
    const double seconds = double(ticks_after - ticks_before) / double(sysconf(_SC_CLK_TCK));
    std::printf("library threads idle for %lld s: %.3f s of CPU (%.2f%% of one core)\n",
        static_cast<long long>(IDLE.count()), seconds, 100.0 * seconds / double(IDLE.count()));

    ts_scan_deinit();
    hidraw_stub_reset();
    return 0;
}
