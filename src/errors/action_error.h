#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(ActionError, Error);
// No user action was given.
KELTA_ERROR_KIND(ActionNotFound, ActionError);
// The user action is none of the valid actions.
KELTA_ERROR_KIND(UnsupportedAction, ActionError);

} // namespace kelta
