/*
 * Checks the default theme, loaded from the source tree, against a written record of its contents.
 * The main test flattens the nested maps into a list of path, kind and value, reads the same form
 * from a tab-separated file, and compares the two position by position, so order counts as much as
 * content. Other tests pin down the section order, selected values, a key that is absent on
 * purpose and the independence of two similar maps. They share one package loaded for the suite,
 * except the test that modifies a theme, which loads its own.
 */
#include "ui/theme/theme_package.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"

#include <QFile>
#include <QFileInfo>
#include <QStringList>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

QString source_dir()
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR");
}

// The value is kept as text whatever its kind, so that leaves from the theme and from the fixture
// compare directly. The kind has to be stored beside it, or the number 600 and the text "600"
// would look the same.
struct Leaf
{
    QString path;
    QString kind;
    QString value;

    bool operator==(const Leaf&) const = default;
};

// The test framework finds this by the type of its argument, so it must stay in the namespace of
// Leaf. The brackets make an empty value visible, as in "a.b text []".
void PrintTo(const Leaf& leaf, std::ostream* os)
{
    *os << (leaf.path + QLatin1Char(' ') + leaf.kind + QStringLiteral(" [") + leaf.value + QLatin1Char(']'))
               .toStdString();
}

// Every leaf in the order of its maps, in the fixture's form.
void flatten(const ThemeValue& node, const QString& path, std::vector<Leaf>& out)
{
    // Maps add no entry of their own, only what is inside them, so an empty map leaves no trace in
    // the list.
    for (const auto& [key, value] : node.map()) {
        const QString child = path.isEmpty() ? key : path + QLatin1Char('.') + key;
        switch (value.kind()) {
        case ThemeValue::Kind::Map:
            flatten(value, child, out);
            break;
        case ThemeValue::Kind::Text:
            out.push_back({ child, QStringLiteral("text"), value.text() });
            break;
        case ThemeValue::Kind::Integer:
            // The kind names "text", "int" and "bool" must be spelled as in the second column of
            // the fixture.
            out.push_back({ child, QStringLiteral("int"), QString::number(value.integer()) });
            break;
        case ThemeValue::Kind::Boolean:
            out.push_back(
                { child, QStringLiteral("bool"), value.boolean() ? QStringLiteral("true") : QStringLiteral("false") });
            break;
        }
    }
}

// The default theme as written, leaf by leaf in order (tab-separated: path, kind, value).
std::vector<Leaf> expected_leaves()
{
    QFile file(source_dir() + QStringLiteral("/tests/ui/theme/default_theme_expected.tsv"));
    // A fatal assertion can't be used in a function that returns a value. If the file does not
    // open, the list stays empty and the caller's size check ends the test.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    std::vector<Leaf> out;
    for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        // The line break at the end of the file produces an empty last piece, which is skipped
        // here together with the comment lines.
        if (line.isEmpty() || line.startsWith(QLatin1Char('#'))) {
            continue;
        }
        const QStringList cells = line.split(QLatin1Char('\t'));
        EXPECT_EQ(cells.size(), 3) << line.toStdString();
        // value() gives an empty string for a missing cell, so a short line is reported above
        // without reading out of range. A leaf with an empty value still needs its second tab to
        // make three cells.
        out.push_back({ cells.value(0), cells.value(1), cells.value(2) });
    }
    return out;
}

class DefaultThemeTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        s_package = new ThemePackage(load_theme_package(source_dir() + QStringLiteral("/ui/theme/themes")));
    }
    static void TearDownTestSuite()
    {
        delete s_package;
        s_package = nullptr;
    }
    static const ThemeValue& theme() { return *s_package->at(QStringLiteral("default")); }

    static ThemePackage* s_package;
};

ThemePackage* DefaultThemeTest::s_package = nullptr;

TEST_F(DefaultThemeTest, EveryLeafAsWrittenInOrder)
{
    const std::vector<Leaf> expected = expected_leaves();
    // The fixed count catches a fixture that was cut short or failed to open. The size check after
    // it keeps the loop from indexing past the end of the actual leaves.
    ASSERT_EQ(expected.size(), 268u);
    std::vector<Leaf> actual;
    flatten(theme(), QString(), actual);
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i], expected[i]) << "leaf " << i;
    }
}

TEST_F(DefaultThemeTest, SectionsInOrder)
{
    EXPECT_EQ(theme().map().keys(),
        (std::vector<QString> { "homepage", "actionpage", "code_basic_validation", "code_algo_identification",
            "code_algo_validation", "lockers", "open_locker", "screen_lock", "unlock_screen", "end", "help", "miles",
            "check_anomalies", "global", "settings" }));
}

TEST_F(DefaultThemeTest, SpotValues)
{
    struct Case
    {
        QStringList path;
        ThemeValue value;
    };
    // Paths are written as lists of keys, so the loop below walks them directly without splitting
    // a dotted string.
    const std::vector<Case> cases {
        { { "homepage", "background" }, "url('ui/assets/img/default/bg.png') no-repeat center" },
        { { "homepage", "start_button", "bottom-top", "background" },
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 , stop:1 #09002E)" },
        { { "homepage", "start_button", "bottom-top", "active" }, false },
        { { "homepage", "start_button", "top-border", "active" }, false },
        { { "homepage", "start_button", "border-radius" }, "60%" },
        { { "homepage", "logo", "active" }, false },
        { { "homepage", "logo", "width" }, 377 },
        { { "homepage", "help_button", "active" }, true },
        { { "homepage", "language_button_active", "border" }, "2px solid #FFF" },
        { { "actionpage", "action_button", "dropoff", "border-radius" }, "10px" },
        { { "actionpage", "action_button", "checkout", "font-weight" }, 600 },
        { { "code_basic_validation", "code_input", "border" }, "3px solid #09002E" },
        { { "code_algo_validation", "back_btn", "background" }, "#09002E" },
        { { "lockers", "item_btn", "last_action", "None" }, "#D3D3D3" },
        { { "lockers", "item_btn", "last_action", "dropoff" }, "#4CAF50" },
        { { "lockers", "item_btn", "EXPIREDNone", "border" }, "none" },
        { { "lockers", "item_btn", "EXPIREDregistered", "border" }, "2px solid #FF9800" },
        { { "lockers", "item_btn", "max-height" }, "230px" },
        { { "screen_lock", "background" }, "url('ui/assets/img/default/end_bg.png') no-repeat center" },
        { { "end", "logo", "active" }, true },
        { { "end", "end_message", "active" }, true },
        { { "help", "help_container", "background" },
            "url('ui/assets/img/default/end_bg.png') no-repeat center fixed" },
        { { "help", "lockersystem_name", "color" }, "#0F2C3F" },
        { { "help", "lockersystem_name", "font-size" }, 36 },
        { { "miles", "numeric_keyboard", "button", "button_hover", "background" }, "" },
        { { "check_anomalies", "radio_button_no_indicator_checked", "image" }, "ui/assets/img/yarrowick/no_check.png" },
        { { "check_anomalies", "validate_button", "border-radius" }, 10 },
        { { "global", "virtual_keyboard", "font-size-screen-1920" }, "24px" },
        { { "global", "delete_button" }, "delete_black.png" },
        { { "global", "header", "height-screen-1920" }, 150 },
        { { "global", "header", "bottom-border", "active" }, false },
        { { "global", "header", "bottom-border", "background" },
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #09002E, stop:1 )" },
        { { "settings", "fonts", "default-font" }, "Urbanist" },
        { { "settings", "fonts", "default-size" }, 16 },
        { { "settings", "fonts", "title-size-screen-1920" }, 42 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.join(QLatin1Char('.')).toStdString());
        const ThemeValue* node = &theme();
        for (const QString& key : c.path) {
            node = &(*node)[key];
        }
        EXPECT_TRUE(*node == c.value) << to_text(*node).toStdString();
    }
}

TEST_F(DefaultThemeTest, ExpiredRegisteredHasNoBorderRadius)
{
    const ThemeValue& item = theme()["lockers"]["item_btn"];
    EXPECT_FALSE(item["EXPIREDregistered"].contains(QStringLiteral("border-radius")));
    // The missing key has to raise an error and not read as an empty value, so code that uses this
    // entry must ask with contains() first.
    EXPECT_THROW(item["EXPIREDregistered"]["border-radius"], KeyError);
    for (const char* entry : { "EXPIREDcheckout", "EXPIREDdropoff", "EXPIREDNone" }) {
        SCOPED_TRACE(entry);
        EXPECT_EQ(item[entry]["border-radius"].text(), QStringLiteral("5px"));
    }
}

TEST_F(DefaultThemeTest, IndicatorMapsAreSeparate)
{
    // A package of its own, because the next lines change a value and the shared one would carry
    // the change into other tests. The package is const, but the themes it points to can still be
    // modified.
    const ThemePackage package = load_theme_package(source_dir() + QStringLiteral("/ui/theme/themes"));
    ThemeValue& section = (*package.at(QStringLiteral("default")))["check_anomalies"];
    section["radio_button_yes_indicator"]["width"] = 80;
    // Confirms that the write took effect. Without this, the check on the other map would also
    // pass if nothing had been changed; if both keys led to the same map, that one would read 80
    // instead of 60.
    EXPECT_EQ(section["radio_button_yes_indicator"]["width"].integer(), 80);
    EXPECT_EQ(section["radio_button_no_indicator"]["width"].integer(), 60);
}

// Needs no loaded package, hence a plain test without the fixture class. It looks below ROOT_DIR
// and not in the source tree, and checks only that the file exists, not what it contains.
TEST(DefaultThemeFiles, CopiedNextToTheExecutable)
{
    EXPECT_TRUE(QFileInfo::exists(ROOT_DIR() + QStringLiteral("/ui/theme/themes/default.json")));
}

} // namespace
} // namespace kelta
