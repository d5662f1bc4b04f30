// What the libtarvex tests share: the process's own thread and descriptor counts, a fake scanner on
// the other end of the interposer's hidraw nodes, uevent texts, and recorders for the transport's
// callbacks that a test can wait on.
#ifndef KELTA_TESTS_LIBTARVEX_TARVEX_HARNESS_H
#define KELTA_TESTS_LIBTARVEX_TARVEX_HARNESS_H

#include "libtarvex/tarvex.h"
#include "tests/libtarvex/hidraw_interposer.h"

#include <gtest/gtest.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelta::tarvex_test
{

constexpr uint16_t scanner_vendor = 0xAF99;
constexpr uint16_t scanner_product = 0x8004;
constexpr auto wait_limit = std::chrono::seconds(20);

using Report = std::array<uint8_t, 64>;

// The threads of the process that are not exiting, and the entries of /proc/self/fd.
int thread_count();
int descriptor_count();

// Waits, bounded by wait_limit, until done() holds; returns its last answer.
bool wait_until(const std::function<bool()>& done);

// The scanner's side of a node opened by the library.
Report make_report(uint8_t id, uint8_t len, const std::vector<uint8_t>& payload);
void scanner_write(int peer, const void* data, size_t len);
// Next packet the library wrote, bounded by wait_limit; nullopt when none came.
std::optional<std::vector<uint8_t>> scanner_read(int peer);
// True when nothing is waiting on the scanner's side.
bool scanner_idle(int peer);

// A uevent as the kernel sends it: "action@devpath" followed by KEY=value strings, NUL-separated.
std::string uevent(const std::string& action, const std::string& devpath);
// Devpath of a hidraw node of the scanner (interface 0 or 1) under a USB port.
std::string hidraw_devpath(const std::string& ids, int interface, int node);
void send_uevent(const std::string& text);

// Records the transport's state callbacks: the state and whether it came on the given thread.
class StateRecorder
{
public:
    struct Call
    {
        uint8_t state;
        std::thread::id thread;
        void* param;
    };

    static void callback(void* param, uint8_t state);

    std::vector<Call> calls() const;
    std::vector<uint8_t> states() const;
    bool wait_for_calls(size_t count) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Call> m_calls;
};

// Records the transport's receive callbacks (one recorder for the process: the callback has no parameter).
class RcvRecorder
{
public:
    static RcvRecorder& instance();
    static void callback(const uint8_t* data, int32_t len);

    void clear();
    std::vector<std::vector<uint8_t>> payloads() const;
    bool wait_for_payloads(size_t count) const;

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<std::vector<uint8_t>> m_payloads;
};

// Every transport test starts with the transport stopped, no node plugged, the receive callback going to
// RcvRecorder and the state callback to `state`; it ends stopped.
class TransportTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // Stops the transport and unplugs every node; later state calls go to recorder.
    void stop_and_report_to(StateRecorder& recorder);

    StateRecorder state;
};

} // namespace kelta::tarvex_test

#endif
