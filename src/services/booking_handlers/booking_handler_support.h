#pragma once

#include "src/entities/actions.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

// What the booking handlers share: their settings, read from the process environment at each construction, and
// the date arithmetic of their windows.
namespace kelta::booking_handlers
{

// The .env of the directory src/services under the program's directory.
QString services_dotenv_path();

// Loads services_dotenv_path() once per process, before the handlers' settings are first read; a variable that
// is already set keeps its value and a missing file changes nothing. Later calls do nothing.
void load_services_dotenv();

// The readers below load the services .env first.

// A switch: "True", "False" or a decimal integer (non-zero is on), blanks and tabs around it ignored.
// `unset` when the variable is not set. Any other text throws EnvironmentError naming the variable.
bool read_switch(const char* name, bool unset);

// A decimal integer, optionally signed, blanks and tabs around it ignored; `unset` when the variable is not set.
// Any other text throws EnvironmentError naming the variable.
qint64 read_integer(const char* name, qint64 unset);

// An action, exactly "checkout" or "dropoff" as set (no trimming); none when the variable is not set. Any other
// text throws EnvironmentError "<name> must be a valid action".
std::optional<Actions> read_action(const char* name);

// `from` moved by `minutes` (or days), either sign. Throws ValueError "date value out of range" when the result
// falls outside the years 1 to 9999.
DateTime add_minutes(const DateTime& from, qint64 minutes);
DateTime add_days(const DateTime& from, qint64 days);

} // namespace kelta::booking_handlers
