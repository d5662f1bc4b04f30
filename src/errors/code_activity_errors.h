/*
 * Error kinds for code activities; catching CodeActivityError also catches the not-found case.
 */
#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(CodeActivityError, Error);
KELTA_ERROR_KIND(CodeActivityNotFound, CodeActivityError);

} // namespace kelta
