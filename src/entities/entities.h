#pragma once

// The records of the lockersystem database and the user action: Actions, Badge, Booking,
// BookingActivity, BookingActivityExtra, CodeActivity, Lockercell, LockercellExtra, Lockersystem,
// PersonalCode.
#include "src/entities/actions.h"
#include "src/entities/badge.h"
#include "src/entities/booking.h"
#include "src/entities/booking_activity.h"
#include "src/entities/booking_activity_extra.h"
#include "src/entities/code_activity.h"
#include "src/entities/lockercell.h"
#include "src/entities/lockercell_extra.h"
#include "src/entities/lockersystem.h"
#include "src/entities/personal_code.h"
