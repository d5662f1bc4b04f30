#pragma once

#include "src/entities/lockersystem.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_mapping.h"

#include <QString>

namespace kelta
{

// Reader of version 2 offline codes: twelve symbols carrying a booking in five-minute steps, checked by an
// 11-bit checksum with their own shift amounts. The year of reference is told from the current year in
// Europe/Paris; the dates themselves stay local times without zone.
class ZeroDefaultOpeningCodeReaderV2
{
public:
    static constexpr int ZERO_DEFAULT_FULL_LENGTH = 60;
    static constexpr int ZERO_DEFAULT_RAW_DATA_LENGTH = 46;
    static constexpr int ZERO_DEFAULT_SALT_LENGTH = 3;
    static constexpr int ZERO_DEFAULT_CHECKSUM_LENGTH = 11;
    // The checksum's shift amounts, from the offline-code configuration (ZeroDefaultMapping).
    static XorshiftValues XORSHIFT_VALUES();

    // Throws ZeroDefaultCompatibilityException: "Invalid cypher key" outside 0 to 2^60 - 1, or naming the
    // configuration when the offline-code tables are missing or malformed.
    explicit ZeroDefaultOpeningCodeReaderV2(qint64 cypher_key);

    // Any refusal leaves as ZeroDefaultInvalidOpeningCodeException with the message of its cause; other errors
    // (database, the raw-data check) unchanged.
    ZeroDefaultBookingV2 read(const QString& zero_default_code) const;

    // The handler's two checks (see ZeroDefaultOpeningCodeHandler).
    static void validate_lockersystem_compatibility(const Lockersystem& lockersystem);
    static void validate_acceptability(const QString& code);

    // The steps of read, in order.
    quint64 _convert(const QString& opening_code) const;
    static quint64 _restore_order(quint64 shuffled_binary);
    quint64 _decrypt(quint64 binary) const;
    static quint64 _remove_checksum(quint64 signed_binary);
    static quint64 _unsalt(quint64 binary);
    // Throws ValueError("Raw binary <value> is too long.") beyond 46 bits.
    static ZeroDefaultBinaryBookingInformation _read_raw_binary(quint64 binary);
    // Dates from the year in Europe/Paris, the cell from the database.
    static ZeroDefaultBookingV2 _build_booking_form_binary_information(
        const ZeroDefaultBinaryBookingInformation& booking_information);

private:
    OpeningCodeIdentifier m_identifier;
    qint64 m_cypher_key; // secret: never logged
};

} // namespace kelta
