#pragma once

// The offline codes: ZeroDefaultOpeningCodeHandler, ZeroDefaultOpeningCodeReader, ZeroDefaultOpeningCodeReaderV2,
// ZeroDefaultBooking, ZeroDefaultBookingV2, ZeroDefaultBinaryBookingInformation, ZeroDefaultMapping and the five
// errors ZeroDefaultValidationException, ZeroDefaultCompatibilityException, ZeroDefaultAcceptabilityException,
// ZeroDefaultInvalidOpeningCodeException, InvalidBookingInformationException.
#include "src/services/opening_codes/zero_default/exceptions/zero_default_exception.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_mapping.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_handler.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader_v2.h"
