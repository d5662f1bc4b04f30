#pragma once

// What the booking handlers offer to code processing: AdminCodesService, OMTService, SingleUseService, with
// AdminCode, AdminCodeNotFound, OMTNoAvailableLockercell and OMTRepository.
#include "src/services/booking_handlers/admin_codes/admin_codes.h"
#include "src/services/booking_handlers/one_more_time/one_more_time.h"
#include "src/services/booking_handlers/single_use/single_use.h"
