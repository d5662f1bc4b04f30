/*
 * Reads the lockersystem table without a filter on a short-lived connection and builds the record
 * from the first row; further rows would be fetched but ignored, without an error.
 */
#include "src/repositories/lockersystem_repository.h"

#include "src/errors/lockersystem_errors.h"
#include "src/repositories/repository_support.h"

namespace kelta
{

namespace
{

const QString SELECT_LOCKERSYSTEMS = QStringLiteral("SELECT * FROM tarnelbkg_lockersystem");

} // namespace

Lockersystem LockersystemRepository::find_self_lockersystem()
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LOCKERSYSTEMS);
    if (rows.empty()) {
        throw LockersystemNotFound(QStringLiteral("No lockersystem was found"));
    }
    return Lockersystem::from_row(rows.front());
}

} // namespace kelta
