#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Also thrown itself when a booking activity just written cannot be read back.
KELTA_ERROR_KIND(BookingActivityError, Error);
KELTA_ERROR_KIND(BookingActivityNotFound, BookingActivityError);

} // namespace kelta
