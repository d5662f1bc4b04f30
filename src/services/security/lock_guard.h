#pragma once

namespace kelta
{

// The one lock check of every identification (a code, a badge UID, a personal code, a chosen cell), made before
// anything is looked up, recorded or asked of the locker service: while the kiosk is locked (LockingService) it
// throws BlockedError("The kiosk is locked"). A lock state that cannot be read throws its own error, so that nothing
// goes on then either.
void refuse_while_locked();

} // namespace kelta
