#pragma once

#include "src/entities/lockercell.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_entities.h"

#include <QString>
#include <QStringList>

namespace kelta
{

// The rows of tarnelbkg_lockercell_admin. Each operation works on a connection of its own. No statement looks at
// the lockersystem.
class AdminCodeRepository
{
public:
    // The first row carrying the code; throws AdminCodeNotFound.
    static AdminCode find_admin_code(const QString& code);
    // The codes of every row, in the server's order.
    static QStringList fetch_all_admin_codes();
    // Gives every row carrying `old_admin_code` the new code, commits, and logs how many rows changed (never the
    // codes). Throws AdminCodeNotFound, writing nothing, when no row carries the old code.
    void update_admin_code(const QString& old_admin_code, const QString& new_admin_code);
    // The cell bound to the code; throws AdminCodeNotFound when the code or its cell is missing.
    static Lockercell find_lockercell_by_admin_code(const QString& code);
};

} // namespace kelta
