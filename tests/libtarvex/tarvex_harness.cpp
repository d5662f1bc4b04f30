/*
 * Lets a test observe and drive a multithreaded library from outside: counts taken from /proc,
 * packets exchanged over the scanner's end of a node, made-up uevents, and recorders filled by
 * callbacks. The recorders append under a mutex and signal a condition variable, so a test waits
 * for a number of calls and does not sleep. Those waits are bounded by wait_limit, which turns
 * silence into a failed result and not a hang. TransportTest joins the parts and stops the
 * transport before it resets the nodes and hands over a state recorder.
 */
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fstream>
#include <functional>
#include <iterator>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/socket.h>
#include <unistd.h>

namespace kelta::tarvex_test
{

namespace
{

// The entries of `dir`, those that `counted` accepts when it is given.
int entries_of(const char* dir, const std::function<bool(const char*)>& counted = {})
{
    DIR* d = opendir(dir);
    if (d == nullptr) {
        ADD_FAILURE() << "cannot list " << dir << ": " << std::strerror(errno);
        return -1;
    }
    int count = 0;
    while (const dirent* e = readdir(d)) {
        // The dot entries are ruled out first, so the filter sees only real names; an empty filter
        // accepts them all.
        if (std::strcmp(e->d_name, ".") != 0 && std::strcmp(e->d_name, "..") != 0 && (!counted || counted(e->d_name))) {
            count++;
        }
    }
    closedir(d);
    // The listing's own descriptor shows in /proc/self/fd while it is read.
    return std::strcmp(dir, "/proc/self/fd") == 0 ? count - 1 : count;
}

// Whether task `tid` of this process has begun to exit (or is gone): a thread that has been joined stays listed
// until the kernel has released it.
bool exiting(const char* tid)
{
    std::ifstream file(std::string("/proc/self/task/") + tid + "/stat");
    const std::string stat { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
    // After the name in parentheses: state, parent, group, session, terminal, terminal group, flags.
    const std::size_t name_end = stat.rfind(')');
    // A task that is already gone gives an empty text without ')', and counts as exiting. The
    // search runs from the end because a thread name may itself contain ')'.
    if (name_end == std::string::npos) {
        return true;
    }
    std::istringstream fields(stat.substr(name_end + 1));
    std::string state;
    long parent = 0, group = 0, session = 0, terminal = 0, terminal_group = 0;
    unsigned long flags = 0;
    fields >> state >> parent >> group >> session >> terminal >> terminal_group >> flags;
    // PF_EXITING, set as the thread starts to exit.
    constexpr unsigned long exiting_flag = 0x4;
    // A text that breaks off before the flags fails the extraction and also counts as exiting.
    return !fields || (flags & exiting_flag) != 0;
}

// Whole milliseconds left until the deadline, never below 0: poll() takes a negative time-out as
// no limit, so a deadline already passed has to become an immediate check.
int poll_ms(std::chrono::steady_clock::time_point deadline)
{
    const auto left
        = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

} // namespace

int thread_count()
{
    return entries_of("/proc/self/task", [](const char* tid) { return !exiting(tid); });
}

int descriptor_count()
{
    return entries_of("/proc/self/fd");
}

bool wait_until(const std::function<bool()>& done)
{
    const auto deadline = std::chrono::steady_clock::now() + wait_limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            // Asks once more, since the condition may have come true between the last check and
            // the reading of the clock.
            return done();
        }
        std::this_thread::yield();
    }
    return true;
}

// The id and length byte are stored as given and not checked against the payload, so a test can
// build a report whose length disagrees with its content. Payload beyond 62 bytes is cut, as 2 +
// 62 fills the report, and unused bytes stay zero.
Report make_report(uint8_t id, uint8_t len, const std::vector<uint8_t>& payload)
{
    Report report {};
    report[0] = id;
    report[1] = len;
    std::copy_n(payload.begin(), std::min<size_t>(payload.size(), 62), report.begin() + 2);
    return report;
}

void scanner_write(int peer, const void* data, size_t len)
{
    ASSERT_GE(peer, 0) << "no scanner end to write to";
    // MSG_NOSIGNAL turns a closed other end into an error this check can report; without it
    // SIGPIPE could end the whole test program.
    ASSERT_EQ(::send(peer, data, len, MSG_NOSIGNAL), static_cast<ssize_t>(len)) << std::strerror(errno);
}

std::optional<std::vector<uint8_t>> scanner_read(int peer)
{
    const auto deadline = std::chrono::steady_clock::now() + wait_limit;
    pollfd pfd { peer, POLLIN, 0 };
    int ready = 0;
    do {
        // The time left is worked out again on each try, so repeated signals cannot stretch the
        // wait past the deadline.
        ready = ::poll(&pfd, 1, poll_ms(deadline));
    } while (ready < 0 && errno == EINTR);
    if (ready <= 0 || (pfd.revents & POLLIN) == 0) {
        return std::nullopt;
    }
    std::vector<uint8_t> packet(256);
    const ssize_t got = ::recv(peer, packet.data(), packet.size(), 0);
    if (got < 0) {
        return std::nullopt;
    }
    // A recv() of 0 gives an empty packet, which a caller can tell from nullopt.
    packet.resize(static_cast<size_t>(got));
    return packet;
}

// Looks without waiting. A hang-up or an error also makes poll() return non-zero, so a closed
// other end does not count as idle.
bool scanner_idle(int peer)
{
    pollfd pfd { peer, POLLIN, 0 };
    return ::poll(&pfd, 1, 0) == 0;
}

std::string uevent(const std::string& action, const std::string& devpath)
{
    std::string text = action + "@" + devpath;
    // Each NUL is pushed as a character, because appending the literal "\0" would add an empty C
    // string and so nothing.
    text.push_back('\0');
    for (const std::string& field :
        { "ACTION=" + action, "DEVPATH=" + devpath, std::string("SUBSYSTEM=hidraw"), std::string("SEQNUM=4242") }) {
        text += field;
        text.push_back('\0');
    }
    return text;
}

// Interface 1 on node 1 gives a path with "1-4:1.1", then "0003:" and the ids, then
// ".0002/hidraw/hidraw1".
std::string hidraw_devpath(const std::string& ids, int interface, int node)
{
    return "/devices/pci0000:00/0000:00:14.0/usb1/1-4/1-4:1." + std::to_string(interface) + "/0003:" + ids + "."
        + (interface == 0 ? "0001" : "0002") + "/hidraw/hidraw" + std::to_string(node);
}

void send_uevent(const std::string& text)
{
    // The size goes along explicitly because the text contains NULs and cannot be measured as a C
    // string.
    ASSERT_EQ(hidraw_stub_send_uevent(text.data(), text.size()), 0) << std::strerror(errno);
}

// Runs on whichever thread makes the call and notes its id. param must be the recorder itself,
// which has to outlive its registration.
void StateRecorder::callback(void* param, uint8_t state)
{
    auto* self = static_cast<StateRecorder*>(param);
    std::lock_guard lock(self->m_mutex);
    self->m_calls.push_back({ state, std::this_thread::get_id(), param });
    self->m_changed.notify_all();
}

std::vector<StateRecorder::Call> StateRecorder::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

std::vector<uint8_t> StateRecorder::states() const
{
    std::lock_guard lock(m_mutex);
    std::vector<uint8_t> states;
    for (const auto& call : m_calls) {
        states.push_back(call.state);
    }
    return states;
}

bool StateRecorder::wait_for_calls(size_t count) const
{
    std::unique_lock lock(m_mutex);
    // Counts calls since the recorder was made, so one that came before the wait still satisfies
    // it; false means the limit passed first.
    return m_changed.wait_for(lock, wait_limit, [&] { return m_calls.size() >= count; });
}

RcvRecorder& RcvRecorder::instance()
{
    // The single recorder lives until the process ends and carries payloads from one test to the
    // next, which is why SetUp clears it.
    static RcvRecorder recorder;
    return recorder;
}

void RcvRecorder::callback(const uint8_t* data, int32_t len)
{
    auto& self = instance();
    std::lock_guard lock(self.m_mutex);
    // Copies the bytes, so a recorded payload does not depend on the caller's buffer after the
    // callback returns.
    self.m_payloads.emplace_back(data, data + len);
    self.m_changed.notify_all();
}

void RcvRecorder::clear()
{
    std::lock_guard lock(m_mutex);
    m_payloads.clear();
}

std::vector<std::vector<uint8_t>> RcvRecorder::payloads() const
{
    std::lock_guard lock(m_mutex);
    return m_payloads;
}

bool RcvRecorder::wait_for_payloads(size_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, wait_limit, [&] { return m_payloads.size() >= count; });
}

void TransportTest::SetUp()
{
    ASSERT_TRUE(hidraw_stub_active()) << "the hidraw interposer is not preloaded";
    RcvRecorder::instance().clear();
    ASSERT_EQ(hid_class_rcv_data_fun_register(&RcvRecorder::callback), 0);
    stop_and_report_to(state);
}

void TransportTest::TearDown()
{
    // The stop has to come before the fixture is destroyed, since the transport was given the
    // address of its `state` member.
    hid_class_deinit();
    hidraw_stub_reset();
}

void TransportTest::stop_and_report_to(StateRecorder& recorder)
{
    ASSERT_EQ(hid_class_deinit(), 0);
    hidraw_stub_reset();
    ASSERT_EQ(hid_class_state_fun_register(&recorder, &StateRecorder::callback), 0);
}

} // namespace kelta::tarvex_test
