// The scanner's side of the protocol for libtarvex tests: a thread on the scanner's end of a hidraw
// node of the interposer that reassembles the library's frames from its output reports, records
// them, and answers each one as the test's answer function says. It follows the node across the
// library's opens, so that it serves every start of the library.
#ifndef KELTA_TESTS_LIBTARVEX_FAKE_SCANNER_H
#define KELTA_TESTS_LIBTARVEX_FAKE_SCANNER_H

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kelta::tarvex_test
{

using Bytes = std::vector<uint8_t>;

// Bounds every wait of the fake scanner and its recorders.
constexpr auto fake_wait_limit = std::chrono::seconds(20);

// Checksum of the scanner's frames, written apart from the library's: the negated 16-bit sum.
uint16_t frame_checksum(const Bytes& bytes);
// A short frame (length, opcode, source, status, data, checksum) and a long one (0xFF, opcode, length
// high and low, opcode, source, status, data, checksum); the scanner's source byte is 0.
Bytes short_frame(uint8_t opcode, const Bytes& data, uint8_t status = 0, uint8_t source = 0);
Bytes long_frame(uint8_t opcode, const Bytes& data, uint8_t status = 0, uint8_t source = 0);
// A frame as the library writes it: source 4.
Bytes host_frame(uint8_t opcode, const Bytes& data, uint8_t status = 0);
Bytes host_long_frame(uint8_t opcode, const Bytes& data, uint8_t status = 0);
Bytes ack_frame();
Bytes concat(const std::vector<Bytes>& parts);

// A frame the library wrote, split into its fields.
struct Frame
{
    Bytes bytes;
    bool is_long = false;
    uint8_t opcode = 0;
    uint8_t source = 0;
    uint8_t status = 0;
    Bytes data;
};

class FakeScanner
{
public:
    // What to send back for a frame of the library: byte runs, each written as its own reports.
    using Answer = std::function<std::vector<Bytes>(const Frame&)>;

    // Answers as a working scanner: a read (0xC7 or 0xA0) with the 0xC6 reply whose data `reads`
    // holds for its number bytes (else FF, the number bytes and 0), the device state and decode status
    // requests with their replies, a custom data read with `custom_data`, every other command with an
    // ACK; acknowledgements and authentication frames get no answer.
    struct Cooperative
    {
        std::map<Bytes, Bytes> reads;
        Bytes custom_data;
        uint8_t decode_status = 0;
        std::vector<Bytes> operator()(const Frame& frame) const;
    };

    // Data of a 0xC6 reply that carries the product-information text.
    static Bytes product_reply(const std::string& text);

    // Answers as Cooperative{} does until told otherwise.
    explicit FakeScanner(int node);
    FakeScanner(int node, Answer answer);
    ~FakeScanner();
    FakeScanner(const FakeScanner&) = delete;
    FakeScanner& operator=(const FakeScanner&) = delete;

    void set_answer(Answer answer);
    // Writes bytes to the library as input reports of at most 62 payload bytes each, split at `cuts`
    // (offsets) as well.
    void send(const Bytes& bytes, const std::vector<size_t>& cuts = {});

    std::vector<Frame> frames() const;
    // Frames recorded from index `from` on.
    std::vector<Frame> frames_since(size_t from) const;
    size_t frame_count() const;
    // Waits, bounded, until `count` frames have been recorded.
    bool wait_for_frames(size_t count) const;

private:
    void run();
    void take_report(const uint8_t* report, size_t len);
    void follow_node(int& peer, int& opens);

    const int m_node;
    int m_stop_fd = -1;
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::mutex m_write_mutex;
    Answer m_answer;
    std::vector<Frame> m_frames;
    Bytes m_partial;
    int m_peer = -1; // the thread's own copy of the scanner's end
    std::thread m_thread;
};

// Entries that a callback adds on the library's threads and a test reads or waits for.
template <typename Entry> class Recorded
{
public:
    void add(Entry entry)
    {
        std::lock_guard lock(m_mutex);
        m_entries.push_back(std::move(entry));
        m_changed.notify_all();
    }
    void clear()
    {
        std::lock_guard lock(m_mutex);
        m_entries.clear();
    }
    std::vector<Entry> entries() const
    {
        std::lock_guard lock(m_mutex);
        return m_entries;
    }
    bool wait_for(size_t count) const
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, fake_wait_limit, [&] { return m_entries.size() >= count; });
    }

private:
    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    std::vector<Entry> m_entries;
};

struct RecordedCode
{
    Bytes bytes;
    int32_t len;
    bool zero_terminated;
    std::thread::id thread;
};

// The library's data callback, recorded (one recorder for the process: the callback has no context).
class CodeRecorder : public Recorded<RecordedCode>
{
public:
    using Code = RecordedCode;

    static CodeRecorder& instance();
    static void* callback(char* data, int32_t len);

    std::vector<Code> codes() const { return entries(); }
    bool wait_for_codes(size_t count) const { return wait_for(count); }
};

struct RecordedStateCall
{
    int32_t state;
    std::thread::id thread;
};

// The library's state callback, recorded likewise.
class ScanStateRecorder : public Recorded<RecordedStateCall>
{
public:
    using Call = RecordedStateCall;

    static ScanStateRecorder& instance();
    static void callback(int32_t state);

    std::vector<Call> calls() const { return entries(); }
    bool wait_for_calls(size_t count) const { return wait_for(count); }
};

} // namespace kelta::tarvex_test

#endif
