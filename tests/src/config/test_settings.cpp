#include "src/config/settings.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"

#include <QSet>

#include <gtest/gtest.h>

namespace kelta::settings
{
namespace
{

using test::EnvScope;

TEST(Settings, EveryRowIsNamedOnce)
{
    QSet<QString> names;
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(names.contains(QString::fromLatin1(r.name)));
        names.insert(QString::fromLatin1(r.name));
        EXPECT_EQ(&row(r.name), &r);
    }
    EXPECT_THROW(row("NO_SUCH_SETTING"), RuntimeError);
    EXPECT_THROW(value("NO_SUCH_SETTING"), RuntimeError);
}

TEST(Settings, ValueIsTheEnvironmentsThenTheDefault)
{
    EnvScope env;
    env.unset("SCREEN_RES");
    env.unset("MIN_CODE_LENGTH");
    EXPECT_EQ(value("SCREEN_RES"), QStringLiteral("1024"));
    EXPECT_EQ(value("MIN_CODE_LENGTH"), std::nullopt);
    EXPECT_FALSE(is_set("SCREEN_RES"));
    env.set("SCREEN_RES", "");
    EXPECT_TRUE(is_set("SCREEN_RES"));
    EXPECT_EQ(value("SCREEN_RES"), QString());
    EXPECT_EQ(value_or("MIN_CODE_LENGTH", QStringLiteral("6")), QStringLiteral("6"));
    env.set("MIN_CODE_LENGTH", "4");
    EXPECT_EQ(value_or("MIN_CODE_LENGTH", QStringLiteral("6")), QStringLiteral("4"));
}

TEST(Settings, IntegersInTheOriginalsFormAndErrorsNamingTheSetting)
{
    struct Case
    {
        const char* name;
        std::optional<const char*> text;
        std::optional<qint64> number;
        QString error;
    };
    const std::vector<Case> cases {
        { "plain", "6", 6, {} },
        { "blanks and sign", " +6 ", 6, {} },
        { "underscores", "1_000", 1000, {} },
        { "unit", "6px", std::nullopt, QStringLiteral("MIN_CODE_LENGTH must be a whole number, got '6px'") },
        { "empty", "", std::nullopt, QStringLiteral("MIN_CODE_LENGTH must be a whole number, got ''") },
        { "unset", std::nullopt, std::nullopt, QStringLiteral("MIN_CODE_LENGTH is not set") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope env;
        if (c.text) {
            env.set("MIN_CODE_LENGTH", *c.text);
        } else {
            env.unset("MIN_CODE_LENGTH");
        }
        if (c.number) {
            EXPECT_EQ(integer("MIN_CODE_LENGTH"), *c.number);
            continue;
        }
        try {
            (void)integer("MIN_CODE_LENGTH");
            ADD_FAILURE() << "no error";
        } catch (const Error& e) {
            EXPECT_EQ(e.message(), c.error);
            EXPECT_EQ(c.text.has_value(), dynamic_cast<const ValueError*>(&e) != nullptr);
            EXPECT_EQ(!c.text.has_value(), dynamic_cast<const EnvironmentError*>(&e) != nullptr);
        }
    }
}

TEST(Settings, DevelopmentRunIsExactlyEnvDev)
{
    EnvScope env;
    for (const char* other : { "prod", "production", "DEV", " dev", "" }) {
        env.set("ENV", other);
        EXPECT_FALSE(is_dev_mode()) << other;
    }
    env.unset("ENV");
    EXPECT_FALSE(is_dev_mode());
    env.set("ENV", "dev");
    EXPECT_TRUE(is_dev_mode());
}

TEST(Settings, ScreenResolutionAsNumberAndAsText)
{
    EnvScope env;
    env.unset("SCREEN_RES");
    EXPECT_EQ(screen_res_number(), 1024);
    EXPECT_EQ(screen_res_number(QStringLiteral("1280")), 1280);
    EXPECT_THROW(screen_res_text(), EnvironmentError);
    EXPECT_EQ(screen_res_text(QStringLiteral("1024")), QStringLiteral("1024"));
    env.set("SCREEN_RES", " 1920");
    EXPECT_EQ(screen_res_number(), 1920);
    EXPECT_EQ(screen_res_text(), QStringLiteral(" 1920"));
    env.set("SCREEN_RES", "wide");
    EXPECT_THROW(screen_res_number(), ValueError);
}

TEST(Settings, TextOrderComparesCodePoints)
{
    struct Case
    {
        const char* value;
        bool after_1280;
    };
    // "800" and "2560" sort after "1280" as text, "10000" before it.
    const std::vector<Case> cases {
        { "1920", true },
        { "1280", false },
        { "1024", false },
        { "800", true },
        { "2560", true },
        { "10000", false },
        { "12800", true },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(text_sorts_after(QString::fromLatin1(c.value), QStringLiteral("1280")), c.after_1280) << c.value;
    }
    // Above U+FFFF: code point order, where UTF-16 units would put U+FF5E after U+1F600.
    EXPECT_TRUE(text_sorts_after(QString::fromUcs4(U"\U0001F600"), QString::fromUcs4(U"\uFF5E")));
}

} // namespace
} // namespace kelta::settings
