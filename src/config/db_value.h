#pragma once

#include "src/utils/date_time.h"
#include "src/utils/ordered_map.h"

#include <QByteArray>
#include <QString>

#include <variant>

namespace kelta
{

// One column value as the database gives it: NULL, a signed or unsigned integer, a float, a text,
// bytes or a date-time (DATE, DATETIME and TIMESTAMP, to the microsecond).
using DbValue = std::variant<std::monostate, qint64, quint64, double, QString, QByteArray, DateTime>;

// One row, column name to value, in the order of the select list.
using Row = OrderedMap<QString, DbValue>;

inline bool is_null(const DbValue& v)
{
    return std::holds_alternative<std::monostate>(v);
}

} // namespace kelta
