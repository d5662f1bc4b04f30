/*
 * Every select here goes through find_one, which builds a record from the first row or throws
 * not-found with the text its caller chose. Both writes end in such a select, so the record
 * returned is what the table holds and not the one passed in. read_back wraps these selects, so
 * that a row missing after a write is reported under another error type than a failed look-up.
 */
#include "src/repositories/booking_activity_extra_repository.h"

#include "src/errors/booking_activity_extra_errors.h"
#include "src/repositories/repository_support.h"

namespace kelta
{

namespace
{

const QString SELECT_LAST
    = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity_extra ORDER BY tablekey DESC LIMIT 1");
const QString SELECT_BY_TABLEKEY = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity_extra WHERE tablekey = ?");
// Without ORDER BY or LIMIT, all rows of the activity are read and find_one keeps the first the
// database happens to send.
const QString SELECT_BY_ACTIVITY = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity_extra WHERE activity = ?");
const QString INSERT_EXTRA
    = QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES (?, ?)");
const QString UPDATE_METADATA
    = QStringLiteral("UPDATE tarnelbkg_booking_activity_extra SET metadata = ? WHERE tablekey = ?");

const QString LAST_NOT_FOUND = QStringLiteral("No booking activity extra found.");

BookingActivityExtra find_one(const QString& sql, const std::vector<DbValue>& params, const QString& not_found)
{
    const std::vector<Row> rows = repository::read_rows(sql, params);
    if (rows.empty()) {
        throw BookingActivityExtraNotFound(not_found);
    }
    return BookingActivityExtra::from_row(rows.front());
}

// A write's read-back that finds nothing fails as the family's error with the same text.
template <typename Read> BookingActivityExtra read_back(Read&& read)
{
    try {
        return read();
    } catch (const BookingActivityExtraNotFound& e) {
        throw BookingActivityExtraError(e.message());
    }
}

} // namespace

BookingActivityExtra BookingActivityExtraRepository::find_last_booking_activity_extra()
{
    return find_one(SELECT_LAST, {}, LAST_NOT_FOUND);
}

BookingActivityExtra BookingActivityExtraRepository::find_booking_activity_extra_by_activity(
    const std::optional<QString>& activity)
{
    // An absent activity is bound as NULL, and `activity = NULL` is never true in SQL: even rows
    // without an activity are not found this way.
    return find_one(SELECT_BY_ACTIVITY, { repository::bind_value(activity) }, QString());
}

BookingActivityExtra BookingActivityExtraRepository::insert_booking_activity_extra(
    const BookingActivityExtra& booking_activity_extra)
{
    const quint64 tablekey = repository::insert(INSERT_EXTRA,
        { repository::bind_value(booking_activity_extra.activity),
            repository::bind_value(booking_activity_extra.metadata) });
    // Reading by the insert's own key matters with concurrent writers: if this row got 41 and
    // another writer then added 42, the row read is still 41.
    return read_back([&] { return find_one(SELECT_BY_TABLEKEY, { tablekey }, LAST_NOT_FOUND); });
}

BookingActivityExtra BookingActivityExtraRepository::update_booking_activity_extra(
    const BookingActivityExtra& booking_activity_extra)
{
    // The record needs both keys: tablekey selects the row written here, activity the row read
    // back below.
    repository::write(UPDATE_METADATA,
        { repository::bind_value(booking_activity_extra.metadata),
            repository::bind_value(booking_activity_extra.tablekey) });
    return read_back([&] { return find_booking_activity_extra_by_activity(booking_activity_extra.activity); });
}

} // namespace kelta
