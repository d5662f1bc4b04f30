/*
 * Builds a Badge from a database row, with RowReader checking the column names first and each
 * value's type as it is read.
 */
#include "src/entities/badge.h"

#include "src/entities/row_reader.h"

namespace kelta
{

Badge Badge::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("rfid"),
        QStringLiteral("lockersystem"), QStringLiteral("user"), QStringLiteral("expiration") };
    // A row without an expiration column gives a badge without expiration, just as a NULL there
    // does.
    const RowReader r("Badge", row, fields, { QStringLiteral("expiration") });
    // identifier() accepts an integer rfid, which text() would refuse.
    return Badge {
        .tablekey = r.integer("tablekey"),
        .rfid = r.identifier("rfid"),
        .lockersystem = r.integer("lockersystem"),
        .user = r.integer("user"),
        .expiration = r.optional_date_time("expiration"),
    };
}

} // namespace kelta
