#include "src/services/security/lock_guard.h"

#include "src/errors/security_errors.h"
#include "src/services/security/locking_service.h"

namespace kelta
{

void refuse_while_locked()
{
    // Otherwise each new guess after an inactivity delay would go through, and a successful one would end the lock.
    if (LockingService().is_locked()) {
        throw BlockedError(QStringLiteral("The kiosk is locked"));
    }
}

} // namespace kelta
