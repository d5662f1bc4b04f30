#pragma once

// What single use offers: SingleUseService.
#include "src/services/booking_handlers/single_use/single_use_service.h"
