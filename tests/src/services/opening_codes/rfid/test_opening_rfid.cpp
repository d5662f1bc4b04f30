/*
 * Checks the three look-ups by badge on the fixture data also used for personal codes. Here the
 * errors reach the caller with their own type and message, and the look-up adds one line to the
 * "OPENING_RFID" log. The wording of that line differs between the look-ups, so the operations
 * table carries the expected prefixes next to each call.
 */
#include "src/services/opening_codes/rfid/rfid.h"

#include "src/errors/badge_errors.h"
#include "src/repositories/badge_repository.h"
#include "src/repositories/booking_repository.h"
#include "tests/src/services/opening_codes/user_lookup_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using kelta::BadgeExpired;
using kelta::BadgeNotFound;
using kelta::Booking;
using kelta::BookingRepository;
using kelta::EnvironmentError;
using kelta::OpeningRFID;
using kelta::test::expect_error;
using kelta::test::Thrown;
using kelta::test::thrown_by;

namespace
{

struct Named
{
    const char* name;
    std::function<void(const QString&)> call;
    // The two prefixes are compared to the letter, up to the repository's message that follows
    // them.
    const char* not_found_line;
    const char* unexpected_line;
};

const std::vector<Named>& operations()
{
    // The prefixes differ in the blank before the colon: "cells" has it in both, "active" only for
    // the unknown badge, "expired" in neither. Making them uniform here would break the tests.
    static const std::vector<Named> all {
        { "cells", [](const QString& r) { OpeningRFID::get_user_cellnumber_by_rfid(r); },
            "ERROR - BadgeNotFound : ", "ERROR - Unexpected error : " },
        { "active", [](const QString& r) { OpeningRFID::get_user_booking_actif_by_rfid(r); },
            "ERROR - BadgeNotFound : ", "ERROR - Unexpected error: " },
        { "expired", [](const QString& r) { OpeningRFID::get_user_booking_expired_by_rfid(r); },
            "ERROR - BadgeNotFound: ", "ERROR - Unexpected error: " },
    };
    return all;
}

class OpeningRFIDTest : public kelta::test::UserLookupTest
{
protected:
    // Gives the lines added since line_count returned before; 0 gives the whole log of this
    // logger.
    QStringList new_lines(qsizetype before) const { return lines_of(QStringLiteral("OPENING_RFID")).mid(before); }
    qsizetype line_count() const { return lines_of(QStringLiteral("OPENING_RFID")).size(); }
};

} // namespace

TEST_F(OpeningRFIDTest, CellsOfTheBadgesUserOnTheBadgesLockersystem)
{
    // User 42 may open "3,5" on site 7, the badge's lockersystem. The rights on site 1 are "ALL"
    // and must not be used.
    EXPECT_EQ(
        keys(OpeningRFID::get_user_cellnumber_by_rfid(QStringLiteral("04A1B2C3"))), (std::vector<qint64> { 3, 5 }));
    EXPECT_TRUE(lines_of(QStringLiteral("LockerCellRepository"))
                    .contains(QStringLiteral("INFO - Looking for lockercells with user : 42 and site tablekey 7")));
    EXPECT_EQ(line_count(), 0);
}

TEST_F(OpeningRFIDTest, BookingsOfTheUser)
{
    const std::vector<Booking> active = OpeningRFID::get_user_booking_actif_by_rfid(QStringLiteral("04A1B2C3"));
    // The order is by cell: booking 2 is in cell 3, booking 1 in cell 5.
    EXPECT_EQ(keys(active), (std::vector<qint64> { 2, 1 }));
    EXPECT_EQ(active, BookingRepository::find_actif_bookings_by_user(42));
    EXPECT_EQ(
        keys(OpeningRFID::get_user_booking_expired_by_rfid(QStringLiteral("04A1B2C3"))), (std::vector<qint64> { 3 }));
    EXPECT_EQ(line_count(), 0);
}

TEST_F(OpeningRFIDTest, UserWithoutBookingsOrCells)
{
    EXPECT_TRUE(OpeningRFID::get_user_booking_actif_by_rfid(QStringLiteral("04FFFF55")).empty());
    EXPECT_TRUE(OpeningRFID::get_user_booking_expired_by_rfid(QStringLiteral("04FFFF55")).empty());
    EXPECT_TRUE(OpeningRFID::get_user_cellnumber_by_rfid(QStringLiteral("04FFFF55")).empty());
    // An empty result is logged as INFO, with one text for running and another for expired
    // bookings, in the order of the calls above. The cell look-up adds no line.
    EXPECT_EQ(new_lines(0),
        (QStringList { QStringLiteral("INFO - No bookings found: No booking for this user '55' was found"),
            QStringLiteral("INFO - No expired bookings found: No booking for this user '55' was found") }));
}

TEST_F(OpeningRFIDTest, UnknownBadgeReachesTheCallerAsThrown)
{
    for (const QString& rfid : { QStringLiteral("04000000"), QString(), QStringLiteral(" 04A1B2C3") }) {
        for (const Named& operation : operations()) {
            SCOPED_TRACE(operation.name + (" '" + rfid.toStdString() + "'"));
            // Fetches the repository's own message, which must then come back twice: unchanged in
            // the error the caller sees, and after the prefix in the log.
            const std::optional<Thrown> repository
                = thrown_by([&] { kelta::BadgeRepository::find_badge_by_rfid(rfid); });
            ASSERT_TRUE(repository);
            ASSERT_EQ(repository->kind, typeid(BadgeNotFound));
            const QString repository_message = repository->message;
            // Counted after the direct repository call, so that only lines of the look-up itself
            // are compared.
            const qsizetype before = line_count();
            expect_error<BadgeNotFound>([&] { operation.call(rfid); }, repository_message);
            EXPECT_EQ(
                new_lines(before), QStringList { QString::fromLatin1(operation.not_found_line) + repository_message });
        }
    }
}

TEST_F(OpeningRFIDTest, ExpiredBadge)
{
    // The badge "04DEAD00" is masked to its last two characters and its length, 8.
    const QString message = QStringLiteral("Badge with RFID '****00 (8)' has expired");
    for (const Named& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const qsizetype before = line_count();
        expect_error<BadgeExpired>([&] { operation.call(QStringLiteral("04DEAD00")); }, message);
        // This prefix is the same for all three look-ups and therefore has no field in Named.
        EXPECT_EQ(new_lines(before), QStringList { QStringLiteral("ERROR - BadgeExpired: ") + message });
    }
}

TEST_F(OpeningRFIDTest, UnreachableDatabaseErrorIsRethrown)
{
    make_database_unreachable();
    const QString message = QStringLiteral("Cannot connect to database with given configuration.");
    for (const Named& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const qsizetype before = line_count();
        // The connection error keeps its type and text, whereas the look-ups by personal code turn
        // it into a general "Unexpected Error".
        expect_error<EnvironmentError>([&] { operation.call(QStringLiteral("04A1B2C3")); }, message);
        EXPECT_EQ(new_lines(before), QStringList { QString::fromLatin1(operation.unexpected_line) + message });
    }
}
