#pragma once

namespace kelta::log
{

// When this program was compiled, as the compiler writes it ("Dec 18 2026", "05:47:12"), for the version line of the
// start-up report.
const char* build_date();
const char* build_time();

} // namespace kelta::log
