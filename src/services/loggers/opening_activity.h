#pragma once

#include "src/utils/json_value.h"

namespace kelta
{

class AppState;

// Attaches activity extras to the booking activity that the visit's latest opening wrote (the application state's
// opening_activity, kept by code processing), never to whatever activity happens to be the newest of the table:
// another kiosk user's or the locker service's row may have come since. `metadata` is one entry
// {"extra_field": ..., "value": ...} or a list of them. An activity without extras gets `metadata` as it comes;
// one that already has some keeps them, and each new entry is merged in (see ActivityExtraLogger::merge_extras).
// False, writing nothing, when no opening is known. Database errors and a stored text that cannot be merged
// (ActivityExtraLogger::merge_extras) reach the caller.
bool add_extras_to_opening_activity(const AppState& state, const JsonValue& metadata);

} // namespace kelta
