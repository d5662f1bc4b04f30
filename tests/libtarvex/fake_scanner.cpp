/*
 * Plays the scanner's side of a stubbed hidraw node so that tests can drive the library without
 * hardware. A background thread follows the library's opens of the node, joins its output reports
 * into frames, records them, and sends back what the current answer function returns. Tests push
 * bytes of their own with send(), which needs the library to have opened the node first. m_mutex
 * guards the descriptor, the frames and the answer; m_write_mutex keeps the reports of one send
 * together. Two process-wide recorders collect what the library's callbacks deliver.
 */
#include "tests/libtarvex/fake_scanner.h"

#include "tests/libtarvex/hidraw_interposer.h"

#include <algorithm>
#include <cerrno>
#include <array>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace kelta::tarvex_test
{

namespace
{

constexpr size_t report_len = 64;
// The 64 bytes of a report less its id and length bytes.
constexpr size_t report_payload_max = 62;
constexpr int follow_poll_ms = 2;

Bytes with_checksum(Bytes frame)
{
    const uint16_t sum = frame_checksum(frame);
    frame.push_back(static_cast<uint8_t>(sum >> 8));
    frame.push_back(static_cast<uint8_t>(sum & 0xFF));
    return frame;
}

// The length byte counts the four header bytes and the data, not the checksum. Data must stay
// within 250 bytes: 251 would give 0xFF, which parse_frame takes as the start of a long frame.
Bytes make_short(uint8_t opcode, const Bytes& data, uint8_t status, uint8_t source)
{
    Bytes frame { static_cast<uint8_t>(data.size() + 4), opcode, source, status };
    frame.insert(frame.end(), data.begin(), data.end());
    return with_checksum(frame);
}

// The 16-bit length, high byte first, counts the seven header bytes and the data but not the
// checksum: 300 bytes of data give 307, sent as 0x01 0x33. The opcode stands both before the
// source and right after the 0xFF.
Bytes make_long(uint8_t opcode, const Bytes& data, uint8_t status, uint8_t source)
{
    const size_t total = data.size() + 7;
    Bytes frame { 0xFF, opcode, static_cast<uint8_t>(total >> 8), static_cast<uint8_t>(total & 0xFF), opcode, source,
        status };
    frame.insert(frame.end(), data.begin(), data.end());
    return with_checksum(frame);
}

// Neither the length field nor the checksum is verified here: data is whatever lies between the
// header and the last two bytes. A run too short for a header and a checksum keeps its raw bytes
// only, so a test can still inspect it.
Frame parse_frame(const Bytes& bytes)
{
    Frame frame;
    frame.bytes = bytes;
    if (bytes.size() >= 9 && bytes[0] == 0xFF) {
        frame.is_long = true;
        frame.opcode = bytes[1];
        frame.source = bytes[5];
        frame.status = bytes[6];
        frame.data.assign(bytes.begin() + 7, bytes.end() - 2);
    } else if (bytes.size() >= 6) {
        frame.opcode = bytes[1];
        frame.source = bytes[2];
        frame.status = bytes[3];
        frame.data.assign(bytes.begin() + 4, bytes.end() - 2);
    }
    return frame;
}

} // namespace

// Two's complement of the byte sum, so that the sum of the bytes plus this value is 0 modulo
// 65536. For 04 D0 04 00 the sum is 0xD8 and the result 0xFF28.
uint16_t frame_checksum(const Bytes& bytes)
{
    unsigned sum = 0;
    for (const uint8_t b : bytes) {
        sum += b;
    }
    return static_cast<uint16_t>(0x10000u - (sum & 0xFFFFu));
}

Bytes short_frame(uint8_t opcode, const Bytes& data, uint8_t status, uint8_t source)
{
    return make_short(opcode, data, status, source);
}

Bytes long_frame(uint8_t opcode, const Bytes& data, uint8_t status, uint8_t source)
{
    return make_long(opcode, data, status, source);
}

Bytes host_frame(uint8_t opcode, const Bytes& data, uint8_t status)
{
    return make_short(opcode, data, status, 4);
}

Bytes host_long_frame(uint8_t opcode, const Bytes& data, uint8_t status)
{
    return make_long(opcode, data, status, 4);
}

Bytes ack_frame()
{
    return short_frame(0xD0, {});
}

Bytes concat(const std::vector<Bytes>& parts)
{
    Bytes all;
    for (const auto& part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

Bytes FakeScanner::product_reply(const std::string& text)
{
    Bytes data { 0x00 };
    data.insert(data.end(), text.begin(), text.end());
    return data;
}

std::vector<Bytes> FakeScanner::Cooperative::operator()(const Frame& frame) const
{
    switch (frame.opcode) {
    // These get no reply; 0xD0 is the opcode of ack_frame itself, so an acknowledgement is not
    // acknowledged in turn.
    case 0xD0:
    case 0xD1:
    case 0x56:
    case 0x57:
        return {};
    case 0xC7:
    case 0xA0: {
        // The request's data bytes, taken whole, are the key; a match sends the stored value as it
        // is.
        const auto found = reads.find(frame.data);
        if (found != reads.end()) {
            return { short_frame(0xC6, found->second) };
        }
        // An unknown key is answered by 0xFF, the requested bytes echoed, and a zero.
        Bytes data { 0xFF };
        data.insert(data.end(), frame.data.begin(), frame.data.end());
        data.push_back(0);
        return { short_frame(0xC6, data) };
    }
    case 0xA3:
        return { short_frame(0xA4, { 0x00 }) };
    case 0xA9:
        return { short_frame(0xA8, { decode_status }) };
    case 0x98:
        return { long_frame(0x97, custom_data) };
    default:
        return { ack_frame() };
    }
}

FakeScanner::FakeScanner(int node)
    : FakeScanner(node, Cooperative {})
{
}

FakeScanner::FakeScanner(int node, Answer answer)
    : m_node(node)
    , m_answer(std::move(answer))
{
    // Must exist before the thread starts, since run() polls it from its first pass.
    m_stop_fd = eventfd(0, EFD_CLOEXEC);
    m_thread = std::thread([this] { run(); });
}

FakeScanner::~FakeScanner()
{
    const uint64_t one = 1;
    if (write(m_stop_fd, &one, sizeof one) < 0) {
        ADD_FAILURE() << "cannot stop the fake scanner: " << std::strerror(errno);
    }
    // Joined before the descriptors are closed, because the thread polls both of them.
    m_thread.join();
    close(m_stop_fd);
    std::lock_guard lock(m_mutex);
    if (m_peer >= 0) {
        close(m_peer);
    }
}

void FakeScanner::set_answer(Answer answer)
{
    std::lock_guard lock(m_mutex);
    m_answer = std::move(answer);
}

void FakeScanner::send(const Bytes& bytes, const std::vector<size_t>& cuts)
{
    int peer = -1;
    {
        std::lock_guard lock(m_mutex);
        peer = m_peer;
    }
    ASSERT_GE(peer, 0) << "the library has not opened the scanner";
    // One run's reports go out together, as from a real scanner, even when the test and the answering
    // thread both write.
    std::lock_guard write_lock(m_write_mutex);
    size_t at = 0;
    while (at < bytes.size()) {
        size_t end = std::min(bytes.size(), at + report_payload_max);
        // Cuts are offsets into the whole run, in any order; the nearest one inside the current
        // report ends it early. With 100 bytes and a cut at 70, the reports carry 62, 8 and 30
        // bytes.
        for (const size_t cut : cuts) {
            if (cut > at && cut < end) {
                end = cut;
            }
        }
        // Input reports: report id 1, payload length, payload.
        std::array<uint8_t, report_len> report {};
        report[0] = 1;
        report[1] = static_cast<uint8_t>(end - at);
        std::copy(bytes.begin() + static_cast<std::ptrdiff_t>(at), bytes.begin() + static_cast<std::ptrdiff_t>(end),
            report.begin() + 2);
        // A library that closed the node meanwhile is no failure of the scanner's.
        (void)::send(peer, report.data(), report.size(), MSG_NOSIGNAL);
        at = end;
    }
}

std::vector<Frame> FakeScanner::frames() const
{
    std::lock_guard lock(m_mutex);
    return m_frames;
}

std::vector<Frame> FakeScanner::frames_since(size_t from) const
{
    std::lock_guard lock(m_mutex);
    if (from >= m_frames.size()) {
        return {};
    }
    return std::vector<Frame>(m_frames.begin() + static_cast<std::ptrdiff_t>(from), m_frames.end());
}

size_t FakeScanner::frame_count() const
{
    std::lock_guard lock(m_mutex);
    return m_frames.size();
}

// Counts every frame since construction, not since the call: to await n more, pass an earlier
// frame_count() plus n. A frame is counted before its answer is sent. False means the time limit
// passed.
bool FakeScanner::wait_for_frames(size_t count) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, fake_wait_limit, [&] { return m_frames.size() >= count; });
}

// A new open of the node by the library gives a new scanner's end; the thread keeps its own copy.
void FakeScanner::follow_node(int& peer, int& opens)
{
    const int now = hidraw_stub_open_count(m_node);
    if (now == opens) {
        return;
    }
    opens = now;
    const int fresh = hidraw_stub_peer(m_node);
    const int copy = fresh >= 0 ? fcntl(fresh, F_DUPFD_CLOEXEC, 0) : -1;
    std::lock_guard lock(m_mutex);
    if (m_peer >= 0) {
        close(m_peer);
    }
    m_peer = copy;
    // The start of a frame left from the previous open must not prefix the first frame of this
    // one.
    m_partial.clear();
    peer = copy;
}

void FakeScanner::run()
{
    int peer = -1;
    int opens = 0;
    for (;;) {
        follow_node(peer, opens);
        pollfd fds[2] = { { m_stop_fd, POLLIN, 0 }, { peer, POLLIN, 0 } };
        // The short timeout is what notices a new open, which signals neither descriptor.
        const int ready = ::poll(fds, peer >= 0 ? 2 : 1, follow_poll_ms);
        if (ready < 0 && errno != EINTR) {
            ADD_FAILURE() << "fake scanner poll: " << std::strerror(errno);
            return;
        }
        if (fds[0].revents != 0) {
            return;
        }
        if (peer < 0) {
            continue;
        }
        // Input is taken before a hang-up is considered, so reports written just before a close
        // are still read.
        if ((fds[1].revents & POLLIN) == 0) {
            if ((fds[1].revents & (POLLHUP | POLLERR)) != 0) {
                // The library closed the node: wait for its next open.
                std::lock_guard lock(m_mutex);
                close(m_peer);
                m_peer = -1;
                peer = -1;
            }
            continue;
        }
        uint8_t report[256];
        const ssize_t got = ::recv(peer, report, sizeof report, MSG_DONTWAIT);
        if (got > 0) {
            take_report(report, static_cast<size_t>(got));
        }
    }
}

// Output reports: report id 1, payload length, payload, and at offset 63 a mark set on every report of
// a write but its last. The library writes one frame per write.
void FakeScanner::take_report(const uint8_t* report, size_t len)
{
    if (len != report_len || report[0] != 1) {
        ADD_FAILURE() << "unexpected output report of " << len << " bytes";
        return;
    }
    // Capped so that a wrong length byte cannot reach the mark at offset 63. A 70-byte frame comes
    // as 56 bytes with the mark set, then 14 without.
    const size_t payload = std::min<size_t>(report[1], 56);
    Answer answer;
    Frame frame;
    {
        std::lock_guard lock(m_mutex);
        m_partial.insert(m_partial.end(), report + 2, report + 2 + payload);
        if (report[report_len - 1] != 0) {
            return;
        }
        frame = parse_frame(m_partial);
        m_partial.clear();
        m_frames.push_back(frame);
        answer = m_answer;
        m_changed.notify_all();
    }
    // Called with m_mutex released, since send() takes it and would deadlock otherwise. An empty
    // answer function leaves the scanner silent, the frame still being recorded.
    if (answer) {
        for (const Bytes& bytes : answer(frame)) {
            send(bytes);
        }
    }
}

CodeRecorder& CodeRecorder::instance()
{
    static CodeRecorder recorder;
    return recorder;
}

// The library's callback carries no context pointer, hence the single shared instance. The byte
// just past len is read to record whether the data ends in a zero, so it must be readable. A
// negative len is kept as received but copies no bytes.
void* CodeRecorder::callback(char* data, int32_t len)
{
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    const size_t count = static_cast<size_t>(std::max(len, 0));
    instance().add({ Bytes(bytes, bytes + count), len, bytes[count] == 0, std::this_thread::get_id() });
    return nullptr;
}

ScanStateRecorder& ScanStateRecorder::instance()
{
    static ScanStateRecorder recorder;
    return recorder;
}

void ScanStateRecorder::callback(int32_t state)
{
    instance().add({ state, std::this_thread::get_id() });
}

} // namespace kelta::tarvex_test
