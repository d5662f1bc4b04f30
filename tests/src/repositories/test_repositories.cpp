// What every repository operation shares: without a database, each fails with the connection error before any
// statement runs.

#include "src/repositories/repositories.h"

#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelta;

namespace
{

class RepositoriesTest : public test::RepositoryTest
{
};

// The operations are listed by hand, so a new repository operation is covered here once it gets
// its own entry in the list of cases.
TEST_F(RepositoriesTest, EveryOperationFailsWithTheConnectionErrorWithoutDatabase)
{
    // The update operations take a whole record, so one is built here. Its contents do not reach a
    // table, because the connection fails first.
    const Booking booking { .tablekey = 1,
        .lockersystem = 1,
        .lockercell = 1,
        .cellnumber = 1,
        .name = std::nullopt,
        .state = QStringLiteral("BOOKED"),
        .startdate = test::kiosk_now(),
        .enddate = test::kiosk_now(),
        .user = 7,
        .object = std::nullopt,
        .code = QStringLiteral("K7M2P9Q"),
        .creation = std::nullopt,
        .lastaction = std::nullopt,
        .lastactiondate = std::nullopt,
        .tag = std::nullopt,
        .expirationnotified = std::nullopt };
    const BookingActivity activity = test::opening_of(1, QStringLiteral("dropoff"), test::kiosk_now());
    struct Case
    {
        const char* name;
        // Takes no arguments and returns nothing, so operations with different parameters and
        // results fit in one list. Each lambda supplies its own arguments and drops the result.
        std::function<void()> call;
    };
    // The two update cases capture booking and activity by reference. Both are declared before the
    // list and outlive it, which keeps the references valid while the loop makes the calls.
    const std::vector<Case> cases {
        { "find_booking_by_tablekey", [] { BookingRepository::find_booking_by_tablekey(qint64(1)); } },
        { "find_booking_by_opening_code",
            [] { BookingRepository::find_booking_by_opening_code(QStringLiteral("A")); } },
        { "find_bookings_with_similar_opening_code",
            [] { BookingRepository::find_bookings_with_similar_opening_code(QStringLiteral("A")); } },
        { "update_end_date", [&] { BookingRepository::update_end_date(booking); } },
        { "update_booking_after_activity",
            [&] { BookingRepository::update_booking_after_activity(booking, activity); } },
        { "find_actif_bookings_by_user", [] { BookingRepository::find_actif_bookings_by_user(7); } },
        { "find_expired_bookings_by_user", [] { BookingRepository::find_expired_bookings_by_user(7); } },
        { "get_active_bookings", [] { BookingRepository::get_active_bookings(); } },
        { "find_self_lockersystem", [] { LockersystemRepository::find_self_lockersystem(); } },
        { "find_badge_by_rfid", [] { BadgeRepository::find_badge_by_rfid(QStringLiteral("04A1")); } },
        { "find_personal_code_by_code",
            [] { PersonalCodeRepository::find_personal_code_by_code(QStringLiteral("1234")); } },
        { "find_lockercell_by_tablekey", [] { LockercellRepository::find_lockercell_by_tablekey(1); } },
        { "find_lockercell_by_cellnumber", [] { LockercellRepository::find_lockercell_by_cellnumber(1); } },
        { "find_last_available_lockercell", [] { LockercellRepository::find_last_available_lockercell(); } },
        { "fetch_all_admin_codes", [] { LockercellRepository::fetch_all_admin_codes(); } },
        { "get_all_lockercells", [] { LockercellRepository::get_all_lockercells(); } },
        { "get_all_lockercells_with_object", [] { LockercellRepository::get_all_lockercells_with_object(); } },
        { "get_lockercell_object", [] { LockercellRepository::get_lockercell_object(1); } },
        { "find_user_lockercells",
            [] { LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")); } },
    };
    // Called once ahead of the loop, so that the same outage holds for each case.
    make_database_unreachable();
    for (const Case& c : cases) {
        // The expected error and its text are the same for each case, so without the name a
        // failure would not tell which operation caused it.
        SCOPED_TRACE(c.name);
        test::expect_error<EnvironmentError>(
            c.call, QStringLiteral("Cannot connect to database with given configuration."));
    }
    // Has to stay after the loop, since the cases depend on the database being unreachable.
    db().use();
}

} // namespace
