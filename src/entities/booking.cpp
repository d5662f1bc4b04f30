/*
 * Builds a Booking from a joined database row and compares its period with the clock. from_row()
 * lets RowReader check the set of columns before it reads any value, so a Booking exists only when
 * the whole row was readable. The two period checks are independent of each other, and each reads
 * the clock itself.
 */
#include "src/entities/booking.h"

#include "src/entities/row_reader.h"
#include "src/utils/clock.h"

namespace kelta
{

Booking Booking::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("lockersystem"),
        QStringLiteral("lockercell"), QStringLiteral("cellnumber"), QStringLiteral("name"), QStringLiteral("state"),
        QStringLiteral("startdate"), QStringLiteral("enddate"), QStringLiteral("user"), QStringLiteral("object"),
        QStringLiteral("code"), QStringLiteral("creation"), QStringLiteral("lastaction"),
        QStringLiteral("lastactiondate"), QStringLiteral("tag"), QStringLiteral("expirationnotified") };
    // No column is given as defaulted: all sixteen must be in the row, even those that may be
    // NULL.
    const RowReader r("Booking", row, fields);
    return Booking {
        .tablekey = r.integer("tablekey"),
        .lockersystem = r.integer("lockersystem"),
        .lockercell = r.integer("lockercell"),
        .cellnumber = r.integer("cellnumber"),
        .name = r.optional_text("name"),
        .state = r.text("state"),
        .startdate = r.date_time("startdate"),
        .enddate = r.date_time("enddate"),
        .user = r.optional_integer("user"),
        .object = r.optional_integer("object"),
        .code = r.optional_text("code"),
        .creation = r.optional_date_time("creation"),
        .lastaction = r.optional_text("lastaction"),
        .lastactiondate = r.optional_date_time("lastactiondate"),
        .tag = r.optional_text("tag"),
        .expirationnotified = r.optional_flag("expirationnotified"),
    };
}

bool Booking::has_started() const
{
    // At exactly startdate the booking has not started yet.
    return clock::now() > startdate;
}

bool Booking::is_expired() const
{
    // At exactly enddate it is still valid; it expires at the first later instant.
    return clock::now() > enddate;
}

} // namespace kelta
