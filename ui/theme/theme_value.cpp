/*
 * Implements the theme node as a variant with checked access, plus the helpers that read sizes,
 * switches and text forms from it. The accessors compare kind() with the kind they need and throw
 * TypeError before touching the variant. Look-ups by key go through map(), so a leaf gives
 * TypeError and a map without the key gives KeyError. For maps, to_text and repr call each other
 * to write nested nodes.
 */
#include "ui/theme/theme_value.h"

#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"
#include "src/utils/text_form.h"

#include <QStringList>

namespace kelta
{

namespace
{

const char* kind_name(ThemeValue::Kind kind)
{
    switch (kind) {
    case ThemeValue::Kind::Text:
        return "a text";
    case ThemeValue::Kind::Integer:
        return "an integer";
    case ThemeValue::Kind::Boolean:
        return "a boolean";
    case ThemeValue::Kind::Map:
        return "a map";
    }
    // Reached only by a value outside the enumeration.
    return "a value";
}

[[noreturn]] void throw_kind(ThemeValue::Kind expected, ThemeValue::Kind actual)
{
    throw TypeError(QStringLiteral("theme value is %1, not %2")
                        .arg(QString::fromLatin1(kind_name(actual)), QString::fromLatin1(kind_name(expected))));
}

} // namespace

// The map is named explicitly because a default variant would hold its first alternative, an empty
// text.
ThemeValue::ThemeValue()
    : m_value(Map {})
{
}

ThemeValue::ThemeValue(QString text)
    : m_value(std::move(text))
{
}

// Without this overload a string literal would pick the boolean constructor, since pointer to bool
// is a built-in conversion and QString needs a user-defined one.
ThemeValue::ThemeValue(const char* text)
    : m_value(QString::fromUtf8(text))
{
}

ThemeValue::ThemeValue(bool boolean)
    : m_value(boolean)
{
}

ThemeValue::ThemeValue(Map map)
    : m_value(std::move(map))
{
}

// The cast relies on Kind listing its values in the order of the variant's alternatives: QString
// is 0 and Text, qint64 is 1 and Integer, and so on. Change both together.
ThemeValue::Kind ThemeValue::kind() const
{
    return static_cast<Kind>(m_value.index());
}

const QString& ThemeValue::text() const
{
    if (!is_text()) {
        throw_kind(Kind::Text, kind());
    }
    return std::get<QString>(m_value);
}

qint64 ThemeValue::integer() const
{
    if (!is_integer()) {
        throw_kind(Kind::Integer, kind());
    }
    return std::get<qint64>(m_value);
}

bool ThemeValue::boolean() const
{
    if (!is_boolean()) {
        throw_kind(Kind::Boolean, kind());
    }
    return std::get<bool>(m_value);
}

const ThemeValue::Map& ThemeValue::map() const
{
    if (!is_map()) {
        throw_kind(Kind::Map, kind());
    }
    return std::get<Map>(m_value);
}

ThemeValue::Map& ThemeValue::map()
{
    if (!is_map()) {
        throw_kind(Kind::Map, kind());
    }
    return std::get<Map>(m_value);
}

const ThemeValue& ThemeValue::operator[](const QString& key) const
{
    const Map& entries = map();
    auto it = entries.find(key);
    if (it == entries.end()) {
        throw KeyError(kelta::repr(key));
    }
    return it->second;
}

ThemeValue& ThemeValue::operator[](const QString& key)
{
    Map& entries = map();
    auto it = entries.find(key);
    if (it == entries.end()) {
        throw KeyError(kelta::repr(key));
    }
    return it->second;
}

bool ThemeValue::contains(const QString& key) const
{
    return map().contains(key);
}

void ThemeValue::set(const QString& key, ThemeValue value)
{
    map().insert_or_assign(key, std::move(value));
}

// Nodes of different kinds are unequal, so the integer 1 does not equal true.
bool ThemeValue::operator==(const ThemeValue& other) const
{
    return m_value == other.m_value;
}

QString size_variant_key(const QString& key)
{
    return key + QStringLiteral("-screen-1920");
}

// There is no fallback to the plain key: a large screen with no variant entry gives KeyError.
const ThemeValue& size_variant(const ThemeValue& entry, const QString& key, bool is_large_screen)
{
    return entry[is_large_screen ? size_variant_key(key) : key];
}

qint64 whole_number(const ThemeValue& value)
{
    if (value.is_integer()) {
        return value.integer();
    }
    if (!value.is_text()) {
        throw TypeError(QStringLiteral("Theme value is not a whole number: %1").arg(repr(value)));
    }
    const std::optional<qint64> number = parse_int(value.text());
    if (!number) {
        throw ValueError(QStringLiteral("Theme value is not a whole number: %1").arg(repr(value)));
    }
    return *number;
}

// Returns a copy, so changing the result does not change `entry`. An `entry` that is no map still
// throws TypeError.
ThemeValue value_or(const ThemeValue& entry, const QString& key, ThemeValue fallback)
{
    return entry.contains(key) ? entry[key] : fallback;
}

// For a text only emptiness counts, so "0" and "False" are both true.
bool is_true(const ThemeValue& value)
{
    switch (value.kind()) {
    case ThemeValue::Kind::Boolean:
        return value.boolean();
    case ThemeValue::Kind::Integer:
        return value.integer() != 0;
    case ThemeValue::Kind::Text:
        return !value.text().isEmpty();
    case ThemeValue::Kind::Map:
        return !value.map().empty();
    }
    return false;
}

QString to_text(const ThemeValue& value)
{
    switch (value.kind()) {
    case ThemeValue::Kind::Text:
        return value.text();
    case ThemeValue::Kind::Integer:
        return kelta::to_text(value.integer());
    case ThemeValue::Kind::Boolean:
        return kelta::to_text(value.boolean());
    case ThemeValue::Kind::Map:
        break;
    }
    QStringList items;
    // Values go through repr, so a text is quoted inside a map though not on its own, and a nested
    // map recurses: {'a': {'b': 1}}.
    for (const auto& [key, item] : value.map()) {
        items << kelta::repr(key) + QStringLiteral(": ") + repr(item);
    }
    return QLatin1Char('{') + items.join(QStringLiteral(", ")) + QLatin1Char('}');
}

QString repr(const ThemeValue& value)
{
    return value.is_text() ? kelta::repr(value.text()) : to_text(value);
}

} // namespace kelta
