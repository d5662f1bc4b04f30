/*
 * Checks the table of customer profiles against the theme files and against its own rules, then
 * the lookup of one profile by key. The first two tests walk every row of CLIENT_CONFIGS(), so a
 * new row is checked without being listed here, but the expected totals must be changed with it.
 * The last two go through customer_profile(), which must match the key exactly and fail on
 * anything else.
 */
#include "customer_profiles_config.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"
#include "ui/design_manager.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

// The one profile whose theme the theme files do not hold; start-up reports it.
const QString MISSING_THEME_PROFILE = QStringLiteral("ristane");

} // namespace

// A profile whose theme is missing leaves the kiosk without a look: every theme named must be a theme of the
// files, but for the one row written that way.
TEST(CustomerProfiles, EveryThemeNamedIsATheme)
{
    const kelta::ThemeTable themes(kelta::load_theme_package(kelta::theme_files_dir()));
    for (const auto& [company, profile] : kelta::CLIENT_CONFIGS()) {
        SCOPED_TRACE(company.toStdString());
        // Compares two truths, so it fails both ways: when another profile's theme is missing, and
        // when the excepted profile's theme turns up in the files.
        EXPECT_EQ(themes.contains(profile.THEME), company != MISSING_THEME_PROFILE) << profile.THEME.toStdString();
    }
    // Without this, removing or renaming the excepted row would leave the exception unnoticed.
    EXPECT_TRUE(kelta::CLIENT_CONFIGS().contains(MISSING_THEME_PROFILE));
}

TEST(CustomerProfiles, KeepTheirInvariants)
{
    int default_journeys = 0;
    int own_journeys = 0;
    int default_translations = 0;
    int own_translations = 0;
    std::set<QString> own_journey_default_translation;
    for (const auto& [key, profile] : kelta::CLIENT_CONFIGS()) {
        SCOPED_TRACE(key.toStdString());
        EXPECT_EQ(profile.THEME, key);
        EXPECT_EQ(profile.ASSETS, key);
        EXPECT_TRUE(profile.JOURNEY == QLatin1String("default") || profile.JOURNEY == key);
        default_journeys += profile.JOURNEY == QLatin1String("default");
        // The row "default" has its own key as journey too; leaving it out here counts it once,
        // among the defaults.
        own_journeys += profile.JOURNEY == key && key != QLatin1String("default");
        default_translations += profile.TRANSLATION == QLatin1String("default");
        own_translations += profile.TRANSLATION == key && key != QLatin1String("default");
        if (profile.JOURNEY == key && key != QLatin1String("default")
            && profile.TRANSLATION == QLatin1String("default")) {
            own_journey_default_translation.insert(key);
        }
    }
    // Every journey is either the default or the row's own, so 29 + 17 makes 46 rows. The
    // translations add up to 45: vantrelcity borrows that of vantrel and falls in neither count.
    EXPECT_EQ(default_journeys, 29);
    EXPECT_EQ(own_journeys, 17);
    EXPECT_EQ(default_translations, 31);
    EXPECT_EQ(own_translations, 14);
    // These two explain the difference in the totals: 29 rows with the default journey and these 2
    // give the 31 default translations.
    EXPECT_EQ(own_journey_default_translation, std::set<QString>({ "tibbard", "kemberlow" }));
}

TEST(CustomerProfiles, LookUpByTheExactKey)
{
    const auto& standard = kelta::customer_profile(QStringLiteral("default"));
    EXPECT_EQ(standard.JOURNEY, QStringLiteral("default"));
    EXPECT_EQ(standard.THEME, QStringLiteral("default"));
    EXPECT_EQ(standard.ASSETS, QStringLiteral("default"));
    EXPECT_EQ(standard.TRANSLATION, QStringLiteral("default"));

    const auto& city = kelta::customer_profile(QStringLiteral("vantrelcity"));
    EXPECT_EQ(city.JOURNEY, QStringLiteral("vantrelcity"));
    EXPECT_EQ(city.THEME, QStringLiteral("vantrelcity"));
    EXPECT_EQ(city.ASSETS, QStringLiteral("vantrelcity"));
    // The one field that differs from the key: a translation may be shared with another profile,
    // while theme and assets may not.
    EXPECT_EQ(city.TRANSLATION, QStringLiteral("vantrel"));

    // Kept although no theme of that name exists; start-up reports it.
    EXPECT_EQ(kelta::customer_profile(QStringLiteral("ristane")).THEME, QStringLiteral("ristane"));
    // No row selects that theme.
    EXPECT_FALSE(kelta::CLIENT_CONFIGS().contains(QStringLiteral("ambrolet")));
}

// The lookup neither trims, folds case nor falls back on the default profile. The quotes in the
// expected message make a stray blank or an empty key visible.
TEST(CustomerProfiles, AnyOtherKeyFailsNamingIt)
{
    struct Row
    {
        const char* name;
        QString company;
        QString message;
    };
    const Row rows[] = {
        { "capital letter", QStringLiteral("Default"), QStringLiteral("'Default'") },
        { "all capitals", QStringLiteral("BRINDOL"), QStringLiteral("'BRINDOL'") },
        { "leading blank", QStringLiteral(" default"), QStringLiteral("' default'") },
        { "trailing blank", QStringLiteral("default "), QStringLiteral("'default '") },
        { "empty", QString(), QStringLiteral("''") },
        { "theme without a row", QStringLiteral("ambrolet"), QStringLiteral("'ambrolet'") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kelta::test::expect_error<kelta::KeyError>([&] { kelta::customer_profile(row.company); }, row.message);
    }
}
