// The receive parser of the protocol engine, driven step by step in-process over a stand-in transport:
// what its thread does between pauses, counted exactly.
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/fake_scanner.h"
#include "tests/libtarvex/parser_transport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

std::vector<std::string> g_codes;

void* record_code(char* data, int32_t len)
{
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
        steps_until_empty();
        parser_transport_reset();
        g_codes.clear();
        heartbeats = ts_scan_get_heartbeat_cnt();
    }

    void TearDown() override { _hd_ts_send_list_clear(); }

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
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { -1, -1, -1, -1, 1, 0 }));
}

TEST_F(TsScanParser, FrameSplitOverTwoReportsIsDispatchedWithItsLastByte)
{
    const Bytes heartbeat = short_frame(0x51, {});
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
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { 7, 6, 0 }));
    EXPECT_EQ(heartbeats_seen(), 1u);
}

TEST_F(TsScanParser, WrongChecksumRemovesTheWholeFrame)
{
    Bytes heartbeat = short_frame(0x51, {});
    heartbeat.back() = static_cast<uint8_t>(heartbeat.back() + 1);
    feed(heartbeat);
    EXPECT_EQ(steps_until_empty(), (std::vector<int32_t> { 0 }));
    EXPECT_EQ(heartbeats_seen(), 0u);
}

TEST_F(TsScanParser, LongFrameFromTheHostSourceLosesOnlyItsFirstByte)
{
    const Bytes frame = long_frame(0xF4, { 0x03, 'N', 'O' }, 0, 4);
    feed(frame);
    EXPECT_EQ(_hd_ts_scan_rcv_data_process(), static_cast<int32_t>(frame.size() - 1));
    steps_until_empty();
    EXPECT_TRUE(g_codes.empty());
}

TEST_F(TsScanParser, DecodedCodesOfBothFormsReachTheCallback)
{
    feed(concat({ short_frame(0xF3, { 0x03, 'A', 'B', 'C' }), long_frame(0xF4, { 0x03, 'L', 'O', 'N', 'G' }),
        short_frame(0xF3, {}) }));
    steps_until_empty();
    EXPECT_EQ(g_codes, (std::vector<std::string> { "ABC", "LONG", "" }));
}

TEST_F(TsScanParser, LongFrameBeyondTheBufferNeverCompletesAndIsDropped)
{
    // L = 65000: more than the 63,488-byte receive buffer can hold.
    Bytes frame { 0xFF, 0xF4, 0xFD, 0xE8, 0xF4, 0x00, 0x00 };
    frame.resize(64000, 0x41);
    feed(frame);
    feed(short_frame(0x51, {}));
    steps_until_empty();
    EXPECT_TRUE(g_codes.empty());
    EXPECT_EQ(heartbeats_seen(), 1u);
}

} // namespace
