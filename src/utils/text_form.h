#pragma once

#include "src/utils/date_time.h"
#include "src/utils/duration.h"
#include "src/utils/json_value.h"
#include "src/utils/ordered_map.h"
#include "src/utils/uint128.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace kelta
{

// The texts the original program printed: "None" for an absent value, "True"/"False",
// lists as ['a', 'b'], maps as {'k': 'v', 'n': 1}, durations as "H:MM:SS[.ffffff]" after
// "N day(s), ", quoted texts in repr form and JSON dumps. Every caller goes through these.

inline QString to_text(const QString& v)
{
    return v;
}
inline QString to_text(QStringView v)
{
    return v.toString();
}
inline QString to_text(const char* v)
{
    return v ? QString::fromUtf8(v) : QStringLiteral("None");
}
inline QString to_text(const std::string& v)
{
    return QString::fromStdString(v);
}
inline QString to_text(const QByteArray& v)
{
    return QString::fromUtf8(v);
}
inline QString to_text(std::nullptr_t)
{
    return QStringLiteral("None");
}
inline QString to_text(std::nullopt_t)
{
    return QStringLiteral("None");
}
inline QString to_text(bool v)
{
    return v ? QStringLiteral("True") : QStringLiteral("False");
}
inline QString to_text(const DateTime& v)
{
    return v.to_text();
}
// The shortest text that reads back to the same double, in the original's layout: "1.0", "0.0001",
// "1e-05", "1000000000000000.0", "1e+16".
QString to_text(double v);
// "1 day, 2:03:04.000005", "-1 day, 23:59:59", "0:00:00".
QString to_text(Duration v);
QString to_text(uint128 v);
// A text value as itself, anything else as inside a container.
QString to_text(const JsonValue& v);

template <std::integral T>
requires(!std::same_as<T, bool> && !std::same_as<T, char>) QString to_text(T v)
{
    return QString::number(v);
}

// The quoted form of a text inside a list or a map, as the original's repr: single quotes unless
// the text holds a single quote and no double quote.
QString repr(const QString& v);
inline QString repr(const char* v)
{
    return repr(QString::fromUtf8(v));
}
QString repr(const JsonValue& v);
template <typename T> QString repr(const T& v)
{
    return to_text(v);
}

template <typename T> QString to_text(const std::optional<T>& v)
{
    return v ? to_text(*v) : QStringLiteral("None");
}

template <typename T> QString repr(const std::optional<T>& v)
{
    return v ? repr(*v) : QStringLiteral("None");
}

template <typename T> QString to_text(const std::vector<T>& items)
{
    QStringList parts;
    for (const auto& item : items) {
        parts << repr(item);
    }
    return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
}

inline QString to_text(const QStringList& items)
{
    return to_text(std::vector<QString>(items.begin(), items.end()));
}

template <typename K, typename V> QString to_text(const OrderedMap<K, V>& map)
{
    QStringList parts;
    for (const auto& [key, value] : map) {
        parts << repr(key) + QStringLiteral(": ") + repr(value);
    }
    return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
}

// JSON text as the original dumped it: ", " and ": " between items, keys in their order, NaN and
// Infinity as themselves. With ensure_ascii every character outside printable ASCII is written
// as a lower-case \uXXXX escape (UTF-16 pairs above U+FFFF); without it, only the quote, the
// backslash and the control characters are escaped.
QString json_dumps(const JsonValue& value, bool ensure_ascii = true);

} // namespace kelta
