/*
 * Builds a LockercellExtra from a row of the joined query through RowReader, which checks the
 * columns first and then each value.
 */
#include "src/entities/lockercell_extra.h"

#include "src/entities/row_reader.h"

namespace kelta
{

LockercellExtra LockercellExtra::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("lockersystem"),
        QStringLiteral("cellnumber"), QStringLiteral("state"), QStringLiteral("bookingid"),
        QStringLiteral("lastaction"), QStringLiteral("object"), QStringLiteral("objectname") };
    // The outer-joined columns must be in the row even when the join found nothing: their NULL
    // gives an empty value, but their absence throws.
    const RowReader r("LockercellExtra", row, fields);
    return LockercellExtra {
        .tablekey = r.integer("tablekey"),
        .lockersystem = r.integer("lockersystem"),
        .cellnumber = r.integer("cellnumber"),
        .state = r.text("state"),
        .bookingid = r.optional_integer("bookingid"),
        .lastaction = r.optional_text("lastaction"),
        .object = r.optional_integer("object"),
        .objectname = r.optional_text("objectname"),
    };
}

} // namespace kelta
