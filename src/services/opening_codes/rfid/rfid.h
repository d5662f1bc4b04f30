#pragma once

// The look-ups by badge: OpeningRFID.
#include "src/services/opening_codes/rfid/opening_rfid.h"
