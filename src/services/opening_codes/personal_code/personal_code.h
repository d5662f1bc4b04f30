#pragma once

// The look-ups by personal code: OpeningPersonalCode.
#include "src/services/opening_codes/personal_code/opening_personal_code.h"
