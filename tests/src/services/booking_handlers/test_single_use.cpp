/*
 * Checks the service that shortens a booking at its first use, so that it ends a set margin after
 * that moment. handle_single_use() takes a booking record, and if no last action is recorded on
 * it, sets its end to the earlier of the present end and now plus the margin, then stores it. The
 * tests compare the record passed in with the stored row, since both must change together. As in
 * normal use, the settings come first, then the service is built, then the booking is handled.
 */
#include "src/services/booking_handlers/single_use/single_use.h"

#include "src/errors/base_errors.h"
#include "src/errors/booking_errors.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/env_scope.h"

#include <gtest/gtest.h>

using kelta::Actions;
using kelta::Booking;
using kelta::BookingNotFound;
using kelta::DateTime;
using kelta::DbValue;
using kelta::EnvironmentError;
using kelta::SingleUseService;
using kelta::test::at;
using kelta::test::expect_error;
using kelta::test::set_settings;

namespace
{

// Booking 5 in cell 11, running from 08:00 to 18:00, never used; the clock at 10:00:00.000250.
class SingleUseTest : public kelta::test::BookingHandlersTest
{
protected:
    void SetUp() override
    {
        BookingHandlersTest::SetUp();
        // The 250 microseconds carry over into the expected ends, which shows that neither the sum
        // nor the storage rounds them away.
        set_now(at(10, 0, 0, 250));
        insert_cell({ .tablekey = 11, .cellnumber = 1, .state = QStringLiteral("BOOKED"), .bookingid = qint64(5) });
        insert_booking({ .tablekey = 5,
            .lockercell = 11,
            .code = QStringLiteral("K7M2P9Q"),
            .startdate = at(8, 0),
            .enddate = at(18, 0) });
    }

    // Writes straight to the table, so a Booking read earlier does not show the change and has to
    // be read again.
    void set_last_action(const DbValue& action)
    {
        db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET lastaction = ? WHERE tablekey = 5"), { action });
    }

    DateTime stored_end() { return booking(5).enddate; }
};

TEST(SingleUseSettings, DefaultsAndValues)
{
    kelta::test::EnvScope env;
    kelta::test::clear_booking_handler_settings(env);
    const SingleUseService defaults;
    EXPECT_FALSE(defaults.active());
    EXPECT_EQ(defaults.margin(), 15);
    EXPECT_EQ(defaults.default_action(), std::nullopt);

    // Blanks and tabs around the switch and the margin are ignored, and a negative margin is
    // accepted. The action has none around it because it must match exactly.
    set_settings(env,
        { { "SINGLE_USE", " True " }, { "SINGLE_USE_MARGIN", "\t-10 " }, { "SINGLE_USE_DEFAULT_ACTION", "checkout" } });
    const SingleUseService set;
    EXPECT_TRUE(set.active());
    EXPECT_EQ(set.margin(), -10);
    EXPECT_EQ(set.default_action(), Actions::CHECKOUT);

    for (const char* on : { "1", "True" }) {
        set_settings(env, { { "SINGLE_USE", on } });
        EXPECT_TRUE(SingleUseService().active()) << on;
    }
    for (const char* off : { "0", "False" }) {
        set_settings(env, { { "SINGLE_USE", off } });
        EXPECT_FALSE(SingleUseService().active()) << off;
    }
    kelta::test::clear_booking_handler_settings(env);
}

TEST(SingleUseSettings, BadSettingsFailAtConstruction)
{
    kelta::test::EnvScope env;
    // The refused action is not quoted in its message, while the switch and the margin are quoted
    // in theirs.
    const QString bad_action = QStringLiteral("SINGLE_USE_DEFAULT_ACTION must be a valid action");
    // Single use stays off: the action is checked all the same.
    kelta::test::expect_construction_fails<EnvironmentError, SingleUseService>(env,
        {
            { "switch in lower case", "SINGLE_USE", "true",
                QStringLiteral("SINGLE_USE must be True, False or an integer, not 'true'") },
            { "margin in words", "SINGLE_USE_MARGIN", "quarter",
                QStringLiteral("SINGLE_USE_MARGIN must be an integer, not 'quarter'") },
            { "action with a capital", "SINGLE_USE_DEFAULT_ACTION", "Dropoff", bad_action },
            { "action with blanks", "SINGLE_USE_DEFAULT_ACTION", " dropoff ", bad_action },
            { "empty action", "SINGLE_USE_DEFAULT_ACTION", "", bad_action },
        });
}

// With only the action set, the switch keeps its default, off. Neither the record nor the row may
// change, and the forced action is not applied.
TEST_F(SingleUseTest, OffLeavesTheBookingAlone)
{
    set_settings(m_env, { { "SINGLE_USE_DEFAULT_ACTION", "dropoff" } });
    SingleUseService service;
    Booking found = booking(5);
    EXPECT_FALSE(service.handle_single_use(found));
    EXPECT_EQ(found.enddate, at(18, 0));
    EXPECT_EQ(stored_end(), at(18, 0));
    EXPECT_EQ(service.replace_action(Actions::CHECKOUT), Actions::CHECKOUT);
}

// The default margin of 15 minutes puts the limit at 10:15:00.000250, earlier than 18:00, so the
// end moves there.
TEST_F(SingleUseTest, FirstUseBringsTheEndForwardExactlyOnce)
{
    set_settings(m_env, { { "SINGLE_USE", "1" } });
    SingleUseService service;
    Booking found = booking(5);
    EXPECT_TRUE(service.handle_single_use(found));
    EXPECT_EQ(found.enddate, at(10, 15, 0, 250));
    EXPECT_EQ(stored_end(), at(10, 15, 0, 250));

    // The opening is recorded; the next presentation, five minutes later, leaves the end where it is.
    set_last_action(QStringLiteral("checkout"));
    set_now(at(10, 5));
    Booking used = booking(5);
    // The return value is the telling check. Were this taken for a first use, the limit would be
    // 10:20, later than the stored end, so the end would stay the same but the call would return
    // true.
    EXPECT_FALSE(service.handle_single_use(used));
    EXPECT_EQ(used.enddate, at(10, 15, 0, 250));
    EXPECT_EQ(stored_end(), at(10, 15, 0, 250));
}

TEST_F(SingleUseTest, EndIsNeverMovedLater)
{
    set_settings(m_env, { { "SINGLE_USE", "True" } });
    Booking found = booking(5);
    // The record ends sooner than the limit and sooner than its stored row: the record's end is written.
    found.enddate = at(10, 5);
    // The limit is 10:15:00.000250, the record says 10:05 and the row 18:00. The record's end is
    // the earlier one, so it is kept and written over the row. The result is true although the
    // record did not change: it tells of a first use, not of a moved end.
    EXPECT_TRUE(SingleUseService().handle_single_use(found));
    EXPECT_EQ(found.enddate, at(10, 5));
    EXPECT_EQ(stored_end(), at(10, 5));
}

TEST_F(SingleUseTest, UsedBookingIsLeftAlone)
{
    set_settings(m_env, { { "SINGLE_USE", "True" } });
    struct Case
    {
        const char* name;
        QString lastaction;
    };
    const Case cases[] = {
        { "last action recorded", QStringLiteral("dropoff") },
        { "empty last action counts as one", QString(QLatin1String("")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_last_action(c.lastaction);
        Booking used = booking(5);
        // Presence of a last action decides, not its text. If the empty text came back as absent,
        // the booking would count as unused and the case would test something else.
        ASSERT_TRUE(used.lastaction.has_value());
        EXPECT_FALSE(SingleUseService().handle_single_use(used));
        EXPECT_EQ(used.enddate, at(18, 0));
        EXPECT_EQ(stored_end(), at(18, 0));
    }
}

TEST_F(SingleUseTest, MarginFollowsTheSetting)
{
    struct Case
    {
        const char* name;
        const char* margin;
        DateTime end;
    };
    const Case cases[] = {
        { "zero: ends at the first use", "0", at(10, 0, 0, 250) },
        { "negative: ends before the first use", "-10", at(9, 50, 0, 250) },
        { "longer than the booking: unchanged", "600", at(18, 0) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The end is put back because each case shortens the stored booking. Left at 09:50 by the
        // negative margin, it could not show that 600 minutes, a limit just after 20:00, leaves an
        // 18:00 end alone.
        db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET enddate = ? WHERE tablekey = 5"), { at(18, 0) });
        set_settings(m_env, { { "SINGLE_USE", "True" }, { "SINGLE_USE_MARGIN", c.margin } });
        Booking found = booking(5);
        EXPECT_TRUE(SingleUseService().handle_single_use(found));
        EXPECT_EQ(found.enddate, c.end);
        EXPECT_EQ(stored_end(), c.end);
    }
}

// The record is changed and the row updated before the booking is read back, so the failure comes
// last and undoes neither. A caller that catches it holds a record with the new end.
TEST_F(SingleUseTest, StoreFaultReachesTheCallerAfterTheRecordChanged)
{
    set_settings(m_env, { { "SINGLE_USE", "True" } });
    Booking found = booking(5);
    // The booking's cell is gone, so the booking is not found when read back.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockercell WHERE tablekey = 11"));
    expect_error<BookingNotFound>(
        [&] { SingleUseService().handle_single_use(found); }, QStringLiteral("No booking with tablekey '5' was found"));
    EXPECT_EQ(found.enddate, at(10, 15, 0, 250));
    // The row is read from the booking table alone, which still works with the cell deleted.
    const std::vector<kelta::Row> rows
        = db().query(QStringLiteral("SELECT enddate FROM tarnelbkg_booking WHERE tablekey = 5"));
    EXPECT_EQ(std::get<DateTime>(rows.at(0).at(QStringLiteral("enddate"))), at(10, 15, 0, 250));
}

TEST_F(SingleUseTest, ForcedActionOnlyWhenOn)
{
    set_settings(m_env, { { "SINGLE_USE", "True" }, { "SINGLE_USE_DEFAULT_ACTION", "dropoff" } });
    EXPECT_EQ(SingleUseService().replace_action(Actions::CHECKOUT), Actions::DROPOFF);
    // With single use still on but no action set, the requested action passes through unchanged.
    m_env.unset("SINGLE_USE_DEFAULT_ACTION");
    EXPECT_EQ(SingleUseService().replace_action(Actions::CHECKOUT), Actions::CHECKOUT);
}

} // namespace
