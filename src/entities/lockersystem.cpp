/*
 * Builds a Lockersystem from a database row through RowReader; a NULL tablekey throws, while a
 * NULL elsewhere becomes an empty value.
 */
#include "src/entities/lockersystem.h"

#include "src/entities/row_reader.h"

namespace kelta
{

Lockersystem Lockersystem::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("reference"),
        QStringLiteral("systemname"), QStringLiteral("locker_port"), QStringLiteral("locker_ip"),
        QStringLiteral("screen_width"), QStringLiteral("screen_height"), QStringLiteral("cypher_key") };
    // RowReader's errors name the column and the expected kind but not the value, so a mistyped
    // cypher_key does not show up in the error text.
    const RowReader r("Lockersystem", row, fields);
    return Lockersystem {
        .tablekey = r.integer("tablekey"),
        .reference = r.optional_text("reference"),
        .systemname = r.optional_text("systemname"),
        .locker_port = r.optional_integer("locker_port"),
        .locker_ip = r.optional_text("locker_ip"),
        .screen_width = r.optional_integer("screen_width"),
        .screen_height = r.optional_integer("screen_height"),
        .cypher_key = r.optional_integer("cypher_key"),
    };
}

} // namespace kelta
