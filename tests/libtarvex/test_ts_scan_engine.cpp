/*
 * Exercises the receiving side of the library: the fake scanner sends bytes, and the tests watch
 * the code callback, the heartbeat counter and the frames written back. A frame has to pass the
 * parser's header and checksum tests before it is acknowledged, delivered as a code or treated as
 * an authentication message. Codes arrive on another thread, so tests wait for a visible effect
 * and then usually issue an acknowledged command to flush earlier output. Where input must have no
 * effect, a valid frame sent behind it marks the point by which it has been handled.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/library_test.h"
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

Bytes heartbeat()
{
    return short_frame(0x51, {});
}

// The leading 0x03 is frame data but not part of the code: "ABC" makes four data bytes, and the
// callback gets three.
Bytes code_frame(const std::string& text)
{
    Bytes data { 0x03 };
    data.insert(data.end(), text.begin(), text.end());
    return short_frame(0xF3, data);
}

// The default source 0 is accepted as coming from the scanner; passing 4, the source byte of host
// frames, produces a frame that the parser must reject.
Bytes long_code_frame(const std::string& text, uint8_t source = 0)
{
    Bytes data { 0x03 };
    data.insert(data.end(), text.begin(), text.end());
    return long_frame(0xF4, data, 0, source);
}

std::string text_of(const CodeRecorder::Code& code)
{
    return std::string(code.bytes.begin(), code.bytes.end());
}

class TsScanEngine : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        start();
        connection_frames = scanner->frame_count();
    }

    // A command that the scanner acknowledges: every frame queued before it has left by then.
    void barrier() { ASSERT_EQ(ts_scan_decode_start(), 0); }

    // The frames written since the connection, the closing barrier left out.
    std::vector<Bytes> frames_after_connection()
    {
        std::vector<Bytes> all;
        for (const auto& frame : scanner->frames_since(connection_frames)) {
            all.push_back(frame.bytes);
        }
        // One trailing 0xE4 is removed, so barrier() has to be the last command before this call,
        // and any other decode start stays visible in the result.
        if (!all.empty() && all.back() == host_frame(0xE4, {})) {
            all.pop_back();
        }
        return all;
    }

    size_t connection_frames = 0;
};

TEST_F(TsScanEngine, HeartbeatBehindTwoZeroBytesIsAnswered)
{
    scanner->send(concat({ { 0x00, 0x00 }, heartbeat() }));
    // The counter does not tell whether the acknowledgement has been written yet, hence the
    // barrier before the frames are compared.
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 1; }));
    barrier();
    EXPECT_EQ(frames_after_connection(), std::vector<Bytes> { Bytes({ 0x04, 0xD0, 0x04, 0x00, 0xFF, 0x28 }) });
}

TEST_F(TsScanEngine, FrameWithAWrongChecksumIsDroppedWhole)
{
    Bytes bad = heartbeat();
    // Off by one in the last checksum byte; the cast keeps the result a byte if it wraps from FF
    // to 00.
    bad.back() = static_cast<uint8_t>(bad.back() + 1);
    scanner->send(concat({ bad, heartbeat() }));
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 1; }));
    barrier();
    // Read again after the barrier, so that a late count for the bad frame would be noticed.
    EXPECT_EQ(ts_scan_get_heartbeat_cnt(), 1u);
    EXPECT_EQ(frames_after_connection(), std::vector<Bytes> { host_frame(0xD0, {}) });
}

TEST_F(TsScanEngine, DecodedCodeReachesTheCallbackOnceAfterItsAck)
{
    scanner->send(code_frame("ABC"));
    ASSERT_TRUE(CodeRecorder::instance().wait_for_codes(1));
    // Also leaves time for a wrongly repeated delivery to show up before the codes are copied.
    barrier();
    const auto codes = CodeRecorder::instance().codes();
    ASSERT_EQ(codes.size(), 1u);
    EXPECT_EQ(text_of(codes[0]), "ABC");
    EXPECT_EQ(codes[0].len, 3);
    EXPECT_TRUE(codes[0].zero_terminated);
    // The callback does not run on the thread that started the library, so whatever it shares with
    // the caller needs synchronisation.
    EXPECT_NE(codes[0].thread, std::this_thread::get_id());
    EXPECT_EQ(frames_after_connection(), std::vector<Bytes> { host_frame(0xD0, {}) });
}

TEST_F(TsScanEngine, CodesSplitAcrossReportsAreDeliveredOnceWhole)
{
    // With the 0x03 in front this makes 301 data bytes, more than the single length byte of a
    // short frame can express.
    const std::string long_text(300, 'Q');
    struct Row
    {
        const char* name;
        Bytes frame;
        std::vector<size_t> cuts;
        std::string text;
    };
    // The cut at 3 in the long header falls between its two length bytes, so the parser has to
    // keep a half-read length until the next report. An empty code is still delivered, with length
    // 0.
    const std::vector<Row> rows = {
        { "short frame split after its length byte", code_frame("HELLO"), { 1 }, "HELLO" },
        { "short frame split inside its checksum", code_frame("HELLO"), { 10 }, "HELLO" },
        { "short frame one byte a report", code_frame("K1"), { 1, 2, 3, 4, 5, 6, 7 }, "K1" },
        { "long frame over six reports", long_code_frame(long_text), {}, long_text },
        { "long frame split inside its header", long_code_frame("0123456789"), { 3, 6 }, "0123456789" },
        { "empty code", code_frame(""), {}, "" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Without clearing, the previous row's code would satisfy the wait at once.
        CodeRecorder::instance().clear();
        scanner->send(row.frame, row.cuts);
        ASSERT_TRUE(CodeRecorder::instance().wait_for_codes(1));
        barrier();
        const auto codes = CodeRecorder::instance().codes();
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(text_of(codes[0]), row.text);
        EXPECT_EQ(codes[0].len, static_cast<int32_t>(row.text.size()));
        EXPECT_TRUE(codes[0].zero_terminated);
    }
}

TEST_F(TsScanEngine, GarbageIsSkippedAndTheParserResynchronises)
{
    Bytes corrupt = code_frame("BAD");
    // Changes one character of the text while the checksum stays that of the original frame.
    corrupt[5] ^= 0x01;
    struct Row
    {
        const char* name;
        Bytes garbage;
    };
    // Some rows announce far more bytes than follow. Read as a length, 'n' is 110, and FF FE in
    // the long header is 65534; a parser that waited for that many bytes would hold back or
    // swallow the good frame.
    const std::vector<Row> rows = {
        { "bytes below a frame length", { 0x00, 0x01, 0x02, 0x03 } },
        { "length bytes 254 and 255", { 0xFE, 0xF3, 0x00, 0x00, 0xFF, 0xFF } },
        { "a host source byte", host_frame(0xF3, { 0x03, 'X' }) },
        { "a long frame from source 4", long_code_frame("NOPE", 4) },
        { "a long header whose opcodes differ", { 0xFF, 0xF4, 0x00, 0x0A, 0xF3, 0x07, 0x07, 0x01, 0x02 } },
        { "a long length of 65534", { 0xFF, 0xF4, 0xFF, 0xFE, 0xF4, 0x00, 0x00, 0x01, 0x02 } },
        { "a frame with a corrupt checksum", corrupt },
        { "text noise", { 'n', 'o', 'i', 's', 'e', '\r', '\n' } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CodeRecorder::instance().clear();
        // The good frame follows in the same send, so dropping everything received along with the
        // garbage would lose it.
        scanner->send(concat({ row.garbage, code_frame("GOOD") }));
        ASSERT_TRUE(CodeRecorder::instance().wait_for_codes(1));
        barrier();
        const auto codes = CodeRecorder::instance().codes();
        ASSERT_EQ(codes.size(), 1u);
        EXPECT_EQ(text_of(codes[0]), "GOOD");
    }
}

TEST_F(TsScanEngine, RepliesNobodyAwaitsAreIgnored)
{
    scanner->send(concat({ short_frame(0xC6, { 0xFF, 0x88, 0x10 }), short_frame(0xA4, { 0x01 }), short_frame(0x50, {}),
        long_frame(0x97, { 'z' }), short_frame(0x42, { 0x01, 0x02 }) }));
    // Frames are handled in order, so once this heartbeat is counted the five before it have been
    // dealt with. The single 0xD0 at the end then shows that none of them was acknowledged.
    scanner->send(heartbeat());
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 1; }));
    barrier();
    EXPECT_EQ(frames_after_connection(), std::vector<Bytes> { host_frame(0xD0, {}) });
}

TEST_F(TsScanEngine, AuthenticationAnswerUnlocksDecoding)
{
    ASSERT_EQ(ts_scan_set_en_sign(1), 0);
    EXPECT_EQ(ts_scan_get_en_sign(), 1u);
    EXPECT_EQ(ts_scan_get_sign_auth_is_succ(), 0);
    // Refused without a frame while the scanner has not accepted an answer.
    EXPECT_EQ(ts_scan_decode_start(), -1);
    EXPECT_EQ(ts_scan_decode_stop(), -1);

    const Bytes challenge { 0x00, 0x01, 0x02, 0x03, 0x10, 0x20, 0x30, 0x40, 0xAA, 0xBB, 0xCC, 0xDD, 0xFF, 0xFF, 0xFF,
        0xFF };
    scanner->send(short_frame(0x56, challenge));
    ASSERT_TRUE(scanner->wait_for_frames(connection_frames + 1));
    // That the first frame since the connection is the answer also confirms that the two refused
    // commands wrote nothing.
    const Frame answer = scanner->frames_since(connection_frames).front();
    EXPECT_EQ(answer.opcode, 0x56);
    EXPECT_EQ(answer.status, 0x00);
    ASSERT_EQ(answer.data.size(), 16u);
    // Each little-endian word combined with both words of the scanner's key.
    const uint32_t key = 0x2C5A7E13u ^ 0x9B04D6E1u;
    // Byte b of a word uses the key shifted right by 8 * b, lowest byte first: for w = 1 and b = 2
    // that is data byte 6 and a shift of 16.
    for (size_t w = 0; w < 4; w++) {
        for (size_t b = 0; b < 4; b++) {
            EXPECT_EQ(answer.data[4 * w + b], static_cast<uint8_t>(challenge[4 * w + b] ^ (key >> (8 * b))));
        }
    }
    // Sending the answer is not enough; decoding stays locked until the scanner acknowledges it.
    EXPECT_EQ(ts_scan_get_sign_auth_is_succ(), 0);

    scanner->send(ack_frame());
    ASSERT_TRUE(wait_until([] { return ts_scan_get_sign_auth_is_succ() == 1; }));
    const size_t from = scanner->frame_count();
    EXPECT_EQ(ts_scan_decode_start(), 0);
    EXPECT_EQ(scanner->frames_since(from).front().bytes, host_frame(0xE4, {}));
}

TEST_F(TsScanEngine, RefusedAuthenticationKeepsDecodingLocked)
{
    ASSERT_EQ(ts_scan_set_en_sign(1), 0);
    scanner->send(short_frame(0x56, Bytes(16, 0x5A)));
    ASSERT_TRUE(scanner->wait_for_frames(connection_frames + 1));
    scanner->send(short_frame(0xD1, {}));
    // A later ACK no longer counts: the library is not waiting for one any more.
    scanner->send(ack_frame());
    // Serves as the end marker in place of barrier(), whose decode start would be refused while
    // decoding is locked.
    scanner->send(heartbeat());
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 1; }));
    EXPECT_EQ(ts_scan_get_sign_auth_is_succ(), 0);
    EXPECT_EQ(ts_scan_decode_start(), -1);
}

// The value 2 is stored and read back, but it neither answers the challenge nor locks decoding,
// which is why barrier() succeeds without authentication.
TEST_F(TsScanEngine, ChallengeIsIgnoredUnlessEnabledWithOne)
{
    ASSERT_EQ(ts_scan_set_en_sign(2), 0);
    EXPECT_EQ(ts_scan_get_en_sign(), 2u);
    scanner->send(short_frame(0x56, Bytes(16, 0x01)));
    scanner->send(heartbeat());
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 1; }));
    barrier();
    EXPECT_EQ(frames_after_connection(), std::vector<Bytes> { host_frame(0xD0, {}) });
}

// Authentication has to be enabled again after each start; until then decoding works without a
// challenge.
TEST_F(TsScanEngine, EnableFlagIsResetByTheNextStart)
{
    ASSERT_EQ(ts_scan_set_en_sign(1), 0);
    ASSERT_EQ(ts_scan_deinit(), 0);
    start();
    EXPECT_EQ(ts_scan_get_en_sign(), 0u);
    EXPECT_EQ(ts_scan_decode_start(), 0);
}

} // namespace
