/*
 * Builds token records, either from single values or from a database row. Reading a row ends in
 * the same constructor, but only after the row's columns have been checked and converted.
 */
#include "src/services/booking_handlers/one_more_time/omt_entities.h"

#include "src/entities/row_reader.h"
#include "src/utils/clock.h"

namespace kelta
{

BookingOMTToken::BookingOMTToken(std::optional<qint64> tablekey, qint64 booking, qint64 original_lockercell,
    std::optional<DateTime> init_date, std::optional<DateTime> usage_date, std::optional<qint64> destination_lockercell,
    std::optional<DateTime> expiration_date)
    : tablekey(tablekey)
    , booking(booking)
    , original_lockercell(original_lockercell)
    , init_date(init_date ? *init_date : clock::now())
    , usage_date(usage_date)
    , destination_lockercell(destination_lockercell)
    , expiration_date(expiration_date)
{
}

BookingOMTToken BookingOMTToken::from_row(const Row& row)
{
    // These names must match the table's columns, because the repository selects them all with an
    // asterisk: a column added to the table but not here makes reading fail.
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("booking"),
        QStringLiteral("original_lockercell"), QStringLiteral("init_date"), QStringLiteral("usage_date"),
        QStringLiteral("destination_lockercell"), QStringLiteral("expiration_date") };
    const RowReader r("BookingOMTToken", row, fields);
    // The creation date is read as mandatory, so a NULL there throws and never falls back to the
    // constructor's present time.
    return BookingOMTToken(r.optional_integer("tablekey"), r.integer("booking"), r.integer("original_lockercell"),
        r.date_time("init_date"), r.optional_date_time("usage_date"), r.optional_integer("destination_lockercell"),
        r.optional_date_time("expiration_date"));
}

} // namespace kelta
