#pragma once

#include "src/entities/lockersystem.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_reader_v2.h"

#include <QString>

#include <optional>
#include <variant>

namespace kelta
{

// The booking an offline code of either version carries.
using ZeroDefaultAnyBooking = std::variant<ZeroDefaultBooking, ZeroDefaultBookingV2>;

// The one entry for offline codes: can this kiosk read them, may this code be honoured, and which booking it
// carries (handed to the reader of its version).
class ZeroDefaultOpeningCodeHandler
{
public:
    // Makes the version 1 reader, then the version 2 one: a key of 2^50 or more, or a negative one, throws
    // ZeroDefaultCompatibilityException("Invalid cypher key"); so do missing offline-code tables, with a text
    // naming the configuration.
    explicit ZeroDefaultOpeningCodeHandler(qint64 cypher_key);
    // An absent key throws ZeroDefaultCompatibilityException as validate_lockersystem_compatibility does.
    explicit ZeroDefaultOpeningCodeHandler(const std::optional<qint64>& cypher_key);

    // ZeroDefaultCompatibilityException("This lockersystem is not compatible with Zero Default protocol.") when
    // the record has no cypher_key; any present key passes.
    static void validate_lockersystem_compatibility(const Lockersystem& lockersystem);
    // ZeroDefaultAcceptabilityException("There is already a used code that is too similar to code <code>.") when
    // a booking made, or a code used with success (A200, A202), within the last 156 weeks differs from the code
    // in exactly one position. Database errors pass through.
    static void validate_acceptability(const QString& code);

    // The reader of the code's version decides; a code of neither offline kind throws
    // ZeroDefaultValidationException("Cannot convert the value '<code masked>': Not a valid Zero Default code.").
    ZeroDefaultAnyBooking read(const QString& zero_default_code) const;

private:
    OpeningCodeIdentifier m_identifier;
    ZeroDefaultOpeningCodeReader m_v1_reader;
    ZeroDefaultOpeningCodeReaderV2 m_v2_reader;
};

} // namespace kelta
