#pragma once

// What the one-more-time rule offers: OMTNoAvailableLockercell, OMTRepository, OMTService.
#include "src/services/booking_handlers/one_more_time/omt_errors.h"
#include "src/services/booking_handlers/one_more_time/omt_repository.h"
#include "src/services/booking_handlers/one_more_time/omt_service.h"
