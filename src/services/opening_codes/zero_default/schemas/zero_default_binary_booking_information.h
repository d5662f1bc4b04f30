#pragma once

#include <QtGlobal>

namespace kelta
{

// The integer fields cut out of the data bits of an offline code; the five-minute fields are version 2 only.
struct ZeroDefaultBinaryBookingInformation
{
    qint64 reference_year_mod4;
    qint64 hours_since_reference_year;
    qint64 duration_in_hours;
    qint64 cell_number;
    qint64 five_minutes_in_start_date = 0;
    qint64 five_minutes_in_end_date = 0;

    bool operator==(const ZeroDefaultBinaryBookingInformation&) const = default;
};

} // namespace kelta
