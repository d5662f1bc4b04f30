#pragma once

#include "src/config/db_value.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace kelta
{

// Builds a record from a row: the row must carry exactly the record's columns (those with a default
// may be left out). Every failure is a TypeError naming the record and the column, never the value.
class RowReader
{
public:
    // Checks the column set at once: an unexpected column first, then the missing ones.
    RowReader(const char* record, const Row& row, const QStringList& fields, const QStringList& defaulted = {});

    qint64 integer(const char* column) const;
    std::optional<qint64> optional_integer(const char* column) const;
    QString text(const char* column) const;
    std::optional<QString> optional_text(const char* column) const;
    DateTime date_time(const char* column) const;
    std::optional<DateTime> optional_date_time(const char* column) const;
    bool flag(const char* column) const;
    std::optional<bool> optional_flag(const char* column) const;
    // A text, or an integer column read as its decimal digits.
    QString identifier(const char* column) const;

private:
    // Null when the column is absent (a defaulted column) or NULL.
    const DbValue* value(const char* column) const;
    const DbValue& required(const char* column) const;
    [[noreturn]] void fail(const QString& what) const;
    template <typename T> T convert(const char* column, std::optional<T> (*as)(const DbValue&), const char* kind) const;
    template <typename T> std::optional<T> optional(const char* column, T (RowReader::*read)(const char*) const) const;

    QString m_record;
    const Row& m_row;
};

} // namespace kelta
