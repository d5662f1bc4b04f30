#pragma once

// The answers of code processing.
#include "src/services/opening_responses/opening_reponses.h"
