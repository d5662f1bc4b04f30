// The fixture of the libtarvex tests that drive the whole library against the fake scanner.
#ifndef KELTA_TESTS_LIBTARVEX_LIBRARY_TEST_H
#define KELTA_TESTS_LIBTARVEX_LIBRARY_TEST_H

#include "tests/libtarvex/fake_scanner.h"

#include <gtest/gtest.h>

#include <memory>

namespace kelta::tarvex_test
{

// Every library test starts with the library stopped, the scanner's two interfaces plugged (hidraw0 and
// hidraw1), a cooperative fake scanner on hidraw1 and the two host callbacks going to the recorders;
// it ends stopped.
class LibraryTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // ts_scan_init(), which opens the scanner.
    void start();

    std::unique_ptr<FakeScanner> scanner;
};

} // namespace kelta::tarvex_test

#endif
