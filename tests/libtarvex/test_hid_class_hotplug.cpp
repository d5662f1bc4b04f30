/*
 * Tests how the transport follows a scanner that is plugged and unplugged while it runs. Tests
 * send made-up kernel uevents through the stub and then look at which nodes were opened and which
 * state calls arrived. The rule under test is a count: an add event naming the scanner's hidraw
 * node is counted, the first is not opened, the second opens its node, and a remove naming the
 * scanner closes it and starts the count again. Events are handled on the hot-plug thread, so a
 * test waits for an expected state call, and calls flush before checking that nothing happened.
 */
#include "libtarvex/tarvex.h"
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

// The identifiers as they stand in a device path, in upper-case hexadecimal; events are matched
// against this text.
const std::string scanner_ids = "AF99:8004";
// The port all events of the plugged scanner lie under. The usb part matters: the same identifiers
// on a path without it are ignored.
const std::string usb_port = "/devices/pci0000:00/0000:00:14.0/usb1/1-4";

// Started with nothing plugged.
class HidClassHotplug : public TransportTest
{
protected:
    // With nothing plugged the probe inside hid_class_init finds no device, so whatever a test
    // sees opened later came from an event.
    void SetUp() override
    {
        TransportTest::SetUp();
        ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
        ASSERT_TRUE(state.calls().empty());
    }

    // Waits until the events sent so far have been handled. Without it, a check that nothing was
    // opened or called could pass merely because the hot-plug thread had not got that far.
    static void flush() { ASSERT_EQ(hidraw_stub_uevent_flush(), 0) << std::strerror(errno); }

    // Starts afresh with nothing plugged, state calls going to recorder: add events are counted from 0.
    void restart(StateRecorder& recorder, uint16_t vendor = scanner_vendor, uint16_t product = scanner_product)
    {
        // The stop has to come first, since hid_class_init on a running transport would keep the
        // old identifiers and the old count.
        stop_and_report_to(recorder);
        ASSERT_EQ(hid_class_init(vendor, product, 256), 0);
    }

    // What the kernel announces when the scanner is plugged in: the USB device, then per interface the
    // interface, its HID device, input node and hidraw node.
    static void plug(int node0, int node1)
    {
        // The nodes are there before their events go out, because the hot-plug thread opens a node
        // as soon as it reads the second hidraw add.
        hidraw_stub_plug(node0, scanner_vendor, scanner_product);
        hidraw_stub_plug(node1, scanner_vendor, scanner_product);
        send_uevent(uevent("add", usb_port));
        // Nine add events in all, of which only the two for hidraw nodes count. The device is
        // therefore opened at the very last one, on node1.
        for (const int interface : { 0, 1 }) {
            const std::string hid = hid_device(interface);
            send_uevent(uevent("add", usb_port + "/1-4:1." + std::to_string(interface)));
            send_uevent(uevent("add", hid));
            send_uevent(uevent("add", hid + "/input/input" + std::to_string(7 + interface)));
            send_uevent(uevent("add", hidraw_devpath(scanner_ids, interface, interface == 0 ? node0 : node1)));
        }
    }

    static void unplug(int node0, int node1)
    {
        hidraw_stub_unplug(node0);
        hidraw_stub_unplug(node1);
        // Within an interface the order is the reverse of plugging, children first. The first
        // event already names the scanner and closes it; the later ones must do no harm.
        for (const int interface : { 0, 1 }) {
            send_uevent(uevent("remove", hidraw_devpath(scanner_ids, interface, interface == 0 ? node0 : node1)));
            send_uevent(uevent("remove", hid_device(interface) + "/input/input" + std::to_string(7 + interface)));
            send_uevent(uevent("remove", hid_device(interface)));
            send_uevent(uevent("remove", usb_port + "/1-4:1." + std::to_string(interface)));
        }
        send_uevent(uevent("remove", usb_port));
    }

    static std::string hid_device(int interface)
    {
        // For interface 1 this gives the port followed by /1-4:1.1/0003:AF99:8004.0002.
        return usb_port + "/1-4:1." + std::to_string(interface) + "/0003:" + scanner_ids
            + (interface == 0 ? ".0001" : ".0002");
    }

    // A report from the scanner reaches the FIFO, and a write reaches the scanner.
    static void round_trip(int peer, uint8_t tag)
    {
        // Cleared so that the wait below is for this report and not an earlier one. The two
        // received bytes stay in the FIFO, as nothing here reads them.
        RcvRecorder::instance().clear();
        const Report report = make_report(1, 2, { tag, 0x42 });
        scanner_write(peer, report.data(), report.size());
        ASSERT_TRUE(RcvRecorder::instance().wait_for_payloads(1));
        EXPECT_EQ(RcvRecorder::instance().payloads()[0], (std::vector<uint8_t> { tag, 0x42 }));
        ASSERT_EQ(hid_class_send(&tag, 1), 0);
        const auto packet = scanner_read(peer);
        ASSERT_TRUE(packet.has_value());
        // Byte 2 is the first data byte, after report id and length.
        EXPECT_EQ((*packet)[2], tag);
    }
};

TEST_F(HidClassHotplug, PlugUnplugAndReplugAreFoundInOrder)
{
    // The first hidraw node of the scanner is only counted.
    hidraw_stub_plug(4, scanner_vendor, scanner_product);
    // Plugged after the start, so the probe has missed both nodes and only the events can lead to
    // them.
    hidraw_stub_plug(5, scanner_vendor, scanner_product);
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 0, 4)));
    flush();
    EXPECT_TRUE(state.calls().empty());
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 5)));
    ASSERT_TRUE(state.wait_for_calls(1));
    EXPECT_EQ(state.states(), std::vector<uint8_t> { 1 });
    EXPECT_NE(state.calls()[0].thread, std::this_thread::get_id()) << "told on the hot-plug thread";
    // Unlike the probe, which opens a node to read its identifiers, the hot-plug path counts the
    // first add from its text alone.
    EXPECT_EQ(hidraw_stub_open_count(4), 0);
    EXPECT_EQ(hidraw_stub_is_open(5), 1);
    round_trip(hidraw_stub_peer(5), 0x11);

    // Unplugged: the first remove naming the scanner closes it; the others find nothing to close.
    const Report pending = make_report(1, 3, { 1, 2, 3 });
    RcvRecorder::instance().clear();
    // The round trip above left two bytes in the FIFO; they must go so that the 3 checked after
    // the unplug are the pending report's.
    hid_class_rcv_buf_clear();
    scanner_write(hidraw_stub_peer(5), pending.data(), pending.size());
    ASSERT_TRUE(RcvRecorder::instance().wait_for_payloads(1));
    unplug(4, 5);
    ASSERT_TRUE(state.wait_for_calls(2));
    // The wait ends at the first remove. Flushing lets the remaining ones be handled too, so that
    // a second 0 would be seen.
    flush();
    EXPECT_EQ(state.states(), (std::vector<uint8_t> { 1, 0 }));
    EXPECT_EQ(hidraw_stub_is_open(5), 0);
    EXPECT_EQ(hid_class_rcv_buf_len(), 3) << "closing leaves the FIFO to its reader";

    // Plugged again on other nodes: found at the second hidraw add, with an empty FIFO.
    plug(6, 7);
    ASSERT_TRUE(state.wait_for_calls(3));
    flush();
    EXPECT_EQ(state.states(), (std::vector<uint8_t> { 1, 0, 1 }));
    EXPECT_EQ(hidraw_stub_open_count(6), 0);
    EXPECT_EQ(hidraw_stub_is_open(7), 1);
    // The three bytes kept across the close are gone now: opening a device empties the FIFO, so
    // data from before the unplug does not mix with new data.
    EXPECT_EQ(hid_class_rcv_buf_len(), 0);
    round_trip(hidraw_stub_peer(7), 0x22);

    ASSERT_EQ(hid_class_deinit(), 0);
    const auto calls = state.calls();
    // The states are 1, 0, 1, 0; the last comes from the stop and therefore on this thread, not
    // the hot-plug thread.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[3].state, 0);
    EXPECT_EQ(calls[3].thread, std::this_thread::get_id());
}

TEST_F(HidClassHotplug, EventsThatDoNotAddAScannerNodeAreNotCounted)
{
    struct Row
    {
        const char* name;
        std::string text;
    };
    const std::string hidraw3 = hidraw_devpath(scanner_ids, 0, 3);
    // Each row breaks one condition and leaves the rest as near to a valid event as it can. The
    // virtual path carries the right identifiers and node but no usb part, and the last field row
    // has them only after the first zero byte, where the device path has already ended. Zero bytes
    // are added as separate characters because a string literal turned into std::string stops at
    // its first one.
    const std::vector<Row> rows = {
        { "change event", uevent("change", hidraw3) },
        { "bind event", uevent("bind", hidraw3) },
        { "not under usb", uevent("add", "/devices/virtual/misc/uhid/0003:AF99:8004.0001/hidraw/hidraw3") },
        { "another device", uevent("add", hidraw_devpath("046D:C52B", 0, 3)) },
        { "lower-case identifiers", uevent("add", hidraw_devpath("af99:8004", 0, 3)) },
        { "the HID device itself", uevent("add", usb_port + "/1-4:1.0/0003:AF99:8004.0001") },
        { "its input node", uevent("add", usb_port + "/1-4:1.0/0003:AF99:8004.0001/input/input7") },
        { "hidraw only before the identifiers",
            uevent("add", usb_port + "/hidraw/x/0003:AF99:8004.0001/input/input7") },
        { "no slash after hidraw", uevent("add", usb_port + "/1-4:1.0/0003:AF99:8004.0001/hidraw3") },
        { "action not at the start", uevent(" add", hidraw3) },
        { "doubled separator", "add@@" + hidraw3 + std::string(1, '\0') },
        { "nothing after the action", std::string("add@") + std::string(1, '\0') },
        { "relative device path", uevent("add", hidraw3.substr(1)) },
        { "identifiers only in a later field",
            std::string("add@/devices/usb1/x") + '\0' + "DEVPATH=/0003:AF99:8004.0001/hidraw/hidraw3" + '\0' },
        { "remove while nothing is open", uevent("remove", hidraw3) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The count must be 0 again, or the valid add that ends one row would be the first of the
        // next.
        restart(state);
        // Both nodes exist and carry the scanner's identifiers, so a wrongly counted event would
        // really lead to an open instead of failing for another reason.
        hidraw_stub_plug(3, scanner_vendor, scanner_product);
        hidraw_stub_plug(4, scanner_vendor, scanner_product);
        send_uevent(row.text);
        // Had the row been counted, this add would be the second and open hidraw4.
        send_uevent(uevent("add", hidraw_devpath(scanner_ids, 0, 4)));
        flush();
        EXPECT_TRUE(state.calls().empty());
        EXPECT_EQ(hidraw_stub_open_count(3), 0);
        // Zero opens here means the valid add was only the first, so the row's event did not
        // count. For the remove row it also shows that a remove with nothing open reports no
        // state.
        EXPECT_EQ(hidraw_stub_open_count(4), 0);
    }
}

TEST_F(HidClassHotplug, ANodeNameOutsideDevHidrawIsRefused)
{
    struct Row
    {
        const char* name;
        std::string node; // text after "hidraw/" in the device path
        // Searched for among the paths the stub was asked to open. For the long name it is 20
        // sevens out of 70, so an attempt with a shortened name would be found as well.
        std::string fragment; // what an attempt to open it would show
    };
    const std::vector<Row> rows = {
        { "climbs out of /dev", "../../../tmp/tarvex-forged", "tarvex-forged" },
        { "a path after the node", "hidraw1/../../tmp/tarvex-forged", "tarvex-forged" },
        { "another device node", "sda-tarvex-forged", "tarvex-forged" },
        { "no number", "hidraw-tarvex-forged", "tarvex-forged" },
        { "blank and text after the number", "hidraw5 tarvex-forged", "tarvex-forged" },
        { "too many digits", "hidraw12345678901", "12345678901" },
        { "longer than 63 characters", "hidraw" + std::string(70, '7'), std::string(20, '7') },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StateRecorder recorder;
        restart(recorder);
        hidraw_stub_plug(4, scanner_vendor, scanner_product);
        hidraw_stub_plug(5, scanner_vendor, scanner_product);
        // A valid first add brings the count to one, so the forged name in the next event is the
        // one that would be opened.
        send_uevent(uevent("add", hidraw_devpath(scanner_ids, 0, 4)));
        send_uevent(uevent("add", usb_port + "/1-4:1.1/0003:AF99:8004.0002/hidraw/" + row.node));
        flush();
        EXPECT_TRUE(recorder.calls().empty());
        // Attempts are counted, not successful opens: a path that does not exist would fail to
        // open anyway and prove nothing.
        EXPECT_EQ(hidraw_stub_open_attempts(row.fragment.c_str()), 0);
        // Refused; the scanner's next node is still found.
        send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 5)));
        ASSERT_TRUE(recorder.wait_for_calls(1));
        EXPECT_EQ(hidraw_stub_is_open(5), 1);
        // The recorder ends with this pass, so the callback must stop pointing at it.
        stop_and_report_to(state);
    }
}

TEST_F(HidClassHotplug, AnAddNamingANodeOfAnotherDeviceDoesNotOpenIt)
{
    hidraw_stub_plug(3, 0x046D, 0xC52B);
    hidraw_stub_plug(4, scanner_vendor, scanner_product);
    hidraw_stub_plug(5, scanner_vendor, scanner_product);
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 0, 4)));
    // The text names the scanner, the node is a keyboard's: its identifiers decide.
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 3)));
    flush();
    EXPECT_TRUE(state.calls().empty());
    EXPECT_EQ(hidraw_stub_open_count(3), 1);
    EXPECT_EQ(hidraw_stub_is_open(3), 0);
    // The refused node does not use up the search: the next add is tried at once, without two new
    // ones being needed.
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 5)));
    ASSERT_TRUE(state.wait_for_calls(1));
    EXPECT_EQ(hidraw_stub_is_open(5), 1);
}

TEST_F(HidClassHotplug, ANodeThatCannotBeOpenedIsPassedOver)
{
    hidraw_stub_plug(5, scanner_vendor, scanner_product);
    // Node 4 is never plugged, yet its add counts as the first, because that one is not opened.
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 0, 4)));
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 9))); // no such node
    flush();
    EXPECT_TRUE(state.calls().empty());
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 5)));
    // The failed open of hidraw9 leaves the count standing, so this single add is enough to open
    // hidraw5.
    ASSERT_TRUE(state.wait_for_calls(1));
    EXPECT_EQ(hidraw_stub_is_open(5), 1);
}

TEST_F(HidClassHotplug, EventsThatDoNotRemoveTheScannerKeepItOpen)
{
    plug(4, 5);
    ASSERT_TRUE(state.wait_for_calls(1));
    // Present and matching, so that if the add sent while hidraw5 is open were acted on, it would
    // show in this node's open count.
    hidraw_stub_plug(6, scanner_vendor, scanner_product);
    struct Row
    {
        const char* name;
        std::string text;
    };
    // The rows run one after another on the same open device, without a restart. The second one
    // names the very node that is open and fails only for want of the usb part.
    const std::vector<Row> rows = {
        { "remove of another device", uevent("remove", hidraw_devpath("046D:C52B", 0, 2)) },
        { "remove not under usb", uevent("remove", "/devices/virtual/misc/uhid/0003:AF99:8004.0002/hidraw/hidraw5") },
        { "change of the scanner", uevent("change", hidraw_devpath(scanner_ids, 1, 5)) },
        { "action not at the start", uevent("xremove", hidraw_devpath(scanner_ids, 1, 5)) },
        { "add while open", uevent("add", hidraw_devpath(scanner_ids, 1, 6)) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        send_uevent(row.text);
        flush();
        EXPECT_EQ(state.states(), std::vector<uint8_t> { 1 });
        EXPECT_EQ(hidraw_stub_is_open(5), 1);
    }
    EXPECT_EQ(hidraw_stub_open_count(6), 0);
    // An open flag alone would not show a broken connection, so data is passed both ways once
    // more.
    round_trip(hidraw_stub_peer(5), 0x33);
}

TEST_F(HidClassHotplug, AnyRemoveNamingTheScannerClosesIt)
{
    struct Row
    {
        const char* name;
        std::string devpath;
    };
    // A remove is matched by the scanner's identifiers and not by the open node: here hidraw5 is
    // open, yet events for hidraw4, a HID device or an input node close it as well.
    const std::vector<Row> rows = {
        { "the open hidraw node", hidraw_devpath(scanner_ids, 1, 5) },
        { "the other interface's node", hidraw_devpath(scanner_ids, 0, 4) },
        { "a HID device", hid_device(0) },
        { "an input node", hid_device(1) + "/input/input8" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        StateRecorder recorder;
        restart(recorder);
        plug(4, 5);
        ASSERT_TRUE(recorder.wait_for_calls(1));
        // Only this one event is sent and both nodes stay plugged, so the close can have no other
        // cause.
        send_uevent(uevent("remove", row.devpath));
        ASSERT_TRUE(recorder.wait_for_calls(2));
        EXPECT_EQ(recorder.states(), (std::vector<uint8_t> { 1, 0 }));
        EXPECT_EQ(hidraw_stub_is_open(5), 0);
        stop_and_report_to(state);
        EXPECT_EQ(recorder.states(), (std::vector<uint8_t> { 1, 0 })) << "nothing left to close";
    }
}

TEST_F(HidClassHotplug, ARemoveStartsTheCountAgain)
{
    plug(4, 5);
    ASSERT_TRUE(state.wait_for_calls(1));
    hidraw_stub_unplug(5);
    send_uevent(uevent("remove", hidraw_devpath(scanner_ids, 1, 5)));
    ASSERT_TRUE(state.wait_for_calls(2));
    // One add after the remove is a first add again.
    hidraw_stub_plug(8, scanner_vendor, scanner_product);
    // Had the count been kept from before the remove, this would be a later add and hidraw8 would
    // be opened.
    send_uevent(uevent("add", hidraw_devpath(scanner_ids, 1, 8)));
    flush();
    EXPECT_EQ(state.states(), (std::vector<uint8_t> { 1, 0 }));
    EXPECT_EQ(hidraw_stub_open_count(8), 0);
}

// The identifier text is "%X:%X": upper-case hexadecimal without leading zeros.
TEST_F(HidClassHotplug, IdentifierTextHasNoLeadingZeros)
{
    // 0x00C4 is chosen for its leading zeros; the scanner's own identifiers use all four digits
    // and could not tell the two spellings apart.
    restart(state, 0x1A2B, 0x00C4);
    hidraw_stub_plug(4, 0x1A2B, 0x00C4);
    hidraw_stub_plug(5, 0x1A2B, 0x00C4);
    // Two adds are sent because one would open nothing even if it matched. Written as 00C4 they
    // are not counted, so the pair written as C4 below starts from 0 and opens the node of its
    // second event.
    send_uevent(uevent("add", hidraw_devpath("1A2B:00C4", 0, 4)));
    send_uevent(uevent("add", hidraw_devpath("1A2B:00C4", 1, 5)));
    flush();
    EXPECT_TRUE(state.calls().empty());
    send_uevent(uevent("add", hidraw_devpath("1A2B:C4", 0, 4)));
    send_uevent(uevent("add", hidraw_devpath("1A2B:C4", 1, 5)));
    ASSERT_TRUE(state.wait_for_calls(1));
    EXPECT_EQ(hidraw_stub_is_open(5), 1);
    EXPECT_EQ(hidraw_stub_open_count(4), 0);
}

TEST_F(HidClassHotplug, WithoutItsSocketTheTransportStillProbesAndStops)
{
    // The fixture has already started the transport. It must be stopped first, or the init below
    // would keep it running with the socket it already has, and the thread baseline would be too
    // high.
    stop_and_report_to(state);
    const int threads = thread_count();
    // Set before the start, so that the hot-plug side finds no socket from the beginning; the
    // probe does not depend on it.
    hidraw_stub_fail_uevent_socket(1);
    hidraw_stub_plug(0, scanner_vendor, scanner_product);
    hidraw_stub_plug(1, scanner_vendor, scanner_product);
    ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
    EXPECT_EQ(state.states(), std::vector<uint8_t> { 1 });
    // The hot-plug thread gives up at once instead of waiting on a socket it does not have.
    EXPECT_TRUE(wait_until([&] { return thread_count() == threads + 1; }));
    round_trip(hidraw_stub_peer(1), 0x44);
    ASSERT_EQ(hid_class_deinit(), 0);
    // The stop also has to cope with a hot-plug thread that has already ended.
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(state.states(), (std::vector<uint8_t> { 1, 0 }));
}

TEST_F(HidClassHotplug, StopEndsWaitingThreadsAtOnce)
{
    stop_and_report_to(state);
    const int threads = thread_count();
    // Both baselines are taken with the transport stopped, so threads and descriptors of the
    // fixture's own start are not part of them.
    const int descriptors = descriptor_count();
    ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
    EXPECT_EQ(thread_count(), threads + 2);
    // Both threads are waiting (listener in select(), hot-plug thread for an event): the stop wakes them.
    ASSERT_EQ(hid_class_deinit(), 0);
    hidraw_stub_reset();
    // hid_class_deinit must have joined both threads before it returned, as the count is read
    // without waiting.
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(descriptor_count(), descriptors);
}

TEST_F(HidClassHotplug, AHundredStartsAndStopsLeaveNoThreadOrDescriptor)
{
    StateRecorder recorder;
    stop_and_report_to(recorder);
    const int threads = thread_count();
    const int descriptors = descriptor_count();

    hidraw_stub_plug(0, scanner_vendor, scanner_product);
    hidraw_stub_plug(1, scanner_vendor, scanner_product);
    size_t expected_calls = 0;
    for (int cycle = 0; cycle < 100; cycle++) {
        SCOPED_TRACE("cycle " + std::to_string(cycle));
        ASSERT_EQ(hid_class_init(scanner_vendor, scanner_product, 256), 0);
        // Compared without waiting: the probe reports on this thread before hid_class_init
        // returns. An ordinary cycle makes two calls, and every tenth makes four, which comes to
        // 220 over the hundred cycles.
        ASSERT_EQ(recorder.calls().size(), ++expected_calls);
        // The tag changes with the cycle, so a report left from the previous one would not pass
        // for this one.
        round_trip(hidraw_stub_peer(1), static_cast<uint8_t>(cycle));
        if (cycle % 10 == 0) {
            // Now and then the scanner goes and comes back while started.
            unplug(0, 1);
            // Here a wait is needed, since these calls come from the hot-plug thread.
            ASSERT_TRUE(recorder.wait_for_calls(++expected_calls));
            // Some removes may still be queued when this is sent. They are handled first, find
            // nothing open, and leave the count at 0 for the two hidraw adds that follow.
            plug(0, 1);
            ASSERT_TRUE(recorder.wait_for_calls(++expected_calls));
            // The peer is asked for again, because the node was unplugged and plugged since the
            // last round trip.
            round_trip(hidraw_stub_peer(1), static_cast<uint8_t>(cycle + 1));
        }
        ASSERT_EQ(hid_class_deinit(), 0);
        ASSERT_EQ(recorder.calls().size(), ++expected_calls);
    }
    // The nodes were plugged after the baseline, so the stub is reset before descriptors are
    // compared.
    hidraw_stub_reset();
    EXPECT_EQ(thread_count(), threads);
    EXPECT_EQ(descriptor_count(), descriptors);
    // The recorder is about to go out of scope while its address is still the registered
    // parameter.
    stop_and_report_to(state);
}

} // namespace
