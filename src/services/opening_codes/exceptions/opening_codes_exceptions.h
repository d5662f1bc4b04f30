#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// A code that fits none of the known kinds; thrown by OpeningCodeIdentifier::identify only.
KELTA_ERROR_KIND(UnknownOpeningCodeFormat, Error);
// Published for the callers that name it; nothing throws it.
KELTA_ERROR_KIND(InvalidArgumentCode, Error);

} // namespace kelta
