/*
 * Supplies the separate steps that turn an offline code into a booking: symbols to a word, bits
 * back to their places, checksum test, choice of the year and lookup of the cell. Most refusals
 * are thrown as the offline-code exceptions that guarded_read converts, so lower-level errors are
 * translated here.
 */
#include "src/services/opening_codes/zero_default/zero_default_decoding.h"

#include "src/errors/lockercell_errors.h"
#include "src/repositories/lockercell_repository.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"
#include "src/utils/rng_utils.h"
#include "src/utils/secret_mask.h"
#include "src/utils/time_utils.h"

#include <QDateTime>
#include <QTimeZone>

namespace kelta::zero_default
{

namespace
{

constexpr int BITS_PER_SYMBOL = 5;

} // namespace

void check_reader_setup(qint64 cypher_key, int full_length)
{
    // With full_length 50, the key 2^50 - 1 shifted right leaves 0 and passes, while 2^50 leaves 1
    // and is refused. full_length must stay below 64.
    if (cypher_key < 0 || (quint64(cypher_key) >> full_length) != 0) {
        throw ZeroDefaultCompatibilityException(QStringLiteral("Invalid cypher key"));
    }
    // Called only for its effect: missing or malformed tables fail at setup, not at the first
    // code.
    ZeroDefaultMapping::tables();
}

quint64 convert(const QString& opening_code, OpeningCodeType kind, const QString& version_label)
{
    // Must precede the loop, where at() would throw std::out_of_range for a character outside the
    // table.
    if (OpeningCodeIdentifier::identify(opening_code) != kind) {
        throw ZeroDefaultValidationException(QStringLiteral("Cannot convert the value '") + mask_secret(opening_code)
            + QStringLiteral("': Not a valid Zero Default") + version_label + QStringLiteral(" code."));
    }
    const std::map<QChar, int>& char_map = ZeroDefaultMapping::tables()->char_map;
    quint64 value = 0;
    for (const QChar symbol : opening_code.toUpper()) {
        // Symbols with the values 3 and 1 give 3 * 32 + 1 = 97. Twelve symbols fill 60 of the 64
        // bits, so none is pushed out.
        value = (value << BITS_PER_SYMBOL) | quint64(char_map.at(symbol));
    }
    return value;
}

quint64 restore_order(quint64 shuffled_binary, const std::map<int, int>& restore)
{
    quint64 result = 0;
    for (const auto& [shuffled, original] : restore) {
        // With restore 0 to 1, 1 to 2 and 2 to 0, the input 011 becomes 110. Input bits without an
        // entry in the map are dropped.
        result |= ((shuffled_binary >> shuffled) & 1U) << original;
    }
    return result;
}

quint64 remove_checksum(quint64 signed_binary, int data_length, int checksum_length, const XorshiftValues& shifts)
{
    try {
        return quint64(RNGUtils::retrieve_checksign_data(
            signed_binary, data_length, checksum_length, RNGUtils::CHECKSUM_RIGHT, shifts.x, shifts.y, shifts.z));
    } catch (const FailedChecksignValidationException&) {
        throw ZeroDefaultValidationException(QStringLiteral("Failed to validate checksum"));
    }
}

void check_raw_length(quint64 binary, int data_length)
{
    if ((binary >> data_length) != 0) {
        throw ValueError(QStringLiteral("Raw binary %1 is too long.").arg(binary));
    }
}

int reference_year(qint64 reference_year_mod4, int current_year)
{
    for (const int candidate : { current_year, current_year - 1, current_year + 1 }) {
        // Adding 4 keeps the remainder from being negative. In 2025, remainders 1, 0 and 2 give
        // 2025, 2024 and 2026; 3 would fit 2023 and 2027 equally and is refused.
        if ((candidate % 4 + 4) % 4 == reference_year_mod4) {
            return candidate;
        }
    }
    throw InvalidBookingInformationException(QStringLiteral("Reference year is ambiguous."));
}

DateTime reference_instant(int year)
{
    return TimeUtils::floor_hours(DateTime::from_parts(year, 1, 1));
}

int paris_year(const DateTime& local_now)
{
    static const QTimeZone paris(QByteArrayLiteral("Europe/Paris"));
    if (!paris.isValid()) {
        throw EnvironmentError(QStringLiteral("The time zone Europe/Paris is not available."));
    }
    const QTime time(local_now.hour(), local_now.minute(), local_now.second(), local_now.microsecond() / 1000);
    // The local time is read in the system's zone, then converted: on a kiosk set to UTC, 23:30 on
    // 31 December 2025 is already 2026 in Paris.
    return QDateTime(local_now.date(), time, Qt::LocalTime).toTimeZone(paris).date().year();
}

template <typename Record> Record build_booking(const DateTime& startdate, const DateTime& enddate, qint64 cell_number)
{
    try {
        return Record(startdate, enddate, LockercellRepository::find_lockercell_by_cellnumber(cell_number));
    } catch (const LockercellNotFound&) {
        throw InvalidBookingInformationException(QStringLiteral("Lockercell could not be found"));
    } catch (const ValueError& e) {
        throw InvalidBookingInformationException(e.message());
    }
}

// The template's body is in this .cpp, so each record type a reader builds needs its explicit
// instantiation here to link.
template ZeroDefaultBooking build_booking<ZeroDefaultBooking>(const DateTime&, const DateTime&, qint64);
template ZeroDefaultBookingV2 build_booking<ZeroDefaultBookingV2>(const DateTime&, const DateTime&, qint64);

void validate_lockersystem_compatibility(const Lockersystem& lockersystem)
{
    require_cypher_key(lockersystem.cypher_key);
}

// Tests presence, not value: a key of 0 passes. The range is left to check_reader_setup.
qint64 require_cypher_key(const std::optional<qint64>& cypher_key)
{
    if (!cypher_key) {
        throw ZeroDefaultCompatibilityException(
            QStringLiteral("This lockersystem is not compatible with Zero Default protocol."));
    }
    return *cypher_key;
}

} // namespace kelta::zero_default
