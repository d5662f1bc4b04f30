/*
 * Stores openings and reads them back as records, whichever of its two names the table gives the
 * object column. find_one renames the column before it builds a record, and the insert asks the
 * table for the name before it completes its statement. Row keys stand in for time: the highest
 * key, noted before an opening, is later passed as `after` to find the row that this opening
 * wrote.
 */
#include "src/repositories/booking_activity_repository.h"

#include "src/errors/booking_activity_errors.h"
#include "src/repositories/repository_support.h"

namespace kelta
{

namespace
{

const QString SELECT_LAST = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity ORDER BY tablekey DESC LIMIT 1");
const QString SELECT_BY_TABLEKEY = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity WHERE tablekey = ?");
const QString SELECT_LAST_KEY
    = QStringLiteral("SELECT tablekey FROM tarnelbkg_booking_activity ORDER BY tablekey DESC LIMIT 1");
// The comparison is strict, so the row at `after` itself is left out: with `after` 41 and rows 41,
// 43 and 44 of the cell, 44 is returned.
const QString SELECT_OPENING = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity WHERE cellnumber = ? AND "
                                              "tablekey > ?%1 ORDER BY tablekey DESC LIMIT 1");
const QString AND_BOOKING = QStringLiteral(" AND booking = ?");
const QString SELECT_ANY = QStringLiteral("SELECT * FROM tarnelbkg_booking_activity LIMIT 1");
// A column name cannot be a bound parameter, so it is put into the text; the backticks are needed
// because ORDER is an SQL keyword.
const QString INSERT_BOOKING_ACTIVITY
    = QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, code, `user`, `%1`, lockersystem, "
                     "cellnumber, eventname, eventdate, notification_handled) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

const QString ORDER = QStringLiteral("order");
const QString OBJECT = QStringLiteral("object");
const QString NOT_FOUND = QStringLiteral("No booking activity found.");

// The first row of a read as a record, the `order` column moved to `object`.
BookingActivity find_one(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseResult result = repository::read(sql, params);
    if (result.rows.empty()) {
        throw BookingActivityNotFound(NOT_FOUND);
    }
    // This must come before from_row, which knows the field only as `object` and throws on an
    // unknown column.
    repository::take_object_from_order(result);
    return BookingActivity::from_row(result.rows.front());
}

} // namespace

BookingActivity BookingActivityRepository::find_last_booking_activity()
{
    return find_one(SELECT_LAST, {});
}

qint64 BookingActivityRepository::last_booking_activity_key()
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LAST_KEY);
    if (rows.empty()) {
        // Used as `after`, 0 lets the table's first row, key 1, count as new.
        return 0;
    }
    return std::get<qint64>(rows.front().at(QStringLiteral("tablekey")));
}

std::optional<BookingActivity> BookingActivityRepository::find_opening_booking_activity(
    qint64 cellnumber, const std::optional<qint64>& booking, qint64 after)
{
    // The values follow the placeholders: AND_BOOKING is inserted after the first two, so the
    // booking comes last.
    std::vector<DbValue> params { cellnumber, after };
    if (booking) {
        params.emplace_back(*booking);
    }
    try {
        return find_one(SELECT_OPENING.arg(booking ? AND_BOOKING : QString()), params);
    } catch (const BookingActivityNotFound&) {
        // Finding no row is a normal answer here; other errors, such as those of the database,
        // still reach the caller.
        return std::nullopt;
    }
}

BookingActivity BookingActivityRepository::insert_booking_activity(const BookingActivity& booking_activity)
{
    const QString sql = INSERT_BOOKING_ACTIVITY.arg(_is_order_instead_of_object() ? ORDER : OBJECT);
    // These ten values must stay in the order of the statement's column list, with the object in
    // fifth place under either name.
    const quint64 tablekey = repository::insert(sql,
        { repository::bind_value(booking_activity.reference), repository::bind_value(booking_activity.booking),
            repository::bind_value(booking_activity.code), repository::bind_value(booking_activity.user),
            repository::bind_value(booking_activity.object), booking_activity.lockersystem, booking_activity.cellnumber,
            repository::bind_value(booking_activity.eventname), repository::bind_value(booking_activity.eventdate),
            qint64(booking_activity.notification_handled) });
    try {
        return find_one(SELECT_BY_TABLEKEY, { tablekey });
    } catch (const BookingActivityNotFound& e) {
        throw BookingActivityError(e.message());
    }
}

bool BookingActivityRepository::_is_order_instead_of_object()
{
    // The column names come with the result even when it has no rows, so an empty table gives the
    // right answer too.
    return repository::read(SELECT_ANY).columns.contains(ORDER, Qt::CaseSensitive);
}

} // namespace kelta
