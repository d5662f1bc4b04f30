#pragma once

#include "src/entities/lockersystem.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_binary_booking_information.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"

#include <QString>

namespace kelta
{

// Reader of version 1 offline codes: ten symbols carrying a booking in whole hours, checked by a 9-bit checksum
// with the default shift amounts and enciphered with the kiosk's key. The tables come from ZeroDefaultMapping.
class ZeroDefaultOpeningCodeReader
{
public:
    static constexpr int ZERO_DEFAULT_FULL_LENGTH = 50;
    static constexpr int ZERO_DEFAULT_RAW_DATA_LENGTH = 38;
    static constexpr int ZERO_DEFAULT_SALT_LENGTH = 3;
    static constexpr int ZERO_DEFAULT_CHECKSUM_LENGTH = 9;

    // Throws ZeroDefaultCompatibilityException: "Invalid cypher key" outside 0 to 2^50 - 1, or naming the
    // configuration when the offline-code tables are missing or malformed.
    explicit ZeroDefaultOpeningCodeReader(qint64 cypher_key);

    // Any refusal leaves as ZeroDefaultInvalidOpeningCodeException with the message of its cause; other errors
    // (database, the raw-data check) unchanged.
    ZeroDefaultBooking read(const QString& zero_default_code) const;

    // The handler's two checks (see ZeroDefaultOpeningCodeHandler).
    static void validate_lockersystem_compatibility(const Lockersystem& lockersystem);
    static void validate_acceptability(const QString& code);

    // The steps of read, in order.
    quint64 _convert(const QString& opening_code) const;
    static quint64 _restore_order(quint64 shuffled_binary);
    quint64 _decrypt(quint64 binary) const;
    static quint64 _remove_checksum(quint64 signed_binary);
    static quint64 _unsalt(quint64 binary);
    // Throws ValueError("Raw binary <value> is too long.") beyond 38 bits.
    static ZeroDefaultBinaryBookingInformation _read_raw_binary(quint64 binary);
    // Dates from the kiosk clock's year, the cell from the database.
    static ZeroDefaultBooking _build_booking_form_binary_information(
        const ZeroDefaultBinaryBookingInformation& booking_information);

private:
    OpeningCodeIdentifier m_identifier;
    qint64 m_cypher_key; // secret: never logged
};

} // namespace kelta
