/*
 * Checks the three look-ups by personal code against the rows that UserLookupTest inserts. The
 * success tests compare record keys, while the error tests send every look-up through the
 * operations table, since all three must fail alike. Each test but the first reads the log too,
 * because on failure the caller gets a general text and the detail goes to the
 * "OpeningPersonalCode" logger.
 */
#include "src/services/opening_codes/personal_code/personal_code.h"

#include "src/errors/personal_code_errors.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/personal_code_repository.h"
#include "tests/src/services/opening_codes/user_lookup_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using kelta::Booking;
using kelta::BookingRepository;
using kelta::Error;
using kelta::OpeningPersonalCode;
using kelta::PersonalCodeExpired;
using kelta::PersonalCodeNotFound;
using kelta::test::expect_error;
using kelta::test::Thrown;
using kelta::test::thrown_by;

namespace
{

using Operation = std::function<void(const QString&)>;

// One look-up with the label that names it in a failure trace. The call drops the result, as the
// error tests only look at what is thrown.
struct Named
{
    const char* name;
    Operation call;
};

const std::vector<Named>& operations()
{
    static const std::vector<Named> all {
        { "cells", [](const QString& c) { OpeningPersonalCode::get_user_cellnumber_by_personal_code(c); } },
        { "active", [](const QString& c) { OpeningPersonalCode::get_user_booking_actif_by_personal_code(c); } },
        { "expired", [](const QString& c) { OpeningPersonalCode::get_user_booking_expired_by_personal_code(c); } },
    };
    return all;
}

class OpeningPersonalCodeTest : public kelta::test::UserLookupTest
{
};

} // namespace

TEST_F(OpeningPersonalCodeTest, CellsOfTheCodesUserOnTheCodesLockersystem)
{
    const auto cells = OpeningPersonalCode::get_user_cellnumber_by_personal_code(QStringLiteral("PC4242"));
    // Both numbers come from the rights row "3,5" of user 42 on site 7. Cell 9 exists too but is
    // not in that row.
    EXPECT_EQ(keys(cells), (std::vector<qint64> { 3, 5 }));
    // User and site reach the cell repository as decimal texts: 42 on 7, not the kiosk's lockersystem 1.
    EXPECT_TRUE(lines_of(QStringLiteral("LockerCellRepository"))
                    .contains(QStringLiteral("INFO - Looking for lockercells with user : 42 and site tablekey 7")));
    EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")), QStringList());
}

TEST_F(OpeningPersonalCodeTest, BookingsOfTheUserWhateverTheLockersystem)
{
    const std::vector<Booking> active
        = OpeningPersonalCode::get_user_booking_actif_by_personal_code(QStringLiteral("PC4242"));
    // keys gives table keys for bookings and cell numbers for cells. Booking 2 lies in cell 3 and
    // booking 1 in cell 5, so the order by cell turns the keys round. Running booking 4 belongs to
    // user 43 and must stay out.
    EXPECT_EQ(keys(active), (std::vector<qint64> { 2, 1 })); // by cell number
    EXPECT_EQ(active, BookingRepository::find_actif_bookings_by_user(42));
    const std::vector<Booking> expired
        = OpeningPersonalCode::get_user_booking_expired_by_personal_code(QStringLiteral("PC4242"));
    EXPECT_EQ(keys(expired), (std::vector<qint64> { 3 }));
    EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")), QStringList());
}

TEST_F(OpeningPersonalCodeTest, UserWithoutBookingsOrCells)
{
    EXPECT_TRUE(OpeningPersonalCode::get_user_booking_actif_by_personal_code(QStringLiteral("NOBK55")).empty());
    EXPECT_TRUE(OpeningPersonalCode::get_user_booking_expired_by_personal_code(QStringLiteral("NOBK55")).empty());
    EXPECT_TRUE(OpeningPersonalCode::get_user_cellnumber_by_personal_code(QStringLiteral("NOBK55")).empty());
    const QString line = QStringLiteral("ERROR - No bookings found: No booking for this user '55' was found");
    // Three calls but two lines: each booking look-up logs its empty result, with the same text,
    // and the cell look-up logs nothing.
    EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")), (QStringList { line, line }));
}

TEST_F(OpeningPersonalCodeTest, UnknownCodeIsNotFoundWithoutTheRepositoryMessage)
{
    // The code with a leading blank shows that the text is not trimmed before the search.
    for (const QString& code : { QStringLiteral("ZZ9999"), QString(), QStringLiteral(" PC4242") }) {
        for (const Named& operation : operations()) {
            SCOPED_TRACE(operation.name + (" '" + code.toStdString() + "'"));
            // The repository is asked directly first, to learn its message for this code. The
            // look-up must write that message to the log and give its caller the fixed text
            // instead.
            const std::optional<Thrown> repository
                = thrown_by([&] { kelta::PersonalCodeRepository::find_personal_code_by_code(code); });
            ASSERT_TRUE(repository);
            ASSERT_EQ(repository->kind, typeid(PersonalCodeNotFound));
            const QString repository_message = repository->message;
            // The log keeps growing through both loops, so the count taken here lets mid(before)
            // pick out the lines of this one call. The comparison then also proves that exactly
            // one line was added.
            const qsizetype before = lines_of(QStringLiteral("OpeningPersonalCode")).size();
            expect_error<PersonalCodeNotFound>(
                [&] { operation.call(code); }, QStringLiteral("Personal code not found"));
            EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")).mid(before),
                QStringList { QStringLiteral("ERROR - PersonalCodeNotFound : ") + repository_message });
        }
    }
}

TEST_F(OpeningPersonalCodeTest, ExpiredCode)
{
    for (const Named& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const qsizetype before = lines_of(QStringLiteral("OpeningPersonalCode")).size();
        expect_error<PersonalCodeExpired>(
            [&] { operation.call(QStringLiteral("OLD042")); }, QStringLiteral("Personal code expired"));
        // The log shows the code masked: "OLD042" leaves its last two characters and its length,
        // 6.
        EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")).mid(before),
            QStringList { QStringLiteral("ERROR - PersonalCodeExpired : Personal Code '****42 (6)' has expired") });
    }
}

TEST_F(OpeningPersonalCodeTest, UnreachableDatabaseIsAnUnexpectedError)
{
    // This has to follow the fixture's set-up, which still needs the database for its inserts. The
    // code used below is a valid one, so only the lost connection can make the look-ups fail.
    make_database_unreachable();
    for (const Named& operation : operations()) {
        SCOPED_TRACE(operation.name);
        const qsizetype before = lines_of(QStringLiteral("OpeningPersonalCode")).size();
        // The general error itself, of no personal-code family.
        expect_error<Error>([&] { operation.call(QStringLiteral("PC4242")); }, QStringLiteral("Unexpected Error"));
        EXPECT_EQ(lines_of(QStringLiteral("OpeningPersonalCode")).mid(before),
            QStringList {
                QStringLiteral("ERROR - Unexpected error : Cannot connect to database with given configuration.") });
    }
}
