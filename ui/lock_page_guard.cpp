/*
 * Turns a BlockedError into a page request and the answer true; a normal return gives false and
 * requests nothing.
 */
#include "ui/lock_page_guard.h"

#include "src/errors/security_errors.h"
#include "src/services/security/lock_guard.h"

namespace kelta
{

bool show_lock_page_while_locked(const NavigateFunc& navigate_to)
{
    try {
        refuse_while_locked();
    } catch (const BlockedError&) {
        navigate_to(QStringLiteral("Screen_lock"));
        return true;
    }
    return false;
}

} // namespace kelta
