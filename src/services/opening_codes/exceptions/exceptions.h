#pragma once

// The errors of the opening codes: InvalidArgumentCode, UnknownOpeningCodeFormat.
#include "src/services/opening_codes/exceptions/opening_codes_exceptions.h"
