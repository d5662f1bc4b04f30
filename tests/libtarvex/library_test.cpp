/*
 * Frames each library test: the library is stopped and the stub reset, nodes 0 and 1 are plugged
 * with the same identifiers, and a fake scanner serves node 1.
 */
#include "tests/libtarvex/library_test.h"

#include "libtarvex/tarvex.h"
#include "tests/libtarvex/hidraw_interposer.h"
#include "tests/libtarvex/tarvex_harness.h"

namespace kelta::tarvex_test
{

void LibraryTest::SetUp()
{
    ASSERT_TRUE(hidraw_stub_active()) << "the hidraw interposer is not preloaded";
    // Stops the library before the reset forgets its descriptors.
    ASSERT_EQ(ts_scan_deinit(), 0);
    hidraw_stub_reset();
    CodeRecorder::instance().clear();
    ScanStateRecorder::instance().clear();
    ASSERT_EQ(ts_scan_get_data_fun_register(&CodeRecorder::callback), 0);
    ASSERT_EQ(ts_scan_state_fun_register(&ScanStateRecorder::callback), 0);
    hidraw_stub_plug(0, scanner_vendor, scanner_product);
    hidraw_stub_plug(1, scanner_vendor, scanner_product);
    scanner = std::make_unique<FakeScanner>(1);
}

void LibraryTest::TearDown()
{
    ts_scan_deinit();
    // Ended before the reset closes the scanner's end.
    scanner.reset();
    hidraw_stub_reset();
}

void LibraryTest::start()
{
    ASSERT_EQ(ts_scan_init(), 0);
    ASSERT_EQ(hidraw_stub_is_open(1), 1) << "the library did not open the scanner";
}

} // namespace kelta::tarvex_test
