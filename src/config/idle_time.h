#pragma once

#include <QtGlobal>

namespace kelta
{

// IDLE_TIME in seconds, as the readers read it: a whole number, blanks and a sign allowed. Throws
// EnvironmentError "IDLE_TIME must be a whole number of seconds, got '<text>'" otherwise.
qint64 idle_time_setting();

} // namespace kelta
