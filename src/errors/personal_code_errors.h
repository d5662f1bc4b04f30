#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(PersonalCodeError, Error);
KELTA_ERROR_KIND(PersonalCodeNotFound, PersonalCodeError);
// Personal codes equal to the one given exist, but none is still valid.
KELTA_ERROR_KIND(PersonalCodeExpired, PersonalCodeError);

} // namespace kelta
