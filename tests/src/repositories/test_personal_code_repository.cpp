/*
 * Checks the look-up of a personal code by its text, including expiry and the masking of codes in
 * messages. personal_codes() describes the table, the key column, the call and the two expected
 * errors, and the shared runners of the base fixture work from that description. The other tests
 * call the repository directly and compare the whole record or the literal message.
 */
#include "src/repositories/personal_code_repository.h"

#include "src/errors/personal_code_errors.h"
#include "tests/src/repositories/expiring_lookup_cases.h"

#include <gtest/gtest.h>

using kelta::PersonalCode;
using kelta::PersonalCodeRepository;
using kelta::test::expect_error;
using kelta::test::ExpiringLookup;
using kelta::test::kiosk_now;

namespace
{

class PersonalCodeRepositoryTest : public kelta::test::ExpiringLookupTest
{
protected:
    // A personal code is a secret: messages show its length and last two characters only.
    static ExpiringLookup personal_codes()
    {
        // The look-up is reduced to the row's tablekey, which is enough to tell which row was
        // chosen. Both error checks build their text with kelta::mask_secret, so they follow a
        // change of the mask; MessagesMaskTheIdentifier pins its literal form.
        return {
            .table = QStringLiteral("tarnelbkg_personal_code"),
            .key_column = QStringLiteral("code"),
            .find
            = [](const QString& code) { return PersonalCodeRepository::find_personal_code_by_code(code).tablekey; },
            .expect_not_found =
                [](const QString& code) {
                    expect_error<kelta::PersonalCodeNotFound>(
                        [&] { PersonalCodeRepository::find_personal_code_by_code(code); },
                        QStringLiteral("No Personal Code '%1' was found").arg(kelta::mask_secret(code)));
                },
            .expect_expired =
                [](const QString& code) {
                    expect_error<kelta::PersonalCodeExpired>(
                        [&] { PersonalCodeRepository::find_personal_code_by_code(code); },
                        QStringLiteral("Personal Code '%1' has expired").arg(kelta::mask_secret(code)));
                },
        };
    }
};

TEST_F(PersonalCodeRepositoryTest, ReturnsTheWholeRecord)
{
    insert(personal_codes(), 3, QStringLiteral("04A1B2C3D4"), kiosk_now().add_seconds(60), 2);
    EXPECT_EQ(PersonalCodeRepository::find_personal_code_by_code(QStringLiteral("04A1B2C3D4")),
        (PersonalCode { .tablekey = 3,
            .code = QStringLiteral("04A1B2C3D4"),
            .lockersystem = 2,
            .user = 7,
            .expiration = kiosk_now().add_seconds(60) }));
}

TEST_F(PersonalCodeRepositoryTest, FirstValidRowByTheKioskClock)
{
    run_cases(personal_codes());
}

TEST_F(PersonalCodeRepositoryTest, MessagesMaskTheIdentifier)
{
    // No row exists yet, so the code is not found. It has ten characters and ends in D4, hence
    // '****D4 (10)'.
    expect_error<kelta::PersonalCodeNotFound>(
        [] { PersonalCodeRepository::find_personal_code_by_code(QStringLiteral("04A1B2C3D4")); },
        QStringLiteral("No Personal Code '****D4 (10)' was found"));
    // The expiration equals kiosk_now() itself and already counts as expired, whereas
    // ReturnsTheWholeRecord gives its row 60 seconds more and finds it.
    insert(personal_codes(), 1, QStringLiteral("04A1B2C3D4"), kiosk_now());
    expect_error<kelta::PersonalCodeExpired>(
        [] { PersonalCodeRepository::find_personal_code_by_code(QStringLiteral("04A1B2C3D4")); },
        QStringLiteral("Personal Code '****D4 (10)' has expired"));
}

TEST_F(PersonalCodeRepositoryTest, QuotesAndWildcardsAreData)
{
    run_quote_and_wildcard_cases(personal_codes());
}

TEST_F(PersonalCodeRepositoryTest, RowShapeFaults)
{
    run_shape_cases(personal_codes(), QStringLiteral("PersonalCode"));
}

} // namespace
