#pragma once

#include "src/config/database.h"

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

// What every repository shares: one connection per operation, closed before its result is looked at.
namespace kelta::repository
{

// Runs one read on a connection of its own and closes it before returning the result.
DatabaseResult read(const QString& sql, const std::vector<DbValue>& params = {});
std::vector<Row> read_rows(const QString& sql, const std::vector<DbValue>& params = {});

// Runs one write on a connection of its own, commits it and closes the connection.
void write(const QString& sql, const std::vector<DbValue>& params);
// write() for an insert: returns the key that this very statement produced.
quint64 insert(const QString& sql, const std::vector<DbValue>& params);

// A value as messages show it: None when absent, integers in decimal digits, texts unchanged.
QString value_text(const DbValue& value);

template <typename T> DbValue bind_value(const std::optional<T>& value)
{
    return value ? DbValue(*value) : DbValue();
}

// The row reduced to the given columns, for records built field by field: other columns are left out, and a
// missing one stays missing so that the record names it.
Row only_columns(const Row& row, const QStringList& columns);

// On some databases the booking's object column is named `order`. Whether it is, is read once from the
// result's column names; each row then carries the value as `object` (replacing any `object` column) and
// no `order`.
void take_object_from_order(DatabaseResult& result);

// The rows whose `expiration` is NULL or strictly later than the kiosk's present, in their order. A row
// without the column throws KeyError.
std::vector<Row> unexpired_rows(const std::vector<Row>& rows);

// Appends to `params` every text that differs from `code` in one symbol of the code alphabet and returns their
// placeholders for an IN list. An empty code gives one empty text, since IN () is no valid SQL.
QString bind_similar_codes(const QString& code, std::vector<DbValue>& params);

} // namespace kelta::repository
