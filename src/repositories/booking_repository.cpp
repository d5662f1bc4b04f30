#include "src/repositories/booking_repository.h"

#include "src/errors/booking_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/clock.h"
#include "src/utils/secret_mask.h"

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

const QString CODE = QStringLiteral("code");
const QString STARTDATE = QStringLiteral("startdate");
const QString ENDDATE = QStringLiteral("enddate");
const QString CREATION = QStringLiteral("creation");

// A date of the active-bookings text: a booking in use without one has no period to show.
const DateTime& period_date(const Row& row, const QString& column)
{
    const auto* date = std::get_if<DateTime>(&row.at(column));
    if (!date) {
        throw TypeError(QStringLiteral("tarnelbkg_booking: column '%1' is NULL").arg(column));
    }
    return *date;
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
    const DateTime window_start = clock::now().add_micros(-SIMILAR_CODE_WINDOW_DAYS * DateTime::USECS_PER_DAY);
    std::vector<DbValue> params { window_start };
    const QString sql = SELECT_SIMILAR_BOOKINGS.arg(repository::bind_similar_codes(code, params));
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
    // Every piece is written once, in UTF-8, into one buffer; the pieces are then put in order by their creation's
    // ISO text, then by their own text. ISO texts of years 1 to 9999 sort as their times do, so the creation is
    // compared as a time; UTF-8 bytes sort as the code points they encode.
    struct Piece
    {
        qint64 creation;
        qsizetype offset;
        qsizetype length;
    };
    std::vector<Piece> pieces;
    pieces.reserve(rows.size());
    QByteArray buffer;
    buffer.reserve(qsizetype(rows.size()) * (16 + 2 * DateTime::ISOFORMAT_MAX));
    char iso[DateTime::ISOFORMAT_MAX];
    for (const Row& row : rows) {
        const qsizetype offset = buffer.size();
        buffer += repository::value_text(row.at(CODE)).toUtf8();
        buffer += '_';
        buffer.append(iso, period_date(row, STARTDATE).write_isoformat(iso));
        buffer += '_';
        buffer.append(iso, period_date(row, ENDDATE).write_isoformat(iso));
        pieces.push_back({ period_date(row, CREATION).micros(), offset, buffer.size() - offset });
    }
    const QByteArrayView all(buffer);
    std::sort(pieces.begin(), pieces.end(), [&](const Piece& a, const Piece& b) {
        if (a.creation != b.creation) {
            return a.creation < b.creation;
        }
        return all.sliced(a.offset, a.length) < all.sliced(b.offset, b.length);
    });
    QByteArray text;
    text.reserve(buffer.size());
    for (const Piece& piece : pieces) {
        text.append(all.sliced(piece.offset, piece.length));
    }
    return QString::fromUtf8(text);
}

} // namespace kelta
