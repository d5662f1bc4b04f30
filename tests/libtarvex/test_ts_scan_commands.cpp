/*
 * Checks the scanner commands of the library against a fake scanner: which bytes a call puts on
 * the wire, what it returns and how long it waits when no reply comes. The fixture starts the
 * library before the test body runs, so the connection frames are already written and the helpers
 * compare what follows them. Tests replace the scanner's answer function to make it reply
 * normally, wrongly or not at all. Written frames are compared after a reply, a later acknowledged
 * command or an explicit wait shows that the scanner has received them.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/library_test.h"
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

// Opcodes of the library's frames.
constexpr uint8_t op_param = 0xC6;
constexpr uint8_t op_param_read = 0xC7;

// Reduces frames to their raw bytes in writing order, so a comparison covers header and checksum
// as well as the data.
std::vector<Bytes> bytes_of(const std::vector<Frame>& frames)
{
    std::vector<Bytes> all;
    for (const auto& frame : frames) {
        all.push_back(frame.bytes);
    }
    return all;
}

// The library is already connected when a test body begins. An answer function installed there
// affects the commands under test and not the connection sequence.
class TsScanCommands : public LibraryTest
{
protected:
    void SetUp() override
    {
        LibraryTest::SetUp();
        start();
    }

    // Runs call and returns its result with the frames the library wrote meanwhile.
    std::pair<int32_t, std::vector<Bytes>> run(const std::function<int32_t()>& call)
    {
        // Counting before the call leaves out the connection frames and those of earlier calls.
        // Reading the record straight afterwards works because the commands passed in wait for a
        // reply, and the scanner has the request by the time it answers.
        const size_t from = scanner->frame_count();
        const int32_t result = call();
        return { result, bytes_of(scanner->frames_since(from)) };
    }

    // The call was refused with EINVAL and sent nothing: the next command's frame is the next one written.
    void expect_refused(const std::function<int32_t()>& call)
    {
        // That nothing was sent cannot be waited for, so the acknowledged 0xE4 command closes the
        // interval. Had the refused call written a frame, the list would hold two entries instead
        // of one.
        const size_t from = scanner->frame_count();
        // Cleared first so that an EINVAL left by an earlier call cannot pass for this one's.
        errno = 0;
        EXPECT_EQ(call(), -1);
        EXPECT_EQ(errno, EINVAL);
        // A failed ASSERT returns from this helper only; the calling test goes on with its next
        // row.
        ASSERT_EQ(ts_scan_decode_start(), 0);
        EXPECT_EQ(bytes_of(scanner->frames_since(from)), std::vector<Bytes> { host_frame(0xE4, {}) });
    }
};

// Literal bytes pin down host_frame itself, which the other tests use for their expected values.
// The last two bytes bring the frame's sum to zero modulo 65536, high byte first: 04 + E4 + 04 +
// 00 = EC hex, and 10000 - EC = FF14.
TEST_F(TsScanCommands, WrittenFrameVectors)
{
    // The worked frames: start decoding, and the scan time 255 set permanently.
    EXPECT_EQ(host_frame(0xE4, {}), (Bytes { 0x04, 0xE4, 0x04, 0x00, 0xFF, 0x14 }));
    EXPECT_EQ(host_frame(0xD0, {}), (Bytes { 0x04, 0xD0, 0x04, 0x00, 0xFF, 0x28 }));
    // The first byte counts the seven bytes before the checksum. Those seven add up to 260 hex,
    // and 10000 - 260 = FDA0. The second argument 0 makes the setting permanent, which shows as
    // the 08 in the fourth byte.
    EXPECT_EQ(run([] { return ts_scan_set_one_scan_time(255, 0); }),
        std::make_pair(0, std::vector<Bytes> { { 0x07, 0xC6, 0x04, 0x08, 0x00, 0x88, 0xFF, 0xFD, 0xA0 } }));
    EXPECT_EQ(run([] { return ts_scan_decode_start(); }),
        std::make_pair(0, std::vector<Bytes> { { 0x04, 0xE4, 0x04, 0x00, 0xFF, 0x14 } }));
}

TEST_F(TsScanCommands, EveryCommandWritesItsFrameAndIsAcknowledged)
{
    const Bytes voice { 0x11, 0x22, 0x33 };
    const Bytes abc { 'a', 'b', 'c' };
    // More than one write sends: the call still returns 0, and the last 952 bytes are dropped
    // without a second frame.
    Bytes custom(3000);
    for (size_t i = 0; i < custom.size(); i++) {
        // Modulo 256 the multiples of 7 take 256 different values before they repeat, so a block
        // shifted by a few bytes does not compare equal.
        custom[i] = static_cast<uint8_t>(i * 7);
    }
    struct Row
    {
        const char* name;
        // A std::function, because the rows for voice, custom data and texts capture their buffers
        // by reference.
        std::function<int32_t()> call;
        Bytes frame;
    };
    // Trigger modes go through a translation (3 is sent as 9, 6 as 11), while communication and
    // light modes go out as given (14 as 0E). The last host_frame argument is the status byte: 08
    // when the call's second flag is 0, and 00 when it is 1.
    const std::vector<Row> rows = {
        { "decode start", [] { return ts_scan_decode_start(); }, host_frame(0xE4, {}) },
        { "decode stop", [] { return ts_scan_decode_stop(); }, host_frame(0xE5, {}) },
        { "scanning on", [] { return ts_scan_sw(1); }, host_frame(0xE9, {}) },
        { "scanning off", [] { return ts_scan_sw(0); }, host_frame(0xEA, {}) },
        { "beep with 0 sends 1", [] { return ts_scan_beep_play(0); }, host_frame(0xE6, { 0x01 }) },
        { "beep with 5 sends 0", [] { return ts_scan_beep_play(5); }, host_frame(0xE6, { 0x00 }) },
        { "keyboard output on", [] { return ts_scan_kbw_enable(1); }, host_frame(0x54, { 0x03 }) },
        { "keyboard output off", [] { return ts_scan_kbw_enable(0); }, host_frame(0x54, { 0x02 }) },
        { "voice data in a long frame", [&] { return ts_scan_play_voice(voice.data(), 3); },
            host_long_frame(0x80, voice) },
        { "custom data cut to 2048 bytes", [&] { return ts_scan_custom_data_write(custom.data(), 3000); },
            host_long_frame(0x97, Bytes(custom.begin(), custom.begin() + 2048)) },
        { "device state", [] { return ts_scan_get_device_state(); }, host_frame(0xA3, {}) },
        { "scan time, temporary", [] { return ts_scan_set_one_scan_time(255, 1); },
            host_frame(op_param, { 0x00, 0x88, 0xFF }, 0x00) },
        { "trigger mode 3 is engine value 9", [] { return ts_scan_set_trigger_mode(3, 0); },
            host_frame(op_param, { 0xFF, 0x8A, 0x09 }, 0x08) },
        { "trigger mode 6 is engine value 11", [] { return ts_scan_set_trigger_mode(6, 1); },
            host_frame(op_param, { 0xFF, 0x8A, 0x0B }, 0x00) },
        { "communication mode 14", [] { return ts_scan_set_comm_mode(14, 0); },
            host_frame(op_param, { 0xFF, 0xF2, 0x01, 0x0E }, 0x08) },
        { "light mode 2", [] { return ts_scan_set_light_mode(2, 0); },
            host_frame(op_param, { 0xFF, 0xF2, 0x02, 0x02 }, 0x08) },
        { "multi-code need, any non-zero is 1", [] { return ts_scan_set_multi_code_need(7, 0); },
            host_frame(op_param, { 0xFF, 0xF6, 0x52, 0x01 }, 0x08) },
        { "multi-code count", [] { return ts_scan_set_multi_code_num(9, 0); },
            host_frame(op_param, { 0xFF, 0xF6, 0x51, 0x09 }, 0x08) },
        { "multi-code interval switch off", [] { return ts_scan_set_en_multi_code_interval(0, 0); },
            host_frame(op_param, { 0xFF, 0xF6, 0x72, 0x00 }, 0x08) },
        { "prefix", [&] { return ts_scan_set_Prefix(abc.data(), 3, 0); },
            host_frame(0xA1, { 0x00, 0xF8, 0x14, 'a', 'b', 'c' }, 0x08) },
        { "suffix, temporary", [&] { return ts_scan_set_Suffix(abc.data(), 1, 1); },
            host_frame(0xA1, { 0x00, 0xF8, 0x15, 'a' }, 0x00) },
        { "multi-code interval text", [&] { return ts_scan_set_multi_code_interval(abc.data(), 2, 0); },
            host_frame(0xA1, { 0x00, 0xF8, 0x1F, 'a', 'b' }, 0x08) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Comparing the whole list means that a repeated or additional frame fails the row just as
        // a wrong one does.
        EXPECT_EQ(run(row.call), std::make_pair(0, std::vector<Bytes> { row.frame }));
    }
}

TEST_F(TsScanCommands, ReadsSendTheirRequestAndReturnTheReply)
{
    FakeScanner::Cooperative answers;
    // The key is the data of the read request, the value the data of the reply. The reply has one
    // more byte in front of the parameter number, whether that number takes one byte (88) or two
    // (F6 52).
    answers.reads[{ 0x88 }] = { 0xFF, 0x88, 0xFF };
    answers.reads[{ 0x8A }] = { 0xFF, 0x8A, 0x08 };
    answers.reads[{ 0xF2, 0x01 }] = { 0xFF, 0xF2, 0x01, 0x0C };
    answers.reads[{ 0xF2, 0x02 }] = { 0xFF, 0xF2, 0x02, 0x01 };
    answers.reads[{ 0xF6, 0x52 }] = { 0xFF, 0xF6, 0x52, 0x01 };
    answers.reads[{ 0xF6, 0x51 }] = { 0xFF, 0xF6, 0x51, 0x22 };
    answers.reads[{ 0xF6, 0x72 }] = { 0xFF, 0xF6, 0x72, 0x00 };
    // This reply does not repeat the number F4 0B: the five bytes after the leading 00 are all
    // part of the id.
    answers.reads[{ 0xF4, 0x0B }] = { 0x00, 0x10, 0x20, 0x30, 0x40, 0x50 };
    // Three bytes precede the text, so a reply of five bytes yields a text of two.
    answers.reads[{ 0xF8, 0x14 }] = { 0x00, 0xF8, 0x14, '>', '>' };
    answers.reads[{ 0xF8, 0x15 }] = { 0x00, 0xF8, 0x15, '\r', '\n', '!' };
    answers.reads[{ 0xF8, 0x1F }] = { 0x00, 0xF8, 0x1F, '5', '0' };
    // One byte longer than the read below asks for, to show that the surplus is cut.
    answers.custom_data = { 'x', 'y', 'z', 'w' };
    answers.decode_status = 0x02;
    scanner->set_answer(answers);

    struct Row
    {
        const char* name;
        std::function<int32_t()> call;
        Bytes request;
        int32_t result;
    };
    const std::vector<Row> rows = {
        // The 0xC6 reply FF 88 FF is stored as 88 FF: the value follows the number.
        { "scan time", [] { return ts_scan_get_one_scan_time(); }, host_frame(op_param_read, { 0x88 }), 255 },
        // The engine value 8 is the library's trigger mode 4.
        { "trigger mode", [] { return ts_scan_get_trigger_mode(); }, host_frame(op_param_read, { 0x8A }), 4 },
        { "communication mode", [] { return ts_scan_get_comm_mode(); }, host_frame(op_param_read, { 0xF2, 0x01 }), 12 },
        { "light mode", [] { return ts_scan_get_light_mode(); }, host_frame(op_param_read, { 0xF2, 0x02 }), 1 },
        { "multi-code need", [] { return ts_scan_get_multi_code_need(); }, host_frame(op_param_read, { 0xF6, 0x52 }),
            1 },
        { "multi-code count", [] { return ts_scan_get_multi_code_num(); }, host_frame(op_param_read, { 0xF6, 0x51 }),
            0x22 },
        { "multi-code interval switch", [] { return ts_scan_get_en_multi_code_interval(); },
            host_frame(op_param_read, { 0xF6, 0x72 }), 0 },
        { "decode status", [] { return ts_scan_decode_status_request(); }, host_frame(0xA9, {}), 2 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(run(row.call), std::make_pair(row.result, std::vector<Bytes> { row.request }));
    }

    uint8_t buf[64] = {};
    // The result is the number of bytes copied, 5, and not the capacity of 64.
    EXPECT_EQ(run([&] { return ts_scan_get_chip_id(buf, sizeof buf); }),
        std::make_pair(5, std::vector<Bytes> { host_frame(op_param_read, { 0xF4, 0x0B }) }));
    EXPECT_EQ(Bytes(buf, buf + 5), (Bytes { 0x10, 0x20, 0x30, 0x40, 0x50 }));
    // A destination that is too small shortens the id to its capacity and is not an error.
    EXPECT_EQ(ts_scan_get_chip_id(buf, 2), 2);

    EXPECT_EQ(run([&] { return ts_scan_custom_data_read(buf, 3); }),
        std::make_pair(3, std::vector<Bytes> { host_long_frame(0x98, {}) }));
    EXPECT_EQ(Bytes(buf, buf + 3), (Bytes { 'x', 'y', 'z' }));
    // Asking for 0 bytes is a valid read here, whereas the chip id and suffix getters refuse a
    // capacity of 0.
    EXPECT_EQ(ts_scan_custom_data_read(buf, 0), 0);

    struct TextRow
    {
        const char* name;
        int32_t (*get)(uint8_t*, uint8_t);
        uint8_t sub;
        std::string text;
    };
    const std::vector<TextRow> texts = {
        { "prefix", ts_scan_get_Prefix, 0x14, ">>" },
        { "suffix", ts_scan_get_Suffix, 0x15, "\r\n!" },
        { "multi-code interval", ts_scan_get_multi_code_interval, 0x1F, "50" },
    };
    for (const auto& row : texts) {
        SCOPED_TRACE(row.name);
        uint8_t text[16] = {};
        EXPECT_EQ(run([&] { return row.get(text, sizeof text); }),
            std::make_pair(
                static_cast<int32_t>(row.text.size()), std::vector<Bytes> { host_frame(0xA0, { 0xF8, row.sub }) }));
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(text), row.text.size()), row.text);
        // With room for one byte the text is cut to one byte; no place is reserved for a
        // terminator.
        EXPECT_EQ(row.get(text, 1), 1);
    }
}

// A getter checks the number in the reply against the one it asked for and takes absent bytes as
// zero. So FF 88 is parameter 88 with the value 0, while FF F2 is number F2 00, which differs from
// the requested F2 01 and gives -1.
TEST_F(TsScanCommands, ParameterRepliesThatDoNotMatch)
{
    struct Row
    {
        const char* name;
        Bytes reply;
        int32_t (*get)();
        int32_t result;
    };
    const std::vector<Row> rows = {
        { "engine value outside the table reads as mode 0", { 0xFF, 0x8A, 0x07 }, ts_scan_get_trigger_mode, 0 },
        { "another parameter number", { 0xFF, 0x89, 0x05 }, ts_scan_get_one_scan_time, -1 },
        { "a missing value counts as 0", { 0xFF, 0x88 }, ts_scan_get_one_scan_time, 0 },
        { "a missing second number byte counts as 0", { 0xFF, 0xF2 }, ts_scan_get_comm_mode, -1 },
        { "an empty reply", {}, ts_scan_get_light_mode, -1 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The answer function captures this copy, so it does not depend on the row for as long as
        // the scanner holds it.
        const Bytes reply = row.reply;
        scanner->set_answer([reply](const Frame& frame) -> std::vector<Bytes> {
            if (frame.opcode == op_param_read) {
                return { short_frame(op_param, reply) };
            }
            // Everything except the parameter read is still answered normally, which confines the
            // disturbance to the getter under test.
            return FakeScanner::Cooperative {}(frame);
        });
        EXPECT_EQ(row.get(), row.result);
    }
}

// Several rows lie one step past a value that the frame test sends successfully: trigger mode 6
// passes and 7 does not, communication mode 14 and 15 likewise, and light mode 2 and 3.
TEST_F(TsScanCommands, ArgumentsOutOfRangeAreRefusedWithNothingSent)
{
    // Eleven real bytes back the longest length passed, so the rows with lengths 11 and 6 are
    // wrong in their length alone.
    const Bytes eleven(11, 'x');
    uint8_t buf[8] = {};
    struct Row
    {
        const char* name;
        std::function<int32_t()> call;
    };
    const std::vector<Row> rows = {
        { "scan time 4", [] { return ts_scan_set_one_scan_time(4, 0); } },
        { "scan time 0", [] { return ts_scan_set_one_scan_time(0, 1); } },
        { "trigger mode 7", [] { return ts_scan_set_trigger_mode(7, 0); } },
        { "communication mode 15", [] { return ts_scan_set_comm_mode(15, 0); } },
        { "light mode 3", [] { return ts_scan_set_light_mode(3, 0); } },
        { "multi-code count 0", [] { return ts_scan_set_multi_code_num(0, 0); } },
        { "prefix of 11 bytes", [&] { return ts_scan_set_Prefix(eleven.data(), 11, 0); } },
        { "prefix of 0 bytes", [&] { return ts_scan_set_Prefix(eleven.data(), 0, 0); } },
        { "null suffix", [] { return ts_scan_set_Suffix(nullptr, 3, 0); } },
        { "multi-code interval of 6 bytes", [&] { return ts_scan_set_multi_code_interval(eleven.data(), 6, 0); } },
        { "null prefix destination", [] { return ts_scan_get_Prefix(nullptr, 8); } },
        { "suffix capacity 0", [&] { return ts_scan_get_Suffix(buf, 0); } },
        { "null chip id destination", [] { return ts_scan_get_chip_id(nullptr, 8); } },
        { "chip id capacity 0", [&] { return ts_scan_get_chip_id(buf, 0); } },
        { "null custom data destination", [] { return ts_scan_custom_data_read(nullptr, 8); } },
        { "null custom data with a count", [] { return ts_scan_custom_data_write(nullptr, 3); } },
        { "null voice data with a count", [] { return ts_scan_play_voice(nullptr, 3); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expect_refused(row.call);
    }
}

// Waiting is measured in pauses and not by the clock, which allows exact equality on a slow
// machine too.
TEST_F(TsScanCommands, SilentScannerGivesTheWrittenTimeOuts)
{
    // Installed after the connection is made, so the pauses counted below belong to the command
    // alone.
    scanner->set_answer([](const Frame&) { return std::vector<Bytes> {}; });
    uint8_t buf[8] = {};
    // Pauses of 5 ms on the caller's thread: ceil(T / 5) for a time-out of T ms.
    struct Row
    {
        const char* name;
        std::function<int32_t()> call;
        unsigned pauses;
    };
    // As an example, 2000 ms for the voice data makes 2000 / 5 = 400 pauses, and the three reads
    // with 200 ms make 40 each.
    const std::vector<Row> rows = {
        { "acknowledgement, 800 ms", [] { return ts_scan_decode_start(); }, 160 },
        { "scanning switch waits all the same", [] { return ts_scan_sw(1); }, 160 },
        { "voice acknowledgement, 2000 ms", [&] { return ts_scan_play_voice(buf, 2); }, 400 },
        { "device state, 500 ms", [] { return ts_scan_get_device_state(); }, 100 },
        { "decode status, 300 ms", [] { return ts_scan_decode_status_request(); }, 60 },
        { "custom data, 300 ms", [&] { return ts_scan_custom_data_read(buf, sizeof buf); }, 60 },
        { "parameter, 200 ms", [] { return ts_scan_get_light_mode(); }, 40 },
        { "text, 200 ms", [&] { return ts_scan_get_Suffix(buf, sizeof buf); }, 40 },
        { "chip id, 200 ms", [&] { return ts_scan_get_chip_id(buf, sizeof buf); }, 40 },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The counter keeps running from row to row, so each row works with a difference.
        const unsigned before = hidraw_stub_pauses();
        EXPECT_EQ(row.call(), -1);
        EXPECT_EQ(hidraw_stub_pauses() - before, row.pauses);
    }
}

// A 0xD1 reply fails the command early. For 0xE5 the scanner sends two other frames, which neither
// complete the wait nor lengthen it: it runs its full 800 / 5 = 160 pauses.
TEST_F(TsScanCommands, NakEndsTheWaitAndOtherRepliesDoNot)
{
    scanner->set_answer([](const Frame& frame) -> std::vector<Bytes> {
        if (frame.opcode == 0xE4) {
            return { short_frame(0xD1, {}) };
        }
        if (frame.opcode == 0xE5) {
            return { short_frame(0x50, {}), short_frame(op_param, { 0xFF, 0x01 }) };
        }
        return {};
    });
    unsigned before = hidraw_stub_pauses();
    EXPECT_EQ(ts_scan_decode_start(), -1);
    // Just an upper bound, since the number of pauses before the NAK is noticed depends on timing.
    EXPECT_LT(hidraw_stub_pauses() - before, 160u);

    before = hidraw_stub_pauses();
    EXPECT_EQ(ts_scan_decode_stop(), -1);
    EXPECT_EQ(hidraw_stub_pauses() - before, 160u);
}

// Without its leading byte this reply is F8 14, two bytes that hold the number and no text. The
// getter reports that as -1 and not as an empty text of length 0.
TEST_F(TsScanCommands, TextReplyOfTwoBytesOrFewerIsRefused)
{
    scanner->set_answer([](const Frame& frame) -> std::vector<Bytes> {
        if (frame.opcode == 0xA0) {
            return { short_frame(op_param, { 0x00, 0xF8, 0x14 }) };
        }
        return {};
    });
    uint8_t buf[8] = {};
    EXPECT_EQ(ts_scan_get_Prefix(buf, sizeof buf), -1);
}

// The bytes form a complete frame, so the fake scanner can record them as one. Equality with raw
// shows that no second header or checksum was added around them.
TEST_F(TsScanCommands, RawBytesAreWrittenUnframed)
{
    const Bytes raw = host_frame(0xE6, { 0x01 });
    const size_t from = scanner->frame_count();
    EXPECT_EQ(ts_scan_send(raw.data(), static_cast<int32_t>(raw.size())), 0);
    // The return value is not taken as proof of arrival. Without this wait the list could still be
    // empty, and front() on an empty vector is undefined.
    ASSERT_TRUE(scanner->wait_for_frames(from + 1));
    EXPECT_EQ(scanner->frames_since(from).front().bytes, raw);

    errno = 0;
    EXPECT_EQ(ts_scan_send(nullptr, 3), -1);
    EXPECT_EQ(errno, EINVAL);
    // A length of 0 fails even with a valid pointer.
    EXPECT_EQ(ts_scan_send(raw.data(), 0), -1);
}

} // namespace
