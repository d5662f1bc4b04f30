#pragma once

#include "src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"
#include "src/services/opening_codes/zero_default/zero_default_reader_base.h"

namespace kelta
{

// Reader of version 2 offline codes: twelve symbols carrying a booking in five-minute steps, checked by an
// 11-bit checksum with their own shift amounts, enciphered with the kiosk's key (0 to 2^60 - 1). The year of
// reference is told from the current year in Europe/Paris; the dates themselves stay local times without zone.
class ZeroDefaultOpeningCodeReaderV2
    : public zero_default::ReaderBase<ZeroDefaultOpeningCodeReaderV2, ZeroDefaultBookingV2>
{
public:
    static constexpr int ZERO_DEFAULT_FULL_LENGTH = 60;
    static constexpr int ZERO_DEFAULT_RAW_DATA_LENGTH = 46;
    static constexpr int ZERO_DEFAULT_SALT_LENGTH = 3;
    static constexpr int ZERO_DEFAULT_CHECKSUM_LENGTH = 11;
    // The checksum's shift amounts, from the offline-code configuration (ZeroDefaultMapping).
    static XorshiftValues XORSHIFT_VALUES();

    using ReaderBase::ReaderBase;

    // Throws ValueError("Raw binary <value> is too long.") beyond 46 bits.
    static ZeroDefaultBinaryBookingInformation _read_raw_binary(quint64 binary);
    // Dates from the year in Europe/Paris, the cell from the database.
    static ZeroDefaultBookingV2 _build_booking_form_binary_information(
        const ZeroDefaultBinaryBookingInformation& booking_information);

private:
    friend ReaderBase;
    static constexpr OpeningCodeType CODE_KIND = OpeningCodeType::ZERO_DEFAULT_CODE_V2;
    static constexpr const char* VERSION_LABEL = " V2";
    static std::map<int, int> restore_map();
    static XorshiftValues checksum_shifts() { return XORSHIFT_VALUES(); }
};

} // namespace kelta
