#pragma once

// The opening codes: OpeningCodeType, OpeningCodeIdentifier, UnknownOpeningCodeFormat, InvalidArgumentCode,
// EmbeddedActionParser, OpeningPersonalCode, OpeningRFID, and the offline-code classes and errors.
#include "src/services/opening_codes/embedded_action/embedded_action.h"
#include "src/services/opening_codes/exceptions/exceptions.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/personal_code/personal_code.h"
#include "src/services/opening_codes/rfid/rfid.h"
#include "src/services/opening_codes/zero_default/zero_default.h"
