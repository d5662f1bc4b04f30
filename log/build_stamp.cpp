/*
 * The stamp moves only when this source itself is recompiled.
 */
#include "log/build_stamp.h"

namespace kelta::log
{

const char* build_date()
{
    return __DATE__;
}

const char* build_time()
{
    return __TIME__;
}

} // namespace kelta::log
