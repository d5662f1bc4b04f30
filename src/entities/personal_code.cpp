/*
 * Builds a PersonalCode from a database row through RowReader.
 */
#include "src/entities/personal_code.h"

#include "src/entities/row_reader.h"

namespace kelta
{

PersonalCode PersonalCode::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("code"),
        QStringLiteral("lockersystem"), QStringLiteral("user"), QStringLiteral("expiration") };
    // A row without the expiration column throws; a NULL in it gives an empty expiration.
    const RowReader r("PersonalCode", row, fields);
    // text() does not convert numbers, so a code delivered as an integer throws.
    return PersonalCode {
        .tablekey = r.integer("tablekey"),
        .code = r.text("code"),
        .lockersystem = r.integer("lockersystem"),
        .user = r.integer("user"),
        .expiration = r.optional_date_time("expiration"),
    };
}

} // namespace kelta
