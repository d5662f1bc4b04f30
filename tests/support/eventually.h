#pragma once

// Checks that wait, with the event loop running, for what a timer, an animation or a queued call brings about.
// QtTest's own QTRY_*, QCOMPARE and QVERIFY report only inside a QtTest run: under GoogleTest a failing one returns
// quietly and the test passes.
//
//   EXPECT_EVENTUALLY(!page->timer.isActive());
//   EXPECT_EVENTUALLY_EQ(page->code_input->text(), QString());
//   EXPECT_EVENTUALLY_EQ_WITHIN(shown(), QStringLiteral("End"), 7000);
//
// The condition, or both sides, are evaluated again at each try; the wait is QtTest's, five seconds unless named.
// An equality that does not come fails with both values.

#include "tests/support/qt_print.h"

#include <QTest>

#include <gtest/gtest.h>

#define EXPECT_EVENTUALLY_WITHIN(condition, timeout_ms)                                                                \
    EXPECT_TRUE(QTest::qWaitFor([&] { return bool(condition); }, timeout_ms)) << #condition
#define EXPECT_EVENTUALLY(condition) EXPECT_EVENTUALLY_WITHIN(condition, 5000)

#define EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, timeout_ms)                                                      \
    do {                                                                                                               \
        (void)QTest::qWaitFor([&] { return bool((actual) == (expected)); }, timeout_ms);                               \
        EXPECT_EQ(actual, expected) << "after " << (timeout_ms) << " ms";                                              \
    } while (false)
#define EXPECT_EVENTUALLY_EQ(actual, expected) EXPECT_EVENTUALLY_EQ_WITHIN(actual, expected, 5000)
