/*
 * Builds a BookingActivity from a database row through RowReader, which turns a NULL in an
 * optional column into an empty value and throws for one in a required column.
 */
#include "src/entities/booking_activity.h"

#include "src/entities/row_reader.h"

namespace kelta
{

BookingActivity BookingActivity::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("reference"),
        QStringLiteral("booking"), QStringLiteral("code"), QStringLiteral("user"), QStringLiteral("object"),
        QStringLiteral("lockersystem"), QStringLiteral("cellnumber"), QStringLiteral("eventname"),
        QStringLiteral("eventdate"), QStringLiteral("notification_handled") };
    // A column that may be NULL must still be in the row; leaving it out of the query throws here.
    const RowReader r("BookingActivity", row, fields);
    // Only lockersystem, cellnumber and notification_handled must hold a value, so an activity
    // without a booking or a user can still be read.
    return BookingActivity {
        .tablekey = r.optional_integer("tablekey"),
        .reference = r.optional_text("reference"),
        .booking = r.optional_integer("booking"),
        .code = r.optional_text("code"),
        .user = r.optional_integer("user"),
        .object = r.optional_integer("object"),
        .lockersystem = r.integer("lockersystem"),
        .cellnumber = r.integer("cellnumber"),
        .eventname = r.optional_text("eventname"),
        .eventdate = r.optional_date_time("eventdate"),
        .notification_handled = r.flag("notification_handled"),
    };
}

} // namespace kelta
