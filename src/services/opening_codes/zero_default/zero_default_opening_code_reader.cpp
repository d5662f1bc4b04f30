/*
 * Gives the shared reader base what is particular to version 1: its tables, the layout of its
 * 38-bit word and the way its whole-hour dates are computed.
 */
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader.h"

#include "src/services/opening_codes/zero_default/zero_default_decoding.h"
#include "src/utils/clock.h"

namespace kelta
{

std::map<int, int> ZeroDefaultOpeningCodeReader::restore_map()
{
    return ZeroDefaultMapping::get_bit_restore_order_map();
}

XorshiftValues ZeroDefaultOpeningCodeReader::checksum_shifts()
{
    return ZeroDefaultMapping::tables()->default_xorshift_values;
}

ZeroDefaultBinaryBookingInformation ZeroDefaultOpeningCodeReader::_read_raw_binary(quint64 binary)
{
    zero_default::check_raw_length(binary, ZERO_DEFAULT_RAW_DATA_LENGTH);
    // From the top: 2 bits of year, 14 of hours, 14 of duration and 8 of cell number, 38 in all.
    // The masks 3, 16383 and 255 match these widths.
    return ZeroDefaultBinaryBookingInformation {
        .reference_year_mod4 = qint64((binary >> 36) & 3U),
        .hours_since_reference_year = qint64((binary >> 22) & 16383U),
        .duration_in_hours = qint64((binary >> 8) & 16383U),
        .cell_number = qint64(binary & 255U),
    };
}

ZeroDefaultBooking ZeroDefaultOpeningCodeReader::_build_booking_form_binary_information(
    const ZeroDefaultBinaryBookingInformation& booking_information)
{
    const int current_year = clock::now().year();
    const DateTime reference = zero_default::reference_instant(
        zero_default::reference_year(booking_information.reference_year_mod4, current_year));
    // Hours count from 1 January 00:00: 34 hours give 2 January 10:00, and a duration of 5 then
    // ends at 15:00.
    const DateTime start = reference.add_seconds(booking_information.hours_since_reference_year * 3600);
    const DateTime end = start.add_seconds(booking_information.duration_in_hours * 3600);
    return zero_default::build_booking<ZeroDefaultBooking>(start, end, booking_information.cell_number);
}

} // namespace kelta
