/*
 * Reads and replaces administrator codes and finds the cells they belong to. Searches bind the
 * code as a parameter and report an empty result through not_found, while the list of codes comes
 * from LockercellRepository. An update first looks for the old code, then writes and commits.
 */
#include "src/services/booking_handlers/admin_codes/admin_codes_repository.h"

#include "log/logger.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/repository_support.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_errors.h"
#include "src/utils/secret_mask.h"

namespace kelta
{

namespace
{

const QString SELECT_ADMIN_CODE = QStringLiteral("SELECT * FROM tarnelbkg_lockercell_admin WHERE code = ?");
const QString UPDATE_ADMIN_CODE = QStringLiteral("UPDATE tarnelbkg_lockercell_admin SET code = ? WHERE code = ?");
// The condition on a.code drops cells without a matching code row, so the outer join acts like an
// inner one. c.* keeps the code table's columns out of the Lockercell.
const QString SELECT_LOCKERCELL_BY_ADMIN_CODE
    = QStringLiteral("SELECT c.* FROM tarnelbkg_lockercell c "
                     "LEFT JOIN tarnelbkg_lockercell_admin a ON c.tablekey = a.lockercell WHERE a.code = ?");

const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("AdminCodeRepository"));
    return instance;
}

// An administrator code opens a cell: the message shows it masked.
AdminCodeNotFound not_found(const QString& code)
{
    return AdminCodeNotFound(QStringLiteral("No admin code '%1' was found").arg(mask_secret(code)));
}

} // namespace

AdminCode AdminCodeRepository::find_admin_code(const QString& code)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_ADMIN_CODE, { code });
    if (rows.empty()) {
        throw not_found(code);
    }
    return AdminCode::from_row(rows.front());
}

QStringList AdminCodeRepository::fetch_all_admin_codes()
{
    return LockercellRepository::fetch_all_admin_codes();
}

void AdminCodeRepository::update_admin_code(const QString& old_admin_code, const QString& new_admin_code)
{
    DatabaseConnection connection = connect_database();
    // Called for its exception alone; the record is dropped. It reads on a second connection while
    // this one is already open.
    find_admin_code(old_admin_code);
    // The new code is bound first because SET stands before WHERE.
    connection.execute(UPDATE_ADMIN_CODE, { new_admin_code, old_admin_code });
    connection.commit();
    KLOG_INFO(logger(), "%d record(s) updated.", connection.affected_rows());
    connection.close();
}

Lockercell AdminCodeRepository::find_lockercell_by_admin_code(const QString& code)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LOCKERCELL_BY_ADMIN_CODE, { code });
    if (rows.empty()) {
        throw not_found(code);
    }
    return Lockercell::from_row(rows.front());
}

} // namespace kelta
