#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// A security rule used while it is switched off. Unlike the other families, a run-time error.
KELTA_ERROR_KIND(SecurityError, RuntimeError);
// The safety level of the code attempts has reached zero.
KELTA_ERROR_KIND(BlockedError, SecurityError);

} // namespace kelta
