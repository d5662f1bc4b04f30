#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader.h"

#include "src/services/opening_codes/zero_default/zero_default_decoding.h"
#include "src/utils/clock.h"

namespace kelta
{

ZeroDefaultOpeningCodeReader::ZeroDefaultOpeningCodeReader(qint64 cypher_key)
    : m_cypher_key(cypher_key)
{
    zero_default::check_reader_setup(cypher_key, ZERO_DEFAULT_FULL_LENGTH);
}

ZeroDefaultBooking ZeroDefaultOpeningCodeReader::read(const QString& zero_default_code) const
{
    return zero_default::guarded_read([&] {
        const quint64 shuffled_binary = _convert(zero_default_code);
        const quint64 encrypted_binary = _restore_order(shuffled_binary);
        const quint64 signed_binary = _decrypt(encrypted_binary);
        const quint64 salted_binary = _remove_checksum(signed_binary);
        const quint64 raw_binary = _unsalt(salted_binary);
        return _build_booking_form_binary_information(_read_raw_binary(raw_binary));
    });
}

void ZeroDefaultOpeningCodeReader::validate_lockersystem_compatibility(const Lockersystem& lockersystem)
{
    zero_default::validate_lockersystem_compatibility(lockersystem);
}

void ZeroDefaultOpeningCodeReader::validate_acceptability(const QString& code)
{
    zero_default::validate_acceptability(code);
}

quint64 ZeroDefaultOpeningCodeReader::_convert(const QString& opening_code) const
{
    return zero_default::convert(opening_code, OpeningCodeType::ZERO_DEFAULT_CODE, QString());
}

quint64 ZeroDefaultOpeningCodeReader::_restore_order(quint64 shuffled_binary)
{
    return zero_default::restore_order(shuffled_binary, ZeroDefaultMapping::get_bit_restore_order_map());
}

quint64 ZeroDefaultOpeningCodeReader::_decrypt(quint64 binary) const
{
    return binary ^ quint64(m_cypher_key);
}

quint64 ZeroDefaultOpeningCodeReader::_remove_checksum(quint64 signed_binary)
{
    return zero_default::remove_checksum(signed_binary, ZERO_DEFAULT_RAW_DATA_LENGTH + ZERO_DEFAULT_SALT_LENGTH,
                                         ZERO_DEFAULT_CHECKSUM_LENGTH,
                                         ZeroDefaultMapping::tables()->default_xorshift_values);
}

quint64 ZeroDefaultOpeningCodeReader::_unsalt(quint64 binary)
{
    return binary >> ZERO_DEFAULT_SALT_LENGTH;
}

ZeroDefaultBinaryBookingInformation ZeroDefaultOpeningCodeReader::_read_raw_binary(quint64 binary)
{
    zero_default::check_raw_length(binary, ZERO_DEFAULT_RAW_DATA_LENGTH);
    return ZeroDefaultBinaryBookingInformation{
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
    const DateTime start = reference.add_seconds(booking_information.hours_since_reference_year * 3600);
    const DateTime end = start.add_seconds(booking_information.duration_in_hours * 3600);
    return zero_default::build_booking<ZeroDefaultBooking>(start, end, booking_information.cell_number);
}

} // namespace kelta
