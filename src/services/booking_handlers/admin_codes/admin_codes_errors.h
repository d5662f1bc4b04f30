#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Failures of the administrator codes; never raised as the base itself.
KELTA_ERROR_KIND(AdminCodesError, Error);
// "No admin code '<masked code>' was found".
KELTA_ERROR_KIND(AdminCodeNotFound, AdminCodesError);

} // namespace kelta
