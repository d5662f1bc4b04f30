/*
 * Builds a Lockercell from a database row through RowReader, which checks the columns before any
 * value is read.
 */
#include "src/entities/lockercell.h"

#include "src/entities/row_reader.h"

namespace kelta
{

Lockercell Lockercell::from_row(const Row& row)
{
    // A column added to the query must be added here too, or RowReader throws for it as
    // unexpected.
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("lockersystem"),
        QStringLiteral("cellnumber"), QStringLiteral("state"), QStringLiteral("bookingid"), QStringLiteral("inside"),
        QStringLiteral("insideconfirmation"), QStringLiteral("insideconfirmationchecked") };
    const RowReader r("Lockercell", row, fields);
    // A NULL bookingid becomes an empty optional, not 0, so a free cell stays distinct from one
    // holding a booking.
    return Lockercell {
        .tablekey = r.integer("tablekey"),
        .lockersystem = r.integer("lockersystem"),
        .cellnumber = r.integer("cellnumber"),
        .state = r.text("state"),
        .bookingid = r.optional_integer("bookingid"),
        .inside = r.optional_text("inside"),
        .insideconfirmation = r.optional_text("insideconfirmation"),
        .insideconfirmationchecked = r.optional_integer("insideconfirmationchecked"),
    };
}

} // namespace kelta
