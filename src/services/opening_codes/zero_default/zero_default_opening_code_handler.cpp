/*
 * Picks the reader for an offline code by its identified kind and forwards the two static checks
 * to the shared functions.
 */
#include "src/services/opening_codes/zero_default/zero_default_opening_code_handler.h"

#include "src/services/opening_codes/zero_default/zero_default_decoding.h"
#include "src/utils/secret_mask.h"

namespace kelta
{

ZeroDefaultOpeningCodeHandler::ZeroDefaultOpeningCodeHandler(qint64 cypher_key)
    : m_v1_reader(cypher_key)
    , m_v2_reader(cypher_key)
{
}

// Delegation refuses an absent key before either reader is made.
ZeroDefaultOpeningCodeHandler::ZeroDefaultOpeningCodeHandler(const std::optional<qint64>& cypher_key)
    : ZeroDefaultOpeningCodeHandler(zero_default::require_cypher_key(cypher_key))
{
}

void ZeroDefaultOpeningCodeHandler::validate_lockersystem_compatibility(const Lockersystem& lockersystem)
{
    // The namespace must be spelled out: the bare name would find this method and call it again
    // without end.
    zero_default::validate_lockersystem_compatibility(lockersystem);
}

void ZeroDefaultOpeningCodeHandler::validate_acceptability(const QString& code)
{
    zero_default::validate_acceptability(code);
}

ZeroDefaultAnyBooking ZeroDefaultOpeningCodeHandler::read(const QString& zero_default_code) const
{
    const OpeningCodeType kind = m_identifier.identify(zero_default_code);
    if (kind == OpeningCodeType::ZERO_DEFAULT_CODE) {
        return m_v1_reader.read(zero_default_code);
    }
    if (kind == OpeningCodeType::ZERO_DEFAULT_CODE_V2) {
        return m_v2_reader.read(zero_default_code);
    }
    // Thrown outside the readers' guard, so a code of neither kind leaves as
    // ZeroDefaultValidationException, not as ZeroDefaultInvalidOpeningCodeException.
    throw ZeroDefaultValidationException(QStringLiteral("Cannot convert the value '") + mask_secret(zero_default_code)
        + QStringLiteral("': Not a valid Zero Default code."));
}

} // namespace kelta
