#pragma once

#include "src/utils/date_time.h"

#include <functional>

namespace kelta::clock
{

// The one source of "now" (local time, microseconds) for the whole program; tests replace it
// to place themselves on a boundary.
DateTime now();
void set_source(std::function<DateTime()> source);
void reset_source();

} // namespace kelta::clock
