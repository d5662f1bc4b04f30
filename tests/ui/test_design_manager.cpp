/*
 * Checks the table of themes built from a theme directory: which names it lists, how a name is
 * looked up and who shares the theme maps. Most tests build a table of their own, from the source
 * tree or from a small package made by hand. The last one uses the table shared by the whole
 * program, which can be loaded only once per process, so it depends on no earlier test having
 * loaded it.
 */
#include "ui/design_manager.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <QSet>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

QString theme_dir()
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes");
}

// The themes of the package, by name.
const QStringList THEME_NAMES {
    "default",
    "ambrolet",
    "belltrove",
    "brattick",
    "brindol",
    "clovesh",
    "crollin",
    "dovrin",
    "dreshaw",
    "dunstaval",
    "fandile",
    "frelane",
    "glanmoor",
    "gravick",
    "halvik",
    "harrowby",
    "hoskeval",
    "jossamer",
    "kemberlow",
    "lumbrey",
    "mirvelle",
    "nimbrel",
    "norvash",
    "orvath",
    "ostravel",
    "pemmerly",
    "pirrowen",
    "plaxon",
    "qelm",
    "quaddle",
    "quovan",
    "sallowin",
    "skorra",
    "stemfir",
    "tessevan",
    "tibbard",
    "tollaby",
    "trenmor",
    "ulvastone",
    "vantrel",
    "vantrelcity",
    "vorrel",
    "wenholt",
    "wuxel",
    "yarrowick",
    "zendrick",
};

// The expected message is the missing name in single quotes, so a lookup of Default must report
// 'Default'.
void expect_key_error(const ThemeTable& table, const QString& name)
{
    test::expect_error<KeyError>([&] { (void)table[name]; }, QLatin1Char('\'') + name + QLatin1Char('\''));
}

TEST(ThemeTable, HoldsOnlyThePackagesThemeNames)
{
    // Guards the expected list itself against a lost or added entry. The loop below compares in
    // one direction only: a name in the table must be in this list, but of the listed names only
    // "default" has to be in the table.
    ASSERT_EQ(THEME_NAMES.size(), 46);
    const ThemeTable table(load_theme_package(theme_dir()));
    const QStringList names = table.names();
    EXPECT_TRUE(names.contains(QStringLiteral("default")));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(THEME_NAMES.contains(name));
        EXPECT_FALSE(name.startsWith(QLatin1Char('_')));
    }
    // A set drops duplicates, so equal sizes mean that no name is listed twice.
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
    EXPECT_EQ(table.size(), std::size_t(names.size()));
}

TEST(ThemeTable, LeavesOutNamesBeginningWithAnUnderscore)
{
    ThemePackage package;
    package.insert_or_assign(QStringLiteral("_template"), std::make_shared<ThemeValue>());
    package.insert_or_assign(QStringLiteral("default"), std::make_shared<ThemeValue>());
    const ThemeTable table(package);
    EXPECT_EQ(table.names(), QStringList { QStringLiteral("default") });
    EXPECT_FALSE(table.contains(QStringLiteral("_template")));
}

TEST(ThemeTable, LooksUpByExactNameOnly)
{
    const ThemeTable table(load_theme_package(theme_dir()));
    EXPECT_EQ(table[QStringLiteral("default")]["settings"]["fonts"]["default-font"].text(), QStringLiteral("Urbanist"));
    // Differs from an existing name only in its capital letter, so a lookup that ignored case
    // would wrongly succeed here.
    expect_key_error(table, QStringLiteral("Default"));
    expect_key_error(table, QStringLiteral("ristane"));
    expect_key_error(table, QString());
}

TEST(ThemeTable, HoldsThePackagesMapsNotCopies)
{
    const ThemePackage package = load_theme_package(theme_dir());
    const ThemeTable table(package);
    // Copying a table copies the pointers to the maps, not the maps. The write through the first
    // table below must therefore show in this copy and in the package.
    const ThemeTable other_holder = table;
    table[QStringLiteral("default")]["homepage"]["background"] = "url(ui/assets/img/default/background_1280x800.png)";
    EXPECT_EQ(other_holder[QStringLiteral("default")]["homepage"]["background"].text(),
        QStringLiteral("url(ui/assets/img/default/background_1280x800.png)"));
    EXPECT_EQ((*package.at(QStringLiteral("default")))["homepage"]["background"].text(),
        QStringLiteral("url(ui/assets/img/default/background_1280x800.png)"));
    // Equal text could also come from two copies; equal addresses prove that there is a single
    // map.
    EXPECT_EQ(table.at(QStringLiteral("default")).get(), package.at(QStringLiteral("default")).get());
}

TEST(ThemeTable, SharedTableIsBuiltOnceAtStartUp)
{
    // Must come before load_theme_table(), as it checks that the shared table cannot be used until
    // it has been loaded.
    EXPECT_THROW(theme(), EnvironmentError);
    // The program's own copy, next to the executable.
    EXPECT_EQ(theme_files_dir(), ROOT_DIR() + QStringLiteral("/ui/theme/themes"));
    load_theme_table();
    EXPECT_TRUE(theme().contains(QStringLiteral("default")));
    const ThemeTable& first = theme();
    // Equal addresses show that each call returns the same table and does not build a new one.
    EXPECT_EQ(&first, &theme());
    // A second load is refused even with another directory, so references already handed out stay
    // valid.
    EXPECT_THROW(load_theme_table(theme_dir()), Error);

    // A change through one holder is seen through the shared table.
    const std::shared_ptr<ThemeValue> held = theme().at(QStringLiteral("default"));
    (*held)["homepage"].set(QStringLiteral("background"), "url(replaced.png)");
    EXPECT_EQ(theme()[QStringLiteral("default")]["homepage"]["background"].text(), QStringLiteral("url(replaced.png)"));
}

} // namespace
} // namespace kelta
