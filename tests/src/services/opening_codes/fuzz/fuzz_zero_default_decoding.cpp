// libFuzzer target: offline decoding takes any byte string. Every step up to the booking record runs; the cell
// look-up (database) does not. Only the written refusals may come out.

#include "src/services/opening_codes/opening_codes.h"
#include "src/services/opening_codes/zero_default/zero_default_decoding.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"
#include "tests/support/env_scope.h"

#include <QJsonDocument>
#include <QTemporaryDir>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

namespace
{

// Takes a text through the offline reader's steps to a raw number, its fields, two instants and a
// booking record, once for each code version. LLVMFuzzerInitialize must come first, as it writes
// the tables file and sets its path before the first input builds the readers. The three refusals
// caught here are normal results; another exception escapes and ends the run, and so does a
// booking that ends before it starts.
template <typename Reader, typename Booking> void decode(const Reader& reader, const QString& code, int current_year)
{
    try {
        const quint64 raw
            = reader._unsalt(reader._remove_checksum(reader._decrypt(reader._restore_order(reader._convert(code)))));
        const kelta::ZeroDefaultBinaryBookingInformation info = Reader::_read_raw_binary(raw);
        // The year comes modulo 4 and is completed from current_year. The callers pass a fixed
        // 2025, so a saved input does not depend on the clock.
        const kelta::DateTime reference = kelta::zero_default::reference_instant(
            kelta::zero_default::reference_year(info.reference_year_mod4, current_year));
        // For example 10 hours and a five-minute field of 3 give 36000 + 900 seconds, 10:15 after
        // the reference.
        const kelta::DateTime start
            = reference.add_seconds(info.hours_since_reference_year * 3600 + info.five_minutes_in_start_date * 300);
        // The duration counts from the start's whole hour, not from its minutes: with 10 hours,
        // duration 2 and end field 0 the end is 12:00. Duration 0 with an end field below the
        // start field puts the end before the start.
        const kelta::DateTime end = reference.add_seconds(
            (info.hours_since_reference_year + info.duration_in_hours) * 3600 + info.five_minutes_in_end_date * 300);
        const Booking booking(start, end,
            kelta::Lockercell {
                1, 1, info.cell_number, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt, std::nullopt, 0 });
        if (booking.startdate() > booking.enddate()) {
            std::abort();
        }
    } catch (const kelta::ZeroDefaultValidationException&) {
    } catch (const kelta::InvalidBookingInformationException&) {
    } catch (const kelta::RecordValidationError&) {
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // The tests' own tables, in a configuration file of the run.
    static QTemporaryDir dir;
    // The directory is static because QTemporaryDir deletes its files when it is destroyed.
    const QString path = dir.filePath(QStringLiteral("offline_codes.json"));
    if (!kelta::test::write_secret_file(path, QJsonDocument(kelta::test::OfflineTables::drawn().json()).toJson())) {
        std::abort();
    }
    // For the whole run of the fuzzer.
    static kelta::test::EnvScope env;
    env.set(kelta::ZeroDefaultMapping::CONFIG_SETTING, QFile::encodeName(path));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    static const kelta::ZeroDefaultOpeningCodeReader v1(kelta::test::TEST_CYPHER_KEY);
    static const kelta::ZeroDefaultOpeningCodeReaderV2 v2(kelta::test::TEST_CYPHER_KEY);
    const QString code = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    decode<kelta::ZeroDefaultOpeningCodeReader, kelta::ZeroDefaultBooking>(v1, code, 2025);
    decode<kelta::ZeroDefaultOpeningCodeReaderV2, kelta::ZeroDefaultBookingV2>(v2, code, 2025);
    return 0;
}
