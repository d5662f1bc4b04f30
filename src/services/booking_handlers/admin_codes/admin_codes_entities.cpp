/*
 * Builds an AdminCode from a database row through a RowReader that is given the four expected
 * column names; tablekey is read as optional, the other three as required.
 */
#include "src/services/booking_handlers/admin_codes/admin_codes_entities.h"

#include "src/entities/row_reader.h"

namespace kelta
{

AdminCode AdminCode::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("lockersystem"),
        QStringLiteral("lockercell"), QStringLiteral("code") };
    const RowReader r("AdminCode", row, fields);
    return AdminCode {
        .tablekey = r.optional_integer("tablekey"),
        .lockersystem = r.integer("lockersystem"),
        .lockercell = r.integer("lockercell"),
        .code = r.text("code"),
    };
}

} // namespace kelta
