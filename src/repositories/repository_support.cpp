/*
 * Gives the repositories their database access and their shared row handling. An access function
 * opens a connection, runs one statement and closes the connection; the writing ones commit in
 * between. The row helpers work on results already fetched and need no connection, while
 * bind_similar_codes prepares parameters before a statement runs.
 */
#include "src/repositories/repository_support.h"

#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "src/utils/string_utils.h"
#include "src/utils/text_form.h"

namespace kelta::repository
{

namespace
{

const QString OBJECT = QStringLiteral("object");
const QString ORDER = QStringLiteral("order");
const QString EXPIRATION = QStringLiteral("expiration");

} // namespace

DatabaseResult read(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseConnection connection = connect_database();
    DatabaseResult result = connection.execute(sql, params);
    connection.close();
    return result;
}

std::vector<Row> read_rows(const QString& sql, const std::vector<DbValue>& params)
{
    return read(sql, params).rows;
}

void write(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseConnection connection = connect_database();
    // An exception from this call leaves the function before the commit.
    connection.execute(sql, params);
    connection.commit();
    connection.close();
}

quint64 insert(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseConnection connection = connect_database();
    connection.execute(sql, params);
    // Asked on the inserting connection and before the commit, so that no other statement comes
    // between the insert and its key.
    const quint64 tablekey = connection.last_insert_id();
    connection.commit();
    connection.close();
    return tablekey;
}

QString value_text(const DbValue& value)
{
    return std::visit(
        [](const auto& v) -> QString {
            using T = std::decay_t<decltype(v)>;
            // Decided at compile time for each type the value can hold, so to_text needs no
            // overload for the empty one.
            if constexpr (std::is_same_v<T, std::monostate>) {
                return QStringLiteral("None");
            } else {
                return to_text(v);
            }
        },
        value);
}

Row only_columns(const Row& row, const QStringList& columns)
{
    Row picked;
    for (const QString& column : columns) {
        const auto it = row.find(column);
        if (it != row.end()) {
            picked.insert_or_assign(column, it->second);
        }
    }
    return picked;
}

void take_object_from_order(DatabaseResult& result)
{
    if (!result.columns.contains(ORDER)) {
        return;
    }
    for (Row& row : result.rows) {
        // The value is copied before `order` is erased, since it is read from that entry. Only the
        // rows change: result.columns still lists `order` afterwards.
        row.insert_or_assign(OBJECT, row.at(ORDER));
        row.erase(ORDER);
    }
}

std::vector<Row> unexpired_rows(const std::vector<Row>& rows)
{
    std::vector<Row> kept;
    for (const Row& row : rows) {
        const auto it = row.find(EXPIRATION);
        if (it == row.end()) {
            throw KeyError(repr(EXPIRATION));
        }
        if (is_null(it->second)) {
            kept.push_back(row);
            continue;
        }
        const auto* expiration = std::get_if<DateTime>(&it->second);
        if (!expiration) {
            throw TypeError(QStringLiteral("column 'expiration' is not a date-time"));
        }
        // The comparison is strict: a row expiring at 12:00:00 is already dropped when the clock
        // shows exactly 12:00:00.
        if (*expiration > clock::now()) {
            kept.push_back(row);
        }
    }
    return kept;
}

QString bind_similar_codes(const QString& code, std::vector<DbValue>& params)
{
    QStringList similar = similar_strings(code);
    if (similar.isEmpty()) {
        similar << QString();
    }
    // The candidates go behind the parameters already present, so the IN list must come after the
    // placeholders of those in the statement.
    params.reserve(params.size() + std::size_t(similar.size()));
    for (const QString& candidate : similar) {
        params.emplace_back(candidate);
    }
    QStringList placeholders;
    // fill resizes the list to the number of candidates; three of them give "?, ?, ?".
    placeholders.fill(QStringLiteral("?"), similar.size());
    return placeholders.join(QStringLiteral(", "));
}

} // namespace kelta::repository
