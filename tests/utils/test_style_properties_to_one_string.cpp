/*
 * Checks that convert turns a theme map into one style text. Each leaf becomes its key, a colon,
 * its value and a semicolon, in the map's own order, and nested maps are left out. A ThemeValue
 * holding a map gives the same text as the map itself, and one holding anything else is refused.
 */
#include "utils/style_properties_to_one_string.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

TEST(Convert, ExactTexts)
{
    struct Case
    {
        const char* name;
        ThemeValue::Map properties;
        QString text;
    };
    // A nested map leaves no gap: padding is followed by color with the usual two blanks, and a
    // map of nothing else gives an empty text.
    const std::vector<Case> cases {
        { "empty map", {}, QString() },
        { "one entry", { { "color", "red" } }, QStringLiteral("color: red; ") },
        // Two blanks between items, one at the end: 42 characters.
        { "two entries", { { "background", "#D3D3D3" }, { "border-radius", "5px" } },
            QStringLiteral("background: #D3D3D3;  border-radius: 5px; ") },
        { "integer bare", { { "border-radius", 12 } }, QStringLiteral("border-radius: 12; ") },
        { "booleans", { { "active", true }, { "hidden", false } }, QStringLiteral("active: True;  hidden: False; ") },
        { "empty text", { { "background", "" } }, QStringLiteral("background: ; ") },
        // Left out, wherever it stands.
        { "nested map",
            { { "padding", "2px" },
                { "disabled", ThemeValue::Map { { "color", "#FFFFFF" }, { "width", 10 }, { "on", true } } },
                { "color", "#000" } },
            QStringLiteral("padding: 2px;  color: #000; ") },
        { "only a nested map", { { "dropoff", ThemeValue::Map { { "color", "#000" } } } }, QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(convert(c.properties), c.text);
        EXPECT_EQ(convert(ThemeValue(c.properties)), c.text);
    }
    // 21 characters for the background entry with its closing blank, one joining blank, and 20 for
    // the border-radius entry.
    EXPECT_EQ(convert(ThemeValue::Map { { "background", "#D3D3D3" }, { "border-radius", "5px" } }).size(), 42);
}

TEST(Convert, KeepsTheMapsOrder)
{
    const ThemeValue::Map first { { "background", "#09002E" }, { "color", "#FFFFFF" } };
    // The same entries written the other way round; sorting would make the two texts equal.
    const ThemeValue::Map second { { "color", "#FFFFFF" }, { "background", "#09002E" } };
    EXPECT_EQ(convert(first), QStringLiteral("background: #09002E;  color: #FFFFFF; "));
    EXPECT_EQ(convert(second), QStringLiteral("color: #FFFFFF;  background: #09002E; "));
}

TEST(Convert, NoMapIsAnError)
{
    test::expect_error<TypeError>(
        [] { convert(ThemeValue("background: red")); }, QStringLiteral("theme value is a text, not a map"));
}

} // namespace
} // namespace kelta
