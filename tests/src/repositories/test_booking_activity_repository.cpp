/*
 * Tests storing and reading booking activities on tables that name one column either `object` or
 * `order`. A probe looks at the column names and decides which of the two an insert writes, while
 * the record keeps a single object field in both cases. Tests alter the schema first and then
 * repeat the same round trip, so both variants are held to the same result. The remaining cases
 * cover absent values, the choice of the last row and the identity of the row an insert returns.
 */
#include "src/repositories/booking_activity_repository.h"

#include "src/config/database.h"
#include "src/errors/booking_activity_errors.h"
#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

using kelta::BookingActivity;
using kelta::BookingActivityError;
using kelta::BookingActivityNotFound;
using kelta::BookingActivityRepository;
using kelta::DatabaseError;
using kelta::DbValue;
using kelta::test::expect_error;
using kelta::test::kiosk_now;

namespace
{

// Sets each field except the key. Tests call it once for the record to write and again for the one
// to expect, changing only what should differ.
BookingActivity full_activity()
{
    return BookingActivity {
        .tablekey = std::nullopt,
        .reference = QStringLiteral("65e1a2b3c4d5e"),
        .booking = 5,
        .code = QStringLiteral("K7M2P9Q"),
        .user = 7,
        .object = 41,
        .lockersystem = 1,
        .cellnumber = 3,
        .eventname = QStringLiteral("dropoff"),
        .eventdate = kiosk_now(),
        .notification_handled = false,
    };
}

class BookingActivityRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    qint64 row_count()
    {
        return std::get<qint64>(
            db().query(QStringLiteral("SELECT COUNT(*) AS n FROM tarnelbkg_booking_activity")).at(0).at("n"));
    }

    // A record whose tablekey is set is written under the key the database assigns, and read back whole.
    void expect_round_trip()
    {
        // The table must be empty when this runs: key 99 is passed in, and the expected key 1 is
        // the first one the database assigns. The second read shows that the stored row, not just
        // the returned record, has these values.
        BookingActivity written = full_activity();
        written.tablekey = 99;
        const BookingActivity stored = BookingActivityRepository::insert_booking_activity(written);
        BookingActivity expected = full_activity();
        expected.tablekey = 1;
        EXPECT_EQ(stored, expected);
        EXPECT_EQ(BookingActivityRepository::find_last_booking_activity(), expected);
    }
};

TEST_F(BookingActivityRepositoryTest, EmptyTableGivesNotFound)
{
    expect_error<BookingActivityNotFound>(
        [] { BookingActivityRepository::find_last_booking_activity(); }, QStringLiteral("No booking activity found."));
}

TEST_F(BookingActivityRepositoryTest, ProbeAnswersFromTheColumnNamesAlone)
{
    // The table is empty, so the answer cannot come from a row. The second call must notice the
    // rename, which an answer remembered from the first call would miss.
    EXPECT_FALSE(BookingActivityRepository::_is_order_instead_of_object());
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_activity CHANGE `object` `order` INT NULL"));
    EXPECT_TRUE(BookingActivityRepository::_is_order_instead_of_object());
}

TEST_F(BookingActivityRepositoryTest, ProbeWantsTheLowerCaseName)
{
    // MySQL itself treats column names without regard to case, so `order` in a statement would
    // reach this column. The probe compares the exact spelling, answers false, and the insert is
    // sent with the wrong name.
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_activity CHANGE `object` `Order` INT NULL"));
    EXPECT_FALSE(BookingActivityRepository::_is_order_instead_of_object());
    // The insert then names `object`, which the table does not have.
    EXPECT_THROW(BookingActivityRepository::insert_booking_activity(full_activity()), DatabaseError);
    // The refused insert leaves no row behind.
    EXPECT_EQ(row_count(), 0);
}

TEST_F(BookingActivityRepositoryTest, LastIsTheHighestKey)
{
    BookingActivity first = full_activity();
    first.reference = QStringLiteral("first");
    BookingActivityRepository::insert_booking_activity(first);
    BookingActivity second = full_activity();
    second.reference = QStringLiteral("second");
    BookingActivityRepository::insert_booking_activity(second);
    EXPECT_EQ(BookingActivityRepository::find_last_booking_activity().reference, QStringLiteral("second"));
}

TEST_F(BookingActivityRepositoryTest, InsertReturnsTheWrittenRowWithTheDatabaseKey)
{
    expect_round_trip();
}

TEST_F(BookingActivityRepositoryTest, OrderColumnTakesTheObjectAndGivesItBack)
{
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_activity CHANGE `object` `order` INT NULL"));
    expect_round_trip();
    // Reading the column directly shows that 41 landed under the renamed column; the round trip
    // above only shows that writing and reading agree with each other.
    const auto rows = db().query(QStringLiteral("SELECT `order` FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at("order"), DbValue(qint64(41)));
}

TEST_F(BookingActivityRepositoryTest, AnOpeningWithoutBookingIsStoredWithNulls)
{
    // Each absent field must come back absent rather than as zero or an empty text, and the fields
    // that are set must not be disturbed by the NULLs beside them.
    const BookingActivity written { .tablekey = std::nullopt,
        .reference = std::nullopt,
        .booking = std::nullopt,
        .code = QStringLiteral("RFID_ADMIN"),
        .user = std::nullopt,
        .object = std::nullopt,
        .lockersystem = 1,
        .cellnumber = 8,
        .eventname = std::nullopt,
        .eventdate = std::nullopt,
        .notification_handled = true };
    BookingActivity expected = written;
    expected.tablekey = 1;
    EXPECT_EQ(BookingActivityRepository::insert_booking_activity(written), expected);
    expect_no_connection_left();
}

TEST_F(BookingActivityRepositoryTest, WithBothColumnsTheOrderColumnIsWrittenAndRead)
{
    // A table with both columns is treated as the `order` variant. The old `object` column is left
    // NULL, yet the record still reports 41, so the NULL must not overwrite the value taken from
    // `order`.
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_activity ADD COLUMN `order` INT NULL"));
    EXPECT_TRUE(BookingActivityRepository::_is_order_instead_of_object());
    const BookingActivity stored = BookingActivityRepository::insert_booking_activity(full_activity());
    EXPECT_EQ(stored.object, 41);
    const auto rows = db().query(QStringLiteral("SELECT `object`, `order` FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_TRUE(kelta::is_null(rows[0].at("object")));
    EXPECT_EQ(rows[0].at("order"), DbValue(qint64(41)));
}

// A writer that commits a newer row between the insert and its read-back cannot swap the returned row: here
// the table already holds a higher key than the one the insert gets.
TEST_F(BookingActivityRepositoryTest, ReadBackIsTheInsertedRowNotTheNewest)
{
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (tablekey, reference, lockersystem, "
                                "cellnumber) VALUES (100, 'newest', 1, 1)"));
    // The trigger lowers only the key of the row referenced as 'mine', to 7. Reading back the
    // highest key would return row 100 and fail both checks below.
    db().execute(QStringLiteral("CREATE TRIGGER low_key BEFORE INSERT ON tarnelbkg_booking_activity FOR EACH ROW "
                                "SET NEW.tablekey = IF(NEW.reference = 'mine', 7, NEW.tablekey)"));
    BookingActivity written = full_activity();
    written.reference = QStringLiteral("mine");
    const BookingActivity stored = BookingActivityRepository::insert_booking_activity(written);
    EXPECT_EQ(stored.tablekey, 7);
    EXPECT_EQ(stored.reference, QStringLiteral("mine"));
}

} // namespace
