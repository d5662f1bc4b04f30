#include "src/repositories/booking_repository.h"

#include "src/entities/row_reader.h"
#include "src/errors/booking_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/clock.h"
#include "src/utils/secret_mask.h"
#include "src/utils/string_utils.h"
#include "src/utils/text_form.h"

#include <QByteArray>

#include <algorithm>
#include <utility>

namespace kelta
{

namespace
{

// Every column of the booking (`object` or `order`) and the number of its cell.
const QString SELECT_BOOKINGS = QStringLiteral("SELECT b.*, c.cellnumber FROM tarnelbkg_booking b "
                                               "INNER JOIN tarnelbkg_lockercell c ON b.lockercell = c.tablekey");
const QString SELECT_BOOKING_BY_TABLEKEY = SELECT_BOOKINGS + QStringLiteral(" WHERE b.tablekey = ?");
const QString SELECT_BOOKING_BY_CODE = SELECT_BOOKINGS + QStringLiteral(" WHERE b.code = ?");
const QString SELECT_SIMILAR_BOOKINGS = SELECT_BOOKINGS + QStringLiteral(" WHERE b.creation >= ? AND b.code IN (%1)");
const QString SELECT_ACTIVE_BOOKINGS_BY_USER
    = SELECT_BOOKINGS + QStringLiteral(" WHERE b.enddate > NOW() AND b.`user` = ? ORDER BY c.cellnumber ASC");
const QString SELECT_EXPIRED_BOOKINGS_BY_USER
    = SELECT_BOOKINGS + QStringLiteral(" WHERE b.enddate < NOW() AND b.`user` = ? ORDER BY c.cellnumber ASC");

const QString UPDATE_END_DATE = QStringLiteral("UPDATE tarnelbkg_booking SET enddate = ? WHERE tablekey = ?");
const QString UPDATE_AFTER_ACTIVITY
    = QStringLiteral("UPDATE tarnelbkg_booking SET state = ?, lastaction = ?, lastactiondate = ? WHERE tablekey = ?");

const QString SELECT_ACTIVE_BOOKING_PERIODS = QStringLiteral(
    "SELECT code, startdate, enddate, creation FROM tarnelbkg_booking WHERE state IN ('USED', 'BOOKED')");

const QString STATE_USED = QStringLiteral("USED");
const QString STATE_EXPIRED = QStringLiteral("EXPIRED");

// Codes older than this may be issued again.
constexpr qint64 SIMILAR_CODE_WINDOW_DAYS = 156 * 7;

const QStringList BOOKING_FIELDS {
    QStringLiteral("tablekey"),
    QStringLiteral("lockersystem"),
    QStringLiteral("lockercell"),
    QStringLiteral("cellnumber"),
    QStringLiteral("name"),
    QStringLiteral("state"),
    QStringLiteral("startdate"),
    QStringLiteral("enddate"),
    QStringLiteral("user"),
    QStringLiteral("object"),
    QStringLiteral("code"),
    QStringLiteral("creation"),
    QStringLiteral("lastaction"),
    QStringLiteral("lastactiondate"),
    QStringLiteral("tag"),
    QStringLiteral("expirationnotified"),
};

DatabaseResult read_bookings(const QString& sql, const std::vector<DbValue>& params)
{
    DatabaseResult result = repository::read(sql, params);
    repository::take_object_from_order(result);
    return result;
}

// One booking, built from the whole row: a column that is no field of the record fails.
Booking find_one_booking(const QString& sql, const DbValue& param, const QString& not_found)
{
    const DatabaseResult result = read_bookings(sql, { param });
    if (result.rows.empty()) {
        throw BookingNotFound(not_found);
    }
    return Booking::from_row(result.rows.front());
}

// Bookings built field by field: columns that are no field of the record are left aside.
std::vector<Booking> to_bookings(const std::vector<Row>& rows)
{
    std::vector<Booking> bookings;
    bookings.reserve(rows.size());
    for (const Row& row : rows) {
        bookings.push_back(Booking::from_row(repository::only_columns(row, BOOKING_FIELDS)));
    }
    return bookings;
}

std::vector<Booking> find_bookings_by_user(const QString& sql, qint64 user)
{
    const DatabaseResult result = read_bookings(sql, { user });
    if (result.rows.empty()) {
        throw BookingNotFound(QStringLiteral("No booking for this user '%1' was found").arg(user));
    }
    return to_bookings(result.rows);
}

QString tablekey_message(const DbValue& tablekey)
{
    return QStringLiteral("No booking with tablekey '%1' was found").arg(repository::value_text(tablekey));
}

} // namespace

Booking BookingRepository::find_booking_by_tablekey(const DbValue& tablekey)
{
    return find_one_booking(SELECT_BOOKING_BY_TABLEKEY, tablekey, tablekey_message(tablekey));
}

Booking BookingRepository::find_booking_by_opening_code(const QString& code)
{
    // An opening code opens a cell: the message shows it masked.
    return find_one_booking(SELECT_BOOKING_BY_CODE, code,
        QStringLiteral("No booking with opening code '%1' was found").arg(mask_secret(code)));
}

std::vector<Booking> BookingRepository::find_bookings_with_similar_opening_code(const QString& code)
{
    QStringList similar = similar_strings(code);
    if (similar.isEmpty()) {
        // IN () is no valid SQL; the empty text matches what an empty list would.
        similar << QString();
    }
    const DateTime window_start = clock::now().add_micros(-SIMILAR_CODE_WINDOW_DAYS * DateTime::USECS_PER_DAY);
    std::vector<DbValue> params;
    params.reserve(std::size_t(similar.size()) + 1);
    params.emplace_back(window_start);
    for (const QString& candidate : similar) {
        params.emplace_back(candidate);
    }
    QStringList placeholders;
    placeholders.fill(QStringLiteral("?"), similar.size());
    const QString sql = SELECT_SIMILAR_BOOKINGS.arg(placeholders.join(QStringLiteral(", ")));
    return to_bookings(read_bookings(sql, params).rows);
}

Booking BookingRepository::update_end_date(const Booking& booking)
{
    repository::write(UPDATE_END_DATE, { booking.enddate, booking.tablekey });
    return find_booking_by_tablekey(QString::number(booking.tablekey));
}

Booking BookingRepository::update_booking_after_activity(
    const Booking& booking, const BookingActivity& booking_activity)
{
    const QString& state = booking.is_expired() ? STATE_EXPIRED : STATE_USED;
    repository::write(UPDATE_AFTER_ACTIVITY,
        { state, repository::bind_value(booking_activity.eventname), repository::bind_value(booking_activity.eventdate),
            repository::bind_value(booking_activity.booking) });
    // The written row is the activity's booking; an absent one is looked up as NULL and reads None.
    const DbValue written = booking_activity.booking ? DbValue(QString::number(*booking_activity.booking)) : DbValue();
    return find_booking_by_tablekey(written);
}

std::vector<Booking> BookingRepository::find_actif_bookings_by_user(qint64 user)
{
    return find_bookings_by_user(SELECT_ACTIVE_BOOKINGS_BY_USER, user);
}

std::vector<Booking> BookingRepository::find_expired_bookings_by_user(qint64 user)
{
    return find_bookings_by_user(SELECT_EXPIRED_BOOKINGS_BY_USER, user);
}

QString BookingRepository::get_active_bookings()
{
    const std::vector<Row> rows = repository::read_rows(SELECT_ACTIVE_BOOKING_PERIODS);
    if (rows.empty()) {
        return QString();
    }
    static const QStringList columns { QStringLiteral("code"), QStringLiteral("startdate"), QStringLiteral("enddate"),
        QStringLiteral("creation") };
    // (creation, piece) in UTF-8: byte order is code point order, which the worker service sorts by.
    std::vector<std::pair<QByteArray, QByteArray>> pieces;
    pieces.reserve(rows.size());
    for (const Row& row : rows) {
        const RowReader r("tarnelbkg_booking", row, columns);
        QString piece = to_text(r.optional_text("code"));
        piece += QLatin1Char('_');
        piece += r.date_time("startdate").isoformat();
        piece += QLatin1Char('_');
        piece += r.date_time("enddate").isoformat();
        pieces.emplace_back(r.date_time("creation").isoformat().toLatin1(), piece.toUtf8());
    }
    std::sort(pieces.begin(), pieces.end());
    QByteArray text;
    for (const auto& [creation, piece] : pieces) {
        text += piece;
    }
    return QString::fromUtf8(text);
}

} // namespace kelta
