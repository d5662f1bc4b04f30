#pragma once

// The repositories: one class of static operations per table of the lockersystem database.
#include "src/repositories/badge_repository.h"
#include "src/repositories/booking_activity_extra_repository.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/code_activity_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/lockersystem_repository.h"
#include "src/repositories/personal_code_repository.h"
