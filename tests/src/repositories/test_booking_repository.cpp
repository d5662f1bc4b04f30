/*
 * Tests finding bookings, updating them and condensing the active ones into one text that can be
 * hashed. A booking read joins the booking row with its locker cell to obtain the cell number, so
 * a booking whose cell row is missing cannot be read, although it can still be written and still
 * counts in the text. Updates commit first and then read the booking back through that same join,
 * which is why a write can succeed and still end in an error. Two clocks are involved: the user
 * lists follow the database server, while the similar-code window and the state chosen after an
 * activity follow the fixed kiosk time.
 */
#include "src/repositories/booking_repository.h"

#include "src/config/database.h"
#include "src/errors/booking_errors.h"
#include "src/utils/string_utils.h"
#include "tests/src/repositories/repository_test_support.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using kelta::Booking;
using kelta::BookingActivity;
using kelta::BookingNotFound;
using kelta::BookingRepository;
using kelta::DateTime;
using kelta::DbValue;
using kelta::test::BookingRow;
using kelta::test::CellRow;
using kelta::test::expect_error;
using kelta::test::kiosk_now;

namespace
{

DateTime start_date()
{
    return DateTime::from_parts(2024, 2, 29, 9, 15, 0);
}

// The five microseconds are there to be lost: a column or conversion with coarser precision would
// fail the record comparisons.
DateTime end_date()
{
    return DateTime::from_parts(2024, 3, 2, 18, 0, 0, 5);
}

class BookingRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        // Cell numbers deliberately run against the keys: cells 11, 12 and 13 have numbers 3, 1
        // and 2. A list sorted by cell number thus differs from one sorted by cell key or by
        // booking key.
        insert_cell({ .tablekey = 11, .cellnumber = 3 });
        insert_cell({ .tablekey = 12, .cellnumber = 1 });
        insert_cell({ .tablekey = 13, .cellnumber = 2 });
    }

    // Booking 5 in cell 11 (number 3) with every column set.
    void insert_full_booking()
    {
        // The values are given by position, without column names. That lets the same statement
        // serve the table whose `object` column was renamed to `order`, but it also means that
        // columns may be added or dropped only after this call.
        db().execute(QStringLiteral(
                         "INSERT INTO tarnelbkg_booking VALUES (5, 1, 11, 'Jane', 'BOOKED', ?, ?, 7, 41, 'K7M2P9Q', ?, "
                         "'dropoff', ?, 'blue bag', 1)"),
            { start_date(), end_date(), kiosk_now().add_seconds(-60), kiosk_now().add_seconds(-30) });
    }

    // The record that insert_full_booking() should produce. The cell number 3 is not in the
    // inserted values; it comes from the row of cell 11.
    static Booking full_booking()
    {
        return Booking {
            .tablekey = 5,
            .lockersystem = 1,
            .lockercell = 11,
            .cellnumber = 3,
            .name = QStringLiteral("Jane"),
            .state = QStringLiteral("BOOKED"),
            .startdate = start_date(),
            .enddate = end_date(),
            .user = 7,
            .object = 41,
            .code = QStringLiteral("K7M2P9Q"),
            .creation = kiosk_now().add_seconds(-60),
            .lastaction = QStringLiteral("dropoff"),
            .lastactiondate = kiosk_now().add_seconds(-30),
            .tag = QStringLiteral("blue bag"),
            .expirationnotified = true,
        };
    }

    // Keeps the order of the result, for tests in which the order is part of what is checked.
    static std::vector<qint64> keys(const std::vector<Booking>& bookings)
    {
        std::vector<qint64> out;
        for (const Booking& b : bookings) {
            out.push_back(b.tablekey);
        }
        return out;
    }

    // For results in no particular order.
    static std::vector<qint64> sorted_keys(const std::vector<Booking>& bookings)
    {
        std::vector<qint64> out = keys(bookings);
        std::sort(out.begin(), out.end());
        return out;
    }

    // Placeholders can bind values but not column names, so the name is put into the text and
    // quoted with backticks; it must come from the tests themselves. at(0) throws if the booking
    // does not exist.
    DbValue column_of(qint64 tablekey, const QString& column)
    {
        return db()
            .query(
                QStringLiteral("SELECT `%1` AS v FROM tarnelbkg_booking WHERE tablekey = ?").arg(column), { tablekey })
            .at(0)
            .at(QStringLiteral("v"));
    }
};

TEST_F(BookingRepositoryTest, FindsByTablekeyAsIntegerOrDecimalText)
{
    insert_full_booking();
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)), full_booking());
    // The key may arrive as text, and "5" must find the same booking as the integer 5.
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(QStringLiteral("5")), full_booking());
    expect_no_connection_left();
}

TEST_F(BookingRepositoryTest, FindsByOpeningCode)
{
    insert_full_booking();
    EXPECT_EQ(BookingRepository::find_booking_by_opening_code(QStringLiteral("K7M2P9Q")), full_booking());
}

TEST_F(BookingRepositoryTest, NotFoundMessages)
{
    insert_full_booking();
    struct Case
    {
        const char* name;
        std::function<void()> call;
        QString message;
    };
    // An absent key is reported as 'None'. Both user lists throw when they have nothing to return,
    // unlike the similar-code search, which gives an empty list.
    const std::vector<Case> cases {
        { "integer key", [] { BookingRepository::find_booking_by_tablekey(qint64(42)); },
            QStringLiteral("No booking with tablekey '42' was found") },
        { "text key", [] { BookingRepository::find_booking_by_tablekey(QStringLiteral("42")); },
            QStringLiteral("No booking with tablekey '42' was found") },
        { "absent key", [] { BookingRepository::find_booking_by_tablekey(DbValue()); },
            QStringLiteral("No booking with tablekey 'None' was found") },
        // The code is a secret: only its length and last two characters show.
        { "code", [] { BookingRepository::find_booking_by_opening_code(QStringLiteral("ZZZ9Q8W")); },
            QStringLiteral("No booking with opening code '****8W (7)' was found") },
        { "active by user", [] { BookingRepository::find_actif_bookings_by_user(8); },
            QStringLiteral("No booking for this user '8' was found") },
        { "expired by user", [] { BookingRepository::find_expired_bookings_by_user(8); },
            QStringLiteral("No booking for this user '8' was found") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        expect_error<BookingNotFound>(c.call, c.message);
        // Checked after each case because a lookup that throws must give its connection back just
        // as one that succeeds.
        expect_no_connection_left();
    }
}

TEST_F(BookingRepositoryTest, CodesWithQuotesAndWildcardsAreMatchedAsData)
{
    insert_booking({ .tablekey = 1, .lockercell = 11, .code = QStringLiteral("AB'%_CD") });
    insert_booking({ .tablekey = 2, .lockercell = 12, .code = QStringLiteral("K7M2P9Q") });
    EXPECT_EQ(BookingRepository::find_booking_by_opening_code(QStringLiteral("AB'%_CD")).tablekey, 1);
    // Each of these would find a booking if the code were used as a pattern or pasted into the
    // statement: "%" matches any code, "K7M2P9_" matches K7M2P9Q, and the last two close the quote
    // and change the condition.
    for (const QString& code : { QStringLiteral("%"), QStringLiteral("K7M2P9_"), QStringLiteral("' OR '1'='1"),
             QStringLiteral("K7M2P9Q' -- ") }) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_THROW(BookingRepository::find_booking_by_opening_code(code), BookingNotFound);
    }
    EXPECT_TRUE(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("%")).empty());
    EXPECT_TRUE(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("' OR '1'='1")).empty());
    // One symbol of the alphabet in place of the last character of a code full of signs.
    EXPECT_EQ(sorted_keys(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("AB'%_CZ"))),
        std::vector<qint64> { 1 });
}

TEST_F(BookingRepositoryTest, BookingWithoutCellRowIsFoundByNothingButCountsInActiveBookings)
{
    // No cell 99 exists, so the join drops this booking from the lookups below. The
    // active-bookings text is made without needing a cell, hence the last check still sees it.
    insert_booking({ .tablekey = 1,
        .lockercell = 99,
        .code = QStringLiteral("K7M2P9Q"),
        .startdate = start_date(),
        .enddate = end_date(),
        .creation = start_date() });
    EXPECT_THROW(BookingRepository::find_booking_by_tablekey(qint64(1)), BookingNotFound);
    EXPECT_THROW(BookingRepository::find_booking_by_opening_code(QStringLiteral("K7M2P9Q")), BookingNotFound);
    EXPECT_TRUE(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9R")).empty());
    EXPECT_THROW(BookingRepository::find_actif_bookings_by_user(7), BookingNotFound);
    EXPECT_EQ(BookingRepository::get_active_bookings(),
        QStringLiteral("K7M2P9Q_2024-02-29T09:15:00_2024-03-02T18:00:00.000005"));
}

TEST_F(BookingRepositoryTest, SharedCodeGivesOneBookingWithoutError)
{
    insert_booking({ .tablekey = 1, .lockercell = 11, .code = QStringLiteral("K7M2P9Q") });
    insert_booking({ .tablekey = 2, .lockercell = 12, .code = QStringLiteral("K7M2P9Q") });
    const Booking found = BookingRepository::find_booking_by_opening_code(QStringLiteral("K7M2P9Q"));
    // Nothing fixes which of the two is returned, so callers must not rely on a particular one
    // when codes are shared.
    EXPECT_TRUE(found.tablekey == 1 || found.tablekey == 2);
}

TEST_F(BookingRepositoryTest, OrderColumnVariantGivesTheObjectToEveryBookingRead)
{
    // The rename comes before the row is inserted, and the same full record is expected
    // afterwards: the column's name must not show in what callers receive.
    rename_object_to_order();
    insert_full_booking();
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(5)), full_booking());
    EXPECT_EQ(BookingRepository::find_booking_by_opening_code(QStringLiteral("K7M2P9Q")), full_booking());
    EXPECT_EQ(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9R")),
        std::vector<Booking> { full_booking() });
    // The user lists compare with the server's clock: the booking ended in 2024.
    EXPECT_EQ(BookingRepository::find_expired_bookings_by_user(7), std::vector<Booking> { full_booking() });
    // Moving the end to 2999 takes the booking from the expired list to the active one, so the
    // second user list can be checked on the renamed column too.
    db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET enddate = '2999-01-01' WHERE tablekey = 5"));
    EXPECT_EQ(BookingRepository::find_actif_bookings_by_user(7).at(0).object, 41);
}

TEST_F(BookingRepositoryTest, ExtraColumnFailsWholeRowLookUpsOnlyAndIsNamed)
{
    insert_full_booking();
    // Lookups by key and by code refuse a column the record does not know. The similar-code and
    // user lists, checked further down, ignore it and still return complete records.
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking ADD COLUMN `extra` INT NULL"));
    expect_error<kelta::TypeError>([] { BookingRepository::find_booking_by_tablekey(qint64(5)); },
        QStringLiteral("Booking: unexpected column 'extra'"));
    expect_error<kelta::TypeError>([] { BookingRepository::find_booking_by_opening_code(QStringLiteral("K7M2P9Q")); },
        QStringLiteral("Booking: unexpected column 'extra'"));
    EXPECT_EQ(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9R")),
        std::vector<Booking> { full_booking() });
    EXPECT_EQ(BookingRepository::find_expired_bookings_by_user(7), std::vector<Booking> { full_booking() });
}

TEST_F(BookingRepositoryTest, MissingColumnFailsEveryBookingReadAndIsNamed)
{
    insert_full_booking();
    // Here the lists fail as well, since a record needs each of its fields. The error is a
    // TypeError that names the column, not a DatabaseError from the server.
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking DROP COLUMN `tag`"));
    const QString message = QStringLiteral("Booking: missing column 'tag'");
    expect_error<kelta::TypeError>([] { BookingRepository::find_booking_by_tablekey(qint64(5)); }, message);
    expect_error<kelta::TypeError>(
        [] { BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9R")); }, message);
    expect_error<kelta::TypeError>([] { BookingRepository::find_expired_bookings_by_user(7); }, message);
}

TEST_F(BookingRepositoryTest, SimilarCodesDifferInOnePositionWithinTheWindow)
{
    // The window reaches back 1092 days from the kiosk time and includes its first instant:
    // booking 2 lies exactly on it and is found, booking 3 is one microsecond older and is not.
    const DateTime window_start = kiosk_now().add_micros(-1092 * DateTime::USECS_PER_DAY);
    insert_booking({ .tablekey = 1, .lockercell = 11, .code = QStringLiteral("K7M2P9Q") });
    insert_booking({ .tablekey = 2, .lockercell = 12, .code = QStringLiteral("K7M2P9R"), .creation = window_start });
    insert_booking({ .tablekey = 3,
        .lockercell = 13,
        .code = QStringLiteral("X7M2P9R"),
        .creation = window_start.add_micros(-1) });
    insert_booking({ .tablekey = 4, .lockercell = 11, .code = QStringLiteral("K7M2PAA") });
    // Shares its code with booking 1 but is already USED. Both are expected together, so neither
    // the state nor a repeated code removes a booking from the result.
    insert_booking(
        { .tablekey = 5, .lockercell = 12, .code = QStringLiteral("K7M2P9Q"), .state = QStringLiteral("USED") });

    // K7M2P9Q itself is no similar code of K7M2P9R; X7M2P9Q was made before the window; K7M2PAA differs twice.
    EXPECT_EQ(sorted_keys(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9R"))),
        (std::vector<qint64> { 1, 5 }));
    // Bookings 1 and 5 have this very code and are left out. Only booking 2 differs in a single
    // place, Q against R; K7M2PAA differs in the last two.
    EXPECT_EQ(sorted_keys(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9Q"))),
        std::vector<qint64> { 2 });
    // The differing place may also be the first one: K against X gives bookings 1 and 5. Booking 2
    // differs at both ends.
    EXPECT_EQ(sorted_keys(BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("X7M2P9Q"))),
        (std::vector<qint64> { 1, 5 }) /* K7M2P9Q, not the too old X7M2P9R */);
    EXPECT_TRUE(BookingRepository::find_bookings_with_similar_opening_code(QString()).empty());
}

TEST_F(BookingRepositoryTest, SimilarCodesGiveOneCompleteRecordPerBooking)
{
    insert_full_booking();
    insert_booking({ .tablekey = 6, .lockercell = 13, .code = QStringLiteral("K7M2P9R"), .user = 9 });
    const std::vector<Booking> found
        = BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("K7M2P9X"));
    ASSERT_EQ(found.size(), 2u);
    // The result has no promised order, so the two records are told apart by key. The reference
    // points into found, which must stay unchanged while it is used.
    const Booking& other = found.at(0).tablekey == 5 ? found.at(1) : found.at(0);
    EXPECT_EQ(found.at(0).tablekey == 5 ? found.at(0) : found.at(1), full_booking());
    EXPECT_EQ(other.tablekey, 6);
    // Cell 13 has number 2, so each booking must be joined with its own cell and not take the
    // number 3 of the other.
    EXPECT_EQ(other.cellnumber, 2);
    EXPECT_EQ(other.user, 9);
    EXPECT_EQ(other.code, QStringLiteral("K7M2P9R"));
}

TEST_F(BookingRepositoryTest, UserListsFollowTheServerClockAndCellNumbers)
{
    // The server's NOW(), not the kiosk clock (fixed in 2024), decides.
    const DateTime future = DateTime::from_parts(2999, 1, 1);
    const DateTime past = DateTime::from_parts(2001, 1, 1);
    insert_booking({ .tablekey = 1, .lockercell = 11, .code = QStringLiteral("AAAAAA1"), .enddate = future });
    insert_booking({ .tablekey = 2, .lockercell = 12, .code = QStringLiteral("AAAAAA2"), .enddate = future });
    insert_booking({ .tablekey = 3, .lockercell = 13, .code = QStringLiteral("AAAAAA3"), .enddate = past });
    insert_booking({ .tablekey = 4, .lockercell = 11, .code = QStringLiteral("AAAAAA4"), .enddate = past });
    insert_booking(
        { .tablekey = 5, .lockercell = 13, .code = QStringLiteral("AAAAAA5"), .enddate = future, .user = 8 });
    // No condition on the state.
    insert_booking({ .tablekey = 6,
        .lockercell = 13,
        .code = QStringLiteral("AAAAAA6"),
        .state = QStringLiteral("EXPIRED"),
        .enddate = future });

    // Sorted by cell number: booking 2 is in cell number 1, booking 6 in number 2 and booking 1 in
    // number 3. Booking 5 has a future end too but belongs to user 8.
    EXPECT_EQ(keys(BookingRepository::find_actif_bookings_by_user(7)), (std::vector<qint64> { 2, 6, 1 }));
    // Bookings 3 and 4 ended in 2001 and lie in cell numbers 2 and 3. Booking 6 is missing
    // although its state says EXPIRED, because only the end date counts.
    EXPECT_EQ(keys(BookingRepository::find_expired_bookings_by_user(7)), (std::vector<qint64> { 3, 4 }));
    EXPECT_EQ(keys(BookingRepository::find_actif_bookings_by_user(8)), std::vector<qint64> { 5 });
}

TEST_F(BookingRepositoryTest, BookingWithoutCodeIsListedForItsUser)
{
    // Badge and personal-code holders may have bookings without an opening code.
    insert_booking({ .tablekey = 1, .lockercell = 11, .enddate = DateTime::from_parts(2999, 1, 1) });

    const auto bookings = BookingRepository::find_actif_bookings_by_user(7);
    ASSERT_EQ(bookings.size(), 1u);
    // A NULL code must become an absent value, not an empty text, and must not keep the record
    // from being built.
    EXPECT_EQ(bookings.at(0).code, std::nullopt);
    EXPECT_EQ(BookingRepository::find_booking_by_tablekey(1).code, std::nullopt);
}

TEST_F(BookingRepositoryTest, EndDateWriteIsCommittedAndReadBack)
{
    insert_full_booking();
    Booking booking = full_booking();
    booking.enddate = DateTime::from_parts(2024, 3, 1, 8, 30, 0, 123456);
    // Only the end date is to be written. This changed state must reach neither the table nor the
    // returned record, which is read from the database and so still says BOOKED.
    booking.state = QStringLiteral("ignored");
    EXPECT_EQ(BookingRepository::update_end_date(booking), [&] {
        Booking expected = full_booking();
        expected.enddate = booking.enddate;
        return expected;
    }());
    // Seen from a connection of the test's own: the write was committed.
    EXPECT_EQ(column_of(5, QStringLiteral("enddate")), DbValue(booking.enddate));
    EXPECT_EQ(column_of(5, QStringLiteral("state")), DbValue(QStringLiteral("BOOKED")));
    expect_no_connection_left();
}

TEST_F(BookingRepositoryTest, AfterActivityWriteChoosesStateByTheKioskClock)
{
    insert_full_booking();
    const DateTime event = DateTime::from_parts(2024, 3, 1, 8, 0, 0, 250000);
    struct Case
    {
        const char* name;
        DateTime record_end;
        const char* state;
    };
    // The booking expires only when its end lies strictly before the kiosk time; an end equal to
    // it still gives USED. The cases run on one row, so the USED ones also show that the EXPIRED
    // left by the first does not stick.
    const std::vector<Case> cases {
        { "end in the past", kiosk_now().add_micros(-1), "EXPIRED" },
        { "end now to the microsecond", kiosk_now(), "USED" },
        { "end in the future", kiosk_now().add_seconds(1), "USED" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Booking record = full_booking();
        record.enddate = c.record_end;
        const BookingActivity activity = kelta::test::opening_of(5, QStringLiteral("checkout"), event);
        const Booking written = BookingRepository::update_booking_after_activity(record, activity);
        // The record's end date only decides the state. It is not stored, so the expected record
        // keeps the end date the row had from the start.
        Booking expected = full_booking();
        expected.state = QString::fromLatin1(c.state);
        expected.lastaction = QStringLiteral("checkout");
        expected.lastactiondate = event;
        EXPECT_EQ(written, expected);
        EXPECT_EQ(column_of(5, QStringLiteral("state")), DbValue(QString::fromLatin1(c.state)));
        EXPECT_EQ(column_of(5, QStringLiteral("lastactiondate")), DbValue(event));
    }
}

TEST_F(BookingRepositoryTest, AfterActivityWriteGoesToTheActivitysBooking)
{
    insert_full_booking();
    insert_booking({ .tablekey = 6, .lockercell = 12, .code = QStringLiteral("AAAAAA6") });
    Booking record = full_booking(); // key 5, used only for the expiry test
    const BookingActivity activity = kelta::test::opening_of(6, QStringLiteral("dropoff"), kiosk_now());
    // The row to update is named by the activity, here 6, while the passed record has key 5.
    // Mixing up the two would mark the wrong booking as used, so both rows are inspected below.
    EXPECT_EQ(BookingRepository::update_booking_after_activity(record, activity).tablekey, 6);
    EXPECT_EQ(column_of(6, QStringLiteral("lastaction")), DbValue(QStringLiteral("dropoff")));
    EXPECT_EQ(column_of(5, QStringLiteral("lastactiondate")), DbValue(kiosk_now().add_seconds(-30)));
    EXPECT_EQ(column_of(5, QStringLiteral("state")), DbValue(QStringLiteral("BOOKED")));
    EXPECT_EQ(column_of(6, QStringLiteral("state")), DbValue(QStringLiteral("USED")));
}

TEST_F(BookingRepositoryTest, WritesToMissingRowsEndInNotFound)
{
    // Cell 99 does not exist, so this booking can be updated but not read back.
    insert_booking({ .tablekey = 7, .lockercell = 99, .code = QStringLiteral("AAAAAA7") });
    Booking missing = [] {
        Booking b = full_booking();
        b.tablekey = 42;
        return b;
    }();
    // With key 42 there is no row at all: the update itself changes nothing, and the read-back
    // reports the missing booking.
    expect_error<BookingNotFound>([&] { BookingRepository::update_end_date(missing); },
        QStringLiteral("No booking with tablekey '42' was found"));
    // A row whose cell row is missing is written and committed, then not found.
    missing.tablekey = 7;
    expect_error<BookingNotFound>(
        [&] { BookingRepository::update_end_date(missing); }, QStringLiteral("No booking with tablekey '7' was found"));
    // The new end date is in the table in spite of the exception, so BookingNotFound from an
    // update does not mean that nothing was written.
    EXPECT_EQ(column_of(7, QStringLiteral("enddate")), DbValue(missing.enddate));

    // An activity can exist without a booking. Its absent key matches no row and appears as 'None'
    // in the message.
    const BookingActivity without_booking
        = kelta::test::opening_of(std::nullopt, QStringLiteral("dropoff"), kiosk_now());
    expect_error<BookingNotFound>(
        [&] { BookingRepository::update_booking_after_activity(full_booking(), without_booking); },
        QStringLiteral("No booking with tablekey 'None' was found"));
}

TEST_F(BookingRepositoryTest, FailedWriteIsNotCommittedAndItsErrorPassesUnchanged)
{
    insert_full_booking();
    // The trigger makes the server refuse any update of a booking. MySQL reports such a raised
    // condition as error 1644 with the given state 45000, and both must reach the caller together
    // with the text.
    db().execute(QStringLiteral("CREATE TRIGGER booking_refused BEFORE UPDATE ON tarnelbkg_booking FOR EACH ROW "
                                "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused by the test'"));
    Booking booking = full_booking();
    booking.enddate = kiosk_now();
    expect_error<kelta::DatabaseError>(
        [&] { BookingRepository::update_end_date(booking); }, QStringLiteral("1644 (45000): refused by the test"));
    // The old end date is still there, and the failed write must not leave its connection open
    // either.
    EXPECT_EQ(column_of(5, QStringLiteral("enddate")), DbValue(end_date()));
    expect_no_connection_left();
}

TEST_F(BookingRepositoryTest, ActiveBookingsTextAndDigest)
{
    const auto at = [](int d, int h, int mi, int s, int us) { return DateTime::from_parts(2024, 2, d, h, mi, s, us); };
    // Created at 10:00:00.000001, one microsecond after booking 2, so the order of the pieces
    // depends on creation times being compared in full precision.
    insert_booking({ .tablekey = 1,
        .lockercell = 11,
        .code = QStringLiteral("K7M2P9Q"),
        .state = QStringLiteral("USED"),
        .startdate = DateTime::from_parts(2024, 3, 1, 8, 0, 0, 250000),
        .enddate = DateTime::from_parts(2024, 3, 2, 8, 0, 0),
        .creation = at(28, 10, 0, 0, 1) });
    // Has no code, which the text shows as None. It was created first and so leads the text,
    // although its key is not the lowest.
    insert_booking({ .tablekey = 2,
        .lockercell = 12,
        .code = DbValue(),
        .startdate = at(29, 23, 59, 59, 999999),
        .enddate = DateTime::from_parts(2024, 3, 5, 12, 30, 0, 500000),
        .creation = at(28, 10, 0, 0, 0) });
    // Same creation as booking 1: the piece that sorts first comes first. Ended long ago, still BOOKED.
    insert_booking({ .tablekey = 3,
        .lockercell = 13,
        .code = QStringLiteral("A2B3C4D"),
        .startdate = DateTime::from_parts(2024, 1, 1),
        .enddate = DateTime::from_parts(2024, 1, 2),
        .creation = at(28, 10, 0, 0, 1) });
    // Only BOOKED and USED bookings belong in the text; a single ZZZZZZZ piece in it would mean
    // that one of these states slipped through.
    for (const char* other : { "EXPIRED", "CANCELLED", "OPEN" }) {
        insert_booking({ .lockercell = 11, .code = QStringLiteral("ZZZZZZZ"), .state = QString::fromLatin1(other) });
    }

    const QString text = BookingRepository::get_active_bookings();
    // Each piece is code, start and end joined by underscores, and the pieces follow one another
    // without a separator. Fractions are written with six digits and left out when zero:
    // 08:00:00.250000 but 08:00:00. A change in any of this would also change the digest below.
    EXPECT_EQ(text,
        QStringLiteral("None_2024-02-29T23:59:59.999999_2024-03-05T12:30:00.500000"
                       "A2B3C4D_2024-01-01T00:00:00_2024-01-02T00:00:00"
                       "K7M2P9Q_2024-03-01T08:00:00.250000_2024-03-02T08:00:00"));
    // The worker service's digest of the same bookings (SHA-256 of the UTF-8 text, computed apart).
    EXPECT_EQ(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex(),
        QByteArray("d58542c1ae7a062795620e8455872e1ed9e61cbf623c5fa698c7ed0047281504"));
    expect_no_connection_left();
}

TEST_F(BookingRepositoryTest, ActiveBookingsFollowCreationWhateverTheCodes)
{
    insert_booking({ .tablekey = 1,
        .lockercell = 11,
        .code = QStringLiteral("ZZZZZZZ"),
        .creation = kiosk_now().add_seconds(-9) });
    insert_booking({ .tablekey = 2,
        .lockercell = 12,
        .code = QStringLiteral("AAAAAAA"),
        .creation = kiosk_now().add_seconds(-1) });
    // ZZZZZZZ was created eight seconds earlier and must lead, although AAAAAAA sorts first as
    // text. The text decides only between equal creation times.
    EXPECT_TRUE(BookingRepository::get_active_bookings().startsWith(QStringLiteral("ZZZZZZZ_")));
}

TEST_F(BookingRepositoryTest, ActiveBookingsSortNonAsciiCodesByCodePoint)
{
    // U+FF21 sorts before U+1F600 by code point, after it by UTF-16 unit.
    insert_booking({ .lockercell = 11, .code = QString::fromUtf8("\xF0\x9F\x98\x80"), .creation = kiosk_now() });
    // Both bookings get the same creation time, which forces the comparison of the texts. In
    // UTF-16 the first code begins with the unit D83D, lower than FF21, so a plain QString
    // comparison would put the two the wrong way round.
    insert_booking({ .lockercell = 12, .code = QString::fromUtf8("\xEF\xBC\xA1"), .creation = kiosk_now() });
    const QString text = BookingRepository::get_active_bookings();
    EXPECT_TRUE(text.startsWith(QString::fromUtf8("\xEF\xBC\xA1_"))) << text.toStdString();
}

TEST_F(BookingRepositoryTest, NoActiveBookingGivesTheEmptyText)
{
    // The table is not empty: a booking exists, but its state keeps it out of the text. Having
    // nothing to report is a normal result here and not an error as in the lookups.
    insert_booking({ .lockercell = 11, .code = QStringLiteral("ZZZZZZZ"), .state = QStringLiteral("EXPIRED") });
    EXPECT_EQ(BookingRepository::get_active_bookings(), QString());
    EXPECT_EQ(QCryptographicHash::hash(QByteArray(), QCryptographicHash::Sha256).toHex(),
        QByteArray("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST_F(BookingRepositoryTest, ActiveBookingWithoutDateFailsNamingTheColumn)
{
    insert_booking({ .tablekey = 1, .lockercell = 11, .code = QStringLiteral("K7M2P9Q") });
    // A missing start date stops the whole text, whereas a missing code is merely written as None.
    // The error names table and column, so the faulty data can be traced.
    db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET startdate = NULL"));
    expect_error<kelta::TypeError>([] { BookingRepository::get_active_bookings(); },
        QStringLiteral("tarnelbkg_booking: column 'startdate' is NULL"));
}

} // namespace
