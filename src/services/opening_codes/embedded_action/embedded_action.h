#pragma once

// The embedded-action codes: EmbeddedActionParser.
#include "src/services/opening_codes/embedded_action/embedded_action_parser.h"
