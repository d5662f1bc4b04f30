/*
 * Error kinds for locker systems; catching LockersystemError also catches the not-found case.
 */
#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(LockersystemError, Error);
KELTA_ERROR_KIND(LockersystemNotFound, LockersystemError);

} // namespace kelta
