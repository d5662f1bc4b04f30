/*
 * Covers starting, stopping, unplugging and replugging, together with the product information read
 * while connecting. Start is left to the tests, because device nodes and answers must be arranged
 * before the connection sequence runs. That sequence writes a parameter frame and then the product
 * request, and waits for the reply or the time-out of both before start returns. State changes are
 * recorded with their thread: start and stop report on the caller's, a removal on another one. The
 * getters afterwards serve the stored product text, which a removal clears.
 */
#include "libtarvex/tarvex.h"
#include "tests/libtarvex/library_test.h"
#include "tests/libtarvex/tarvex_harness.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace kelta::tarvex_test;

// Connecting and disconnecting address the same two parameter numbers, EE and F2 CD: the values
// are 01 and 02 here and 00 for both on disconnection.
const Bytes connect_params = host_frame(0xC6, { 0xFF, 0xEE, 0x01, 0xF2, 0xCD, 0x02 });
const Bytes product_request = host_frame(0xC7, { 0xF4, 0x07 });
const Bytes disconnect_params = host_frame(0xC6, { 0xFF, 0xEE, 0x00, 0xF2, 0xCD, 0x00 });

std::vector<Bytes> bytes_of(const std::vector<Frame>& frames)
{
    std::vector<Bytes> all;
    for (const auto& frame : frames) {
        all.push_back(frame.bytes);
    }
    return all;
}

// Reads one product-information field through its getter.
std::pair<int32_t, std::string> field(int32_t (*get)(char*, uint32_t), uint32_t capacity = 300)
{
    // The string is cut to the returned count, so the comparison does not rely on a terminator. An
    // error or a count of 0 gives an empty text, and the first member of the pair tells the two
    // apart.
    std::string text(capacity, '\0');
    const int32_t got = get(text.data(), capacity);
    text.resize(got > 0 ? static_cast<size_t>(got) : 0);
    return { got, text };
}

class TsScanLifecycle : public LibraryTest
{
protected:
    // Has to be called before the connection is made, since the text is requested during the
    // connection sequence.
    void answer_product_text(const std::string& text)
    {
        FakeScanner::Cooperative answers;
        answers.reads[{ 0xF4, 0x07 }] = FakeScanner::product_reply(text);
        scanner->set_answer(answers);
    }
};

TEST_F(TsScanLifecycle, VersionAndProductTypeInEveryState)
{
    EXPECT_STREQ(ts_scan_get_version(), "V1.4.0");
    EXPECT_EQ(ts_scan_get_product_type(), 0);
    start();
    EXPECT_STREQ(ts_scan_get_version(), "V1.4.0");
    EXPECT_EQ(ts_scan_get_product_type(), 0);
}

TEST_F(TsScanLifecycle, ConnectionAndDisconnectionSequences)
{
    const auto caller = std::this_thread::get_id();
    start();
    // The scanner was configured and its product information read before ts_scan_init returned.
    EXPECT_EQ(bytes_of(scanner->frames()), (std::vector<Bytes> { connect_params, product_request }));
    auto calls = ScanStateRecorder::instance().calls();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].state, 1);
    EXPECT_EQ(calls[0].thread, caller);

    const unsigned before = hidraw_stub_pauses();
    EXPECT_EQ(ts_scan_deinit(), 0);
    // Fewer than the 160 pauses of the 800 ms time-out: the scanner's acknowledgement ends the
    // wait early.
    EXPECT_LT(hidraw_stub_pauses() - before, 160u);
    // Skips the two connection frames checked above.
    EXPECT_EQ(bytes_of(scanner->frames_since(2)), std::vector<Bytes> { disconnect_params });
    calls = ScanStateRecorder::instance().calls();
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[1].state, 0);
    EXPECT_EQ(calls[1].thread, caller);
    EXPECT_EQ(hidraw_stub_is_open(1), 0);
}

// A repeated start reports success but creates no thread, opens no device and announces no state.
TEST_F(TsScanLifecycle, SecondStartDoesNothing)
{
    start();
    const int threads = thread_count();
    const int opens = hidraw_stub_open_count(1);
    EXPECT_EQ(ts_scan_init(), 0);
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(hidraw_stub_open_count(1), opens);
    EXPECT_EQ(ScanStateRecorder::instance().calls().size(), 1u);
}

TEST_F(TsScanLifecycle, StopWhenStoppedReturnsAtOnce)
{
    const unsigned before = hidraw_stub_pauses();
    EXPECT_EQ(ts_scan_deinit(), 0);
    EXPECT_EQ(hidraw_stub_pauses() - before, 0u);
    EXPECT_TRUE(scanner->frames().empty());
}

// Having no device is not a start error. The stop still sits out the whole 800 / 5 = 160 pauses,
// and no state is reported because there never was a connection.
TEST_F(TsScanLifecycle, WithoutScannerStartSucceedsAndStopWaitsForTheAck)
{
    // Both nodes have to go before the start, or the library would find the scanner and connect.
    hidraw_stub_unplug(0);
    hidraw_stub_unplug(1);
    EXPECT_EQ(ts_scan_init(), 0);
    EXPECT_TRUE(ScanStateRecorder::instance().calls().empty());
    char text[8];
    EXPECT_EQ(ts_scan_get_firmware_version(text, sizeof text), -1);
    const unsigned before = hidraw_stub_pauses();
    EXPECT_EQ(ts_scan_deinit(), 0);
    EXPECT_EQ(hidraw_stub_pauses() - before, 160u);
    EXPECT_TRUE(ScanStateRecorder::instance().calls().empty());
}

TEST_F(TsScanLifecycle, SilentScannerAtStartLeavesTheProductInformationUnset)
{
    scanner->set_answer([](const Frame&) { return std::vector<Bytes> {}; });
    const unsigned before = hidraw_stub_pauses();
    start();
    // 800 ms for the parameters' ACK and 1000 ms for the product information, in 5 ms polls.
    EXPECT_EQ(hidraw_stub_pauses() - before, 160u + 200u);
    // -1 means that no product information was received; an answered but empty text gives 0
    // instead.
    EXPECT_EQ(field(ts_scan_get_product_name).first, -1);
    char sn[16];
    EXPECT_EQ(ts_scan_get_complex_sn(sn, sizeof sn), -1);
    ASSERT_EQ(ScanStateRecorder::instance().calls().size(), 1u);

    // The time-outs did not end the connection: once the scanner answers again, commands work
    // without a restart.
    scanner->set_answer(FakeScanner::Cooperative {});
    EXPECT_EQ(ts_scan_decode_start(), 0);
}

TEST_F(TsScanLifecycle, NullCallbacksAreRefusedAndTheEarlierOnesKept)
{
    errno = 0;
    EXPECT_EQ(ts_scan_get_data_fun_register(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    errno = 0;
    EXPECT_EQ(ts_scan_state_fun_register(nullptr), -1);
    EXPECT_EQ(errno, EINVAL);
    start();
    // Still one recorded call, so the refused null did not replace the callback registered
    // earlier.
    EXPECT_EQ(ScanStateRecorder::instance().calls().size(), 1u);
    // The first data byte, 00 here, is not delivered; the code is the two characters behind it.
    scanner->send(short_frame(0xF3, { 0x00, 'O', 'K' }));
    ASSERT_TRUE(CodeRecorder::instance().wait_for_codes(1));
    EXPECT_EQ(CodeRecorder::instance().codes()[0].bytes, (Bytes { 'O', 'K' }));
}

TEST_F(TsScanLifecycle, HeartbeatCountRestartsAtStop)
{
    start();
    scanner->send(short_frame(0x51, {}));
    scanner->send(short_frame(0x51, {}));
    ASSERT_TRUE(wait_until([] { return ts_scan_get_heartbeat_cnt() == 2; }));
    ASSERT_EQ(ts_scan_deinit(), 0);
    EXPECT_EQ(ts_scan_get_heartbeat_cnt(), 0u);
}

TEST_F(TsScanLifecycle, HundredStartsAndStopsLeaveNothingBehind)
{
    // Warm-up: the first start creates what the process keeps (the C library's own state).
    start();
    ASSERT_EQ(ts_scan_deinit(), 0);
    // Measured after one complete start and stop, so what the process keeps for good is already
    // part of the baseline.
    const int threads = thread_count();
    const int descriptors = descriptor_count();
    for (int cycle = 0; cycle < 100; cycle++) {
        SCOPED_TRACE(cycle);
        start();
        // Cycles 0, 10 and so on up to 90 also receive a code, "C0" to "C9", which shows that a
        // restarted library still delivers.
        if (cycle % 10 == 0) {
            CodeRecorder::instance().clear();
            scanner->send(short_frame(0xF3, { 0x00, 'C', static_cast<uint8_t>('0' + cycle / 10) }));
            ASSERT_TRUE(CodeRecorder::instance().wait_for_codes(1));
        }
        ASSERT_EQ(ts_scan_deinit(), 0);
    }
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(descriptor_count(), descriptors);
    EXPECT_EQ(hidraw_stub_is_open(1), 0);
}

TEST_F(TsScanLifecycle, ProductInformationFields)
{
    answer_product_text("Product Name:AB-7\r\nProduct ID:42\r\nProduct Date:2024-01-02\r\nCustom Name: Kelta\r\n"
                        "Custom ID:C-1\r\nCustom Date:2025\r\nHardware version:H2\r\n"
                        "Firmware version:01234567890123456789\r\n");
    start();
    struct Row
    {
        const char* name;
        int32_t (*get)(char*, uint32_t);
        std::string value;
    };
    // A value is taken exactly as it stands between the colon and the line end, so the blank in
    // front of "Kelta" counts and gives length 6. The firmware version has 20 digits and is cut to
    // 15 although the destination has room for 300.
    const std::vector<Row> rows = {
        { "product name", ts_scan_get_product_name, "AB-7" },
        { "product id", ts_scan_get_product_id, "42" },
        { "product date", ts_scan_get_product_date, "2024-01-02" },
        { "custom name keeps its blank", ts_scan_get_custom_name, " Kelta" },
        { "custom id", ts_scan_get_custom_id, "C-1" },
        { "custom date", ts_scan_get_custom_date, "2025" },
        { "hardware version", ts_scan_get_hardware_version, "H2" },
        { "firmware version cut to 15", ts_scan_get_firmware_version, "012345678901234" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(field(row.get), std::make_pair(static_cast<int32_t>(row.value.size()), row.value));
    }
    // A single field is shortened to the capacity: "AB-7" with room for 2 becomes "AB".
    EXPECT_EQ(field(ts_scan_get_product_name, 2), std::make_pair(2, std::string("AB")));
    EXPECT_EQ(ts_scan_get_product_name(nullptr, 4), -1);

    // The serial number is the product name followed directly by the product id, "AB-7" and "42".
    // Exactly 6 bytes are enough, without one for a terminator.
    EXPECT_EQ(field(ts_scan_get_complex_sn, 6), std::make_pair(6, std::string("AB-742")));
    char sn[8];
    // Unlike a single field it is not shortened: one byte too few gives -2.
    EXPECT_EQ(ts_scan_get_complex_sn(sn, 5), -2);
}

TEST_F(TsScanLifecycle, ProductInformationWithMissingParts)
{
    struct Row
    {
        const char* name;
        std::string text;
        int32_t (*get)(char*, uint32_t);
        std::pair<int32_t, std::string> field;
        std::pair<int32_t, std::string> sn;
    };
    // A field without its label or its closing line end reads as empty with result 0. In the
    // serial number an absent part adds nothing while the other is present ("7" alone). With both
    // absent, or both beginning with NULL, the result is "NULL" and not the joined text.
    const std::vector<Row> rows = {
        { "label missing", "Product Name:N\r\nProduct ID:7\r\n", ts_scan_get_firmware_version, { 0, "" }, { 2, "N7" } },
        { "line end missing", "Product ID:7\r\nFirmware version:V9", ts_scan_get_firmware_version, { 0, "" },
            { 1, "7" } },
        { "both parts begin with NULL", "Product Name:NULLX\r\nProduct ID:NULL\r\n", ts_scan_get_product_name,
            { 5, "NULLX" }, { 4, "NULL" } },
        { "empty text", "", ts_scan_get_product_id, { 0, "" }, { 4, "NULL" } },
        { "first occurrence counts", "Product ID:1\r\nProduct ID:2\r\n", ts_scan_get_product_id, { 1, "1" },
            { 1, "1" } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        answer_product_text(row.text);
        start();
        EXPECT_EQ(field(row.get), row.field);
        EXPECT_EQ(field(ts_scan_get_complex_sn, 16), row.sn);
        // Stopping in each row makes the next start request the product text again.
        ASSERT_EQ(ts_scan_deinit(), 0);
    }
    answer_product_text("");
    start();
    char sn[4];
    // The substitute "NULL" needs 4 bytes as well, so a capacity of 3 gives -2.
    EXPECT_EQ(ts_scan_get_complex_sn(sn, 3), -2);
}

TEST_F(TsScanLifecycle, RemovalClearsAndHotPlugReconnects)
{
    const std::string ids = "AF99:8004";
    answer_product_text("Product Name:P\r\n");
    start();
    ASSERT_EQ(field(ts_scan_get_product_name).first, 1);

    hidraw_stub_unplug(0);
    hidraw_stub_unplug(1);
    send_uevent(uevent("remove", hidraw_devpath(ids, 1, 1)));
    // The removal is handled on another thread, so its effects can be checked only after this
    // wait.
    ASSERT_TRUE(ScanStateRecorder::instance().wait_for_calls(2));
    const auto removal = ScanStateRecorder::instance().calls()[1];
    EXPECT_EQ(removal.state, 0);
    EXPECT_NE(removal.thread, std::this_thread::get_id());
    EXPECT_EQ(field(ts_scan_get_product_name).first, -1);

    // Plugged again with authentication enabled: the connection sequence ends with 0x57.
    ASSERT_EQ(ts_scan_set_en_sign(1), 0);
    // Taken before the nodes return, so that the frames of the new connection are all included.
    const size_t from = scanner->frame_count();
    // One node comes back under a new number, 2, while the scanner's own node is 1 again. Two add
    // events still lead to a single further state call.
    hidraw_stub_plug(2, scanner_vendor, scanner_product);
    hidraw_stub_plug(1, scanner_vendor, scanner_product);
    send_uevent(uevent("add", hidraw_devpath(ids, 0, 2)));
    send_uevent(uevent("add", hidraw_devpath(ids, 1, 1)));
    ASSERT_TRUE(ScanStateRecorder::instance().wait_for_calls(3));
    EXPECT_EQ(ScanStateRecorder::instance().calls()[2].state, 1);
    // The state callback does not show that the last frame has been written, so the test waits for
    // all three before comparing.
    ASSERT_TRUE(scanner->wait_for_frames(from + 3));
    EXPECT_EQ(bytes_of(scanner->frames_since(from)),
        (std::vector<Bytes> { connect_params, product_request, host_frame(0x57, {}) }));
    EXPECT_EQ(field(ts_scan_get_product_name), std::make_pair(1, std::string("P")));
}

} // namespace
