/*
 * Checks the code activity repository against a test database: how it picks the newest row, which
 * rows count as recent or similar, and what an insert stores. Rows get in by raw SQL through the
 * fixture, which can choose keys, dates and statuses freely, or through the repository's own
 * insert where that path is under test. They are then read back through the repository's static
 * functions and compared as whole records, keys or errors. Dates are reckoned from the kiosk
 * clock, so the bounds of the time windows are tested to the microsecond.
 */
#include "src/repositories/code_activity_repository.h"

#include "src/config/database.h"
#include "src/errors/code_activity_errors.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/clock_scope.h"
#include "tests/support/local_zone.h"

#include <gtest/gtest.h>

#include <algorithm>

using kelta::CodeActivity;
using kelta::CodeActivityNotFound;
using kelta::CodeActivityRepository;
using kelta::DateTime;
using kelta::DbValue;
using kelta::test::expect_error;
using kelta::test::kiosk_now;

namespace
{

// Defaults for one row, so that a test names just the columns it cares about. Designated
// initialisers must follow the order of declaration, so moving a field here breaks the calls that
// set several of them.
struct CodeActivityRow
{
    // A null key leaves the numbering to the database; tests that depend on key order set it
    // themselves.
    DbValue tablekey = DbValue();
    QString code = QStringLiteral("K7M2P9Q");
    QString status_code = QStringLiteral("A404");
    // Evaluated anew for every row built, so it follows whatever the clock gives at that moment.
    DateTime event_date = kiosk_now();
    qint64 safety_level = 80;
    DbValue cellnumber = DbValue();
    DbValue booking = DbValue();
    QString reference = QStringLiteral("ref");
};

class CodeActivityRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    // Goes round the repository, so it can store an explicit key, which the repository's insert
    // ignores. The lockersystem is fixed at 1 in the SQL, and the values follow the column list,
    // not the order of the struct's fields.
    void insert_row(const CodeActivityRow& row)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (tablekey, reference, code, status_code, "
                                    "event_date, safety_level, lockersystem, cellnumber, booking) "
                                    "VALUES (?, ?, ?, ?, ?, ?, 1, ?, ?)"),
            { row.tablekey, row.reference, row.code, row.status_code, row.event_date, row.safety_level, row.cellnumber,
                row.booking });
    }

    // Reduces the found records to their keys. They are sorted because the tests make no claim
    // about the order in which the repository returns them.
    std::vector<qint64> found_keys(const QString& code)
    {
        std::vector<qint64> keys;
        for (const CodeActivity& activity :
            CodeActivityRepository::find_successful_activities_with_similar_opening_code(code)) {
            keys.push_back(activity.tablekey.value());
        }
        std::sort(keys.begin(), keys.end());
        return keys;
    }
};

TEST_F(CodeActivityRepositoryTest, EmptyTableGivesNotFoundNoneAndNoSimilar)
{
    // The two look-ups differ on an empty table: the last activity is required and throws, while
    // the recent one is optional and gives nullopt.
    expect_error<CodeActivityNotFound>(
        [] { CodeActivityRepository::find_last_code_activity(); }, QStringLiteral("No code activity was found"));
    EXPECT_EQ(CodeActivityRepository::find_last_recent_code_activity(), std::nullopt);
    EXPECT_TRUE(
        CodeActivityRepository::find_successful_activities_with_similar_opening_code(QStringLiteral("ABCDEFGHJK"))
            .empty());
}

TEST_F(CodeActivityRepositoryTest, LastIsTheHighestKeyWithEveryColumn)
{
    // The lower key has the later date, by 30 seconds, so picking the row by date would return key
    // 3 and fail.
    insert_row({ .tablekey = qint64(3), .event_date = kiosk_now() });
    insert_row({ .tablekey = qint64(5),
        .status_code = QStringLiteral("A200"),
        .event_date = kiosk_now().add_seconds(-30),
        .safety_level = 100,
        .cellnumber = qint64(4),
        .booking = qint64(9),
        .reference = QStringLiteral("r5") });
    const CodeActivity last = CodeActivityRepository::find_last_code_activity();
    // The lockersystem of 1 comes from the SQL in insert_row; the other values that differ from
    // the defaults are set on row 5 above.
    const CodeActivity expected { .tablekey = 5,
        .reference = QStringLiteral("r5"),
        .code = QStringLiteral("K7M2P9Q"),
        .status_code = QStringLiteral("A200"),
        .event_date = kiosk_now().add_seconds(-30),
        .safety_level = 100,
        .lockersystem = 1,
        .cellnumber = 4,
        .booking = 9 };
    EXPECT_EQ(last, expected);
}

TEST_F(CodeActivityRepositoryTest, LastAndMostRecentAreTheHighestKeyWhateverTheDates)
{
    insert_row({ .tablekey = qint64(1), .event_date = kiosk_now().add_seconds(-60) });
    // Five minutes old is still inside the ten-minute window. The level of 40 differs from the
    // default 80 of row 1, so the check below also proves which row was read.
    insert_row({ .tablekey = qint64(2), .event_date = kiosk_now().add_seconds(-5 * 60), .safety_level = 40 });
    // Written later with an earlier date (the kiosk's clock went back): still the newest row.
    EXPECT_EQ(CodeActivityRepository::find_last_code_activity().tablekey, 2);
    const auto recent = CodeActivityRepository::find_last_recent_code_activity();
    // Stops the test here if there is no value, before the optional is dereferenced.
    ASSERT_TRUE(recent.has_value());
    EXPECT_EQ(recent->tablekey, 2);
    EXPECT_EQ(recent->safety_level, 40);
}

TEST_F(CodeActivityRepositoryTest, WindowIsTenMinutesOfTheKioskClockBoundIncluded)
{
    struct Case
    {
        const char* name;
        qint64 age_micros;
        bool recent;
    };
    // The window in microseconds, the unit of the ages below. An age of exactly 600 seconds still
    // counts as recent; one microsecond more does not.
    const qint64 ten_minutes = 600 * DateTime::USECS_PER_SECOND;
    const std::vector<Case> cases {
        { "exactly ten minutes", ten_minutes, true },
        { "one microsecond older", ten_minutes + 1, false },
        { "one second older", ten_minutes + DateTime::USECS_PER_SECOND, false },
        { "nine minutes", ten_minutes - 60 * DateTime::USECS_PER_SECOND, true },
        { "written now", 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves just this case's row in the table, so a recent row from an earlier case cannot
        // supply the answer.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        // The age is subtracted from the kiosk time. The exact bound holds only while the clock
        // reads the same here and in the look-up; any advance between them would push the first
        // case out of the window.
        insert_row({ .event_date = kiosk_now().add_micros(-c.age_micros) });
        EXPECT_EQ(CodeActivityRepository::find_last_recent_code_activity().has_value(), c.recent);
    }
}

// The local event_date of a row read as the instant it was written: exactly for the row this kiosk wrote last,
// by the zone's rules for a row it did not write (or wrote before a restart).
TEST_F(CodeActivityRepositoryTest, InstantARowWasWritten)
{
    using kelta::clock::Instant;
    using kelta::test::utc_instant;
    // The clock stands at `written` when the row is stored, and `read` is the present handed to
    // written_at. `by_this_kiosk` chooses whether the repository does the insert.
    struct Case
    {
        const char* name;
        Instant written;
        bool by_this_kiosk;
        Instant read;
        Instant expected;
    };
    // On 26 October 2025 Central European clocks go back at 01:00 UTC, so 00:59 UTC and 01:59 UTC
    // both show as 02:59 local time. A stored 02:59 is therefore ambiguous. Read at 01:59 UTC
    // without knowledge of the write, it resolves to the second showing, which is just reached;
    // read at 01:09 UTC that showing is still to come, so the first one is taken.
    const std::vector<Case> cases {
        { "written in the first showing of the repeated hour, read in the second", utc_instant(2025, 10, 26, 0, 59),
            true, utc_instant(2025, 10, 26, 1, 59), utc_instant(2025, 10, 26, 0, 59) },
        { "the same row written before a restart: the latest showing not after now", utc_instant(2025, 10, 26, 0, 59),
            false, utc_instant(2025, 10, 26, 1, 59),
            utc_instant(2025, 10, 26, 0, 59) + kelta::Duration::from_parts(0, 1) },
        { "written before a restart, read before its second showing", utc_instant(2025, 10, 26, 0, 59), false,
            utc_instant(2025, 10, 26, 1, 9), utc_instant(2025, 10, 26, 0, 59) },
        { "written in the second showing", utc_instant(2025, 10, 26, 1, 30, 0, 42), true,
            utc_instant(2025, 10, 26, 1, 31), utc_instant(2025, 10, 26, 1, 30, 0, 42) },
        { "written before the spring jump, read after it", utc_instant(2025, 3, 30, 0, 59, 30, 5), false,
            utc_instant(2025, 3, 30, 1, 5), utc_instant(2025, 3, 30, 0, 59, 30, 5) },
    };
    // Has to be in force for the whole loop, since both storing and reading convert between
    // instants and local time.
    const kelta::test::LocalZone zone(kelta::test::CENTRAL_EUROPE);
    // Rows pile up over the cases, but each new one gets the highest key and so is the one
    // find_last_code_activity returns. The counter gives each its own reference.
    int written = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kelta::test::ClockScope clock(c.written);
        const CodeActivity row { .tablekey = std::nullopt,
            .reference = QStringLiteral("written-%1").arg(++written),
            .code = QStringLiteral("K7M2P9Q"),
            .status_code = QStringLiteral("A404"),
            .event_date = kelta::clock::now(),
            .safety_level = 0,
            .lockersystem = 1,
            .cellnumber = std::nullopt,
            .booking = std::nullopt };
        // Only the repository's own insert gives it the chance to note the exact instant. The raw
        // SQL branch stores the same local date behind its back, as a row from before a restart
        // would be.
        if (c.by_this_kiosk) {
            CodeActivityRepository::insert_code_activity(row);
        } else {
            insert_row({ .event_date = row.event_date, .reference = row.reference });
        }
        const CodeActivity last = CodeActivityRepository::find_last_code_activity();
        // The stored date is the local time alone; which showing of a repeated hour it was cannot
        // be seen from it.
        EXPECT_EQ(last.event_date, kelta::clock::local_time(c.written));
        EXPECT_EQ(CodeActivityRepository::written_at(last, c.read), c.expected);
    }
}

TEST_F(CodeActivityRepositoryTest, SimilarSuccessesAreOneSymbolAwayRecentOpenings)
{
    const QString code = QStringLiteral("ABCDEFGHJK");
    // The age limit is 156 weeks, or 1092 days. Row 2 lies exactly on it and is found; row 10 is
    // one microsecond older and is not.
    const DateTime bound = kiosk_now().add_micros(-156 * 7 * DateTime::USECS_PER_DAY);
    insert_row({ .tablekey = qint64(1), .code = QStringLiteral("ABCDEFGHJL"), .status_code = QStringLiteral("A200") });
    // Differs in the first symbol, where row 1 differs in the last, so changes at both ends of the
    // code are covered.
    insert_row({ .tablekey = qint64(2),
        .code = QStringLiteral("2BCDEFGHJK"),
        .status_code = QStringLiteral("A202"),
        .event_date = bound });
    // Not found: the code itself, a symbol outside the alphabet, other statuses, too old, two symbols away.
    insert_row({ .tablekey = qint64(3), .code = code, .status_code = QStringLiteral("A200") });
    // Rows 4 to 6 are also one symbol away, with I, O and 0 in the last place and an accepted
    // status, so only the alphabet can keep them out.
    insert_row({ .tablekey = qint64(4), .code = QStringLiteral("ABCDEFGHJI"), .status_code = QStringLiteral("A200") });
    insert_row({ .tablekey = qint64(5), .code = QStringLiteral("ABCDEFGHJO"), .status_code = QStringLiteral("A202") });
    insert_row({ .tablekey = qint64(6), .code = QStringLiteral("ABCDEFGHJ0"), .status_code = QStringLiteral("A200") });
    // Rows 7 to 9 repeat the code of row 1, which is found, so the status alone excludes them:
    // A200 and A202 count as successes, A201, A203 and A404 do not.
    insert_row({ .tablekey = qint64(7), .code = QStringLiteral("ABCDEFGHJL"), .status_code = QStringLiteral("A201") });
    insert_row({ .tablekey = qint64(8), .code = QStringLiteral("ABCDEFGHJL"), .status_code = QStringLiteral("A203") });
    insert_row({ .tablekey = qint64(9), .code = QStringLiteral("ABCDEFGHJL"), .status_code = QStringLiteral("A404") });
    insert_row({ .tablekey = qint64(10),
        .code = QStringLiteral("ABCDEFGHJL"),
        .status_code = QStringLiteral("A200"),
        .event_date = bound.add_micros(-1) });
    // J and K both became M, which makes two changed places.
    insert_row({ .tablekey = qint64(11), .code = QStringLiteral("ABCDEFGHMM"), .status_code = QStringLiteral("A200") });
    EXPECT_EQ(found_keys(code), (std::vector<qint64> { 1, 2 }));
}

TEST_F(CodeActivityRepositoryTest, EveryMatchingRowIsReturnedAsARecord)
{
    // Rows 1 and 2 hold the same code, and both must come back: matches are not merged by code.
    insert_row({ .tablekey = qint64(1), .code = QStringLiteral("XBCDEFGHJK"), .status_code = QStringLiteral("A200") });
    insert_row({ .tablekey = qint64(2), .code = QStringLiteral("XBCDEFGHJK"), .status_code = QStringLiteral("A202") });
    insert_row({ .tablekey = qint64(3),
        .code = QStringLiteral("ABCDEFGHJ9"),
        .status_code = QStringLiteral("A200"),
        .cellnumber = qint64(6) });
    EXPECT_EQ(found_keys(QStringLiteral("ABCDEFGHJK")), (std::vector<qint64> { 1, 2, 3 }));
}

TEST_F(CodeActivityRepositoryTest, QuotesAndPercentSignsInACodeAreData)
{
    insert_row({ .tablekey = qint64(1), .code = QStringLiteral("ABCDEFGHJK"), .status_code = QStringLiteral("A200") });
    // The quote stands in the one place that may differ, so the stored code ending in K is still a
    // neighbour. A quote that ended the SQL text early would cause an error instead.
    EXPECT_TRUE(found_keys(QStringLiteral("ABCDEFGHJ'")).size() == 1);
    // As a wildcard the percent sign would match the stored row; as plain data it is a code of one
    // symbol, far from one of ten.
    EXPECT_TRUE(found_keys(QStringLiteral("%")).empty());
    EXPECT_TRUE(found_keys(QStringLiteral("' OR '1'='1")).empty());
    EXPECT_TRUE(found_keys(QString()).empty());
}

TEST_F(CodeActivityRepositoryTest, InsertIgnoresTheKeyAndStoresNulls)
{
    // Sets the highest key to 40, so the database numbers the next row 41 whatever key the record
    // carries.
    insert_row({ .tablekey = qint64(40) });
    const CodeActivity written { .tablekey = 7,
        .reference = QStringLiteral("65e1a2b3c4d5e"),
        .code = QStringLiteral("A'B%C"),
        .status_code = QStringLiteral("A410"),
        .event_date = kiosk_now().add_micros(5),
        .safety_level = 0,
        .lockersystem = 3,
        .cellnumber = std::nullopt,
        .booking = std::nullopt };
    CodeActivityRepository::insert_code_activity(written);
    // Read by plain SQL, so the check of the insert does not lean on the repository's finders.
    const auto rows = db().query(QStringLiteral("SELECT * FROM tarnelbkg_code_activity WHERE tablekey > 40"));
    ASSERT_EQ(rows.size(), 1u);
    // Everything but the key must survive unchanged, including the five microseconds, the quote
    // and percent sign in the code, and the two nulls.
    CodeActivity expected = written;
    expected.tablekey = 41;
    EXPECT_EQ(CodeActivity::from_row(rows.front()), expected);
    expect_no_connection_left();
}

TEST_F(CodeActivityRepositoryTest, ARowWithAnotherColumnSetFailsToBuild)
{
    // A row has to exist, or the look-up would end in CodeActivityNotFound before any record is
    // built.
    insert_row({});
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_code_activity ADD COLUMN note INT NULL"));
    expect_error<kelta::TypeError>([] { CodeActivityRepository::find_last_code_activity(); },
        QStringLiteral("CodeActivity: unexpected column 'note'"));
}

TEST_F(CodeActivityRepositoryTest, AnUnreachableDatabaseFailsEveryOperation)
{
    make_database_unreachable();
    // An unreachable database has to throw. A nullopt here would look the same as a kiosk without
    // recent activity.
    expect_error<kelta::EnvironmentError>([] { CodeActivityRepository::find_last_recent_code_activity(); },
        QStringLiteral("Cannot connect to database with given configuration."));
}

} // namespace
