/*
 * Exercises ActivityLogger against the database: which rows an opening attempt leaves, which
 * safety level it gets and which errors it raises. The safety levels are table driven: play()
 * empties the code activities and sets SCREEN_LOCK, then run() moves the clock, makes one logger
 * call and reads the newest row back. Later tests vary STOVANE_LOCKER_PILOT, which decides whether
 * the kiosk writes the booking activity itself ("0"), looks up the one the locker service wrote
 * ("1") or does neither ("2"). Both variables have to be set before a logger is built, because it
 * keeps the values it finds at construction.
 */
#include "src/services/loggers/activity_logger.h"

#include "src/entities/booking_activity.h"
#include "src/entities/code_activity.h"
#include "src/errors/errors.h"
#include "src/repositories/booking_repository.h"
#include "tests/src/services/loggers/logger_test_support.h"
#include "tests/support/clock_scope.h"
#include "tests/support/local_zone.h"

#include <gtest/gtest.h>

#include <functional>

using kelta::ActivityLogger;
using kelta::Booking;
using kelta::BookingActivity;
using kelta::BookingRepository;
using kelta::CodeActivity;
using kelta::DateTime;
using kelta::DbValue;
using kelta::JsonValue;
using kelta::Lockercell;
using kelta::test::expect_error;

namespace
{

const QString CODE = QStringLiteral("K7M2P9Q");

// Selects the logger call that run() makes for a step. The two unlock calls take no status code,
// so for them the step's status is purely an expectation.
enum class Op
{
    Failure,
    Success,
    UnlockOk,
    UnlockBad,
};

// One attempt and the row it must leave. A step's expected level depends on the steps before it,
// so reordering the steps of a scenario changes what each one should expect.
struct Step
{
    Op op;
    // Handed to the logger for Failure and Success, and compared with the stored status code for
    // all four operations.
    const char* status;
    qint64 level;
    // True when the call must throw BlockedError. The row is checked all the same, because a
    // blocked attempt is stored before the error leaves the logger.
    bool blocked = false;
    // Moves the clock before the call, so it is the age of the previous attempt. At the default of
    // 60 even the sixth step of a scenario comes only 300 seconds after the first, well inside the
    // 600 second window.
    qint64 seconds_before = 60;
};

struct Scenario
{
    const char* name;
    // With nullopt the variable is unset, which is a different case from an empty text, though
    // both end up with a step of 40.
    std::optional<QByteArray> screen_lock;
    std::vector<Step> steps;
};

// The text "1" makes the logger lower the level by 40 for each further refusal;
// SettingsAreReadAtConstruction checks that pairing.
const std::optional<QByteArray> STEP_40 = QByteArray("1");

class ActivityLoggerTest : public kelta::test::LoggerTest
{
protected:
    // Takes the row with the highest tablekey rather than the latest event_date, since several
    // attempts can carry the same time. At least one row must exist, as rows.at(0) has nothing to
    // return otherwise.
    CodeActivity last_code_activity()
    {
        const auto rows
            = db().query(QStringLiteral("SELECT * FROM tarnelbkg_code_activity ORDER BY tablekey DESC LIMIT 1"));
        return CodeActivity::from_row(rows.at(0));
    }

    // Picks by tablekey as last_code_activity() does, so a row inserted by hand counts as the
    // newest if it was inserted last.
    BookingActivity last_booking_activity()
    {
        const auto rows
            = db().query(QStringLiteral("SELECT * FROM tarnelbkg_booking_activity ORDER BY tablekey DESC LIMIT 1"));
        return BookingActivity::from_row(rows.at(0));
    }

    // Booking 5 in cell 11 (number 3), user 7, object 41.
    Booking insert_booking_in_cell()
    {
        insert_cell({ .tablekey = 11, .cellnumber = 3, .state = QStringLiteral("BOOKED"), .bookingid = qint64(5) });
        insert_booking({ .tablekey = 5, .lockercell = 11, .code = CODE, .user = 7, .object = qint64(41) });
        return BookingRepository::find_booking_by_tablekey(qint64(5));
    }

    // Plays one step. The order matters: the clock moves first, so that the logger stamps the row
    // with the same now() that the last check compares against.
    void run(const Step& step)
    {
        advance(step.seconds_before);
        // Each step gets a new logger, so the previous attempt can't be remembered in the instance
        // and has to be found again by the logger.
        ActivityLogger logger;
        // Wrapped in a lambda so that the same call can be made directly or handed to
        // expect_error.
        const auto call = [&] {
            switch (step.op) {
            case Op::Failure:
                EXPECT_TRUE(logger.log_failure(CODE, QString::fromLatin1(step.status), cell()));
                break;
            case Op::Success:
                EXPECT_TRUE(
                    logger.log_success(CODE, QStringLiteral("checkout"), QString::fromLatin1(step.status), cell()));
                break;
            case Op::UnlockOk:
                ActivityLogger::log_unlocking_success(QStringLiteral("123456"));
                break;
            case Op::UnlockBad:
                ActivityLogger::log_unlocking_failure(QStringLiteral("654321"));
                break;
            }
        };
        if (step.blocked) {
            expect_error<kelta::BlockedError>(call, QString());
        } else {
            call();
        }
        // Runs for blocked steps too. The third refusal of 80, 40, 0 throws, yet its row with
        // level 0 must be there, because the next attempt is judged by it.
        const CodeActivity stored = last_code_activity();
        EXPECT_EQ(stored.status_code, QString::fromLatin1(step.status));
        EXPECT_EQ(stored.safety_level, step.level);
        EXPECT_EQ(stored.event_date, now());
    }

    // Plays the steps of one scenario in order. All scenarios share one test and one database, so
    // the old rows are deleted first; a leftover refusal could otherwise turn an expected 80 into
    // 40.
    void play(const Scenario& scenario)
    {
        SCOPED_TRACE(scenario.name);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        set_env("SCREEN_LOCK", scenario.screen_lock);
        // Far from the previous scenario's attempts.
        advance(3600);
        int index = 0;
        for (const Step& step : scenario.steps) {
            SCOPED_TRACE(testing::Message() << "step " << ++index << " " << step.status);
            run(step);
        }
    }
};

// A first refusal gives 80 and each further one takes off the step, never going below 0; reaching
// 0 blocks. An internal failure stores 100, so the refusals after it run 60, 20 and then 0,
// because 20 less 40 stops at 0. A202, A204 and A205 give 90, or 50 when they follow a refusal at
// 80. A refusal that follows a success starts at 80 again, even if that success was stored with
// 50.
TEST_F(ActivityLoggerTest, SafetyLevelsFollowTheAttemptsOfTheLastTenMinutes)
{
    const std::vector<Scenario> scenarios {
        { "three refused codes block, a fourth blocks again", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true },
                { Op::Failure, "A404", 0, true } } },
        { "a booking-code opening restores full trust", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Success, "A200", 100 },
                { Op::Failure, "A404", 80 } } },
        { "administrator and one-more-time openings restore full trust", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Success, "A201", 100 }, { Op::Failure, "A501", 80 },
                { Op::Success, "A203", 100 } } },
        { "an internal failure costs no attempt", STEP_40,
            { { Op::Failure, "A600", 100 }, { Op::Failure, "A404", 60 }, { Op::Failure, "A404", 20 },
                { Op::Failure, "A404", 0, true } } },
        { "A601 and A602 are internal failures too", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A601", 100 }, { Op::Failure, "A404", 60 },
                { Op::Failure, "A602", 100 } } },
        { "A603 is an error that lowers the level", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A603", 40 }, { Op::Failure, "A603", 0, true } } },
        { "offline openings", STEP_40,
            { { Op::Success, "A202", 90 }, { Op::Success, "A202", 90 }, { Op::Failure, "A404", 80 },
                { Op::Success, "A202", 50 }, { Op::Success, "A202", 50 }, { Op::Failure, "A404", 80 } } },
        { "badge and personal-code successes count as other successes", STEP_40,
            { { Op::Success, "A204", 90 }, { Op::Failure, "A406", 80 }, { Op::Success, "A205", 50 } } },
        { "a wrong unlock code blocks the next refusal at once", STEP_40,
            { { Op::UnlockBad, "A410", 0 }, { Op::Failure, "A404", 0, true } } },
        { "a right unlock code ends the lock", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true },
                { Op::UnlockOk, "A210", 100 }, { Op::Failure, "A404", 80 } } },
        { "an unlock success after refusals does not count as one", STEP_40,
            { { Op::UnlockOk, "A210", 100 }, { Op::Success, "A202", 90 } } },
        { "exactly ten minutes later the previous attempt still counts", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40, false, 600 } } },
        { "more than ten minutes later the count starts again", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 80, false, 601 },
                { Op::Failure, "A404", 40 } } },
        { "a blocked kiosk starts again after the window", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true },
                { Op::Failure, "A404", 80, false, 601 } } },
        { "an offline opening after the window is a first attempt", STEP_40,
            { { Op::Failure, "A404", 80 }, { Op::Success, "A202", 90, false, 601 } } },
        { "SCREEN_LOCK 0 never lowers", QByteArray("0"),
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 80 } } },
        { "SCREEN_LOCK unset takes the stricter step", std::nullopt,
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true } } },
        { "SCREEN_LOCK mistyped takes the stricter step", QByteArray("true"),
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true } } },
        { "SCREEN_LOCK empty takes the stricter step", QByteArray(""),
            { { Op::Failure, "A404", 80 }, { Op::Failure, "A404", 40 }, { Op::Failure, "A404", 0, true } } },
    };
    for (const Scenario& scenario : scenarios) {
        play(scenario);
    }
}

// The window of the previous attempt is ten minutes of real time, whatever the local clock does in between.
TEST_F(ActivityLoggerTest, TenMinutesOfRealTimeAcrossChangesOfSummerTime)
{
    using kelta::clock::Instant;
    using kelta::test::utc_instant;
    // One pair of refused codes. Both instants are in UTC, so seconds_later is elapsed time and
    // the zone affects only the local time that is written.
    struct Case
    {
        const char* name;
        const char* zone;
        Instant first;
        qint64 seconds_later;
        // Of the second refused code.
        qint64 level;
    };
    const char* const europe = kelta::test::CENTRAL_EUROPE;
    const char* const us_east = kelta::test::US_EAST;
    // At 00:55 UTC on 30 March it is 01:55 in central Europe, and nine minutes later it is 03:04:
    // local times 69 minutes apart, yet still inside the window, so 40. On 26 October 00:58 UTC is
    // 02:58 and 65 minutes later it is 03:03: local times five minutes apart, yet outside the
    // window, so 80. Subtracting local times would get both wrong.
    const std::vector<Case> cases {
        { "summer time begins between them, 9 minutes", europe, utc_instant(2025, 3, 30, 0, 55), 540, 40 },
        { "summer time begins between them, 11 minutes", europe, utc_instant(2025, 3, 30, 0, 55), 660, 80 },
        { "summer time ends between them, 9 minutes", europe, utc_instant(2025, 10, 26, 0, 55), 540, 40 },
        { "summer time ends between them, exactly 10 minutes", europe, utc_instant(2025, 10, 26, 0, 55), 600, 40 },
        { "summer time ends between them, 11 minutes", europe, utc_instant(2025, 10, 26, 0, 55), 660, 80 },
        { "summer time ends between them, an hour and 5 minutes", europe, utc_instant(2025, 10, 26, 0, 58), 3900, 80 },
        { "both in the second showing of the repeated hour", europe, utc_instant(2025, 10, 26, 1, 10), 300, 40 },
        { "west of Greenwich, summer time begins, 9 minutes", us_east, utc_instant(2025, 3, 9, 6, 55), 540, 40 },
        { "west of Greenwich, summer time ends, 11 minutes", us_east, utc_instant(2025, 11, 2, 5, 55), 660, 80 },
    };
    // The zone and the clock are locals of the loop body, so each case builds its own and none
    // carries over to the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the second refusal of the case before could count as the previous attempt
        // and spoil the 80 expected first.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        const kelta::test::LocalZone zone(c.zone);
        kelta::test::ClockScope clock(c.first);
        ActivityLogger logger;
        EXPECT_TRUE(logger.log_failure(CODE, QStringLiteral("A404")));
        EXPECT_EQ(last_code_activity().safety_level, 80);
        // Set from the first instant instead of advancing, so the gap is exact. With 600 seconds
        // the first attempt still counts and gives 40; with 660 it doesn't and gives 80.
        clock.set(c.first + kelta::Duration::from_parts(0, 0, 0, c.seconds_later));
        EXPECT_TRUE(logger.log_failure(CODE, QStringLiteral("A404")));
        const CodeActivity second = last_code_activity();
        EXPECT_EQ(second.safety_level, c.level);
        // Still written as the kiosk's local time.
        EXPECT_EQ(second.event_date, kelta::clock::local_time(clock.instant()));
    }
}

// The getters must show the values from construction time. An unset SCREEN_LOCK stays nullopt,
// while an unset pilot becomes "0".
TEST_F(ActivityLoggerTest, SettingsAreReadAtConstruction)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> screen_lock;
        std::optional<QByteArray> pilot;
        // Optional because the logger keeps "unset" apart from a text, unlike the pilot value,
        // which has a default.
        std::optional<QString> expected_screen_lock;
        QString expected_pilot;
        int expected_step;
    };
    // Only the exact text "0" turns the step off. " 0" with its leading space isn't trimmed or
    // read as a number, so it gives 40, and "01" is kept as it stands for the pilot.
    const std::vector<Case> cases {
        { "step 40", QByteArray("1"), QByteArray("1"), QStringLiteral("1"), QStringLiteral("1"), 40 },
        { "step 0", QByteArray("0"), QByteArray("0"), QStringLiteral("0"), QStringLiteral("0"), 0 },
        { "nothing set", std::nullopt, std::nullopt, std::nullopt, QStringLiteral("0"), 40 },
        { "texts compared exactly", QByteArray(" 0"), QByteArray("01"), QStringLiteral(" 0"), QStringLiteral("01"),
            40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_env("SCREEN_LOCK", c.screen_lock);
        set_env("STOVANE_LOCKER_PILOT", c.pilot);
        const ActivityLogger logger;
        // Changed after construction on purpose: a logger that looked the variable up again would
        // now report "0" and a step of 0 in the cases that expect 40.
        set_env("SCREEN_LOCK", QByteArray("0"));
        EXPECT_EQ(logger.screen_lock(), c.expected_screen_lock);
        EXPECT_EQ(logger.stovane_locker_pilot(), c.expected_pilot);
        EXPECT_EQ(logger.pourcentage(), c.expected_step);
    }
}

// Arguments are checked before anything is read or written. That shows in two ways: the errors are
// about the arguments although the lockersystem is gone, and both activity tables stay empty.
TEST_F(ActivityLoggerTest, RefusedArgumentsWriteNothing)
{
    // Without a lockersystem row, any read would fail differently.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    ActivityLogger logger;
    const Lockercell c = cell();
    // Builds the call to be tested. The inner lambda copies action and code because it runs after
    // this one has returned, when its parameters no longer exist; logger and c belong to the test
    // and can be held by reference.
    const auto success = [&](std::optional<QString> action, const char* code) {
        return [&logger, &c, action, code] { logger.log_success(CODE, action, QString::fromLatin1(code), c); };
    };
    const auto failure
        = [&](const char* code) { return [&logger, code] { logger.log_failure(CODE, QString::fromLatin1(code)); }; };
    // The status code is a valid one in these three calls, so only the action can be the reason
    // for refusal. A missing action has its own error, and "Dropoff" shows that letter case
    // counts.
    expect_error<kelta::ActionNotFound>(success(std::nullopt, "A200"), QString());
    expect_error<kelta::UnsupportedAction>(success(QStringLiteral("pickup"), "A200"), QString());
    expect_error<kelta::UnsupportedAction>(success(QStringLiteral("Dropoff"), "A200"), QString());
    // Error codes, codes in neither group, a lower-case "a200" and an empty text are all refused,
    // so a success code must match exactly.
    for (const char* code : { "A404", "A300", "A999", "a200", "" }) {
        SCOPED_TRACE(code);
        expect_error<kelta::ValueError>(
            success(QStringLiteral("dropoff"), code), QStringLiteral("Works only with success codes."));
    }
    // The mirror of the loop above. A300 and A999 appear in both lists, since they are neither
    // success nor error codes.
    for (const char* code : { "A200", "A210", "A300", "A999", "a404", "" }) {
        SCOPED_TRACE(code);
        expect_error<kelta::ValueError>(failure(code), QStringLiteral("Works only with error codes."));
    }
    EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
}

// An attempt is stored under a lockersystem, so without one the call throws and leaves no row. The
// instance call and the static unlock call have to agree on the error and its text.
TEST_F(ActivityLoggerTest, WithoutLockersystemNothingIsStored)
{
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    expect_error<kelta::LockersystemNotFound>([] { ActivityLogger().log_failure(CODE, QStringLiteral("A404")); },
        QStringLiteral("No lockersystem was found"));
    expect_error<kelta::LockersystemNotFound>([] { ActivityLogger::log_unlocking_failure(QStringLiteral("1")); },
        QStringLiteral("No lockersystem was found"));
    EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
}

// Cell and booking are optional for a failure. Both forms are checked, and neither may write a
// booking activity, since nothing was opened.
TEST_F(ActivityLoggerTest, FailureRecordsTheCellAndBookingWhenGiven)
{
    const Booking booking = insert_booking_in_cell();
    EXPECT_TRUE(ActivityLogger().log_failure(CODE, QStringLiteral("A501"), cell(), booking));
    CodeActivity stored = last_code_activity();
    // The reference is generated, so only its length of 13 can be checked. It is then cleared,
    // which lets the rest of the row be compared as a whole.
    EXPECT_EQ(stored.reference.size(), 13);
    stored.reference.clear();
    // The cell is stored by its number, 3, and not by its tablekey, 11. The level is 80 because
    // this is the first refusal.
    const CodeActivity expected { .tablekey = 1,
        .reference = QString(),
        .code = CODE,
        .status_code = QStringLiteral("A501"),
        .event_date = now(),
        .safety_level = 80,
        .lockersystem = 1,
        .cellnumber = 3,
        .booking = 5 };
    EXPECT_EQ(stored, expected);

    // No cell or booking is passed this time, and the code belongs to no booking. The columns must
    // be null rather than filled from booking 5, which is still in the table.
    advance(1);
    EXPECT_TRUE(ActivityLogger().log_failure(QStringLiteral("ZZZ"), QStringLiteral("A401")));
    stored = last_code_activity();
    EXPECT_EQ(stored.cellnumber, std::nullopt);
    EXPECT_EQ(stored.booking, std::nullopt);
    EXPECT_EQ(stored.code, QStringLiteral("ZZZ"));
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
}

// Unlocking concerns the kiosk's screen and not a cell, so those columns stay null. The level is
// fixed by the outcome: a wrong code stores 0, which leaves 0 attempts, and a right one stores
// 100, which leaves 3, even directly after the wrong one.
TEST_F(ActivityLoggerTest, UnlockRecordsHaveNoCellNorBooking)
{
    ActivityLogger::log_unlocking_failure(QStringLiteral("654321"));
    CodeActivity stored = last_code_activity();
    EXPECT_EQ(stored.code, QStringLiteral("654321"));
    EXPECT_EQ(stored.status_code, QStringLiteral("A410"));
    EXPECT_EQ(stored.safety_level, 0);
    EXPECT_EQ(stored.remaining_attempts(), 0);
    EXPECT_EQ(stored.cellnumber, std::nullopt);
    EXPECT_EQ(stored.booking, std::nullopt);
    advance(1);
    ActivityLogger::log_unlocking_success(QStringLiteral("123456"));
    stored = last_code_activity();
    EXPECT_EQ(stored.status_code, QStringLiteral("A210"));
    EXPECT_EQ(stored.safety_level, 100);
    EXPECT_EQ(stored.remaining_attempts(), 3);
}

// One successful opening touches four tables: the code activity, the booking activity, its extras
// and the booking. The test follows the values from one to the next.
TEST_F(ActivityLoggerTest, KioskPilotWritesTheBookingActivityAndTheBookingsNewState)
{
    const Booking booking = insert_booking_in_cell();
    const JsonValue::Array extras { JsonValue::Object {
        { QStringLiteral("extra_field"), JsonValue(QStringLiteral("mileage")) },
        { QStringLiteral("value"), JsonValue(QStringLiteral("12000Km")) } } };
    EXPECT_TRUE(ActivityLogger().log_success(
        CODE, QStringLiteral("dropoff"), QStringLiteral("A200"), cell(), booking, JsonValue(extras)));

    const CodeActivity code_activity = last_code_activity();
    EXPECT_EQ(code_activity.safety_level, 100);
    EXPECT_EQ(code_activity.cellnumber, 3);
    EXPECT_EQ(code_activity.booking, 5);

    // The reference is generated here too, but it is kept before being reset, because the extras
    // row has to point to it.
    BookingActivity activity = last_booking_activity();
    ASSERT_TRUE(activity.reference.has_value());
    EXPECT_EQ(activity.reference->size(), 13);
    const QString reference = *activity.reference;
    activity.reference.reset();
    // User 7 and object 41 are copied from the booking, while the cell number comes from the cell.
    // The date has to be the clock's now(), which the booking's lastactiondate repeats.
    const BookingActivity expected { .tablekey = 1,
        .reference = std::nullopt,
        .booking = 5,
        .code = CODE,
        .user = 7,
        .object = 41,
        .lockersystem = 1,
        .cellnumber = 3,
        .eventname = QStringLiteral("dropoff"),
        .eventdate = now(),
        .notification_handled = false };
    EXPECT_EQ(activity, expected);

    // Read again from the database, because the booking passed to the logger is the state from
    // before the opening.
    const Booking updated = BookingRepository::find_booking_by_tablekey(qint64(5));
    EXPECT_EQ(updated.state, QStringLiteral("USED"));
    EXPECT_EQ(updated.lastaction, QStringLiteral("dropoff"));
    EXPECT_EQ(updated.lastactiondate, now());

    const auto extra_rows
        = db().query(QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra"));
    ASSERT_EQ(extra_rows.size(), 1u);
    EXPECT_EQ(extra_rows[0].at(QStringLiteral("activity")), DbValue(reference));
    // The metadata is compared as text, so the key order and the space after each colon and comma
    // are part of what is stored.
    EXPECT_EQ(extra_rows[0].at(QStringLiteral("metadata")),
        DbValue(QStringLiteral("[{\"extra_field\": \"mileage\", \"value\": \"12000Km\"}]")));
}

// Cell 3 holds booking 5, but the caller passes none. The logger must not look the booking up by
// itself: booking, user and object stay null and booking 5 keeps no last action.
TEST_F(ActivityLoggerTest, KioskPilotWithoutBookingWritesNullsAndUpdatesNoBooking)
{
    insert_booking_in_cell();
    EXPECT_TRUE(ActivityLogger().log_success(QStringLiteral("ADMIN1"), QStringLiteral("checkout"),
        QStringLiteral("A201"), cell(), std::nullopt, JsonValue(JsonValue::Array())));
    EXPECT_EQ(last_code_activity().booking, std::nullopt);
    const BookingActivity activity = last_booking_activity();
    EXPECT_EQ(activity.booking, std::nullopt);
    EXPECT_EQ(activity.user, std::nullopt);
    EXPECT_EQ(activity.object, std::nullopt);
    EXPECT_EQ(activity.code, QStringLiteral("ADMIN1"));
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, std::nullopt);
    // An empty list of extras is still stored.
    const auto extra_rows
        = db().query(QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra"));
    ASSERT_EQ(extra_rows.size(), 1u);
    EXPECT_EQ(extra_rows[0].at(QStringLiteral("activity")), DbValue(*activity.reference));
    EXPECT_EQ(extra_rows[0].at(QStringLiteral("metadata")), DbValue(QStringLiteral("[]")));
}

// The counterpart of the empty list: when the argument is left out altogether, the booking
// activity is written but no extras row.
TEST_F(ActivityLoggerTest, NoExtrasGiveNoExtrasRow)
{
    EXPECT_TRUE(ActivityLogger().log_success(CODE, QStringLiteral("checkout"), QStringLiteral("A202"), cell()));
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 1);
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);
}

// With pilot "1" the logger adds no booking activity and works from the row that the service has
// already inserted.
TEST_F(ActivityLoggerTest, ServicePilotUsesTheNewestBookingActivity)
{
    set_env("STOVANE_LOCKER_PILOT", QByteArray("1"));
    const Booking booking = insert_booking_in_cell();
    // Two seconds before the clock's time, so the test can tell whether the booking's date comes
    // from the service's row or from the logger's own clock.
    const DateTime service_time = now().add_seconds(-2);
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, lockersystem, "
                                "cellnumber, eventname, eventdate) VALUES ('svc', 5, 1, 3, 'checkout', ?)"),
        { service_time });
    const JsonValue rating
        = JsonValue::Object { { QStringLiteral("extra_field"), JsonValue(QStringLiteral("fuelLevel")) },
              { QStringLiteral("value"), JsonValue(QStringLiteral("1/2")) } };
    EXPECT_TRUE(ActivityLogger().log_success(
        CODE, QStringLiteral("checkout"), QStringLiteral("A200"), cell(), booking, JsonValue::Array { rating }));
    // Still 1: the only booking activity is the one inserted above. The attempt itself is recorded
    // by the logger under either pilot.
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 1);
    EXPECT_EQ(count("tarnelbkg_code_activity"), 1);
    const Booking updated = BookingRepository::find_booking_by_tablekey(qint64(5));
    EXPECT_EQ(updated.state, QStringLiteral("USED"));
    EXPECT_EQ(updated.lastaction, QStringLiteral("checkout"));
    // The service's time and not now(), so the booking and its activity agree on when the opening
    // happened.
    EXPECT_EQ(updated.lastactiondate, service_time);
    const auto extra_rows = db().query(QStringLiteral("SELECT activity FROM tarnelbkg_booking_activity_extra"));
    ASSERT_EQ(extra_rows.size(), 1u);
    EXPECT_EQ(extra_rows[0].at(QStringLiteral("activity")), DbValue(QStringLiteral("svc")));
}

// record_opening hands back the booking activity it wrote or found, and an empty failures list
// means that every step worked. The caller gets the row without having to query for it.
TEST_F(ActivityLoggerTest, SuccessAnswersTheBookingActivityOfTheOpening)
{
    const Booking booking = insert_booking_in_cell();
    const ActivityLogger::RecordedOpening written = ActivityLogger().record_opening(
        CODE, QStringLiteral("checkout"), QStringLiteral("A200"), cell(), booking, std::nullopt, std::nullopt);
    EXPECT_EQ(written.failures, QStringList());
    EXPECT_EQ(written.booking_activity, last_booking_activity());
    ASSERT_TRUE(written.booking_activity && written.booking_activity->reference.has_value());

    // Written by the locker service: its row is the one.
    set_env("STOVANE_LOCKER_PILOT", QByteArray("1"));
    // Inserted after the kiosk's own row from the first half, so it has the higher tablekey. No
    // booking is given in the row or in the call.
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, cellnumber) "
                                "VALUES ('svc', 1, 3)"));
    const ActivityLogger::RecordedOpening by_service = ActivityLogger().record_opening(
        CODE, QStringLiteral("checkout"), QStringLiteral("A200"), cell(), std::nullopt, std::nullopt, std::nullopt);
    ASSERT_TRUE(by_service.booking_activity);
    EXPECT_EQ(by_service.booking_activity->reference, QStringLiteral("svc"));
}

// With the service piloting the cells, the opening's activity is the one it wrote for this cell and booking since
// the request: not the newest of the table, which here is another cell's, nor the earlier visit's that holds answers.
TEST_F(ActivityLoggerTest, ServicePilotAnswersGoToThisOpeningsActivityOnly)
{
    set_env("STOVANE_LOCKER_PILOT", QByteArray("1"));
    const Booking booking = insert_booking_in_cell();
    insert_booking({ .tablekey = 6, .lockercell = 11, .code = QStringLiteral("OTHER6"), .user = 8 });
    // The event name is always 'dropoff' while the calls below say "checkout", so the booking's
    // last action shows which of the two was used.
    const auto add_activity = [&](const char* reference, qint64 cellnumber, qint64 booking_key) {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, lockersystem, "
                                    "cellnumber, eventname, eventdate) VALUES (?, ?, 1, ?, 'dropoff', ?)"),
            { QString::fromLatin1(reference), booking_key, cellnumber, now() });
    };
    // Has the right cell and booking and differs only by being older than the request. It also has
    // to exist before MAX is read, because MAX over an empty table gives NULL and std::get would
    // find no qint64.
    add_activity("earlier visit", 3, 5);
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES "
                                "('earlier visit', '[{\"extra_field\": \"mileage\", \"value\": \"1Km\"}]')"));
    // The highest tablekey at the time of the request. Only rows with a greater key can belong to
    // this opening, which rules out the earlier visit.
    const qint64 before_request
        = std::get<qint64>(db().query(QStringLiteral("SELECT MAX(tablekey) AS k FROM tarnelbkg_booking_activity"))
                               .at(0)
                               .at(QStringLiteral("k")));
    const JsonValue answers(
        JsonValue::Array { JsonValue::Object { { QStringLiteral("extra_field"), JsonValue(QStringLiteral("mileage")) },
            { QStringLiteral("value"), JsonValue(QStringLiteral("2Km")) } } });
    const auto record = [&] {
        return ActivityLogger().record_opening(
            CODE, QStringLiteral("checkout"), QStringLiteral("A200"), cell(), booking, answers, before_request);
    };
    // Answers an empty DbValue when the activity has no extras row, so that a missing row shows up
    // as a failed comparison.
    const auto metadata_of = [&](const char* activity) {
        const auto rows
            = db().query(QStringLiteral("SELECT metadata FROM tarnelbkg_booking_activity_extra WHERE activity = ?"),
                { QString::fromLatin1(activity) });
        return rows.empty() ? DbValue() : rows.at(0).at(QStringLiteral("metadata"));
    };

    // The service wrote nothing: the opening stays recorded as an attempt, the answers go nowhere in the table.
    add_activity("other booking", 3, 6);
    add_activity("other cell", 4, 5);
    ActivityLogger::RecordedOpening recorded = record();
    EXPECT_EQ(recorded.booking_activity, std::nullopt);
    // Two entries for one cause: the activity wasn't found, and so the answers have no row to hang
    // on. Each entry names the step first and then the reason.
    EXPECT_EQ(recorded.failures,
        (QStringList { QStringLiteral("the booking activity: No booking activity found."),
            QStringLiteral("the answers: no booking activity of this opening to hold them") }));
    EXPECT_EQ(count("tarnelbkg_code_activity"), 1);
    // This is the row of the earlier visit, inserted by the test. A second one would mean that the
    // answers had been attached to someone else's activity.
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, std::nullopt);

    // Now there is a matching row, followed by a newer one for cell 8. Taking simply the highest
    // tablekey would choose the second.
    add_activity("this opening", 3, 5);
    add_activity("newest of the table", 8, 5);
    recorded = record();
    EXPECT_EQ(recorded.failures, QStringList());
    ASSERT_TRUE(recorded.booking_activity);
    EXPECT_EQ(recorded.booking_activity->reference, QStringLiteral("this opening"));
    EXPECT_EQ(metadata_of("this opening"), DbValue(QStringLiteral(R"([{"extra_field": "mileage", "value": "2Km"}])")));
    // Unchanged at 1Km: the new answers are added under their own activity and don't overwrite
    // those of the earlier visit.
    EXPECT_EQ(metadata_of("earlier visit"), DbValue(QStringLiteral(R"([{"extra_field": "mileage", "value": "1Km"}])")));
    // It says 'dropoff', the event name in the service's row, although the call passed "checkout".
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, QStringLiteral("dropoff"));
}

// A step of an opening's record that fails is noted with its reason and the next ones are still made; log_success
// stops at it with its error.
TEST_F(ActivityLoggerTest, OpeningRecordGoesOnPastAFailingStep)
{
    const Booking booking = insert_booking_in_cell();
    // Makes the database refuse each insert into the code activities while the other tables keep
    // working. SQLSTATE 45000 is the general class for errors raised by SQL code.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_attempt BEFORE INSERT ON tarnelbkg_code_activity FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    const JsonValue answers(JsonValue::Array {});
    const ActivityLogger::RecordedOpening recorded = ActivityLogger().record_opening(
        CODE, QStringLiteral("dropoff"), QStringLiteral("A200"), cell(), booking, answers, std::nullopt);
    ASSERT_EQ(recorded.failures.size(), 1);
    // Only the beginning and the end are compared, because the database layer may put its own
    // words between the step's name and the trigger's message.
    EXPECT_TRUE(recorded.failures[0].startsWith(QStringLiteral("the code activity: ")));
    EXPECT_TRUE(recorded.failures[0].endsWith(QStringLiteral("refused"))) << recorded.failures[0].toStdString();
    ASSERT_TRUE(recorded.booking_activity);
    EXPECT_EQ(recorded.booking_activity, last_booking_activity());
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, QStringLiteral("dropoff"));

    EXPECT_NE(kelta::test::thrown_by([&] {
        ActivityLogger().log_success(CODE, QStringLiteral("dropoff"), QStringLiteral("A200"), cell(), booking, answers);
    }),
        std::nullopt);
    // Both counts are still those left by record_opening. Had log_success gone on after the
    // refused insert, each would be 2.
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 1);
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
}

// The attempt is stored before the service's row is looked for, so the error comes too late to
// lose it. An offline opening with no earlier attempt gives 90.
TEST_F(ActivityLoggerTest, ServicePilotWithoutBookingActivityFailsAfterStoringTheAttempt)
{
    set_env("STOVANE_LOCKER_PILOT", QByteArray("1"));
    expect_error<kelta::BookingActivityNotFound>(
        [] { ActivityLogger().log_success(CODE, QStringLiteral("checkout"), QStringLiteral("A202"), cell()); },
        QStringLiteral("No booking activity found."));
    EXPECT_EQ(count("tarnelbkg_code_activity"), 1);
    EXPECT_EQ(last_code_activity().safety_level, 90);
}

// A value other than "0" and "1" switches off both the writing of the activity and the update of
// the booking, but an extras row is still stored. The 'svc' row is there to show that it isn't
// used to update booking 5.
TEST_F(ActivityLoggerTest, OtherPilotValuesWriteNoActivityAndUpdateNoBooking)
{
    set_env("STOVANE_LOCKER_PILOT", QByteArray("2"));
    const Booking booking = insert_booking_in_cell();
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, lockersystem, "
                                "cellnumber, eventname, eventdate) VALUES ('svc', 5, 1, 3, 'checkout', ?)"),
        { now() });
    EXPECT_TRUE(ActivityLogger().log_success(
        CODE, QStringLiteral("dropoff"), QStringLiteral("A200"), cell(), booking, JsonValue(JsonValue::Array())));
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 1);
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, std::nullopt);
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
}

// These two openings have no booking of their own. The user comes from the badge (12) or the
// personal code (13), and the object, 41, from the booking that occupies the cell, whose own user
// 7 must not appear.
TEST_F(ActivityLoggerTest, BadgeAndPersonalCodeOpeningsTakeTheUserAndTheCellsObject)
{
    insert_booking_in_cell();
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_badge (rfid, lockersystem, `user`) VALUES ('04A1B2C3', 1, 12)"));
    db().execute(
        QStringLiteral("INSERT INTO tarnelbkg_personal_code (code, lockersystem, `user`) VALUES ('P4711', 1, 13)"));
    // Changes nothing but the number. That the object is then null shows the lookup goes by cell
    // number and ignores the cell's other fields; the activity is written all the same with number
    // 99.
    Lockercell unknown = cell();
    unknown.cellnumber = 99;
    struct Case
    {
        const char* name;
        std::function<bool()> call;
        qint64 user;
        std::optional<qint64> object;
        qint64 cellnumber;
        // The code to be stored, which is the first argument. The badge number or personal code
        // serves only to find the user.
        QString code;
    };
    const std::vector<Case> cases {
        { "badge",
            [] {
                return ActivityLogger::_log_booking_activity_rfid(
                    QStringLiteral("RFID_ADMIN"), QStringLiteral("checkout"), QStringLiteral("04A1B2C3"), cell());
            },
            12, 41, 3, QStringLiteral("RFID_ADMIN") },
        { "personal code",
            [] {
                return ActivityLogger::_log_booking_activity_personal_code(
                    QStringLiteral("AGENT"), QStringLiteral("dropoff"), QStringLiteral("P4711"), cell());
            },
            13, 41, 3, QStringLiteral("AGENT") },
        { "badge at a cell number that no cell has",
            [&] {
                return ActivityLogger::_log_booking_activity_rfid(
                    QStringLiteral("RFID_ADMIN"), QStringLiteral("checkout"), QStringLiteral("04A1B2C3"), unknown);
            },
            12, std::nullopt, 99, QStringLiteral("RFID_ADMIN") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Gives each row its own time, so that the eventdate check can't be met by the row of the
        // case before.
        advance(1);
        EXPECT_TRUE(c.call());
        const BookingActivity activity = last_booking_activity();
        EXPECT_EQ(activity.user, c.user);
        EXPECT_EQ(activity.object, c.object);
        EXPECT_EQ(activity.cellnumber, c.cellnumber);
        EXPECT_EQ(activity.code, c.code);
        EXPECT_EQ(activity.booking, std::nullopt);
        EXPECT_EQ(activity.eventdate, now());
    }
    EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
}

// The user is looked up before the insert, so an unknown badge or code leaves no half-filled
// activity.
TEST_F(ActivityLoggerTest, BadgeOrPersonalCodeNotFoundWritesNothing)
{
    expect_error<kelta::BadgeNotFound>(
        [] {
            ActivityLogger::_log_booking_activity_rfid(
                QStringLiteral("RFID_ADMIN"), QStringLiteral("checkout"), QStringLiteral("DEADBEEF"), cell());
        },
        QStringLiteral("No Badge with RFID '****EF (8)' was found"));
    EXPECT_THROW(ActivityLogger::_log_booking_activity_personal_code(
                     QStringLiteral("AGENT"), QStringLiteral("checkout"), QStringLiteral("NOPE00"), cell()),
        kelta::PersonalCodeNotFound);
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
}

// The static call writes the booking activity and updates the booking as an opening does, but
// leaves out the attempt, so the count of code activities stays 0.
TEST_F(ActivityLoggerTest, ClassOperationWithABookingUpdatesIt)
{
    const Booking booking = insert_booking_in_cell();
    EXPECT_TRUE(ActivityLogger::_log_booking_activity(CODE, QStringLiteral("checkout"), cell(), booking));
    EXPECT_EQ(last_booking_activity().user, 7);
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)).lastaction, QStringLiteral("checkout"));
    EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
}

} // namespace
