#pragma once

#include "src/entities/lockersystem.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/zero_default_decoding.h"

#include <QString>

namespace kelta::zero_default
{

// The steps that the readers of both versions run alike. Reader brings its widths, code kind, restore map and
// checksum shift amounts, and its own data fields and dates (_read_raw_binary, _build_booking_form_binary_information).
template <typename Reader, typename Booking> class ReaderBase
{
public:
    // Throws ZeroDefaultCompatibilityException: "Invalid cypher key" for a key that does not fit the code's bits,
    // or naming the configuration when the offline-code tables are missing or malformed.
    explicit ReaderBase(qint64 cypher_key)
        : m_cypher_key(cypher_key)
    {
        check_reader_setup(cypher_key, Reader::ZERO_DEFAULT_FULL_LENGTH);
    }

    // Any refusal leaves as ZeroDefaultInvalidOpeningCodeException with the message of its cause; other errors
    // (database, the raw-data check) unchanged.
    Booking read(const QString& zero_default_code) const
    {
        return guarded_read([&] {
            const quint64 shuffled_binary = _convert(zero_default_code);
            const quint64 encrypted_binary = _restore_order(shuffled_binary);
            const quint64 signed_binary = _decrypt(encrypted_binary);
            const quint64 salted_binary = _remove_checksum(signed_binary);
            const quint64 raw_binary = _unsalt(salted_binary);
            return Reader::_build_booking_form_binary_information(Reader::_read_raw_binary(raw_binary));
        });
    }

    // The handler's two checks (see ZeroDefaultOpeningCodeHandler).
    static void validate_lockersystem_compatibility(const Lockersystem& lockersystem)
    {
        zero_default::validate_lockersystem_compatibility(lockersystem);
    }
    static void validate_acceptability(const QString& code) { zero_default::validate_acceptability(code); }

    // The steps of read, in order, down to the data bits.
    quint64 _convert(const QString& opening_code) const
    {
        return convert(opening_code, Reader::CODE_KIND, QString::fromLatin1(Reader::VERSION_LABEL));
    }
    static quint64 _restore_order(quint64 shuffled_binary)
    {
        return restore_order(shuffled_binary, Reader::restore_map());
    }
    quint64 _decrypt(quint64 binary) const { return binary ^ quint64(m_cypher_key); }
    static quint64 _remove_checksum(quint64 signed_binary)
    {
        return remove_checksum(signed_binary, Reader::ZERO_DEFAULT_RAW_DATA_LENGTH + Reader::ZERO_DEFAULT_SALT_LENGTH,
            Reader::ZERO_DEFAULT_CHECKSUM_LENGTH, Reader::checksum_shifts());
    }
    static quint64 _unsalt(quint64 binary) { return binary >> Reader::ZERO_DEFAULT_SALT_LENGTH; }

private:
    OpeningCodeIdentifier m_identifier;
    qint64 m_cypher_key; // secret: never logged
};

} // namespace kelta::zero_default
