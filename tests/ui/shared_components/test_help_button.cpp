/*
 * Checks a help button that takes its look from a theme table or a ready style text, picks its
 * sizes from SCREEN_RES and reports "Help" when clicked. The fixture supplies the default theme's
 * table and records the reported names. SCREEN_RES has to be set before make(), since the
 * constructor reads it and throws without it. Unlike the header, the button compares the value as
 * text, so the two can disagree about the same screen.
 */
#include "ui/shared_components/help_button.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/shared_components/widget_test_support.h"

#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

class HelpButtonTest : public ::testing::Test
{
protected:
    // Without a button_style the look comes from the style table. The callback writes into this
    // fixture, so a button must not outlive it; as locals of a test body, they do not.
    std::unique_ptr<HelpButton> make(const ThemeValue& style, std::optional<QString> button_style = std::nullopt)
    {
        return std::make_unique<HelpButton>(
            style, QStringLiteral("default"), [this](const QString& name) { targets << name; }, button_style);
    }
    std::unique_ptr<HelpButton> make() { return make(help_theme); }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
    const ThemeValue help_theme = test::default_theme()[QStringLiteral("global")][QStringLiteral("help_button")];
    QStringList targets;
};

TEST_F(HelpButtonTest, UnsetScreenResFailsTheConstruction)
{
    // There is no fallback size here, whereas a header whose help button is off accepts a missing
    // SCREEN_RES and uses its small sizes.
    env.unset("SCREEN_RES");
    EXPECT_THROW(make(), EnvironmentError);
}

struct SizeCase
{
    const char* screen_res;
    int icon;
    int min_width;
    int min_height;
    int font_size;
};

// Cases print by name, not as raw bytes.
void PrintTo(const SizeCase& c, std::ostream* os)
{
    *os << c.screen_res;
}

class HelpButtonSizeTest : public HelpButtonTest, public ::testing::WithParamInterface<SizeCase>
{
};

// Texts compare character by character against "1280". "800" is above it because '8' comes after
// '1', and "10000" is below it because its second character '0' comes before '2'. "1280" itself
// still gets the small set. At "800" the header is therefore small while its help button is large.
TEST_P(HelpButtonSizeTest, SizesFollowScreenResComparedAsText)
{
    const SizeCase& c = GetParam();
    env.set("SCREEN_RES", c.screen_res);
    const auto button = make();
    EXPECT_EQ(button->iconSize(), QSize(c.icon, c.icon));
    EXPECT_EQ(button->minimumSize(), QSize(c.min_width, c.min_height));
    EXPECT_EQ(button->font().pointSize(), c.font_size);
    EXPECT_EQ(button->font().weight(), QFont::DemiBold);
    EXPECT_EQ(button->contentsMargins(), QMargins(0, 0, 0, 0));
}

// "800" and "2" sort after "1280" as texts; "10000" does not.
INSTANTIATE_TEST_SUITE_P(Screens, HelpButtonSizeTest,
    ::testing::Values(SizeCase { "1920", 32, 180, 70, 24 }, SizeCase { "1280", 22, 70, 40, 16 },
        SizeCase { "1024", 22, 70, 40, 16 }, SizeCase { "800", 32, 180, 70, 24 }, SizeCase { "2", 32, 180, 70, 24 },
        SizeCase { "10000", 22, 70, 40, 16 }),
    [](const auto& info) { return std::string("s") + info.param.screen_res; });

TEST_F(HelpButtonTest, LooksAndLeadsToHelp)
{
    env.set("SCREEN_RES", "1024");
    const auto button = make();
    EXPECT_EQ(button->text(), QStringLiteral("AIDE"));
    // The middle folder is the asset name given by make(), and the path is relative, so finding
    // the picture depends on the working directory.
    EXPECT_EQ(button->help_icon_path, QStringLiteral("ui/assets/img/default/sav.png"));
    EXPECT_TRUE(test::has_picture(button->icon()));
    EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);

    QTest::mouseClick(button.get(), Qt::LeftButton);
    EXPECT_EQ(targets, QStringList { QStringLiteral("Help") });
}

struct StyleCase
{
    const char* name;
    // Need not be a table when button_style holds a text, since it is not read then.
    ThemeValue theme;
    std::optional<QString> button_style;
    QString expected;
};

// Cases print by name, not as raw bytes.
void PrintTo(const StyleCase& c, std::ostream* os)
{
    *os << c.name;
}

class HelpButtonStyleTest : public HelpButtonTest, public ::testing::WithParamInterface<StyleCase>
{
};

TEST_P(HelpButtonStyleTest, StyleComesFromOneSourceOnly)
{
    env.set("SCREEN_RES", "1024");
    const StyleCase& c = GetParam();
    EXPECT_EQ(make(c.theme, c.button_style)->styleSheet(), c.expected);
}

// Builds a theme table from the pairs as written; a repeated key keeps its last value. The first
// case below expects "color" before "border", so it relies on the map keeping the order of
// insertion, not sorting its keys.
ThemeValue properties(std::initializer_list<std::pair<QString, ThemeValue>> entries)
{
    ThemeValue::Map map;
    for (const auto& [key, value] : entries) {
        map.insert_or_assign(key, value);
    }
    return ThemeValue(map);
}

// Each property becomes "key: value; " and a further blank separates two of them, hence the double
// space in "color: red;  border: none; ". "active" is a switch and not a style property, so it is
// dropped, and a table holding nothing else gives an empty style. The number 120 is written
// without "px".
INSTANTIATE_TEST_SUITE_P(Sources, HelpButtonStyleTest,
    ::testing::Values(StyleCase { "active_left_out_wherever_it_stands",
                          properties({ { "color", "red" }, { "active", true }, { "border", "none" } }), std::nullopt,
                          QStringLiteral("color: red;  border: none; ") },
        StyleCase { "only_active", properties({ { "active", false } }), std::nullopt, QString() },
        StyleCase { "number_in_decimal_without_unit", properties({ { "min-width", 120 } }), std::nullopt,
            QStringLiteral("min-width: 120; ") },
        StyleCase { "empty_style_text_counts_as_none", properties({ { "color", "red" } }), QString(),
            QStringLiteral("color: red; ") },
        // The theme is not read at all then: not even a map is needed.
        StyleCase { "style_text_as_given", ThemeValue(QStringLiteral("not a map")),
            QStringLiteral("QPushButton { color: blue; }"), QStringLiteral("QPushButton { color: blue; }") }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelta
