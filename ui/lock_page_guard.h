#pragma once

#include "ui/page.h"

namespace kelta
{

// The lock guard as a page meets it, before it looks anything up or asks the locker service for anything: while the
// kiosk is locked it asks for "Screen_lock" and answers true, and the caller then does nothing more for the road.
// It is code processing's own check (refuse_while_locked), so a page is refused exactly as the code manager would
// refuse it. A failing lock check reaches the caller, with nothing asked.
bool show_lock_page_while_locked(const NavigateFunc& navigate_to);

} // namespace kelta
