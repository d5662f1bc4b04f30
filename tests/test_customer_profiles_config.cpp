#include "customer_profiles_config.h"

#include "src/errors/base_errors.h"

#include <gtest/gtest.h>

#include <set>

namespace
{

struct Expected
{
    const char* key;
    const char* journey;
    const char* theme;
    const char* assets;
    const char* translation;
};

// The built-in table, row by row as the customers were given.
const Expected TABLE[] = {
    { "brindol", "default", "brindol", "brindol", "default" },
    { "quovan", "default", "quovan", "quovan", "default" },
    { "stemfir", "default", "stemfir", "stemfir", "default" },
    { "vorrel", "vorrel", "vorrel", "vorrel", "vorrel" },
    { "plaxon", "plaxon", "plaxon", "plaxon", "plaxon" },
    { "trenmor", "trenmor", "trenmor", "trenmor", "trenmor" },
    { "mirvelle", "mirvelle", "mirvelle", "mirvelle", "mirvelle" },
    { "dunstaval", "dunstaval", "dunstaval", "dunstaval", "dunstaval" },
    { "halvik", "default", "halvik", "halvik", "default" },
    { "pemmerly", "default", "pemmerly", "pemmerly", "default" },
    { "default", "default", "default", "default", "default" },
    { "orvath", "default", "orvath", "orvath", "default" },
    { "tollaby", "tollaby", "tollaby", "tollaby", "tollaby" },
    { "wuxel", "default", "wuxel", "wuxel", "default" },
    { "glanmoor", "default", "glanmoor", "glanmoor", "default" },
    { "ristane", "default", "ristane", "ristane", "default" },
    { "lumbrey", "default", "lumbrey", "lumbrey", "default" },
    { "skorra", "default", "skorra", "skorra", "default" },
    { "frelane", "default", "frelane", "frelane", "default" },
    { "dovrin", "dovrin", "dovrin", "dovrin", "dovrin" },
    { "sallowin", "default", "sallowin", "sallowin", "default" },
    { "brattick", "default", "brattick", "brattick", "default" },
    { "nimbrel", "default", "nimbrel", "nimbrel", "default" },
    { "quaddle", "default", "quaddle", "quaddle", "default" },
    { "tessevan", "default", "tessevan", "tessevan", "default" },
    { "crollin", "default", "crollin", "crollin", "default" },
    { "vantrel", "vantrel", "vantrel", "vantrel", "vantrel" },
    { "vantrelcity", "vantrelcity", "vantrelcity", "vantrelcity", "vantrel" },
    { "hoskeval", "default", "hoskeval", "hoskeval", "default" },
    { "pirrowen", "pirrowen", "pirrowen", "pirrowen", "pirrowen" },
    { "zendrick", "default", "zendrick", "zendrick", "default" },
    { "clovesh", "default", "clovesh", "clovesh", "default" },
    { "ostravel", "ostravel", "ostravel", "ostravel", "ostravel" },
    { "fandile", "default", "fandile", "fandile", "default" },
    { "yarrowick", "yarrowick", "yarrowick", "yarrowick", "yarrowick" },
    { "ulvastone", "default", "ulvastone", "ulvastone", "default" },
    { "qelm", "default", "qelm", "qelm", "default" },
    { "dreshaw", "default", "dreshaw", "dreshaw", "default" },
    { "norvash", "default", "norvash", "norvash", "default" },
    { "tibbard", "tibbard", "tibbard", "tibbard", "default" },
    { "gravick", "default", "gravick", "gravick", "default" },
    { "wenholt", "wenholt", "wenholt", "wenholt", "wenholt" },
    { "jossamer", "default", "jossamer", "jossamer", "default" },
    { "belltrove", "belltrove", "belltrove", "belltrove", "belltrove" },
    { "kemberlow", "kemberlow", "kemberlow", "kemberlow", "default" },
    { "harrowby", "harrowby", "harrowby", "harrowby", "harrowby" },
};

} // namespace

TEST(CustomerProfiles, HoldExactlyTheFortySixRows)
{
    const auto& table = kelta::CLIENT_CONFIGS();
    ASSERT_EQ(table.size(), std::size(TABLE));
    ASSERT_EQ(table.size(), 46u);
    for (const auto& row : TABLE) {
        SCOPED_TRACE(row.key);
        const auto it = table.find(QString::fromLatin1(row.key));
        ASSERT_NE(it, table.end());
        EXPECT_EQ(it->second.JOURNEY.toStdString(), row.journey);
        EXPECT_EQ(it->second.THEME.toStdString(), row.theme);
        EXPECT_EQ(it->second.ASSETS.toStdString(), row.assets);
        EXPECT_EQ(it->second.TRANSLATION.toStdString(), row.translation);
    }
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
        own_journeys += profile.JOURNEY == key && key != QLatin1String("default");
        default_translations += profile.TRANSLATION == QLatin1String("default");
        own_translations += profile.TRANSLATION == key && key != QLatin1String("default");
        if (profile.JOURNEY == key && key != QLatin1String("default")
            && profile.TRANSLATION == QLatin1String("default")) {
            own_journey_default_translation.insert(key);
        }
    }
    EXPECT_EQ(default_journeys, 29);
    EXPECT_EQ(own_journeys, 17);
    EXPECT_EQ(default_translations, 31);
    EXPECT_EQ(own_translations, 14);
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
    EXPECT_EQ(city.TRANSLATION, QStringLiteral("vantrel"));

    // Kept although no theme of that name exists; start-up reports it.
    EXPECT_EQ(kelta::customer_profile(QStringLiteral("ristane")).THEME, QStringLiteral("ristane"));
    // No row selects that theme.
    EXPECT_FALSE(kelta::CLIENT_CONFIGS().contains(QStringLiteral("ambrolet")));
}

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
        try {
            kelta::customer_profile(row.company);
            ADD_FAILURE() << "no error";
        } catch (const kelta::KeyError& e) {
            EXPECT_EQ(e.message(), row.message);
        }
    }
}
