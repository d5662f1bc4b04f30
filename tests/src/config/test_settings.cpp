/*
 * Pins down how settings are looked up, parsed and reported: the environment's text comes first,
 * then the default in the table of rows, and typed readers on top throw errors that name the
 * setting. Tests that need a certain environment set or unset variables through an EnvScope before
 * reading. The last two tests work on the source tree under KELTA_SOURCE_DIR, which must be on
 * disk when they run: one compares the README with the table, the other searches the sources for
 * environment calls.
 */
#include "src/config/settings.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

namespace kelta::settings
{
namespace
{

using test::EnvScope;
using test::expect_error;
using test::Thrown;
using test::thrown;
using test::thrown_by;

TEST(Settings, EveryRowIsNamedOnce)
{
    QSet<QString> names;
    for (const Row& r : rows()) {
        SCOPED_TRACE(r.name);
        EXPECT_FALSE(names.contains(QString::fromLatin1(r.name)));
        names.insert(QString::fromLatin1(r.name));
        // Addresses are compared, not contents: row() must hand out the element of rows() itself,
        // so the table has to stay in place between calls.
        EXPECT_EQ(&row(r.name), &r);
    }
    // A name outside the table throws, while a known setting that is unset and has no default
    // gives nullopt.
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
    // An empty variable still counts as set, so it hides the default: the value is empty text
    // here, not 1024.
    env.set("SCREEN_RES", "");
    EXPECT_TRUE(is_set("SCREEN_RES"));
    EXPECT_EQ(value("SCREEN_RES"), QString());
    // The caller's fallback applies because the variable is unset; four lines of state later "4"
    // in the environment wins over the same fallback.
    EXPECT_EQ(value_or("MIN_CODE_LENGTH", QStringLiteral("6")), QStringLiteral("6"));
    env.set("MIN_CODE_LENGTH", "4");
    EXPECT_EQ(value_or("MIN_CODE_LENGTH", QStringLiteral("6")), QStringLiteral("4"));
}

TEST(Settings, IntegersInTheOriginalsFormAndErrorsNamingTheSetting)
{
    // A case without text unsets the variable. Exactly one of number and error is filled: "1_000"
    // gives 1000 and no error, "6px" gives an error and no number.
    struct Case
    {
        const char* name;
        std::optional<const char*> text;
        std::optional<qint64> number;
        std::optional<Thrown> error;
    };
    const std::vector<Case> cases {
        { "plain", "6", 6, {} },
        { "blanks and sign", " +6 ", 6, {} },
        { "underscores", "1_000", 1000, {} },
        { "unit", "6px", std::nullopt,
            thrown<ValueError>(QStringLiteral("MIN_CODE_LENGTH must be a whole number, got '6px'")) },
        { "empty", "", std::nullopt,
            thrown<ValueError>(QStringLiteral("MIN_CODE_LENGTH must be a whole number, got ''")) },
        { "unset", std::nullopt, std::nullopt, thrown<EnvironmentError>(QStringLiteral("MIN_CODE_LENGTH is not set")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope env;
        if (c.text) {
            env.set("MIN_CODE_LENGTH", *c.text);
        } else {
            env.unset("MIN_CODE_LENGTH");
        }
        std::optional<qint64> number;
        // The assignment sits inside the lambda, so a throw leaves number empty and the next check
        // holds for failing cases as well. Empty text is a ValueError, an unset variable an
        // EnvironmentError.
        EXPECT_EQ(thrown_by([&] { number = integer("MIN_CODE_LENGTH"); }), c.error);
        EXPECT_EQ(number, c.number);
    }
}

TEST(Settings, DevelopmentRunIsExactlyEnvDev)
{
    EnvScope env;
    // The comparison is exact: other case, a leading blank or empty text does not turn development
    // mode on.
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
    // The caller's fallback outranks the default of the row, so 1280 is given and not 1024.
    EXPECT_EQ(screen_res_number(QStringLiteral("1280")), 1280);
    // The text reader does not fall back on the row's 1024 as the number reader does: unset and
    // without an argument, it throws.
    EXPECT_THROW(screen_res_text(), EnvironmentError);
    EXPECT_EQ(screen_res_text(QStringLiteral("1024")), QStringLiteral("1024"));
    env.set("SCREEN_RES", " 1920");
    // The number reader drops the leading blank, while the text reader keeps it.
    EXPECT_EQ(screen_res_number(), 1920);
    EXPECT_EQ(screen_res_text(), QStringLiteral(" 1920"));
    env.set("SCREEN_RES", "wide");
    EXPECT_THROW(screen_res_number(), ValueError);
}

// The first differing character decides, so length and numeric size do not count: "10000" loses to
// "1280" at its second character, 0 against 2. "12800" begins with the whole of "1280" and is
// longer, so it sorts after it, and equal texts do not sort after each other.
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

// The upper limit comes from milliseconds held in a 32-bit signed integer: 2147483 seconds make
// 2147483000, below the maximum of 2147483647, while 2147484 seconds make 2147484000 and overflow.
TEST(Settings, IdleTimeMustFitTheTimer)
{
    struct Case
    {
        const char* name;
        std::optional<const char*> text;
        std::optional<qint64> seconds;
        QString error; // an EnvironmentError's text
    };
    const std::vector<Case> cases {
        { "plain", "30", 30, {} },
        { "blanks and sign", " +30 ", 30, {} },
        { "largest", "2147483", 2147483, {} },
        { "zero fires at once", "0", std::nullopt,
            QStringLiteral("IDLE_TIME must be from 1 to 2147483 seconds, got '0'") },
        { "negative", "-5", std::nullopt, QStringLiteral("IDLE_TIME must be from 1 to 2147483 seconds, got '-5'") },
        { "milliseconds overflow", "2147484", std::nullopt,
            QStringLiteral("IDLE_TIME must be from 1 to 2147483 seconds, got '2147484'") },
        { "not a number", "30s", std::nullopt,
            QStringLiteral("IDLE_TIME must be a whole number of seconds, got '30s'") },
        { "unset", std::nullopt, std::nullopt, QStringLiteral("IDLE_TIME must be a whole number of seconds, got ''") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnvScope env;
        if (c.text) {
            env.set("IDLE_TIME", *c.text);
        } else {
            env.unset("IDLE_TIME");
        }
        // Unlike integer(), this reader throws EnvironmentError for malformed text too, and an
        // unset variable is reported like an empty one, with got ''.
        if (c.seconds) {
            EXPECT_EQ(idle_time_seconds(), *c.seconds);
        } else {
            expect_error<EnvironmentError>([] { (void)idle_time_seconds(); }, c.error);
        }
    }
}

TEST(Settings, RawBytesAndDefaults)
{
    EnvScope env;
    env.unset("PASSWORDDB");
    EXPECT_EQ(raw("PASSWORDDB"), std::nullopt);
    // Bytes that are no UTF-8 reach the database as they stand.
    env.set("PASSWORDDB", QByteArray("p\xe9ss"));
    // The escape ends at the first s, which is no hex digit, so the value is the four bytes p, E9,
    // s, s. A detour through QString would replace the E9 and fail here.
    EXPECT_EQ(raw("PASSWORDDB"), QByteArray("p\xe9ss"));
    // raw() never gives the row's default; value() does.
    env.unset("SCANNER_MODEL");
    EXPECT_EQ(raw("SCANNER_MODEL"), std::nullopt);
    EXPECT_EQ(value("SCANNER_MODEL"), QStringLiteral("disabled"));
    // The row's default "disabled" gives way to the caller's "auto".
    EXPECT_EQ(value_or("SCANNER_MODEL", QStringLiteral("auto")), QStringLiteral("auto"));
    EXPECT_THROW(raw("NO_SUCH_SETTING"), RuntimeError);
}

// The table of the README is the table of the program: a row added, removed or changed on one side only
// fails here. The expected text is printed, ready to paste.
TEST(Settings, ReadmeTableIsTheTable)
{
    // The switch has no default label, so a compiler that warns about unhandled enumerators points
    // out a new Form. The "?" after it only gives the remaining path a return value.
    const auto form_text = [](Form form) {
        switch (form) {
        case Form::Text:
            return "text";
        case Form::Integer:
            return "whole number";
        case Form::Decimal:
            return "decimal number";
        case Form::TextOrder:
            return "text order";
        case Form::Switch:
            return "\"1\" switch";
        case Form::TrueFalse:
            return "True, False or integer";
        }
        return "?";
    };
    QStringList expected { QStringLiteral("| Setting | Default | Read as | When | Use |"),
        QStringLiteral("|---|---|---|---|---|") };
    for (const Row& r : rows()) {
        // No default and an empty default are different things to a reader of the setting, so the
        // table words them differently. Other defaults stand in backticks.
        const QString fallback = r.fallback == nullptr ? QStringLiteral("none")
            : *r.fallback == '\0'                      ? QStringLiteral("empty text")
                                                       : QStringLiteral("`%1`").arg(QString::fromUtf8(r.fallback));
        // All five texts go into one arg() call, which replaces the markers in a single pass; with
        // chained calls a %1 inside a default would be taken for a marker.
        expected << QStringLiteral("| `%1` | %2 | %3 | %4 | %5 |")
                        .arg(QString::fromLatin1(r.name), fallback, QString::fromLatin1(form_text(r.form)),
                            r.timing == Timing::AtLoad ? QStringLiteral("when loaded") : QStringLiteral("at each use"),
                            QString::fromUtf8(r.read_by));
    }
    QFile readme(QStringLiteral(KELTA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(readme.readAll());
    // This marker ends with a newline and the closing one starts with one, so the text between
    // them has no newline at either end, just like the joined rows. A README with CRLF line ends
    // would not match.
    const QString begin = QStringLiteral("<!-- settings table: generated from src/config/settings.cpp, checked by "
                                         "test_settings -->\n");
    const QString end = QStringLiteral("\n<!-- end of settings table -->");
    const qsizetype from = text.indexOf(begin);
    const qsizetype to = text.indexOf(end);
    // indexOf gives -1 for a marker that is not found, so the test must stop before mid() cuts
    // with such a position.
    ASSERT_GE(from, 0);
    ASSERT_GT(to, from);
    const QString table = text.mid(from + begin.size(), to - from - begin.size());
    EXPECT_EQ(table.toStdString(), expected.join(QLatin1Char('\n')).toStdString());
}

// Settings are read in one place and the environment is written by the .env loader alone. The locker
// service simulator under tools/ is a program of its own.
TEST(Settings, TheEnvironmentIsReadHereOnly)
{
    // The \w* also catches variants such as qEnvironmentVariableIntValue. This is a plain text
    // search, so a call quoted in a comment counts as well.
    static const QRegularExpression reads(
        QStringLiteral("\\b(qEnvironmentVariable\\w*|qgetenv|getenv|secure_getenv)\\s*\\("));
    static const QRegularExpression writes(QStringLiteral("\\b(qputenv|qunsetenv|setenv|unsetenv|putenv)\\s*\\("));
    const QString root = QStringLiteral(KELTA_SOURCE_DIR);
    QStringList offenders;
    // These two lie outside the directories walked below, so they are listed by name.
    QStringList files { root + QStringLiteral("/main.cpp"), root + QStringLiteral("/customer_profiles_config.cpp") };
    for (const char* dir : { "src", "ui", "log", "utils" }) {
        QDirIterator it(root + QLatin1Char('/') + QLatin1String(dir),
            { QStringLiteral("*.cpp"), QStringLiteral("*.h") }, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            files << it.next();
        }
    }
    for (const QString& path : files) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const QString text = QString::fromUtf8(file.readAll());
        // The path relative to the root, one more character being cut for the slash, as the
        // exemptions below are written in that form.
        const QString name = path.mid(root.size() + 1);
        // Each exemption covers one direction only: settings.cpp may not write the environment,
        // and dotenv.cpp may not read it.
        if (name != QLatin1String("src/config/settings.cpp") && reads.match(text).hasMatch()) {
            offenders << name + QStringLiteral(" reads the environment");
        }
        if (name != QLatin1String("src/config/dotenv.cpp") && writes.match(text).hasMatch()) {
            offenders << name + QStringLiteral(" writes the environment");
        }
    }
    EXPECT_TRUE(offenders.isEmpty()) << offenders.join(QStringLiteral("\n")).toStdString();
    // A directory that does not exist yields no files and no error, so a wrong or renamed one
    // would let the search pass with little to look at. The count guards against that.
    EXPECT_GT(files.size(), 100);
}

} // namespace
} // namespace kelta::settings
