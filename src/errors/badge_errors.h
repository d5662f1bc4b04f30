#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(BadgeError, Error);
KELTA_ERROR_KIND(BadgeNotFound, BadgeError);
// Badges with that UID exist, but none is still valid.
KELTA_ERROR_KIND(BadgeExpired, BadgeError);

} // namespace kelta
