#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// The offline-code errors: siblings under the root, so that a handler for one never catches another.
// The text of an offline code or of its tables must not be logged from them.

// The text is not an offline code of the expected version, or its checksum does not hold.
KELTA_ERROR_KIND(ZeroDefaultValidationException, Error);
// This kiosk cannot read offline codes: no key, a key out of range, or no tables configured.
KELTA_ERROR_KIND(ZeroDefaultCompatibilityException, Error);
// The code is one symbol away from a code already booked or used to open a cell.
KELTA_ERROR_KIND(ZeroDefaultAcceptabilityException, Error);
// The decoded fields give no valid booking of this kiosk.
KELTA_ERROR_KIND(InvalidBookingInformationException, Error);
// What a reader's read throws for any failure of reading, with the message of its cause.
KELTA_ERROR_KIND(ZeroDefaultInvalidOpeningCodeException, Error);

} // namespace kelta
