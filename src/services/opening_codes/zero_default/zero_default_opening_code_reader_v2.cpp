/*
 * Gives the shared reader base what is particular to version 2: its tables, the layout of its
 * 46-bit word and dates in five-minute steps.
 */
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader_v2.h"

#include "src/services/opening_codes/zero_default/zero_default_decoding.h"
#include "src/utils/clock.h"

namespace kelta
{

namespace
{

constexpr qint64 SECONDS_BY_FIVE_MINUTES = 300;

} // namespace

XorshiftValues ZeroDefaultOpeningCodeReaderV2::XORSHIFT_VALUES()
{
    return ZeroDefaultMapping::tables()->xorshift_values_v2;
}

std::map<int, int> ZeroDefaultOpeningCodeReaderV2::restore_map()
{
    return ZeroDefaultMapping::get_bit_restore_order_map_v2();
}

ZeroDefaultBinaryBookingInformation ZeroDefaultOpeningCodeReaderV2::_read_raw_binary(quint64 binary)
{
    zero_default::check_raw_length(binary, ZERO_DEFAULT_RAW_DATA_LENGTH);
    // From the top: 2 bits of year, 14 of start hours, 4 of start five-minute steps, 14 of
    // duration, 4 of end steps and 8 of cell number, 46 in all.
    return ZeroDefaultBinaryBookingInformation {
        .reference_year_mod4 = qint64((binary >> 44) & 3U),
        .hours_since_reference_year = qint64((binary >> 30) & 16383U),
        .duration_in_hours = qint64((binary >> 12) & 16383U),
        .cell_number = qint64(binary & 255U),
        .five_minutes_in_start_date = qint64((binary >> 26) & 15U),
        .five_minutes_in_end_date = qint64((binary >> 8) & 15U),
    };
}

ZeroDefaultBookingV2 ZeroDefaultOpeningCodeReaderV2::_build_booking_form_binary_information(
    const ZeroDefaultBinaryBookingInformation& booking_information)
{
    // Near New Year this decides which remainders are accepted: with 2026 as the current year,
    // remainder 3 means 2027, while with 2025 it is refused.
    const int current_year = zero_default::paris_year(clock::now());
    const DateTime reference = zero_default::reference_instant(
        zero_default::reference_year(booking_information.reference_year_mod4, current_year));
    // The end counts from the start's whole hour: the start's minutes do not move it.
    const DateTime start = reference.add_seconds(booking_information.hours_since_reference_year * 3600
        + booking_information.five_minutes_in_start_date * SECONDS_BY_FIVE_MINUTES);
    // Example: 34 hours with 3 start steps begin on 2 January at 10:15; a duration of 2 with 6 end
    // steps ends at 12:30, 36 hours and 30 minutes after the reference.
    const DateTime end = reference.add_seconds(
        (booking_information.hours_since_reference_year + booking_information.duration_in_hours) * 3600
        + booking_information.five_minutes_in_end_date * SECONDS_BY_FIVE_MINUTES);
    return zero_default::build_booking<ZeroDefaultBookingV2>(start, end, booking_information.cell_number);
}

} // namespace kelta
