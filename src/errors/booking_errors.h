/*
 * Error kinds for bookings and their codes; a BookingError handler catches every one of them.
 */
#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(BookingError, Error);
KELTA_ERROR_KIND(BookingNotFound, BookingError);
KELTA_ERROR_KIND(BookingNotStarted, BookingError);
KELTA_ERROR_KIND(BookingExpired, BookingError);
KELTA_ERROR_KIND(CodeBlacklisted, BookingError);

} // namespace kelta
