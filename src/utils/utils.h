#pragma once

// The utility library: Device, get_device, list_device_ports, similar_strings,
// FailedChecksignValidationException, MathUtils, Immutable, RNGUtils, TimeUtils, uniqid.
// The single-instance holder is reached through src/utils/singleton.h.
#include "src/utils/id_utils.h"
#include "src/utils/immutable.h"
#include "src/utils/math_utils.h"
#include "src/utils/rng_utils.h"
#include "src/utils/string_utils.h"
#include "src/utils/system_utils.h"
#include "src/utils/time_utils.h"
