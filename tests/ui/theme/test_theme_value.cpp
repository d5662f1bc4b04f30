/*
 * Covers ThemeValue, which holds a text, an integer, a boolean or a map from keys to further
 * values, and the free functions that read it. The tests of the type itself start from sample(), a
 * small nested theme. Reading a value as another kind raises TypeError and looking up a missing
 * key raises KeyError, so a mistake in a theme shows where it is read. The helpers for size
 * variants, numbers and fallbacks are held to the same errors.
 */
#include "ui/theme/theme_value.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// height has a large-screen variant and color has none; the size variant test needs both
// situations.
ThemeValue sample()
{
    return ThemeValue::Map {
        { "header",
            ThemeValue::Map {
                { "height", 125 },
                { "height-screen-1920", 150 },
                { "color", "#FFFFFF" },
                { "bottom-border", ThemeValue::Map { { "active", false }, { "background", "none" } } },
            } },
    };
}

TEST(ThemeValue, LeavesKeepTheirKind)
{
    const ThemeValue theme = sample();
    EXPECT_EQ(theme["header"]["height"].integer(), 125);
    EXPECT_EQ(theme["header"]["color"].text(), QStringLiteral("#FFFFFF"));
    EXPECT_FALSE(theme["header"]["bottom-border"]["active"].boolean());
    EXPECT_TRUE(theme["header"]["bottom-border"].is_map());
}

TEST(ThemeValue, MissingKeyThrowsKeyErrorNamingTheKey)
{
    const ThemeValue theme = sample();
    test::expect_error<KeyError>([&] { (void)theme["header"]["logo-width"]; }, QStringLiteral("'logo-width'"));
    // A second, non-const value, to show that a look-up on a changeable map throws too and does
    // not insert the key as std::map would.
    ThemeValue changeable = sample();
    EXPECT_THROW(changeable["miles"], KeyError);
    EXPECT_FALSE(changeable.contains(QStringLiteral("miles"))); // a failed look-up adds nothing
}

TEST(ThemeValue, WrongKindThrowsTypeError)
{
    const ThemeValue theme = sample();
    struct Case
    {
        const char* name;
        std::function<void()> read;
        QString message;
    };
    // Each message names the kind found and then the kind asked for. A key look-up on a text is a
    // TypeError and not a KeyError, because there is no map to search.
    const std::vector<Case> cases {
        { "text of an integer", [&] { (void)theme["header"]["height"].text(); },
            QStringLiteral("theme value is an integer, not a text") },
        { "integer of a text", [&] { (void)theme["header"]["color"].integer(); },
            QStringLiteral("theme value is a text, not an integer") },
        { "boolean of a map", [&] { (void)theme["header"].boolean(); },
            QStringLiteral("theme value is a map, not a boolean") },
        { "key of a leaf", [&] { (void)theme["header"]["color"]["x"]; },
            QStringLiteral("theme value is a text, not a map") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::expect_error<TypeError>(c.read, c.message);
    }
}

TEST(ThemeValue, KeepsKeyOrderAndSetReplacesInPlace)
{
    ThemeValue theme = sample();
    ThemeValue& header = theme["header"];
    // Replacing height keeps it in first place, while the new padding-left goes to the end.
    header.set(QStringLiteral("height"), 130);
    header.set(QStringLiteral("padding-left"), "24px");
    EXPECT_EQ(header.map().keys(),
        (std::vector<QString> { "height", "height-screen-1920", "color", "bottom-border", "padding-left" }));
    EXPECT_EQ(header["height"].integer(), 130);
}

TEST(ThemeValue, CopiesShareNoMap)
{
    const ThemeValue original = sample();
    ThemeValue copy = original;
    // The changed value lies three levels down, so the check fails if the copy shares a map on the
    // way to it.
    copy["header"]["bottom-border"]["active"] = true;
    EXPECT_FALSE(original["header"]["bottom-border"]["active"].boolean());
    EXPECT_TRUE(copy["header"]["bottom-border"]["active"].boolean());
}

TEST(ThemeValue, SizeVariantTakesTheLargeKeyOnlyOnALargeScreen)
{
    const ThemeValue theme = sample();
    EXPECT_EQ(size_variant_key(QStringLiteral("logo-width")), QStringLiteral("logo-width-screen-1920"));
    EXPECT_EQ(size_variant(theme["header"], QStringLiteral("height"), false).integer(), 125);
    EXPECT_EQ(size_variant(theme["header"], QStringLiteral("height"), true).integer(), 150);
    // color has no color-screen-1920 beside it, and on a large screen the plain key is not used as
    // a fallback.
    EXPECT_THROW(size_variant(theme["header"], QStringLiteral("color"), true), KeyError);
}

TEST(ThemeValue, TextForms)
{
    struct Case
    {
        const char* name;
        ThemeValue value;
        QString text;
    };
    // A text by itself comes out bare, but inside a map it is quoted, as are the keys. Single
    // quotes are usual; the text it's contains one and is therefore put in double quotes. Booleans
    // are written True and False in both places.
    const std::vector<Case> cases {
        { "text", "3px solid #09002E", QStringLiteral("3px solid #09002E") },
        { "empty text", "", QString() },
        { "integer", 600, QStringLiteral("600") },
        { "true", true, QStringLiteral("True") },
        { "false", false, QStringLiteral("False") },
        { "empty map", ThemeValue::Map {}, QStringLiteral("{}") },
        { "nested map",
            ThemeValue::Map { { "active", true }, { "width", 377 }, { "image", "it's" },
                { "sub", ThemeValue::Map { { "a", "b" } } } },
            QStringLiteral("{'active': True, 'width': 377, 'image': \"it's\", 'sub': {'a': 'b'}}") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(to_text(c.value), c.text);
    }
}

TEST(ThemeValue, WholeNumberOfASizeWrittenAsNumberOrText)
{
    struct Case
    {
        const char* name;
        ThemeValue value;
        std::optional<qint64> number;
    };
    const std::vector<Case> cases {
        { "integer", 24, 24 },
        { "text", "24", 24 },
        { "blanks and sign", " -3 ", -3 },
        { "unit", "24px", std::nullopt },
        { "empty text", "", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.number) {
            EXPECT_EQ(whole_number(c.value), *c.number);
        } else {
            EXPECT_THROW(whole_number(c.value), ValueError);
        }
    }
    // A value of the wrong kind is a TypeError, a text that is no number a ValueError. The boolean
    // true is not read as 1.
    EXPECT_THROW(whole_number(true), TypeError);
    EXPECT_THROW(whole_number(ThemeValue::Map {}), TypeError);
}

TEST(ThemeValue, SwitchIsOnForAnyValueThatReadsAsTrue)
{
    const ThemeValue one_entry(ThemeValue::Map { { QStringLiteral("a"), 1 } });
    // A text counts by being non-empty, not by its wording, so "False" is on; -2 is on because it
    // is not 0.
    for (const ThemeValue& on : { ThemeValue(true), ThemeValue(1), ThemeValue(-2), ThemeValue("False"), one_entry }) {
        EXPECT_TRUE(is_true(on)) << to_text(on).toStdString();
    }
    for (const ThemeValue& off : { ThemeValue(false), ThemeValue(0), ThemeValue(""), ThemeValue(ThemeValue::Map {}) }) {
        EXPECT_FALSE(is_true(off)) << to_text(off).toStdString();
    }
}

TEST(ThemeValue, OptionalLookUpFallsBackOnlyWhenTheKeyIsMissing)
{
    const ThemeValue entry(ThemeValue::Map { { "font-size", "18px" } });
    EXPECT_EQ(value_or(entry, QStringLiteral("font-size"), "20px").text(), QStringLiteral("18px"));
    EXPECT_EQ(value_or(entry, QStringLiteral("color"), "black").text(), QStringLiteral("black"));
    // The fallback stands in for a missing key only; a value that is no map still throws.
    EXPECT_THROW(value_or(ThemeValue("text"), QStringLiteral("color"), "black"), TypeError);
}

} // namespace
} // namespace kelta
