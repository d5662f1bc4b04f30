/*
 * Builds a BookingActivityExtra from a database row through RowReader, all three values being
 * optional.
 */
#include "src/entities/booking_activity_extra.h"

#include "src/entities/row_reader.h"

namespace kelta
{

BookingActivityExtra BookingActivityExtra::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("activity"),
        QStringLiteral("metadata") };
    // metadata alone may be missing from the row; a missing tablekey or activity column throws.
    const RowReader r("BookingActivityExtra", row, fields, { QStringLiteral("metadata") });
    return BookingActivityExtra {
        .tablekey = r.optional_integer("tablekey"),
        .activity = r.optional_text("activity"),
        .metadata = r.optional_text("metadata"),
    };
}

} // namespace kelta
