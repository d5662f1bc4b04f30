/*
 * Checks how records are built from database rows: from_row takes a map from column name to value,
 * demands the right set of columns and types, and throws a TypeError naming the record and the
 * column otherwise. Small helpers build a complete row and altered copies of it, so a failure can
 * be traced to the one column a case changes. Later tests put a fixed time into the shared clock
 * to check a booking's period, and check how a code activity's safety level turns into remaining
 * attempts.
 */
#include "src/entities/entities.h"

#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>

using kelta::DateTime;
using kelta::DbValue;
using kelta::Row;
using kelta::test::expect_error;
using kelta::test::thrown;
using kelta::test::Thrown;
using kelta::test::thrown_by;

namespace
{

// Gives integers the signed 64-bit type in the variant; unsigned values are written out as quint64
// where a case needs them.
DbValue i(qint64 v)
{
    return v;
}

DbValue t(const char* v)
{
    return QString::fromUtf8(v);
}

DbValue dt(int y, int mo, int d, int h = 0, int mi = 0, int s = 0, int us = 0)
{
    return DateTime::from_parts(y, mo, d, h, mi, s, us);
}

// A column that is present but NULL, which is not the same as a column missing from the row.
const DbValue null = std::monostate();

// A complete row that from_row accepts, with a period from 1 March 2024 08:00 to 2 March
// 08:00:00.25. The fraction in the end date shows whether microseconds survive.
Row booking_row()
{
    return Row { { "tablekey", i(11) }, { "lockersystem", i(1) }, { "lockercell", i(21) }, { "cellnumber", i(4) },
        { "name", t("Clio") }, { "state", t("BOOKED") }, { "startdate", dt(2024, 3, 1, 8) },
        { "enddate", dt(2024, 3, 2, 8, 0, 0, 250000) }, { "user", i(7) }, { "object", i(70) }, { "code", t("AB12CD") },
        { "creation", dt(2024, 2, 28, 9, 30) }, { "lastaction", null }, { "lastactiondate", null },
        { "tag", t("AA-123-BB") }, { "expirationnotified", i(0) } };
}

// The row is taken by value, so the caller's stays complete. Erasing a column that is not there
// does nothing, so a misspelt name would leave the row unchanged without notice.
Row without(Row row, const char* column)
{
    row.erase(QString::fromLatin1(column));
    return row;
}

// Replaces the value of an existing column or adds a new one; the tests use it for NULL and
// mistyped values as well as for unexpected columns.
Row with(Row row, const char* column, DbValue value)
{
    row.insert_or_assign(QString::fromLatin1(column), std::move(value));
    return row;
}

// The TypeError that building a record throws.
Thrown type_error(const QString& message)
{
    return thrown<kelta::TypeError>(message);
}

// One record kind: how to build it from a row, a complete row, and the columns it may go without.
struct Kind
{
    // Must be the name used in the error messages, because the column test builds its expected
    // prefix from it, such as "Badge: ".
    const char* name;
    // The built record is thrown away, as only the error counts here. That lets kinds with
    // different record types share one function type.
    std::function<void(const Row&)> from_row;
    Row full;
    // Being nullable is not enough to be listed here: a Lockercell's bookingid may be NULL, yet
    // its column must be present.
    QStringList defaulted;
};

// The order matters, since other tests pick kinds by position: 3 is Lockersystem, 4 Badge, 5
// PersonalCode and 8 CodeActivity. Add a new kind at the end, or adjust those indexes.
std::vector<Kind> kinds()
{
    return {
        { "Booking", [](const Row& r) { kelta::Booking::from_row(r); }, booking_row(), {} },
        { "Lockercell", [](const Row& r) { kelta::Lockercell::from_row(r); },
            Row { { "tablekey", i(21) }, { "lockersystem", i(1) }, { "cellnumber", i(4) }, { "state", t("AVAILABLE") },
                { "bookingid", null }, { "inside", null }, { "insideconfirmation", null },
                { "insideconfirmationchecked", null } },
            {} },
        { "LockercellExtra", [](const Row& r) { kelta::LockercellExtra::from_row(r); },
            Row { { "tablekey", i(21) }, { "lockersystem", i(1) }, { "cellnumber", i(4) }, { "state", t("BOOKED") },
                { "bookingid", i(11) }, { "lastaction", t("dropoff") }, { "object", i(70) },
                { "objectname", t("AA-123-BB") } },
            {} },
        { "Lockersystem", [](const Row& r) { kelta::Lockersystem::from_row(r); },
            Row { { "tablekey", i(1) }, { "reference", t("LS-1") }, { "systemname", t("Gare") },
                { "locker_port", i(8080) }, { "locker_ip", t("127.0.0.1") }, { "screen_width", i(1280) },
                { "screen_height", i(800) }, { "cypher_key", quint64(123456789) } },
            {} },
        { "Badge", [](const Row& r) { kelta::Badge::from_row(r); },
            Row { { "tablekey", i(3) }, { "rfid", t("04A1B2C3") }, { "lockersystem", i(1) }, { "user", i(7) },
                { "expiration", null } },
            { "expiration" } },
        { "PersonalCode", [](const Row& r) { kelta::PersonalCode::from_row(r); },
            Row { { "tablekey", i(5) }, { "code", t("123456") }, { "lockersystem", i(1) }, { "user", i(7) },
                { "expiration", dt(2030, 1, 1) } },
            {} },
        { "BookingActivity", [](const Row& r) { kelta::BookingActivity::from_row(r); },
            Row { { "tablekey", i(9) }, { "reference", t("65e1a2b3c4d5e") }, { "booking", i(11) },
                { "code", t("AB12CD") }, { "user", i(7) }, { "object", i(70) }, { "lockersystem", i(1) },
                { "cellnumber", i(4) }, { "eventname", t("dropoff") }, { "eventdate", dt(2024, 3, 1, 9) },
                { "notification_handled", i(0) } },
            {} },
        { "BookingActivityExtra", [](const Row& r) { kelta::BookingActivityExtra::from_row(r); },
            Row { { "tablekey", i(2) }, { "activity", t("65e1a2b3c4d5e") },
                { "metadata", t(R"([{"extra_field": "fuel"}])") } },
            { "metadata" } },
        { "CodeActivity", [](const Row& r) { kelta::CodeActivity::from_row(r); },
            Row { { "tablekey", i(8) }, { "reference", t("65e1a2b3c4d5f") }, { "code", t("AB12CD") },
                { "status_code", t("A200") }, { "event_date", dt(2024, 3, 1, 9) }, { "safety_level", i(100) },
                { "lockersystem", i(1) }, { "cellnumber", null }, { "booking", null } },
            {} },
    };
}

} // namespace

TEST(Records, ColumnSetIsCheckedExactly)
{
    for (const Kind& kind : kinds()) {
        SCOPED_TRACE(kind.name);
        const QString prefix = QString::fromLatin1(kind.name) + QStringLiteral(": ");
        // The complete row has to build without an error first; otherwise the failures below could
        // not be put down to the column that was changed.
        EXPECT_EQ(thrown_by([&] { kind.from_row(kind.full); }), std::nullopt);
        EXPECT_EQ(thrown_by([&] { kind.from_row(with(kind.full, "colour", t("red"))); }),
            type_error(prefix + "unexpected column 'colour'"));
        // Takes away one column at a time, so each column of each kind is shown to be either
        // required or defaulted.
        for (const auto& [column, value] : kind.full) {
            SCOPED_TRACE(column.toStdString());
            // The temporary byte array from toLatin1() lives until the end of this statement, long
            // enough for without() to use the pointer.
            const Row missing = without(kind.full, column.toLatin1().constData());
            // No error is expected for a defaulted column: a BookingActivityExtra without metadata
            // builds, while one without activity throws "missing column 'activity'".
            const std::optional<Thrown> expected = kind.defaulted.contains(column)
                ? std::nullopt
                : std::optional(type_error(prefix + "missing column '" + column + "'"));
            EXPECT_EQ(thrown_by([&] { kind.from_row(missing); }), expected);
        }
        // An unexpected column is named before the missing ones.
        const Row both = with(without(kind.full, "tablekey"), "extra", i(1));
        EXPECT_EQ(thrown_by([&] { kind.from_row(both); }), type_error(prefix + "unexpected column 'extra'"));
    }
}

TEST(Records, BookingRowAloneHasNoCellnumber)
{
    expect_error<kelta::TypeError>([] { kelta::Booking::from_row(without(booking_row(), "cellnumber")); },
        QStringLiteral("Booking: missing column 'cellnumber'"));
    // Several missing columns are reported together in one message, with "columns" in the plural.
    expect_error<kelta::TypeError>(
        [] { kelta::Booking::from_row(without(without(booking_row(), "cellnumber"), "tag")); },
        QStringLiteral("Booking: missing columns 'cellnumber', 'tag'"));
}

// A NULL code is allowed and stays distinct from an empty one, whereas a NULL startdate is an
// error in the next test.
TEST(Records, BookingWithoutCodeKeepsItAbsent)
{
    EXPECT_EQ(kelta::Booking::from_row(with(booking_row(), "code", null)).code, std::nullopt);
}

TEST(Records, NullOrMistypedRequiredColumnIsNamed)
{
    struct Case
    {
        const char* name;
        Row row;
        const char* expected;
    };
    // Types are not converted: the text "4" is no integer and the integer 1234 is no text. The
    // last case is 2 to the power 63, one more than the largest qint64, which must be refused
    // rather than wrap to a negative key. The one is cast first because shifting a plain int that
    // far is undefined.
    const Case cases[] = {
        { "NULL date", with(booking_row(), "startdate", null), "Booking: column 'startdate' is NULL" },
        { "text for a date", with(booking_row(), "enddate", t("2024-03-02")),
            "Booking: column 'enddate' is not a date-time" },
        { "text for an integer", with(booking_row(), "cellnumber", t("4")),
            "Booking: column 'cellnumber' is not an integer" },
        { "integer for a text", with(booking_row(), "code", i(1234)), "Booking: column 'code' is not a text" },
        { "NULL state", with(booking_row(), "state", null), "Booking: column 'state' is NULL" },
        { "text for a flag", with(booking_row(), "expirationnotified", t("no")),
            "Booking: column 'expirationnotified' is not a flag" },
        { "unsigned beyond 64-bit signed", with(booking_row(), "tablekey", quint64(1) << 63),
            "Booking: column 'tablekey' is not an integer" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        expect_error<kelta::TypeError>([&] { kelta::Booking::from_row(c.row); }, QString::fromUtf8(c.expected));
    }
}

TEST(Records, BookingFieldsFromRow)
{
    const kelta::Booking b = kelta::Booking::from_row(booking_row());
    // The integer columns all hold different numbers, so two swapped fields would show in the
    // comparison of the whole record.
    const kelta::Booking expected {
        .tablekey = 11,
        .lockersystem = 1,
        .lockercell = 21,
        .cellnumber = 4,
        .name = QStringLiteral("Clio"),
        .state = QStringLiteral("BOOKED"),
        .startdate = DateTime::from_parts(2024, 3, 1, 8),
        .enddate = DateTime::from_parts(2024, 3, 2, 8, 0, 0, 250000),
        .user = 7,
        .object = 70,
        .code = QStringLiteral("AB12CD"),
        .creation = DateTime::from_parts(2024, 2, 28, 9, 30),
        .lastaction = std::nullopt,
        .lastactiondate = std::nullopt,
        .tag = QStringLiteral("AA-123-BB"),
        .expirationnotified = false,
    };
    EXPECT_EQ(b, expected);
    // The flag column arrives as an integer: 0 gave false above, 1 gives true.
    EXPECT_EQ(kelta::Booking::from_row(with(booking_row(), "expirationnotified", i(1))).expirationnotified, true);
}

TEST(Records, OptionalColumns)
{
    // Nullable columns that are present with NULL become empty optionals, while the required ones
    // beside them keep their values.
    const auto extra = kelta::LockercellExtra::from_row(
        Row { { "tablekey", i(21) }, { "lockersystem", i(1) }, { "cellnumber", i(4) }, { "state", t("AVAILABLE") },
            { "bookingid", null }, { "lastaction", null }, { "object", null }, { "objectname", null } });
    EXPECT_EQ(extra.tablekey, 21);
    EXPECT_EQ(extra.cellnumber, 4);
    EXPECT_EQ(extra.state, QStringLiteral("AVAILABLE"));
    EXPECT_EQ(extra.bookingid, std::nullopt);
    EXPECT_EQ(extra.lastaction, std::nullopt);
    EXPECT_EQ(extra.object, std::nullopt);
    EXPECT_EQ(extra.objectname, std::nullopt);

    // Picked by position, so it relies on the order in kinds().
    const Kind lockersystem = kinds()[3];
    EXPECT_EQ(kelta::Lockersystem::from_row(with(lockersystem.full, "cypher_key", null)).cypher_key, std::nullopt);
    // The key goes in as an unsigned value and must come out with the same number.
    EXPECT_EQ(kelta::Lockersystem::from_row(lockersystem.full).cypher_key, 123456789);

    const Kind badge = kinds()[4];
    // A missing expiration reads as none, just as a NULL one does in the complete row.
    EXPECT_EQ(kelta::Badge::from_row(without(badge.full, "expiration")).expiration, std::nullopt);
    // Integer UIDs read as their digits.
    EXPECT_EQ(kelta::Badge::from_row(with(badge.full, "rfid", quint64(987654321))).rfid, QStringLiteral("987654321"));
    // The same column name has no default in this record, so leaving it out is an error here.
    expect_error<kelta::TypeError>([&] { kelta::PersonalCode::from_row(without(kinds()[5].full, "expiration")); },
        QStringLiteral("PersonalCode: missing column 'expiration'"));

    const auto activity_extra
        = kelta::BookingActivityExtra::from_row(Row { { "tablekey", i(2) }, { "activity", t("65e1a2b3c4d5e") } });
    EXPECT_EQ(activity_extra.metadata, std::nullopt);
}

TEST(Records, ConstructionByField)
{
    // Only the fields with a stated default may be left out.
    const kelta::Badge badge { .tablekey = 1, .rfid = QStringLiteral("rfid-001"), .lockersystem = 1, .user = 7 };
    EXPECT_EQ(badge.expiration, std::nullopt);
    const kelta::BookingActivityExtra extra { .tablekey = std::nullopt, .activity = QStringLiteral("ref") };
    EXPECT_EQ(extra.metadata, std::nullopt);
}

// The clock source is shared by the whole process. TearDown runs even after a failed assertion, so
// a time fixed by one test does not reach the next.
class BookingClock : public ::testing::Test
{
protected:
    void TearDown() override { kelta::clock::reset_source(); }

    static void now_is(const DateTime& now)
    {
        // The time is captured by copy because the source is called after now_is has returned,
        // when a reference could dangle.
        kelta::clock::set_source([now] { return now; });
    }
};

TEST_F(BookingClock, HasStartedAndIsExpiredAtTheBoundaries)
{
    const auto booking = kelta::Booking::from_row(booking_row());
    struct Case
    {
        const char* name;
        DateTime now;
        bool started;
        bool expired;
    };
    // Both limits are exclusive: a booking has not started at its exact start and is not expired
    // at its exact end. With the end at 08:00:00.250000, it is still valid at that instant and
    // expired at .250001. The last two cases lie years away on either side of the 2024 period.
    const Case cases[] = {
        { "a microsecond before the start", booking.startdate.add_micros(-1), false, false },
        { "at the start", booking.startdate, false, false },
        { "a microsecond after the start", booking.startdate.add_micros(1), true, false },
        { "at the end", booking.enddate, true, false },
        { "a microsecond after the end", booking.enddate.add_micros(1), true, true },
        { "period wholly past", DateTime::from_parts(2030, 1, 1), true, true },
        { "period wholly ahead", DateTime::from_parts(2020, 1, 1), false, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        now_is(c.now);
        EXPECT_EQ(booking.has_started(), c.started);
        EXPECT_EQ(booking.is_expired(), c.expired);
    }
}

// The same record changes its answer when only the clock moves, so the result must not be worked
// out once in from_row and kept.
TEST_F(BookingClock, ClockIsReadAtEachCall)
{
    const auto booking = kelta::Booking::from_row(booking_row());
    now_is(booking.enddate);
    EXPECT_FALSE(booking.is_expired());
    now_is(booking.enddate.add_micros(1));
    EXPECT_TRUE(booking.is_expired());
}

// The level is matched exactly and not as a threshold: 100, 80 and 40 give 3, 2 and 1 attempts,
// and the other levels tried give 0. So 90 leaves none, although it lies between 80 and 100, and
// values outside the range, such as 101 and -40, give 0 rather than an error.
TEST(CodeActivity, RemainingAttempts)
{
    // Not const, as set_safety_level changes this one record from case to case. Index 8 is the
    // CodeActivity kind.
    auto activity = kelta::CodeActivity::from_row(kinds()[8].full);
    struct Case
    {
        qint64 level;
        int attempts;
    };
    const Case cases[] = { { 100, 3 }, { 80, 2 }, { 40, 1 }, { 0, 0 }, { 90, 0 }, { 60, 0 }, { 50, 0 }, { 20, 0 },
        { 101, 0 }, { -40, 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        activity.set_safety_level(c.level);
        EXPECT_EQ(activity.safety_level, c.level);
        EXPECT_EQ(activity.remaining_attempts(), c.attempts);
    }
    // A new level replaces the old one, so going from 100 to 80 gives the same 2 attempts as
    // setting 80 directly.
    activity.set_safety_level(100);
    activity.set_safety_level(80);
    EXPECT_EQ(activity.remaining_attempts(), 2);
}
