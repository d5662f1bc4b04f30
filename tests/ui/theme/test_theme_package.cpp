/*
 * Writes small theme files into a temporary directory, loads that directory and checks the
 * resolved themes or the error raised. A theme file either holds a whole theme or names a base and
 * states its differences: palette entries, changes, removals and key order. Files whose names
 * start with an underscore serve here as bases and do not appear among the package's keys. Each
 * load reads the directory afresh, so a test can add or remove files between two loads.
 */
#include "ui/theme/theme_package.h"

#include "src/errors/base_errors.h"
#include "src/utils/json_reader.h"
#include "tests/support/expect_error.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

class ThemePackageTest : public ::testing::Test
{
protected:
    // A fatal assertion here leaves only this helper; the calling test is marked as failed but
    // goes on. The file is closed, and so flushed, when it goes out of scope, before the loader
    // reads it.
    void write(const QString& file_name, const QByteArray& content)
    {
        QFile file(m_dir.filePath(file_name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(content), content.size());
    }
    QString dir() const { return m_dir.path(); }
    QString path(const QString& file_name) const { return m_dir.filePath(file_name); }

    // A base theme with a palette, a joined text and maps whose order matters.
    void write_base()
    {
        // The raw string needs its json delimiter because url('bg.png') is followed by a quote,
        // and a closing bracket with a quote would end a plain raw string.
        write(QStringLiteral("_base.json"), R"json({
            "palette": {"primary": "#09002E", "secondary": "", "white": "#FFFFFF"},
            "theme": {
                "homepage": {
                    "background": "url('bg.png')",
                    "start_button": {
                        "background": {"$palette": "white"},
                        "color": {"$palette": "primary"},
                        "top-border": {"active": false, "background": ["stop:0 ", {"$palette": "secondary"}, ", stop:1 ", {"$palette": "primary"}]},
                        "border-radius": "60%"
                    }
                },
                "miles": {"background": "#FFFFFF"},
                "settings": {"fonts": {"default-font": "Urbanist", "default-size": 16}}
            }
        })json");
    }

private:
    QTemporaryDir m_dir;
};

TEST_F(ThemePackageTest, ResolvesPaletteColoursAndJoinedTexts)
{
    write_base();
    write(QStringLiteral("plain.json"), R"({"base": "_base"})");
    const ThemePackage package = load_theme_package(dir());
    ASSERT_EQ(package.keys(), std::vector<QString> { QStringLiteral("plain") });
    const ThemeValue& theme = *package.at(QStringLiteral("plain"));
    const ThemeValue& button = theme["homepage"]["start_button"];
    EXPECT_EQ(button["background"].text(), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(button["color"].text(), QStringLiteral("#09002E"));
    // The list is joined in written order with nothing put between its pieces, each palette
    // reference being replaced by its colour.
    EXPECT_EQ(button["top-border"]["background"].text(), QStringLiteral("stop:0 , stop:1 #09002E"));
    EXPECT_EQ(theme["settings"]["fonts"]["default-size"].integer(), 16);
    // Sorted keys would give border-radius before color, so this can only pass if the written
    // order is kept.
    EXPECT_EQ(button.map().keys(), (std::vector<QString> { "background", "color", "top-border", "border-radius" }));
}

TEST_F(ThemePackageTest, ThemeWrittenAsChangesIsResolvedAtLoad)
{
    write_base();
    // The order list names the added width and leaves out the removed border-radius, so it fits
    // only once changes and removals have been applied. Dots in a path lead down through nested
    // maps.
    write(QStringLiteral("edition.json"), R"json({
        "base": "_base",
        "palette": {"primary": "#1E1E1E"},
        "changes": {
            "homepage": {
                "background": "url('edition.png')",
                "start_button": {"top-border": {"active": true}, "width": 120},
                "logo": {"active": true}
            },
            "settings": {"fonts": {"default-font": "Montserrat"}}
        },
        "remove": ["miles", "homepage.start_button.border-radius"],
        "order": {"homepage.start_button": ["width", "color", "background", "top-border"]}
    })json");
    write(QStringLiteral("plain.json"), R"({"base": "_base"})");
    const ThemePackage package = load_theme_package(dir());
    ASSERT_EQ(package.keys(), (std::vector<QString> { "edition", "plain" }));

    const ThemeValue& theme = *package.at(QStringLiteral("edition"));
    EXPECT_EQ(theme.map().keys(), (std::vector<QString> { "homepage", "settings" }));
    const ThemeValue& homepage = theme["homepage"];
    // A key that the base lacks, logo, is added behind the base's keys.
    EXPECT_EQ(homepage.map().keys(), (std::vector<QString> { "background", "start_button", "logo" }));
    EXPECT_EQ(homepage["background"].text(), QStringLiteral("url('edition.png')"));
    const ThemeValue& button = homepage["start_button"];
    EXPECT_EQ(button.map().keys(), (std::vector<QString> { "width", "color", "background", "top-border" }));
    // The theme's own palette reaches the colours that the base names.
    EXPECT_EQ(button["color"].text(), QStringLiteral("#1E1E1E"));
    // The edition defines only primary, so secondary still comes from the base's palette: the two
    // palettes are merged, not swapped.
    EXPECT_EQ(button["top-border"]["background"].text(), QStringLiteral("stop:0 , stop:1 #1E1E1E"));
    EXPECT_TRUE(button["top-border"]["active"].boolean());
    EXPECT_EQ(button["width"].integer(), 120);
    EXPECT_EQ(theme["settings"]["fonts"]["default-font"].text(), QStringLiteral("Montserrat"));
    EXPECT_EQ(theme["settings"]["fonts"]["default-size"].integer(), 16);

    // The base keeps its own values for the other themes.
    const ThemeValue& base = *package.at(QStringLiteral("plain"));
    EXPECT_EQ(base["homepage"]["start_button"]["color"].text(), QStringLiteral("#09002E"));
    EXPECT_TRUE(base.contains(QStringLiteral("miles")));
    EXPECT_FALSE(base["homepage"]["start_button"]["top-border"]["active"].boolean());
}

// Writes through one theme and reads the other. at() gives access to a changeable value even on a
// const package, so a nested map shared by both themes would show the new colour in two as well.
TEST_F(ThemePackageTest, ThemesShareNoMap)
{
    write_base();
    write(QStringLiteral("one.json"), R"({"base": "_base"})");
    write(QStringLiteral("two.json"), R"({"base": "_base"})");
    const ThemePackage package = load_theme_package(dir());
    (*package.at(QStringLiteral("one")))["homepage"]["start_button"]["color"] = "#123456";
    EXPECT_EQ(
        (*package.at(QStringLiteral("two")))["homepage"]["start_button"]["color"].text(), QStringLiteral("#09002E"));
}

// The template refers to primary without defining it. That is accepted because references are
// resolved with the palette of the theme built on it, not for the template by itself.
TEST_F(ThemePackageTest, TemplateLeavesColoursToItsThemes)
{
    write(QStringLiteral("_template.json"), R"({
        "palette": {"white": "#FFFFFF"},
        "theme": {"code_input": {"border": ["3px solid ", {"$palette": "primary"}], "background": {"$palette": "white"}}}
    })");
    write(QStringLiteral("blue.json"), R"({"base": "_template", "palette": {"primary": "#0000FF"}})");
    const ThemePackage package = load_theme_package(dir());
    ASSERT_EQ(package.keys(), std::vector<QString> { QStringLiteral("blue") });
    const ThemeValue& input = (*package.at(QStringLiteral("blue")))["code_input"];
    EXPECT_EQ(input["border"].text(), QStringLiteral("3px solid #0000FF"));
    EXPECT_EQ(input["background"].text(), QStringLiteral("#FFFFFF"));

    // The valid blue.json is still there, yet one faulty file makes the whole load fail. The
    // message names grey.json, the theme that lacks the colour, and not the template that refers
    // to it.
    write(QStringLiteral("grey.json"), R"({"base": "_template"})");
    test::expect_error<ValueError>([&] { load_theme_package(dir()); },
        QStringLiteral("Theme file %1: unknown palette colour 'primary'").arg(path("grey.json")));
}

TEST_F(ThemePackageTest, FaultyFilesAreRefusedNamingTheFile)
{
    struct Case
    {
        const char* name;
        QByteArray content;
        QString fault;
    };
    // The path '' stands for the theme's top level, whose keys here are homepage, miles and
    // settings. The repeating order has three entries too, so comparing the counts alone would let
    // it through although miles is missing.
    const std::vector<Case> cases {
        { "unknown base", R"({"base": "nowhere"})", QStringLiteral("unknown base \"nowhere\"") },
        { "base loop", R"({"base": "loop"})", QStringLiteral("its bases form a loop") },
        { "unknown palette colour", R"({"theme": {"a": {"b": {"$palette": "tertiary"}}}})",
            QStringLiteral("unknown palette colour 'tertiary'") },
        { "float", R"({"theme": {"a": {"b": 1.5}}})",
            QStringLiteral("value 1.5 is not a text, an integer, a boolean or a map") },
        { "null", R"({"theme": {"a": null}})",
            QStringLiteral("value null is not a text, an integer, a boolean or a map") },
        { "removal of a missing key", R"({"base": "_base", "remove": ["homepage.logo"]})",
            QStringLiteral("nothing to remove at 'homepage.logo'") },
        { "order missing a key", R"({"base": "_base", "order": {"": ["homepage", "settings"]}})",
            QStringLiteral("the order of '' must list each key once") },
        { "order repeating a key", R"({"base": "_base", "order": {"": ["homepage", "homepage", "settings"]}})",
            QStringLiteral("the order of '' must list each key once") },
        { "unknown member", R"({"theme": {}, "colours": {}})", QStringLiteral("unknown member 'colours'") },
        { "no theme", R"({"palette": {}})", QStringLiteral("it has neither 'theme' nor 'base'") },
        { "not an object", R"(["theme"])", QStringLiteral("it does not hold a JSON object") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory for each case, hiding the fixture's dir(), so that no earlier faulty
        // file can cause the error.
        QTemporaryDir dir;
        QFile base(dir.filePath(QStringLiteral("_base.json")));
        ASSERT_TRUE(base.open(QIODevice::WriteOnly));
        base.write(R"({"theme": {"homepage": {}, "miles": {}, "settings": {}}})");
        // Closed by hand because the load below runs while both QFile objects are still in scope,
        // and buffered data could be missed.
        base.close();
        QFile file(dir.filePath(QStringLiteral("loop.json")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.content);
        file.close();
        test::expect_error<ValueError>(
            [&] { load_theme_package(dir.path()); }, QStringLiteral("Theme file %1: %2").arg(file.fileName(), c.fault));
    }
}

TEST_F(ThemePackageTest, InvalidJsonAndBadNamesAreRefused)
{
    // The text is ten characters long, so the parser meets its end at column 11.
    write(QStringLiteral("broken.json"), R"({"theme": )");
    test::expect_error<JsonError>([&] { load_theme_package(dir()); },
        QStringLiteral("Invalid JSON in %1: [json.exception.parse_error.101] parse error at line 1, column 11: syntax "
                       "error while parsing value - unexpected end of input; expected '[', '{', or a literal")
            .arg(path("broken.json")));
    // Left in place, this file could raise the JsonError again before the bad name is reached.
    QFile::remove(path(QStringLiteral("broken.json")));
    write(QStringLiteral("bad name.json"), R"({"theme": {}})");
    test::expect_error<ValueError>([&] { load_theme_package(dir()); },
        QStringLiteral("Theme file %1: a theme name holds only letters, digits and '_'")
            .arg(path(QStringLiteral("bad name.json"))));
}

TEST_F(ThemePackageTest, MissingDirectoryIsAnEnvironmentError)
{
    // The path lies in the fixture's directory but is never created; that must not pass for an
    // empty package.
    EXPECT_THROW(load_theme_package(path(QStringLiteral("nowhere"))), EnvironmentError);
}

} // namespace
} // namespace kelta
