#pragma once

// The loggers of the kiosk's activity: code attempts, openings and their extras.
#include "src/services/loggers/activity_logger.h"
#include "src/services/loggers/activity_extra_logger.h"
