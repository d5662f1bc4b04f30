#pragma once

// What the two offline-code readers and the handler share: the decoding steps over a word of either width, the
// dates of the booking, the two checks and the guard of read. Not part of the package's names.

#include "src/entities/lockersystem.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/exceptions/zero_default_exception.h"
#include "src/services/opening_codes/zero_default/schemas/zero_default_mapping.h"
#include "src/utils/date_time.h"

#include <QString>

#include <map>
#include <optional>

namespace kelta::zero_default
{

// Throws ZeroDefaultCompatibilityException("Invalid cypher key") for a key outside 0 to 2^full_length - 1, and
// ZeroDefaultCompatibilityException naming the configuration when the tables cannot be had.
void check_reader_setup(qint64 cypher_key, int full_length);

// The code's symbols, 5 bits each, the first one highest. Throws ZeroDefaultValidationException("Cannot convert
// the value '<code masked>': Not a valid Zero Default<version_label> code.") unless the code is of the kind.
quint64 convert(const QString& opening_code, OpeningCodeType kind, const QString& version_label);
// Bit p of the input goes to bit restore[p] of the result.
quint64 restore_order(quint64 shuffled_binary, const std::map<int, int>& restore);
// The upper data_length bits once the low checksum_length bits are checked; a wrong checksum throws
// ZeroDefaultValidationException("Failed to validate checksum").
quint64 remove_checksum(quint64 signed_binary, int data_length, int checksum_length, const XorshiftValues& shifts);
// Throws ValueError("Raw binary <value> is too long.") when the value needs more than data_length bits.
void check_raw_length(quint64 binary, int data_length);

// The year among current, current - 1 and current + 1 (tried in that order) whose remainder by 4 is
// reference_year_mod4; none: InvalidBookingInformationException("Reference year is ambiguous.").
int reference_year(qint64 reference_year_mod4, int current_year);
// 1 January 00:00 of the year, without zone.
DateTime reference_instant(int year);
// The year of this moment in Europe/Paris; `local_now` is the kiosk's local time.
int paris_year(const DateTime& local_now);
// The cell by number and the record built on it. A missing cell or a refused record throws
// InvalidBookingInformationException ("Lockercell could not be found", or the record's text).
template <typename Record> Record build_booking(const DateTime& startdate, const DateTime& enddate, qint64 cell_number);

// ZeroDefaultCompatibilityException("This lockersystem is not compatible with Zero Default protocol.") when the
// record has no key.
void validate_lockersystem_compatibility(const Lockersystem& lockersystem);
// The same test on the key alone; returns it.
qint64 require_cypher_key(const std::optional<qint64>& cypher_key);
// ZeroDefaultAcceptabilityException when a booking made, or a code used with success, in the last 156 weeks is
// one symbol away from the code.
void validate_acceptability(const QString& code);

// Runs the steps of a reader's read; the offline-code refusals leave as ZeroDefaultInvalidOpeningCodeException
// with the same message, every other error unchanged.
template <typename Steps> auto guarded_read(Steps&& steps)
{
    try {
        return steps();
    } catch (const InvalidBookingInformationException& e) {
        throw ZeroDefaultInvalidOpeningCodeException(e.message());
    } catch (const ZeroDefaultCompatibilityException& e) {
        throw ZeroDefaultInvalidOpeningCodeException(e.message());
    } catch (const ZeroDefaultValidationException& e) {
        throw ZeroDefaultInvalidOpeningCodeException(e.message());
    }
}

} // namespace kelta::zero_default
