/*
 * Holds one JSON value in a variant whose active alternative is its kind. The constructors choose
 * the kind, the is_ methods test it and the to_ methods read it without converting. Arrays and
 * objects hold further values, so a value is a whole tree, and copying it copies the tree.
 */
#pragma once

#include "src/utils/ordered_map.h"

#include <QString>
#include <QtGlobal>

#include <optional>
#include <variant>
#include <vector>

namespace kelta
{

// A small JSON value whose objects keep their keys in the order written, for the texts that the
// original printed as dictionaries or dumped as JSON (see text_form.h).
class JsonValue
{
public:
    using Array = std::vector<JsonValue>;
    using Object = OrderedMap<QString, JsonValue>;

    JsonValue() = default;
    JsonValue(std::nullptr_t) { }
    JsonValue(bool v)
        : m_value(v)
    {
    }
    // Without this overload an int would be ambiguous between bool, qint64 and double.
    JsonValue(int v)
        : m_value(qint64(v))
    {
    }
    JsonValue(qint64 v)
        : m_value(v)
    {
    }
    JsonValue(double v)
        : m_value(v)
    {
    }
    JsonValue(const QString& v)
        : m_value(v)
    {
    }
    // Without this overload a string literal would become a bool, as the built-in pointer
    // conversion is preferred to making a QString.
    JsonValue(const char* v)
        : m_value(QString::fromUtf8(v))
    {
    }
    // Taken by value and moved, so a caller that passes a temporary pays for no copy.
    JsonValue(Array v)
        : m_value(std::move(v))
    {
    }
    JsonValue(Object v)
        : m_value(std::move(v))
    {
    }
    // An absent value is null.
    template <typename T> JsonValue(const std::optional<T>& v)
    {
        if (v) {
            *this = JsonValue(*v);
        }
    }

    bool is_null() const { return std::holds_alternative<std::monostate>(m_value); }
    bool is_bool() const { return std::holds_alternative<bool>(m_value); }
    bool is_integer() const { return std::holds_alternative<qint64>(m_value); }
    bool is_double() const { return std::holds_alternative<double>(m_value); }
    bool is_string() const { return std::holds_alternative<QString>(m_value); }
    bool is_array() const { return std::holds_alternative<Array>(m_value); }
    bool is_object() const { return std::holds_alternative<Object>(m_value); }

    // Each throws std::bad_variant_access when the value is of another kind.
    bool to_bool() const { return std::get<bool>(m_value); }
    qint64 to_integer() const { return std::get<qint64>(m_value); }
    // Integers are not widened: on JsonValue(1) this throws, so test is_integer as well when
    // reading a number.
    double to_double() const { return std::get<double>(m_value); }
    const QString& to_string() const { return std::get<QString>(m_value); }
    const Array& to_array() const { return std::get<Array>(m_value); }
    Array& to_array() { return std::get<Array>(m_value); }
    const Object& to_object() const { return std::get<Object>(m_value); }
    Object& to_object() { return std::get<Object>(m_value); }

    // The kinds must match too, so 1 and 1.0 differ. Objects with the same members in another
    // order are unequal.
    bool operator==(const JsonValue& other) const { return m_value == other.m_value; }

private:
    // monostate comes first, which makes a default-constructed value null.
    std::variant<std::monostate, bool, qint64, double, QString, Array, Object> m_value;
};

} // namespace kelta
