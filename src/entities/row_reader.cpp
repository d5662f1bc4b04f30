/*
 * Checks a database row against a record's column names and hands out its values as typed fields.
 * The constructor compares the names in both directions, so the readers run only on a row of the
 * right shape. A required read goes through required() and convert(), which throw for NULL and for
 * a wrong type; an optional read tests for NULL first and then uses the required reader. All
 * failures leave through fail() as a TypeError that starts with the record's name.
 */
#include "src/entities/row_reader.h"

#include "src/errors/base_errors.h"

#include <limits>

namespace kelta
{

namespace
{

std::optional<qint64> as_integer(const DbValue& v)
{
    if (const auto* i = std::get_if<qint64>(&v)) {
        return *i;
    }
    if (const auto* u = std::get_if<quint64>(&v)) {
        // A value above the signed maximum falls through to the empty result and is reported as no
        // integer, instead of wrapping to a negative number.
        if (*u <= quint64(std::numeric_limits<qint64>::max())) {
            return qint64(*u);
        }
    }
    return std::nullopt;
}

std::optional<QString> as_text(const DbValue& v)
{
    if (const auto* s = std::get_if<QString>(&v)) {
        return *s;
    }
    // Text may also arrive as bytes, which are decoded as UTF-8. Integers are not accepted here;
    // identifier() handles those.
    if (const auto* b = std::get_if<QByteArray>(&v)) {
        return QString::fromUtf8(*b);
    }
    return std::nullopt;
}

std::optional<DateTime> as_date_time(const DbValue& v)
{
    if (const auto* d = std::get_if<DateTime>(&v)) {
        return *d;
    }
    return std::nullopt;
}

QString quoted(const QString& column)
{
    return QLatin1Char('\'') + column + QLatin1Char('\'');
}

} // namespace

RowReader::RowReader(const char* record, const Row& row, const QStringList& fields, const QStringList& defaulted)
    : m_record(QString::fromLatin1(record))
    , m_row(row)
{
    // Extra columns are refused before missing ones are looked for, so a misspelt column is
    // reported as unexpected.
    for (const auto& [column, v] : row) {
        if (!fields.contains(column)) {
            fail(QStringLiteral("unexpected column %1").arg(quoted(column)));
        }
    }
    // Missing names are gathered first so that one error lists them all in the order of fields, as
    // in "PersonalCode: missing columns 'code', 'user'".
    QStringList missing;
    for (const QString& field : fields) {
        if (!row.contains(field) && !defaulted.contains(field)) {
            missing << quoted(field);
        }
    }
    if (missing.size() == 1) {
        fail(QStringLiteral("missing column %1").arg(missing.front()));
    }
    if (!missing.isEmpty()) {
        fail(QStringLiteral("missing columns %1").arg(missing.join(QStringLiteral(", "))));
    }
}

void RowReader::fail(const QString& what) const
{
    throw TypeError(m_record + QStringLiteral(": ") + what);
}

const DbValue* RowReader::value(const char* column) const
{
    const auto it = m_row.find(QString::fromLatin1(column));
    // A defaulted column that is absent looks the same as NULL from here on, which is how it ends
    // up as an empty optional.
    if (it == m_row.end() || is_null(it->second)) {
        return nullptr;
    }
    return &it->second;
}

const DbValue& RowReader::required(const char* column) const
{
    const DbValue* v = value(column);
    if (!v) {
        fail(QStringLiteral("column %1 is NULL").arg(quoted(QString::fromLatin1(column))));
    }
    return *v;
}

// Shared path of the typed readers: as picks the accepted types and kind completes the error text,
// such as "column 'user' is not an integer".
template <typename T>
T RowReader::convert(const char* column, std::optional<T> (*as)(const DbValue&), const char* kind) const
{
    const std::optional<T> v = as(required(column));
    if (!v) {
        fail(QStringLiteral("column %1 is not %2").arg(quoted(QString::fromLatin1(column)), QLatin1String(kind)));
    }
    // Dereferencing is valid only because fail() throws and never returns.
    return *v;
}

// Only NULL or absence gives an empty result; a value of the wrong type still throws from the
// required reader.
template <typename T>
std::optional<T> RowReader::optional(const char* column, T (RowReader::*read)(const char*) const) const
{
    return value(column) ? std::optional<T>((this->*read)(column)) : std::nullopt;
}

qint64 RowReader::integer(const char* column) const
{
    return convert(column, as_integer, "an integer");
}

std::optional<qint64> RowReader::optional_integer(const char* column) const
{
    return optional(column, &RowReader::integer);
}

QString RowReader::text(const char* column) const
{
    return convert(column, as_text, "a text");
}

std::optional<QString> RowReader::optional_text(const char* column) const
{
    return optional(column, &RowReader::text);
}

DateTime RowReader::date_time(const char* column) const
{
    return convert(column, as_date_time, "a date-time");
}

std::optional<DateTime> RowReader::optional_date_time(const char* column) const
{
    return optional(column, &RowReader::date_time);
}

// Any non-zero integer is true, so 2 or -1 counts as well as 1.
bool RowReader::flag(const char* column) const
{
    // BOOLEAN columns are TINYINT(1).
    return convert(column, as_integer, "a flag") != 0;
}

std::optional<bool> RowReader::optional_flag(const char* column) const
{
    return optional(column, &RowReader::flag);
}

QString RowReader::identifier(const char* column) const
{
    const DbValue& v = required(column);
    if (const auto* i = std::get_if<qint64>(&v)) {
        return QString::number(*i);
    }
    // Unsigned values are written directly, so one too large for integer() still keeps all its
    // digits.
    if (const auto* u = std::get_if<quint64>(&v)) {
        return QString::number(*u);
    }
    // What is left must be text or bytes; anything else throws as "not a text".
    return text(column);
}

} // namespace kelta
