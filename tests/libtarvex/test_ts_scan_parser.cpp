// The receive parser of the protocol engine, driven step by step in-process over a stand-in transport:
// what its thread does between pauses, counted exactly.
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/fake_scanner.h"
#include "tests/libtarvex/parser_transport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

// The callback is a plain function with no context argument, so the codes are gathered in a global
// that SetUp empties before each test.
std::vector<std::string> g_codes;

void* record_code(char* data, int32_t len)
{
    // The length comes separately from the data, so exactly len bytes are copied; a length of 0
    // still adds an entry, the empty string.
    g_codes.emplace_back(data, static_cast<size_t>(len));
    return nullptr;
}

void feed(const Bytes& bytes)
{
    parser_transport_feed(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// Results of parse steps until the buffer is empty (0) or limit steps were made.
std::vector<int32_t> steps_until_empty(size_t limit = 100000)
{
    std::vector<int32_t> results;
    // The closing 0 stays in the results. If the buffer never empties, the loop ends at the limit
    // and the last result is something other than 0.
    while (results.size() < limit) {
        results.push_back(_hd_ts_scan_rcv_data_process());
        if (results.back() == 0) {
            break;
        }
    }
    return results;
}

class TsScanParser : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(ts_scan_get_data_fun_register(&record_code), 0);
        // Bytes left by an earlier test may still complete a frame, so they are drained before
        // g_codes is cleared and before the heartbeat baseline is read; the other order would
        // count them in this test.
        steps_until_empty();
        parser_transport_reset();
        g_codes.clear();
        heartbeats = ts_scan_get_heartbeat_cnt();
    }

    void TearDown() override { _hd_ts_send_list_clear(); }

    // The library's counter only gives a running total, so tests compare with the value read in
    // SetUp; the unsigned difference stays right even if the counter wraps.
    uint32_t heartbeats_seen() const { return ts_scan_get_heartbeat_cnt() - heartbeats; }

    uint32_t heartbeats = 0;
};

TEST_F(TsScanParser, LoneByteIsRemovedAfterFourPauses)
{
    feed({ 0x0A });
    // Four passes find an incomplete frame (each followed by a pause of the thread), the fifth drops it.
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { -1, -1, -1, -1, 0 }));
}

TEST_F(TsScanParser, ArrivingBytesRestartTheWait)
{
    feed({ 0x0A });
    EXPECT_EQ(steps_until_empty(3), (std::vector<int32_t> { -1, -1, -1 }));
    feed({ 0xF3 });
    // The three passes before the second byte do not count: four more -1 follow. Then 0x0A is
    // dropped, leaving 1 byte, and 0xF3 goes in the very next step without a wait of its own.
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { -1, -1, -1, -1, 1, 0 }));
}

TEST_F(TsScanParser, FrameSplitOverTwoReportsIsDispatchedWithItsLastByte)
{
    const Bytes heartbeat = short_frame(0x51, {});
    // The frame has six bytes, four of header and two of checksum, so this cut leaves even the
    // header incomplete.
    feed(Bytes(heartbeat.begin(), heartbeat.begin() + 3));
    EXPECT_EQ(_hd_ts_scan_rcv_data_process(), -1);
    EXPECT_EQ(heartbeats_seen(), 0u);
    feed(Bytes(heartbeat.begin() + 3, heartbeat.end()));
    EXPECT_EQ(_hd_ts_scan_rcv_data_process(), 0);
    EXPECT_EQ(heartbeats_seen(), 1u);
}

TEST_F(TsScanParser, ZeroBytesBeforeAFrameAreDroppedOneAtATime)
{
    feed(concat({ { 0x00, 0x00 }, short_frame(0x51, {}) }));
    // A step returns the number of bytes still buffered: 8 bytes become 7, then 6, and the 6-byte
    // frame is taken in one step.
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { 7, 6, 0 }));
    EXPECT_EQ(heartbeats_seen(), 1u);
}

TEST_F(TsScanParser, WrongChecksumRemovesTheWholeFrame)
{
    Bytes heartbeat = short_frame(0x51, {});
    // Adding one, with 0xFF wrapping to 0x00, changes the last checksum byte whatever its value
    // was.
    heartbeat.back() = static_cast<uint8_t>(heartbeat.back() + 1);
    feed(heartbeat);
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { 0 }));
    EXPECT_EQ(heartbeats_seen(), 0u);
}

TEST_F(TsScanParser, LongFrameFromTheHostSourceLosesOnlyItsFirstByte)
{
    const Bytes frame = long_frame(0xF4, { 0x03, 'N', 'O' }, 0, 4);
    feed(frame);
    // One byte less than the frame means that just the leading 0xFF went; the steps after it must
    // not find a code in the remains.
    EXPECT_EQ(_hd_ts_scan_rcv_data_process(), static_cast<int32_t>(frame.size() - 1));
    steps_until_empty();
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(TsScanParser, DecodedCodesOfBothFormsReachTheCallback)
{
    // The leading 0x03 of a payload is not part of the code, and a frame without payload still
    // calls back, with an empty code. The expected order is the order of arrival.
    feed(concat({ short_frame(0xF3, { 0x03, 'A', 'B', 'C' }), long_frame(0xF4, { 0x03, 'L', 'O', 'N', 'G' }),
        short_frame(0xF3, {}) }));
    steps_until_empty();
    EXPECT_EQ(g_codes, (std::vector<std::string> { "ABC", "LONG", "" }));
}

TEST_F(TsScanParser, LongFrameBeyondTheBufferNeverCompletesAndIsDropped)
{
    // L = 65000: more than the 63,488-byte receive buffer can hold.
    Bytes frame { 0xFF, 0xF4, 0xFD, 0xE8, 0xF4, 0x00, 0x00 };
    // 64,000 bytes overfill the buffer yet fall short of the 65,000 that the header announces.
    frame.resize(64000, 0x41);
    feed(frame);
    // This heartbeat shows that the parser finds its way back to whole frames after giving up the
    // long one.
    feed(short_frame(0x51, {}));
    steps_until_empty();
    EXPECT_TRUE(g_codes.empty());
    EXPECT_EQ(heartbeats_seen(), 1u);
}

// The fuzz target's seeds (tests/libtarvex/fuzz_corpus): input reports of 64 bytes (report number 1, payload
// length, payload) whose payloads are whole scanner frames with their checksums, each taken by the parser as the
// frame it is.
TEST_F(TsScanParser, FuzzSeedsAreReportsOfWholeScannerFrames)
{
    struct Seed
    {
        const char* name;
        std::vector<uint8_t> opcodes;
        std::vector<std::string> codes;
        uint32_t heartbeats;
    };
    const std::string long_code = [] {
        std::string code;
        // Ten times seven characters make 70, more than the 62 payload bytes of one report, so
        // this code has to span two.
        for (int i = 0; i < 10; ++i) {
            code += "AB123C4";
        }
        return code;
    }();
    const std::vector<Seed> seeds {
        { "ack", { 0xD0 }, {}, 0 },
        { "custom_data_reply", { 0x97 }, {}, 0 },
        { "decode_status_reply", { 0xA8 }, {}, 0 },
        { "decoded_code_long", { 0xF4 }, { "K7MP2XR9TA4B" }, 0 },
        { "decoded_code_short", { 0xF3 }, { "24KLT1" }, 0 },
        { "device_state_reply", { 0xA4 }, {}, 0 },
        { "heartbeat", { 0x51 }, {}, 1 },
        { "long_code_over_two_reports", { 0xF4 }, { long_code }, 0 },
        { "nak", { 0xD1 }, {}, 0 },
        { "parameter_reply", { 0xC6 }, {}, 0 },
        { "three_frames_in_one_report", { 0x51, 0xF3, 0xD0 }, { "12ABC3D" }, 1 },
    };
    const std::filesystem::path folder
        = std::filesystem::path(std::getenv("KELTA_SOURCE_DIR")) / "tests/libtarvex/fuzz_corpus";
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, hence the sort. The seeds above must therefore stay in
    // alphabetical order, and a file added to or removed from the folder needs its row changed
    // too.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected_names;
    for (const Seed& seed : seeds) {
        expected_names.emplace_back(seed.name);
    }
    EXPECT_EQ(names, expected_names);

    for (const Seed& seed : seeds) {
        SCOPED_TRACE(seed.name);
        std::ifstream file(folder / seed.name, std::ios::binary);
        const Bytes bytes { std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>() };
        ASSERT_FALSE(bytes.empty());
        ASSERT_EQ(bytes.size() % 64, 0u);
        Bytes payload;
        for (size_t at = 0; at < bytes.size(); at += 64) {
            ASSERT_EQ(bytes[at], 1);
            // Two of the 64 bytes are the report number and the length, which leaves 62; whatever
            // follows the payload in a report is left out.
            ASSERT_LE(bytes[at + 1], 62);
            payload.insert(payload.end(), bytes.begin() + long(at) + 2, bytes.begin() + long(at) + 2 + bytes[at + 1]);
        }
        // Frame by frame: a long one (0xFF) counts its length in bytes 2 and 3, a short one in byte 0; the two
        // checksum bytes follow.
        std::vector<uint8_t> opcodes;
        for (size_t at = 0; at < payload.size();) {
            const bool is_long = payload[at] == 0xFF;
            // The header must fit before its length bytes are read, and the counted bytes plus
            // checksum before the frame is cut out.
            ASSERT_LE(at + (is_long ? 7 : 4), payload.size());
            const size_t counted = is_long ? (size_t(payload[at + 2]) << 8 | payload[at + 3]) : payload[at];
            ASSERT_LE(at + counted + 2, payload.size());
            const Bytes frame(payload.begin() + long(at), payload.begin() + long(at + counted));
            const uint16_t sum = frame_checksum(frame);
            // The checksum covers the counted bytes only and is stored high byte first.
            EXPECT_EQ(payload[at + counted], sum >> 8);
            EXPECT_EQ(payload[at + counted + 1], sum & 0xFF);
            EXPECT_EQ(frame[is_long ? 5 : 2], 0) << "the scanner's source byte";
            opcodes.push_back(frame[1]);
            at += counted + 2;
        }
        EXPECT_EQ(opcodes, seed.opcodes);

        // SetUp runs once for the whole table, so each seed starts with its own empty list and
        // heartbeat baseline.
        g_codes.clear();
        const uint32_t before = ts_scan_get_heartbeat_cnt();
        for (size_t at = 0; at < bytes.size(); at += 64) {
            // Here the parser gets the raw 64-byte reports, header included, while feed() passes
            // bare frame bytes.
            parser_transport_feed_report(bytes.data() + at);
        }
        EXPECT_EQ(steps_until_empty().back(), 0);
        EXPECT_EQ(g_codes, seed.codes);
        EXPECT_EQ(ts_scan_get_heartbeat_cnt() - before, seed.heartbeats);
        _hd_ts_send_list_clear();
    }
}

} // namespace
