#pragma once

// Every error family of the records and the security rules. ActionError is only the base of the
// action errors; nothing outside the family names it.
#include "src/errors/action_error.h"
#include "src/errors/badge_errors.h"
#include "src/errors/booking_activity_errors.h"
#include "src/errors/booking_activity_extra_errors.h"
#include "src/errors/booking_errors.h"
#include "src/errors/code_activity_errors.h"
#include "src/errors/lockercell_errors.h"
#include "src/errors/lockersystem_errors.h"
#include "src/errors/personal_code_errors.h"
#include "src/errors/security_errors.h"
