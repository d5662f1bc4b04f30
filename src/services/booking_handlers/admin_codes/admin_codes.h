#pragma once

// What the administrator codes offer to code processing: AdminCode, AdminCodeNotFound, AdminCodesService.
#include "src/services/booking_handlers/admin_codes/admin_codes_entities.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_errors.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_service.h"
