/*
 * Tests the library's HID transport against a stub that stands in for the kernel's hidraw nodes. A
 * test plugs nodes into the stub, starts the transport with hid_class_init, then plays the scanner
 * on the peer end of the opened node, writing input reports and reading the reports that
 * hid_class_send produces. Received bytes are checked both in the FIFO behind hid_class_rcv and in
 * the payloads given to the receive callback, while StateRecorder collects the state calls, 1 for
 * opened and 0 for closed. Nodes have to be plugged before hid_class_init, because the probe runs
 * inside that call.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

// One hidraw node to plug into the stub: its number and the identifiers it will report.
struct NodePlug
{
    int node;
    uint16_t vendor;
    uint16_t product;
};

class HidClass : public TransportTest
{
protected:
    // The scanner's two interfaces on hidraw0 and hidraw1, found by the probe; the scanner's end of hidraw1.
    int start_with_scanner()
    {
        // Both nodes must exist before the start. The probe passes over the first match and takes
        // the second, so hidraw1 is the one opened and the one whose peer is returned.
        hidraw_stub_plug(0, scanner_vendor, scanner_product);
        hidraw_stub_plug(1, scanner_vendor, scanner_product);
        // Counted relative to earlier calls, so the helper also works in a test that has already
        // started and stopped the transport.
        const size_t before = state.calls().size();
        EXPECT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
        const auto states = state.states();
        EXPECT_EQ(states.size(), before + 1);
        EXPECT_TRUE(!states.empty() && states.back() == 1);
        return hidraw_stub_peer(1);
    }
};

TEST_F(HidClass, ProbeTakesTheSecondNodeThatCarriesTheIdentifiers)
{
    struct Row
    {
        const char* name;
        std::vector<NodePlug> nodes;
        // Nodes whose identifier query is made to fail once. They are still opened and closed, but
        // do not count as a match.
        std::vector<int> info_fails;
        int taken; // -1: none
        std::vector<int> closed; // opened and closed again
        std::vector<int> never_open; // not opened at all
    };
    const uint16_t v = scanner_vendor;
    const uint16_t p = scanner_product;
    // The second match counts, not the second node: with nodes 0, 2, 4 and 5 plugged and only 2
    // and 5 matching, 5 is taken. In the sixteen-bit row, 0x2F99 and 0x0004 differ from the
    // scanner's values only in the top bit; a comparison that lost that bit would match nodes 0
    // and 1 and stop at 1. In the unreadable row node 0 does not count, so 1 is the first match
    // and 2 the second.
    const std::vector<Row> rows = {
        { "both interfaces: the second is taken", { { 0, v, p }, { 1, v, p } }, {}, 1, { 0 }, {} },
        { "one node only: nothing is opened", { { 3, v, p } }, {}, -1, { 3 }, {} },
        { "other devices are passed over", { { 0, 0x046D, 0xC52B }, { 2, v, p }, { 4, 0x046D, 0xC52B }, { 5, v, p } },
            {}, 5, { 0, 2, 4 }, {} },
        // 0xAF99 and 0x8004 read as negative numbers from the kernel's signed fields.
        { "identifiers compared on all sixteen bits", { { 0, 0x2F99, p }, { 1, v, 0x0004 }, { 2, v, p }, { 3, v, p } },
            {}, 3, { 0, 1, 2 }, {} },
        { "a node whose identifiers cannot be read is passed over", { { 0, v, p }, { 1, v, p }, { 2, v, p } }, { 0 }, 2,
            { 0, 1 }, {} },
        { "probing ends at the device", { { 0, v, p }, { 1, v, p }, { 2, v, p } }, {}, 1, { 0 }, { 2 } },
        { "nodes past hidraw19 are not probed", { { 0, v, p }, { 20, v, p } }, {}, -1, { 0 }, { 20 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StateRecorder recorder;
        // The open counts and state calls checked below are exact, so a row must not inherit nodes
        // or calls from the one before.
        stop_and_report_to(recorder);
        for (const auto& plug : row.nodes) {
            hidraw_stub_plug(plug.node, plug.vendor, plug.product);
        }
        for (const int node : row.info_fails) {
            hidraw_stub_fail_info(node, 1);
        }

        // Starting succeeds whether or not a device is found; the rows with taken at -1 expect 0
        // here too.
        ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
        const auto calls = recorder.calls();
        if (row.taken >= 0) {
            EXPECT_EQ(hidraw_stub_is_open(row.taken), 1);
            EXPECT_EQ(hidraw_stub_open_count(row.taken), 1);
            const int flags = hidraw_stub_open_flags(row.taken);
            // The access mode is a field of several bits, not a flag, so it is masked out before
            // it is compared.
            EXPECT_EQ(flags & O_ACCMODE, O_RDWR);
            EXPECT_NE(flags & O_CLOEXEC, 0);
            // Told before hid_class_init returned, on its caller's thread, with the registered parameter.
            ASSERT_EQ(calls.size(), 1u);
            EXPECT_EQ(calls[0].state, 1);
            EXPECT_EQ(calls[0].thread, std::this_thread::get_id());
            EXPECT_EQ(calls[0].param, &recorder);
        } else {
            EXPECT_TRUE(calls.empty());
            uint8_t byte = 1;
            // Cleared first so that the ENODEV seen below can only come from this call.
            errno = 0;
            EXPECT_EQ(hid_class_send(&byte, 1), -1);
            EXPECT_EQ(errno, ENODEV);
        }
        for (const int node : row.closed) {
            // One open and nothing open now means the node was looked at once and closed again.
            EXPECT_EQ(hidraw_stub_open_count(node), 1) << "hidraw" << node;
            EXPECT_EQ(hidraw_stub_is_open(node), 0) << "hidraw" << node;
        }
        for (const int node : row.never_open) {
            EXPECT_EQ(hidraw_stub_open_count(node), 0) << "hidraw" << node;
        }
        ASSERT_EQ(hid_class_deinit(), 0);
        // The stop reports 0 only if a 1 was reported before; without a device the recorder stays
        // empty.
        const std::vector<uint8_t> expected = row.taken >= 0 ? std::vector<uint8_t> { 1, 0 } : std::vector<uint8_t> {};
        EXPECT_EQ(recorder.states(), expected);
        // The recorder lives for one pass of the loop and its address is the registered parameter,
        // so the callback is pointed back at the fixture's recorder before this one is destroyed.
        stop_and_report_to(state);
    }
}

TEST_F(HidClass, InputReportsReachTheFifoAndTheReceiveCallback)
{
    const int peer = start_with_scanner();
    struct Row
    {
        const char* name;
        // The raw bytes as the scanner writes them: report id, length, then payload.
        std::vector<uint8_t> packet;
        std::vector<uint8_t> payload; // what enters the FIFO
        bool ignored;
    };
    // 62 bytes, the most that one report delivers; the name refers to the length byte of 70 it is
    // sent with. The values run from 0x80 to 0xBD.
    std::vector<uint8_t> seventy(62);
    for (size_t i = 0; i < seventy.size(); i++) {
        seventy[i] = static_cast<uint8_t>(0x80 + i);
    }
    // Rows hold vectors rather than Report because one of them is a packet of only six bytes.
    const auto report = [](uint8_t id, uint8_t len, const std::vector<uint8_t>& payload) {
        const Report r = make_report(id, len, payload);
        return std::vector<uint8_t>(r.begin(), r.end());
    };
    // The zero inside the first payload shows that bytes are counted, not read as a string. A
    // length of 0 is not ignored: it still makes a callback, with an empty payload. In the short
    // report the length byte claims 20, but only four bytes follow the two header bytes, so four
    // are delivered.
    const std::vector<Row> rows = {
        { "five bytes", report(1, 5, { 'A', 'B', 'C', 0, 'D' }), { 'A', 'B', 'C', 0, 'D' }, false },
        { "report id 2 is ignored", report(2, 5, { 1, 2, 3, 4, 5 }), {}, true },
        { "length 70 is taken as 62", report(1, 70, seventy), seventy, false },
        { "length 0", report(1, 0, { 9, 9 }), {}, false },
        // A packet shorter than its length byte claims: only the bytes that came are taken.
        { "short report", { 1, 20, 7, 6, 5, 4 }, { 7, 6, 5, 4 }, false },
    };
    const std::vector<uint8_t> marker = { 0x5A };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        RcvRecorder::instance().clear();
        hid_class_rcv_buf_clear();
        scanner_write(peer, row.packet.data(), row.packet.size());
        // The marker follows in order: once it has arrived, the row's report has been handled.
        const Report marker_report = make_report(1, 1, marker);
        scanner_write(peer, marker_report.data(), marker_report.size());
        // An ignored report makes no callback, so only the marker's arrives; otherwise the row's
        // own comes first and the marker's second.
        ASSERT_TRUE(RcvRecorder::instance().wait_for_payloads(row.ignored ? 1 : 2));

        std::vector<std::vector<uint8_t>> expected_calls;
        if (!row.ignored) {
            expected_calls.push_back(row.payload);
        }
        expected_calls.push_back(marker);
        EXPECT_EQ(RcvRecorder::instance().payloads(), expected_calls);

        std::vector<uint8_t> expected_fifo = row.payload;
        expected_fifo.push_back(marker[0]);
        // Checked as soon as the callbacks have come, so this relies on a report's bytes being in
        // the FIFO by the time its callback is made.
        EXPECT_EQ(hid_class_rcv_buf_len(), static_cast<int32_t>(expected_fifo.size()));
        std::vector<uint8_t> taken(200);
        // A count of 0 takes what is there without waiting. 200 bytes is more than a row can leave
        // (62 and the marker), and shrinking to the returned count lets one comparison check
        // length and content.
        taken.resize(static_cast<size_t>(hid_class_rcv(taken.data(), static_cast<int32_t>(taken.size()), 0)));
        EXPECT_EQ(taken, expected_fifo);
    }
}

TEST_F(HidClass, SendSplitsBytesIntoReportsOf56)
{
    const int peer = start_with_scanner();
    struct Row
    {
        const char* name;
        int32_t len;
        // Expected byte 1 of each report, the number of data bytes in it.
        std::vector<uint8_t> lengths;
        // Expected byte 63 of each report: 1 while more reports follow, 0 in the last.
        std::vector<uint8_t> more;
    };
    const std::vector<Row> rows = {
        { "120 bytes: three reports", 120, { 56, 56, 8 }, { 1, 1, 0 } },
        { "exactly 56: one report", 56, { 56 }, { 0 } },
        { "57: a second report of one", 57, { 56, 1 }, { 1, 0 } },
        { "one byte", 1, { 1 }, { 0 } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<uint8_t> data(static_cast<size_t>(row.len));
        for (size_t i = 0; i < data.size(); i++) {
            // Steps of 3 do not repeat within 256 bytes, so a lost, doubled or swapped piece
            // changes the joined data.
            data[i] = static_cast<uint8_t>(i * 3 + 1);
        }
        ASSERT_EQ(hid_class_send(data.data(), row.len), 0);
        std::vector<uint8_t> joined;
        for (size_t i = 0; i < row.lengths.size(); i++) {
            const auto packet = scanner_read(peer);
            ASSERT_TRUE(packet.has_value()) << "report " << i;
            ASSERT_EQ(packet->size(), 64u);
            EXPECT_EQ((*packet)[0], 1);
            EXPECT_EQ((*packet)[1], row.lengths[i]);
            EXPECT_EQ((*packet)[63], row.more[i]);
            // Padding runs from the end of the data to byte 62. After 120 bytes the last report
            // carries 8, so bytes 10 to 62 must be zero and not left over from the full report
            // before it.
            for (size_t k = 2u + row.lengths[i]; k < 63; k++) {
                ASSERT_EQ((*packet)[k], 0) << "padding byte " << k;
            }
            joined.insert(joined.end(), packet->begin() + 2, packet->begin() + 2 + row.lengths[i]);
        }
        EXPECT_EQ(joined, data);
        // Nothing may follow the last report; 56 bytes, for one, must not be trailed by an empty
        // second report.
        EXPECT_TRUE(scanner_idle(peer));
    }
}

TEST_F(HidClass, SendRefusesBadArgumentsAndAMissingDevice)
{
    const uint8_t data[3] = { 1, 2, 3 };
    struct Row
    {
        const char* name;
        const uint8_t* data;
        int32_t len;
        int err;
    };
    const Row rows[] = {
        { "null data", nullptr, 3, EINVAL },
        { "zero count", data, 0, EINVAL },
        { "negative count", data, -5, EINVAL },
        { "no device open", data, 3, ENODEV },
    };
    // Started with nothing plugged, so no device is open for any row. The first three rows still
    // expect EINVAL, which fixes the order: arguments are checked before the device.
    ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        errno = 0;
        EXPECT_EQ(hid_class_send(row.data, row.len), -1);
        EXPECT_EQ(errno, row.err);
    }
}

TEST_F(HidClass, ReceiveWithoutADeviceReturnsAtOnce)
{
    uint8_t out[8];
    unsigned before = hidraw_stub_pauses();
    // Called before the transport is started; the next call repeats it started but without a
    // device. Counting the stub's pauses instead of measuring time keeps the check independent of
    // the machine's speed.
    EXPECT_EQ(hid_class_rcv(out, sizeof out, 500), 0);
    ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
    EXPECT_EQ(hid_class_rcv(out, sizeof out, 500), 0);
    EXPECT_EQ(hidraw_stub_pauses(), before);

    // With a device, an empty FIFO is waited on: six counts are three pauses.
    hid_class_deinit();
    // The stop just before is needed: a second init keeps the running transport, so it would not
    // probe for the nodes plugged here.
    start_with_scanner();
    before = hidraw_stub_pauses();
    EXPECT_EQ(hid_class_rcv(out, sizeof out, 6), 0);
    EXPECT_EQ(hidraw_stub_pauses() - before, 3u);
}

TEST_F(HidClass, NullCallbacksAreRefusedAndTheStoredOnesStay)
{
    errno = 0;
    EXPECT_EQ(hid_class_rcv_data_fun_register(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    StateRecorder other;
    errno = 0;
    // A parameter is passed along with the null function, so storing the parameter before refusing
    // would show up as calls arriving in other.
    EXPECT_EQ(hid_class_state_fun_register(&other, nullptr), -1);
    EXPECT_EQ(errno, EINVAL);

    const int peer = start_with_scanner();
    const Report report = make_report(1, 2, { 7, 8 });
    // The refusals are only proven by use: this report must reach the receive callback registered
    // earlier, and the start and stop must reach the fixture's recorder.
    scanner_write(peer, report.data(), report.size());
    ASSERT_TRUE(RcvRecorder::instance().wait_for_payloads(1));
    EXPECT_EQ(RcvRecorder::instance().payloads()[0], (std::vector<uint8_t> { 7, 8 }));
    ASSERT_EQ(hid_class_deinit(), 0);
    EXPECT_EQ(state.states(), (std::vector<uint8_t> { 1, 0 }));
    EXPECT_TRUE(other.calls().empty());
}

TEST_F(HidClass, ReportsPassIntactBothWays)
{
    const int peer = start_with_scanner();

    // Scanner to library: 1,000 reports taken by a reader thread while they arrive; at most half the
    // FIFO is in flight, so none is dropped for room.
    constexpr size_t in_total = 1000 * 62;
    // The vector belongs to the reader until the join; the writing side sees only this count.
    std::atomic<size_t> taken_count { 0 };
    std::vector<uint8_t> taken;
    std::thread reader([&] {
        // 500 is not a multiple of 62 (eight reports make 496), so reads cut through reports.
        std::vector<uint8_t> chunk(500);
        // A dropped byte would keep the total from being reached, so the loop also ends by time.
        const auto deadline = std::chrono::steady_clock::now() + wait_limit;
        while (taken.size() < in_total && std::chrono::steady_clock::now() < deadline) {
            const int32_t n = hid_class_rcv(chunk.data(), static_cast<int32_t>(chunk.size()), 4);
            taken.insert(taken.end(), chunk.begin(), chunk.begin() + n);
            taken_count.store(taken.size());
        }
    });
    size_t written = 0;
    while (written < in_total) {
        if (!wait_until([&] { return written - taken_count.load() < 32768; })) {
            break;
        }
        std::vector<uint8_t> payload(62);
        for (size_t i = 0; i < payload.size(); i++) {
            // The value depends on the position in the whole stream, not in the report. The fifth
            // report starts at byte 248 and so holds 248, 249, 250, 0, 1 and on, which makes a
            // missing or repeated report visible.
            payload[i] = static_cast<uint8_t>((written + i) % 251);
        }
        const Report report = make_report(1, 62, payload);
        scanner_write(peer, report.data(), report.size());
        written += 62;
    }
    // After the join the vector can be read here without a lock.
    reader.join();
    ASSERT_EQ(taken.size(), in_total);
    // Mismatches are summed so that one shifted byte gives one failure, not thousands.
    size_t wrong = 0;
    for (size_t i = 0; i < in_total; i++) {
        wrong += taken[i] != static_cast<uint8_t>(i % 251) ? 1 : 0;
    }
    EXPECT_EQ(wrong, 0u);

    // Library to scanner: a write of 5,000 bytes from another thread, read while it is written.
    std::vector<uint8_t> out(5000);
    for (size_t i = 0; i < out.size(); i++) {
        // Values run from 255 down to 3 and never reach 0, so padding taken for data would show.
        out[i] = static_cast<uint8_t>(255 - i % 253);
    }
    std::thread sender([&] { EXPECT_EQ(hid_class_send(out.data(), static_cast<int32_t>(out.size())), 0); });
    std::vector<uint8_t> joined;
    while (joined.size() < out.size()) {
        const auto packet = scanner_read(peer);
        if (!packet.has_value()) {
            break;
        }
        ASSERT_EQ(packet->size(), 64u);
        joined.insert(joined.end(), packet->begin() + 2, packet->begin() + 2 + (*packet)[1]);
        // 5,000 bytes make 89 full reports and one of 16 bytes; byte 63 is 0 only in that last
        // one.
        if ((*packet)[63] == 0) {
            break;
        }
    }
    sender.join();
    EXPECT_EQ(joined, out);
}

TEST_F(HidClass, DeinitClosesTheDeviceAndTellsItsCaller)
{
    start_with_scanner();
    ASSERT_EQ(hidraw_stub_is_open(1), 1);
    ASSERT_EQ(hid_class_deinit(), 0);
    EXPECT_EQ(hidraw_stub_is_open(1), 0);
    const auto calls = state.calls();
    // One call from the start and one from the stop, the latter made before hid_class_deinit
    // returned and on its caller's thread.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].state, 0);
    EXPECT_EQ(calls[1].thread, std::this_thread::get_id());

    uint8_t byte = 1;
    errno = 0;
    EXPECT_EQ(hid_class_send(&byte, 1), -1);
    EXPECT_EQ(errno, ENODEV);
    EXPECT_EQ(hid_class_rcv(&byte, 1, 0), 0);
    // A second stop finds nothing to close and tells nobody.
    ASSERT_EQ(hid_class_deinit(), 0);
    EXPECT_EQ(state.calls().size(), 2u);
}

TEST_F(HidClass, ASecondInitKeepsTheRunningTransport)
{
    // Taken before the start, as the baseline for the two threads the transport adds.
    const int threads = thread_count();
    start_with_scanner();
    EXPECT_EQ(thread_count(), threads + 2); // listener and hot-plug threads
    EXPECT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
    EXPECT_EQ(thread_count(), threads + 2);
    // Still one open: the second init neither probed again nor reported a state.
    EXPECT_EQ(hidraw_stub_open_count(1), 1);
    EXPECT_EQ(state.states(), std::vector<uint8_t> { 1 });
    // Starts are not counted, so a single stop ends the transport after two inits.
    ASSERT_EQ(hid_class_deinit(), 0);
    EXPECT_EQ(thread_count(), threads);
}

} // namespace
