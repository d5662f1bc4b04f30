/*
 * Checks the badge lookup by RFID against rows put into a database table, leaving most scenarios
 * to runners shared with other expiring lookups. A single descriptor carries the table, the key
 * column, the lookup and the two expected failures, and both the row insertion and the shared
 * runners take it, so only what is particular to badges is stated here. Exact records and exact
 * masked messages are checked separately, because the descriptor reduces a result to its key.
 */
#include "src/repositories/badge_repository.h"

#include "src/errors/badge_errors.h"
#include "tests/src/repositories/expiring_lookup_cases.h"

#include <gtest/gtest.h>

using kelta::Badge;
using kelta::BadgeRepository;
using kelta::test::expect_error;
using kelta::test::ExpiringLookup;
using kelta::test::kiosk_now;

namespace
{

class BadgeRepositoryTest : public kelta::test::ExpiringLookupTest
{
protected:
    // The UID is a secret: messages show its length and last two characters only.
    static ExpiringLookup badges()
    {
        return {
            .table = QStringLiteral("tarnelbkg_badge"),
            .key_column = QStringLiteral("rfid"),
            .find = [](const QString& rfid) { return BadgeRepository::find_badge_by_rfid(rfid).tablekey; },
            .expect_not_found =
                [](const QString& rfid) {
                    // Both expected texts are built with mask_secret itself, so a change in the
                    // masking would go unnoticed here; MessagesMaskTheIdentifier spells the masked
                    // form out for that reason.
                    expect_error<kelta::BadgeNotFound>([&] { BadgeRepository::find_badge_by_rfid(rfid); },
                        QStringLiteral("No Badge with RFID '%1' was found").arg(kelta::mask_secret(rfid)));
                },
            .expect_expired =
                [](const QString& rfid) {
                    expect_error<kelta::BadgeExpired>([&] { BadgeRepository::find_badge_by_rfid(rfid); },
                        QStringLiteral("Badge with RFID '%1' has expired").arg(kelta::mask_secret(rfid)));
                },
        };
    }
};

TEST_F(BadgeRepositoryTest, ReturnsTheWholeRecord)
{
    insert(badges(), 3, QStringLiteral("04A1B2C3D4"), kiosk_now().add_seconds(60), 2);
    EXPECT_EQ(BadgeRepository::find_badge_by_rfid(QStringLiteral("04A1B2C3D4")),
        (Badge { .tablekey = 3,
            .rfid = QStringLiteral("04A1B2C3D4"),
            .lockersystem = 2,
            .user = 7,
            .expiration = kiosk_now().add_seconds(60) }));
}

TEST_F(BadgeRepositoryTest, FirstValidRowByTheKioskClock)
{
    run_cases(badges());
}

TEST_F(BadgeRepositoryTest, MessagesMaskTheIdentifier)
{
    expect_error<kelta::BadgeNotFound>([] { BadgeRepository::find_badge_by_rfid(QStringLiteral("04A1B2C3D4")); },
        QStringLiteral("No Badge with RFID '****D4 (10)' was found"));
    // A badge whose expiration equals the kiosk time has already expired: the end is exclusive.
    insert(badges(), 1, QStringLiteral("04A1B2C3D4"), kiosk_now());
    expect_error<kelta::BadgeExpired>([] { BadgeRepository::find_badge_by_rfid(QStringLiteral("04A1B2C3D4")); },
        QStringLiteral("Badge with RFID '****D4 (10)' has expired"));
}

TEST_F(BadgeRepositoryTest, QuotesAndWildcardsAreData)
{
    run_quote_and_wildcard_cases(badges());
}

TEST_F(BadgeRepositoryTest, RowShapeFaults)
{
    run_shape_cases(badges(), QStringLiteral("Badge"));
}

} // namespace
