#pragma once

#include "src/entities/actions.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

// What the booking handlers share: their settings, read through the settings module at each construction, and
// the date arithmetic of their windows.
namespace kelta::booking_handlers
{

// The .env of the directory src/services under the program's directory.
QString services_dotenv_path();

// Loads services_dotenv_path(): start-up runs it once, with the other .env files, before any thread starts. A
// variable that is already set keeps its value and a missing file changes nothing.
void load_services_dotenv();

// A switch: "True", "False" or a decimal integer (non-zero is on), blanks and tabs around it ignored; the row's
// default when the variable is not set. Any other text throws EnvironmentError naming the variable.
bool read_switch(const char* name);

// A decimal integer, optionally signed, blanks and tabs around it ignored; the row's default when the variable
// is not set. Any other text throws EnvironmentError naming the variable.
qint64 read_integer(const char* name);

// An action, exactly "checkout" or "dropoff" as set (no trimming); none when the variable is not set. Any other
// text throws EnvironmentError "<name> must be a valid action".
std::optional<Actions> read_action(const char* name);

// `from` moved by `minutes` (or days), either sign. Throws ValueError "date value out of range" when the result
// falls outside the years 1 to 9999.
DateTime add_minutes(const DateTime& from, qint64 minutes);
DateTime add_days(const DateTime& from, qint64 days);

} // namespace kelta::booking_handlers
