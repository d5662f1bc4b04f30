#pragma once

#include "src/utils/ordered_map.h"

#include <QString>

#include <concepts>
#include <variant>

namespace kelta
{

// One node of a theme: a leaf (text, integer, boolean) or a map of nodes that keeps its key order.
// Look-ups are strict: a missing key throws KeyError naming the key, a node of the wrong kind TypeError.
// Copies are deep, so two places never share a map.
class ThemeValue
{
public:
    using Map = OrderedMap<QString, ThemeValue>;

    enum class Kind
    {
        Text,
        Integer,
        Boolean,
        Map,
    };

    // An empty map.
    ThemeValue();
    ThemeValue(QString text);
    ThemeValue(const char* text);
    ThemeValue(bool boolean);
    ThemeValue(Map map);
    template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>) ThemeValue(T integer)
        : m_value(static_cast<qint64>(integer))
    {
    }

    Kind kind() const;
    bool is_text() const { return kind() == Kind::Text; }
    bool is_integer() const { return kind() == Kind::Integer; }
    bool is_boolean() const { return kind() == Kind::Boolean; }
    bool is_map() const { return kind() == Kind::Map; }

    // Each throws TypeError when the node is of another kind.
    const QString& text() const;
    qint64 integer() const;
    bool boolean() const;
    const Map& map() const;
    Map& map();

    // Strict look-up in a map node; never inserts.
    const ThemeValue& operator[](const QString& key) const;
    ThemeValue& operator[](const QString& key);
    const ThemeValue& operator[](const char* key) const { return (*this)[QString::fromUtf8(key)]; }
    ThemeValue& operator[](const char* key) { return (*this)[QString::fromUtf8(key)]; }
    bool contains(const QString& key) const;
    // Replaces the value of a key in place, or appends the key.
    void set(const QString& key, ThemeValue value);

    bool operator==(const ThemeValue& other) const;

private:
    std::variant<QString, qint64, bool, Map> m_value;
};

// The key of the large-screen variant of a size: "height" gives "height-screen-1920".
QString size_variant_key(const QString& key);
// The large-screen variant of `key` in `entry` when `is_large_screen`, else the plain key; both are strict.
const ThemeValue& size_variant(const ThemeValue& entry, const QString& key, bool is_large_screen);

// The whole number that a size holds, written as an integer or as a text in the integer form ("24", " 24 ").
// ValueError for any other text ("24px"), TypeError for a boolean or a map.
qint64 whole_number(const ThemeValue& value);
// The look-up for the few readers whose keys are optional: the value of `key`, or `fallback` when the map
// lacks it. Every other reader uses the strict look-up.
ThemeValue value_or(const ThemeValue& entry, const QString& key, ThemeValue fallback);

// A theme switch as the themes write it: true, a non-zero number, a non-empty text or a non-empty map.
bool is_true(const ThemeValue& value);

// Text form of a node: a text as it stands, an integer in decimal, True/False, and a map as
// {'key': 'text', 'size': 12, 'active': True}.
QString to_text(const ThemeValue& value);
// Quoted form of a node inside a map: texts in single quotes, the rest as to_text.
QString repr(const ThemeValue& value);

} // namespace kelta
