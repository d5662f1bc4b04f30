#pragma once

#include "src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"
#include "src/services/opening_codes/zero_default/zero_default_reader_base.h"

namespace kelta
{

// Reader of version 1 offline codes: ten symbols carrying a booking in whole hours, checked by a 9-bit checksum
// with the default shift amounts and enciphered with the kiosk's key (0 to 2^50 - 1). The tables come from
// ZeroDefaultMapping.
class ZeroDefaultOpeningCodeReader : public zero_default::ReaderBase<ZeroDefaultOpeningCodeReader, ZeroDefaultBooking>
{
public:
    static constexpr int ZERO_DEFAULT_FULL_LENGTH = 50;
    static constexpr int ZERO_DEFAULT_RAW_DATA_LENGTH = 38;
    static constexpr int ZERO_DEFAULT_SALT_LENGTH = 3;
    static constexpr int ZERO_DEFAULT_CHECKSUM_LENGTH = 9;

    using ReaderBase::ReaderBase;

    // Throws ValueError("Raw binary <value> is too long.") beyond 38 bits.
    static ZeroDefaultBinaryBookingInformation _read_raw_binary(quint64 binary);
    // Dates from the kiosk clock's year, the cell from the database.
    static ZeroDefaultBooking _build_booking_form_binary_information(
        const ZeroDefaultBinaryBookingInformation& booking_information);

private:
    friend ReaderBase;
    static constexpr OpeningCodeType CODE_KIND = OpeningCodeType::ZERO_DEFAULT_CODE;
    static constexpr const char* VERSION_LABEL = "";
    static std::map<int, int> restore_map();
    static XorshiftValues checksum_shifts();
};

} // namespace kelta
