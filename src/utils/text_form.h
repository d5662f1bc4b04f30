#pragma once

#include "src/utils/date_time.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <concepts>
#include <optional>
#include <string>
#include <vector>

namespace kelta {

// The texts the original program printed: "None" for an absent value, "True"/"False",
// lists as ['a', 'b'] and quoted texts in repr form. Every caller goes through these.

inline QString to_text(const QString& v) { return v; }
inline QString to_text(QStringView v) { return v.toString(); }
inline QString to_text(const char* v) { return v ? QString::fromUtf8(v) : QStringLiteral("None"); }
inline QString to_text(const std::string& v) { return QString::fromStdString(v); }
inline QString to_text(const QByteArray& v) { return QString::fromUtf8(v); }
inline QString to_text(std::nullptr_t) { return QStringLiteral("None"); }
inline QString to_text(std::nullopt_t) { return QStringLiteral("None"); }
inline QString to_text(bool v) { return v ? QStringLiteral("True") : QStringLiteral("False"); }
inline QString to_text(const DateTime& v) { return v.to_text(); }
QString to_text(double v);

template <std::integral T>
    requires(!std::same_as<T, bool> && !std::same_as<T, char>)
QString to_text(T v)
{
    return QString::number(v);
}

// The quoted form of a text inside a list or a map, as the original's repr: single quotes unless
// the text holds a single quote and no double quote.
QString repr(const QString& v);
inline QString repr(const char* v) { return repr(QString::fromUtf8(v)); }
template <typename T>
QString repr(const T& v)
{
    return to_text(v);
}

template <typename T>
QString to_text(const std::optional<T>& v)
{
    return v ? to_text(*v) : QStringLiteral("None");
}

template <typename T>
QString repr(const std::optional<T>& v)
{
    return v ? repr(*v) : QStringLiteral("None");
}

template <typename T>
QString to_text(const std::vector<T>& items)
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

} // namespace kelta
