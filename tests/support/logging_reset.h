#pragma once

// Tests only. Defined with the logging (log/logger.cpp) and declared here alone, so that nothing shipped can call it.

namespace kelta::log
{

// Closes the outputs and returns to the state before the set-up, so that a test can set up again (in a directory
// of its own). Named loggers and their levels stay.
void reset_logging_for_tests();

} // namespace kelta::log
