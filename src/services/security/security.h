#pragma once

// The security rules of the kiosk: screen lock, bookings digest, simultaneous and successive openings, opening
// hours.
#include "src/services/security/hash_service.h"
#include "src/services/security/locking_service.h"
#include "src/services/security/simultaneous_openings.h"
#include "src/services/security/successive_openings.h"
#include "src/services/security/time_check.h"
