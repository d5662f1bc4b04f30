#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Also thrown itself when an extra record just written cannot be read back.
KELTA_ERROR_KIND(BookingActivityExtraError, Error);
// Derives from the root, not from BookingActivityExtraError: a family handler does not catch it.
KELTA_ERROR_KIND(BookingActivityExtraAlreadyExist, Error);
KELTA_ERROR_KIND(BookingActivityExtraNotFound, BookingActivityExtraError);

} // namespace kelta
