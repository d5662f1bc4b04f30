/*
 * Exercises reading, inserting and updating the extra records attached to booking activities. Rows
 * are usually planted and inspected with direct SQL on the test's own connection, while the
 * repository does the step under test, so a value the repository merely echoes back cannot pass
 * for a stored one. The central point is which column each step uses: an insert returns exactly
 * the row it wrote, whereas an update writes by key and reads back by activity, so the two halves
 * of an update can touch different rows.
 */
#include "src/repositories/booking_activity_extra_repository.h"

#include "src/config/database.h"
#include "src/errors/booking_activity_extra_errors.h"
#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

using kelta::BookingActivityExtra;
using kelta::BookingActivityExtraError;
using kelta::BookingActivityExtraNotFound;
using kelta::BookingActivityExtraRepository;
using kelta::DbValue;
using kelta::test::expect_error;

namespace
{

// The repository hands metadata on as text, so comparisons with this constant are exact, down to
// the spaces inside the JSON.
const QString RATING = QStringLiteral("{\"extra_field\": \"customerRating\", \"value\": \"4\"}");

class BookingActivityExtraRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    // Writes around the repository so that a test can pick the key, which the repository's insert
    // ignores. The two DbValue parameters let a caller pass DbValue() to store NULL.
    void insert_row(qint64 tablekey, const DbValue& activity, const DbValue& metadata)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (tablekey, activity, metadata) "
                                    "VALUES (?, ?, ?)"),
            { tablekey, activity, metadata });
    }

    // Reads the column without building a record, so NULL stays visible as NULL. The row must
    // exist, since at(0) throws on an empty result.
    DbValue stored_metadata(qint64 tablekey)
    {
        return db()
            .query(QStringLiteral("SELECT metadata FROM tarnelbkg_booking_activity_extra WHERE tablekey = ?"),
                { tablekey })
            .at(0)
            .at(QStringLiteral("metadata"));
    }
};

TEST_F(BookingActivityExtraRepositoryTest, EmptyTableGivesNotFound)
{
    expect_error<BookingActivityExtraNotFound>(
        [] { BookingActivityExtraRepository::find_last_booking_activity_extra(); },
        QStringLiteral("No booking activity extra found."));
    expect_error<BookingActivityExtraNotFound>(
        [] { BookingActivityExtraRepository::find_booking_activity_extra_by_activity(QStringLiteral("r1")); },
        QString());
}

TEST_F(BookingActivityExtraRepositoryTest, LastIsTheHighestKey)
{
    // The higher key goes in first, so a lookup that returned the most recently inserted row would
    // give 2 instead of 4.
    insert_row(4, QStringLiteral("r4"), RATING);
    insert_row(2, QStringLiteral("r2"), DbValue());
    const BookingActivityExtra expected { .tablekey = 4, .activity = QStringLiteral("r4"), .metadata = RATING };
    EXPECT_EQ(BookingActivityExtraRepository::find_last_booking_activity_extra(), expected);
}

TEST_F(BookingActivityExtraRepositoryTest, ByActivityTakesTheFirstRowAndNullMetadataIsNone)
{
    insert_row(1, QStringLiteral("other"), QStringLiteral("[]"));
    insert_row(2, QStringLiteral("r1"), DbValue());
    insert_row(3, QStringLiteral("r1"), QStringLiteral("[]"));
    const BookingActivityExtra found
        = BookingActivityExtraRepository::find_booking_activity_extra_by_activity(QStringLiteral("r1"));
    EXPECT_EQ(found.activity, QStringLiteral("r1"));
    // Either row for r1 is accepted, so callers cannot count on which duplicate they get. Metadata
    // is compared only for row 2, the one holding NULL; row 3 holds a JSON array.
    EXPECT_TRUE(found.tablekey == 2 || found.tablekey == 3);
    if (found.tablekey == 2) {
        EXPECT_EQ(found.metadata, std::nullopt);
    }
}

TEST_F(BookingActivityExtraRepositoryTest, ANoneActivityMatchesNoRow)
{
    // In SQL a comparison of NULL with NULL is not true, so even a row whose activity is NULL
    // stays unmatched when the lookup is given no activity.
    insert_row(1, DbValue(), QStringLiteral("[]"));
    expect_error<BookingActivityExtraNotFound>(
        [] { BookingActivityExtraRepository::find_booking_activity_extra_by_activity(std::nullopt); }, QString());
}

TEST_F(BookingActivityExtraRepositoryTest, QuotesInAnActivityAreData)
{
    insert_row(1, QStringLiteral("r'1"), QStringLiteral("[]"));
    insert_row(2, QStringLiteral("x"), QStringLiteral("[]"));
    EXPECT_EQ(
        BookingActivityExtraRepository::find_booking_activity_extra_by_activity(QStringLiteral("r'1")).tablekey, 1);
    // Pasted into the statement, this text would turn the condition into one that is true for both
    // rows, and a record would come back instead of the error.
    expect_error<BookingActivityExtraNotFound>(
        [] { BookingActivityExtraRepository::find_booking_activity_extra_by_activity(QStringLiteral("' OR '1'='1")); },
        QString());
}

TEST_F(BookingActivityExtraRepositoryTest, InsertIgnoresTheKeyAndReturnsTheWrittenRow)
{
    // The explicit key 10 moves the table's auto-increment counter on, so the two inserts below
    // receive 11 and 12.
    insert_row(10, QStringLiteral("older"), QStringLiteral("[]"));
    struct Case
    {
        const char* name;
        std::optional<QString> metadata;
        qint64 key;
    };
    // The cases share one table and each consumes a key, so their order matters: swapping them
    // would need the expected keys swapped as well, and the NULL check on row 12 moved.
    const std::vector<Case> cases { { "json text", RATING, 11 }, { "no metadata", std::nullopt, 12 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BookingActivityExtra stored = BookingActivityExtraRepository::insert_booking_activity_extra(
            { .tablekey = 3, .activity = QStringLiteral("r1"), .metadata = c.metadata });
        const BookingActivityExtra expected {
            .tablekey = c.key, .activity = QStringLiteral("r1"), .metadata = c.metadata
        };
        EXPECT_EQ(stored, expected);
    }
    // Row 12 is the one from the second case. Its absent metadata must arrive as a real NULL,
    // which the record comparison above would not tell apart from a conversion done on reading.
    EXPECT_TRUE(kelta::is_null(stored_metadata(12)));
    expect_no_connection_left();
}

TEST_F(BookingActivityExtraRepositoryTest, InsertReadsBackItsOwnRowNotTheNewest)
{
    insert_row(100, QStringLiteral("newest"), QStringLiteral("[]"));
    // The trigger gives only the row named 'mine' the key 7, below the existing 100. A read-back
    // that took the highest key would therefore return 'newest', which is what happens when
    // another writer adds a row in between.
    db().execute(QStringLiteral("CREATE TRIGGER low_key BEFORE INSERT ON tarnelbkg_booking_activity_extra FOR EACH "
                                "ROW SET NEW.tablekey = IF(NEW.activity = 'mine', 7, NEW.tablekey)"));
    const BookingActivityExtra stored = BookingActivityExtraRepository::insert_booking_activity_extra(
        { .tablekey = std::nullopt, .activity = QStringLiteral("mine"), .metadata = RATING });
    const BookingActivityExtra expected { .tablekey = 7, .activity = QStringLiteral("mine"), .metadata = RATING };
    EXPECT_EQ(stored, expected);
}

TEST_F(BookingActivityExtraRepositoryTest, UpdateWritesMetadataByKeyAndReadsBackByActivity)
{
    insert_row(1, QStringLiteral("r1"), QStringLiteral("[]"));
    insert_row(2, QStringLiteral("r2"), QStringLiteral("[]"));
    const BookingActivityExtra stored = BookingActivityExtraRepository::update_booking_activity_extra(
        { .tablekey = 1, .activity = QStringLiteral("r1"), .metadata = RATING });
    const BookingActivityExtra expected { .tablekey = 1, .activity = QStringLiteral("r1"), .metadata = RATING };
    EXPECT_EQ(stored, expected);
    // The neighbouring row keeps its metadata, so the update is confined to the given key.
    EXPECT_EQ(stored_metadata(2), DbValue(QStringLiteral("[]")));
}

TEST_F(BookingActivityExtraRepositoryTest, UpdateOfAKeyWhoseActivityHasNoRowIsCommittedThenFails)
{
    insert_row(1, QStringLiteral("r1"), QStringLiteral("[]"));
    expect_error<BookingActivityExtraError>(
        [] {
            // The write goes by key 1 and succeeds, then the read-back looks for 'elsewhere' and
            // finds nothing. A caller that catches this error must not assume that nothing was
            // stored.
            BookingActivityExtraRepository::update_booking_activity_extra(
                { .tablekey = 1, .activity = QStringLiteral("elsewhere"), .metadata = RATING });
        },
        QString());
    EXPECT_EQ(stored_metadata(1), DbValue(RATING));
    // The activity is never rewritten.
    EXPECT_EQ(BookingActivityExtraRepository::find_last_booking_activity_extra().activity, QStringLiteral("r1"));
}

TEST_F(BookingActivityExtraRepositoryTest, UpdateOfAnUnknownKeyChangesNothingAndReturnsTheActivityRow)
{
    insert_row(1, QStringLiteral("r1"), QStringLiteral("[]"));
    // No row has key 50, so the write changes nothing, yet the read-back by r1 finds row 1 with
    // its old metadata. The caller sees no error and can notice only by comparing the returned key
    // or metadata with what it passed.
    const BookingActivityExtra stored = BookingActivityExtraRepository::update_booking_activity_extra(
        { .tablekey = 50, .activity = QStringLiteral("r1"), .metadata = RATING });
    const BookingActivityExtra expected {
        .tablekey = 1, .activity = QStringLiteral("r1"), .metadata = QStringLiteral("[]")
    };
    EXPECT_EQ(stored, expected);
}

TEST_F(BookingActivityExtraRepositoryTest, ARowWithAnUnknownColumnFailsToBuild)
{
    insert_row(1, QStringLiteral("r1"), QStringLiteral("[]"));
    // Records are built from every column the row brings, and an unknown name is refused. Adding a
    // column to this table therefore breaks reading until the record type knows it too.
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_activity_extra ADD COLUMN note INT NULL"));
    expect_error<kelta::TypeError>([] { BookingActivityExtraRepository::find_last_booking_activity_extra(); },
        QStringLiteral("BookingActivityExtra: unexpected column 'note'"));
}

} // namespace
