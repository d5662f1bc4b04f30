// The offline readers' steps from the code text down to the data fields, checked against the test's own encoder.
// None of these reaches the database.

#include "src/services/opening_codes/opening_codes.h"
#include "src/utils/secret_mask.h"

#include "src/errors/badge_errors.h"
#include "src/utils/clock.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/src/services/opening_codes/fuzz/fuzz_corpus.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"

#include <gtest/gtest.h>

#include <random>

using kelta::DateTime;
using kelta::InvalidBookingInformationException;
using kelta::ValueError;
using kelta::ZeroDefaultBinaryBookingInformation;
using kelta::ZeroDefaultCompatibilityException;
using kelta::ZeroDefaultInvalidOpeningCodeException;
using kelta::ZeroDefaultOpeningCodeHandler;
using kelta::ZeroDefaultOpeningCodeReader;
using kelta::ZeroDefaultOpeningCodeReaderV2;
using kelta::ZeroDefaultValidationException;
using kelta::test::expect_error;
using kelta::test::Layout;
using kelta::test::OfflineConfig;
using kelta::test::OfflineEncoder;
using kelta::test::OfflineTables;
using kelta::test::V1;
using kelta::test::V2;

namespace
{

constexpr qint64 KEY = 0x2A5F00DDC3B1E7LL; // 54 bits: only the version 2 reader takes it whole
// Keeps the low 50 bits, the largest range the version 1 reader accepts.
constexpr qint64 KEY_V1 = KEY & ((qint64(1) << 50) - 1);

// Gives each test its own configuration, an encoder and one reader of each version, all working
// from the same tables.
class ZeroDefaultDecoding : public ::testing::Test
{
protected:
    // Runs after a failed assertion too, so a test may replace the clock and leave without
    // restoring it.
    void TearDown() override { kelta::clock::reset_source(); }

    // Members are built in the order of declaration, and the order matters: the configuration is
    // written from the tables, and the readers need it in place when they are constructed. The
    // encoder takes the same tables, otherwise its texts would not decode.
    const OfflineTables tables = OfflineTables::drawn();
    const OfflineConfig config { tables.json() };
    const OfflineEncoder encoder { tables };
    const ZeroDefaultOpeningCodeReader v1 { KEY_V1 };
    const ZeroDefaultOpeningCodeReaderV2 v2 { KEY };

    // The five steps of each reader, from the text to the data bits.
    quint64 data_v1(const QString& code) const
    {
        // Read from the inside out: text to a 50-bit word, bits back to their places, XOR with the
        // key, checksum checked and cut off, salt undone. The order is the encoder's in reverse
        // and cannot change, since the checksum holds only for the decrypted word with its bits in
        // place.
        return v1._unsalt(v1._remove_checksum(v1._decrypt(v1._restore_order(v1._convert(code)))));
    }
    quint64 data_v2(const QString& code) const
    {
        // The same steps on a 60-bit word, with the version 2 tables and key.
        return v2._unsalt(v2._remove_checksum(v2._decrypt(v2._restore_order(v2._convert(code)))));
    }
};

} // namespace

// A key may have as many bits as the code's word: below 2^50 for ten symbols, below 2^60 for
// twelve. Zero is accepted and negative keys are refused. The handler has the narrower range, so
// 2^50 suits the version 2 reader but not the handler.
TEST_F(ZeroDefaultDecoding, CypherKeyRange)
{
    struct Row
    {
        const char* name;
        qint64 key;
        bool v1_accepts;
        bool v2_accepts;
    };
    const std::vector<Row> rows {
        { "zero", 0, true, true },
        { "2^50 - 1", (qint64(1) << 50) - 1, true, true },
        { "2^50", qint64(1) << 50, false, true },
        { "2^60 - 1", (qint64(1) << 60) - 1, false, true },
        { "2^60", qint64(1) << 60, false, false },
        { "-1", -1, false, false },
        { "lowest", std::numeric_limits<qint64>::min(), false, false },
    };
    const QString invalid = QStringLiteral("Invalid cypher key");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.v1_accepts) {
            EXPECT_NO_THROW(ZeroDefaultOpeningCodeReader reader(row.key));
            EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler handler(row.key));
        } else {
            expect_error<ZeroDefaultCompatibilityException>([&] { ZeroDefaultOpeningCodeReader r(row.key); }, invalid);
            // The handler makes the version 1 reader first.
            expect_error<ZeroDefaultCompatibilityException>([&] { ZeroDefaultOpeningCodeHandler h(row.key); }, invalid);
        }
        if (row.v2_accepts) {
            EXPECT_NO_THROW(ZeroDefaultOpeningCodeReaderV2 reader(row.key));
        } else {
            expect_error<ZeroDefaultCompatibilityException>(
                [&] { ZeroDefaultOpeningCodeReaderV2 r(row.key); }, invalid);
        }
    }
    // Having no key at all is a different refusal from having a bad one, and it has its own
    // message.
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeHandler h { std::optional<qint64>() }; },
        QStringLiteral("This lockersystem is not compatible with Zero Default protocol."));
}

TEST_F(ZeroDefaultDecoding, RandomDataSurvivesTheRoundTrip)
{
    // A fixed seed gives the same sequence in each run, so a failing index can be repeated.
    std::mt19937_64 random(7);
    for (int i = 0; i < 2000; ++i) {
        // Data wider than the layout would not fit beside the salt and checksum, so the random
        // word is cut to the version's data bits.
        const quint64 d1 = random() & ((quint64(1) << V1.data_bits) - 1);
        const quint64 d2 = random() & ((quint64(1) << V2.data_bits) - 1);
        // Three bits, so salts run from 0 to 7.
        const int salt = int(random() & 7U);
        const QString code1 = encoder.encode(V1, d1, salt, quint64(KEY_V1));
        const QString code2 = encoder.encode(V2, d2, salt, quint64(KEY));
        SCOPED_TRACE(i);
        // Fatal assertions end the test at the first bad round instead of reporting up to 2000 of
        // them.
        ASSERT_EQ(data_v1(code1), d1);
        ASSERT_EQ(data_v2(code2), d2);
        // Case does not matter.
        ASSERT_EQ(v1._convert(code1.toLower()), v1._convert(code1));
        ASSERT_EQ(data_v2(code2.toLower()), d2);
    }
}

TEST_F(ZeroDefaultDecoding, SaltChangesTheTextNotTheData)
{
    // Reference year 1 modulo 4, hour 2200, 48 hours long, cell 7.
    const quint64 data = kelta::test::v1_data(1, 2200, 48, 7);
    QStringList texts;
    for (int salt = 0; salt < 8; ++salt) {
        const QString code = encoder.encode(V1, data, salt, quint64(KEY_V1));
        // Equal data must still give eight different texts, one per salt, and all of them must
        // decode to the same word.
        EXPECT_FALSE(texts.contains(code));
        texts << code;
        EXPECT_EQ(data_v1(code), data);
    }
}

TEST_F(ZeroDefaultDecoding, MixedCaseGivesTheSameBits)
{
    const QString code = encoder.encode(V2, kelta::test::v2_data(1, 100, 3, 4, 5, 6), 2, quint64(KEY));
    QString mixed = code;
    // Lowers every second symbol; digits are left as they are by toLower.
    for (qsizetype i = 0; i < mixed.size(); i += 2) {
        mixed[i] = mixed[i].toLower();
    }
    EXPECT_EQ(v2._convert(mixed), v2._convert(code));
}

TEST_F(ZeroDefaultDecoding, ConvertRefusesOtherTexts)
{
    // Conversion looks only at length and symbols, so any data and key will do for these two
    // texts.
    const QString v2_code = encoder.encode(V2, 1, 0, 0);
    const QString v1_code = encoder.encode(V1, 1, 0, 0);
    struct Row
    {
        const char* name;
        QString code;
    };
    // Letters and digits without I, O, 0 and 1 leave 32 symbols, which is five bits each. The
    // texts with one of those four have a correct length, so the symbol alone must get them
    // refused. A valid text of one version is refused by the other because of its length, and a
    // line break at the end is not trimmed.
    const std::vector<Row> rows {
        { "twelve symbols", v2_code },
        { "ten symbols", v1_code },
        { "with I", QStringLiteral("K7MP2XR9TI") },
        { "with O", QStringLiteral("k7mp2xr9to") },
        { "with 0", QStringLiteral("K7MP2XR9T0") },
        { "with 1", QStringLiteral("K7MP2XR9T1AB") },
        { "booking code", QStringLiteral("12ABC3") },
        { "trailing line break", v1_code + QLatin1Char('\n') },
        { "empty", QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const QString prefix = QStringLiteral("Cannot convert the value '") + kelta::mask_secret(row.code);
        // Skips the one text this reader accepts. The row with the line break differs from it and
        // is still tested.
        if (row.code != v1_code) {
            expect_error<ZeroDefaultValidationException>(
                [&] { v1._convert(row.code); }, prefix + QStringLiteral("': Not a valid Zero Default code."));
            // read reports the same fault with the same message, but as
            // ZeroDefaultInvalidOpeningCodeException in place of the validation exception thrown
            // by the step itself.
            expect_error<ZeroDefaultInvalidOpeningCodeException>(
                [&] { v1.read(row.code); }, prefix + QStringLiteral("': Not a valid Zero Default code."));
        }
        if (row.code != v2_code) {
            expect_error<ZeroDefaultValidationException>(
                [&] { v2._convert(row.code); }, prefix + QStringLiteral("': Not a valid Zero Default V2 code."));
            expect_error<ZeroDefaultInvalidOpeningCodeException>(
                [&] { v2.read(row.code); }, prefix + QStringLiteral("': Not a valid Zero Default V2 code."));
        }
    }
    // The message shows the code masked: its length and last two symbols as given, case included.
    expect_error<ZeroDefaultValidationException>([&] { v1._convert(QStringLiteral("k7mp2xr9tabc")); },
        QStringLiteral("Cannot convert the value '****bc (12)': Not a valid Zero Default code."));
}

TEST_F(ZeroDefaultDecoding, ConvertPacksFiveBitsPerSymbolFromTheTop)
{
    // "A" then nine "B": the value of A in the top five bits.
    const int a = tables.char_values[0];
    const int b = tables.char_values[1];
    quint64 expected = quint64(a);
    // Each round moves the word up five bits and adds a symbol below. With a = 3 and b = 1 the
    // first round gives 3 * 32 + 1 = 97. After nine rounds the first symbol sits in bits 45 to 49.
    for (int i = 0; i < 9; ++i) {
        expected = (expected << 5) | quint64(b);
    }
    EXPECT_EQ(v1._convert(QStringLiteral("ABBBBBBBBB")), expected);
}

TEST_F(ZeroDefaultDecoding, RestoreOrderMovesEachBitBack)
{
    // A word with a single bit set shows where that bit goes: if shuffle_v1[4] is 31, then 2^31
    // must come back as 2^4. Going through all positions covers the whole permutation.
    for (int k = 0; k < 50; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ZeroDefaultOpeningCodeReader::_restore_order(quint64(1) << tables.shuffle_v1[std::size_t(k)]),
            quint64(1) << k);
    }
    for (int k = 0; k < 60; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(ZeroDefaultOpeningCodeReaderV2::_restore_order(quint64(1) << tables.shuffle_v2[std::size_t(k)]),
            quint64(1) << k);
    }
}

TEST_F(ZeroDefaultDecoding, DecryptIsXorWithTheKey)
{
    // Three properties identify XOR: key 0 changes nothing, word 0 gives the key itself, and the
    // key applied to itself gives 0.
    const ZeroDefaultOpeningCodeReader zero_key(0);
    EXPECT_EQ(zero_key._decrypt(0x123456789ULL), 0x123456789ULL);
    EXPECT_EQ(v1._decrypt(0), quint64(KEY_V1));
    EXPECT_EQ(v2._decrypt(quint64(KEY)), 0U);
}

TEST_F(ZeroDefaultDecoding, EveryWrongChecksumBitIsRefused)
{
    const struct
    {
        const char* name;
        Layout layout;
        quint64 data;
    } versions[]
        = { { "v1", V1, kelta::test::v1_data(1, 2200, 48, 7) }, { "v2", V2, kelta::test::v2_data(2, 9, 3, 4, 5, 6) } };
    const QString failed = QStringLiteral("Failed to validate checksum");
    for (const auto& version : versions) {
        // This is the word before encryption and shuffling, with data, salt 5 and a correct
        // checksum. The checksum occupies the lowest bits.
        const quint64 signed_word = encoder.signed_word(version.layout, version.data, 5);
        for (int bit = 0; bit < version.layout.checksum_bits; ++bit) {
            SCOPED_TRACE(std::string(version.name) + " bit " + std::to_string(bit));
            // Flips one checksum bit and leaves data and salt as they were, so the comparison of
            // checksums is the only thing that can fail.
            const quint64 wrong = signed_word ^ (quint64(1) << bit);
            // The number of symbols differs between the versions, so it tells which reader the row
            // belongs to.
            if (version.layout.symbols == V1.symbols) {
                expect_error<ZeroDefaultValidationException>([&] { v1._remove_checksum(wrong); }, failed);
                // The wrong word is encrypted and shuffled like a proper one, so read gets through
                // the earlier steps and fails at the checksum too, with the same message under its
                // own exception type.
                const QString code = encoder.text_of_signed(V1, wrong, quint64(KEY_V1));
                expect_error<ZeroDefaultInvalidOpeningCodeException>([&] { v1.read(code); }, failed);
            } else {
                expect_error<ZeroDefaultValidationException>([&] { v2._remove_checksum(wrong); }, failed);
                const QString code = encoder.text_of_signed(V2, wrong, quint64(KEY));
                expect_error<ZeroDefaultInvalidOpeningCodeException>([&] { v2.read(code); }, failed);
            }
        }
    }
    // A code read with another key fails the same way.
    const ZeroDefaultOpeningCodeReader other_key(KEY_V1 ^ 1);
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { other_key.read(encoder.encode(V1, 12345, 1, quint64(KEY_V1))); }, failed);
}

TEST_F(ZeroDefaultDecoding, RawBinaryFields)
{
    // All ones show the field widths: 2 bits of year, 14 of hours, 14 of duration and 8 of cell
    // number make 38. Version 1 carries no five-minute counts, so those stay 0.
    EXPECT_EQ(ZeroDefaultOpeningCodeReader::_read_raw_binary((quint64(1) << 38) - 1),
        (ZeroDefaultBinaryBookingInformation { 3, 16383, 16383, 255, 0, 0 }));
    EXPECT_EQ(ZeroDefaultOpeningCodeReader::_read_raw_binary(kelta::test::v1_data(2, 1234, 567, 89)),
        (ZeroDefaultBinaryBookingInformation { 2, 1234, 567, 89, 0, 0 }));
    // 2^38 is the first value that does not fit, one above the word of all ones tested before.
    expect_error<ValueError>([] { ZeroDefaultOpeningCodeReader::_read_raw_binary(quint64(1) << 38); },
        QStringLiteral("Raw binary 274877906944 is too long."));

    // Two counts of 4 bits each bring version 2 to 46 bits, and each can reach 15.
    EXPECT_EQ(ZeroDefaultOpeningCodeReaderV2::_read_raw_binary((quint64(1) << 46) - 1),
        (ZeroDefaultBinaryBookingInformation { 3, 16383, 16383, 255, 15, 15 }));
    // The encoder's arguments follow another order than the struct: start count 13, duration 7,
    // end count 2 and cell 200 here become 7, 200, 13, 2 there. The values all differ, so swapped
    // fields would show.
    EXPECT_EQ(ZeroDefaultOpeningCodeReaderV2::_read_raw_binary(kelta::test::v2_data(1, 100, 13, 7, 2, 200)),
        (ZeroDefaultBinaryBookingInformation { 1, 100, 7, 200, 13, 2 }));
    expect_error<ValueError>([] { ZeroDefaultOpeningCodeReaderV2::_read_raw_binary(quint64(1) << 46); },
        QStringLiteral("Raw binary 70368744177664 is too long."));
}

TEST_F(ZeroDefaultDecoding, AmbiguousReferenceYearIsRefusedBeforeTheCellLookUp)
{
    // 2025 modulo 4 is 1: 3 fits none of 2025, 2024 and 2026.
    kelta::clock::set_source([] { return DateTime::from_parts(2025, 6, 15, 12); });
    const QString ambiguous = QStringLiteral("Reference year is ambiguous.");
    expect_error<InvalidBookingInformationException>(
        [] {
            // Calling the builder directly shows the original exception type; the reads below
            // report the same message as an invalid opening code. The year has to be refused
            // before the cell is looked up, because these tests run without a database.
            ZeroDefaultOpeningCodeReader::_build_booking_form_binary_information({ 3, 10, 1, 7, 0, 0 });
        },
        ambiguous);
    expect_error<InvalidBookingInformationException>(
        [] {
            ZeroDefaultOpeningCodeReaderV2::_build_booking_form_binary_information({ 3, 10, 1, 7, 0, 0 });
        },
        ambiguous);
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v1.read(encoder.encode(V1, kelta::test::v1_data(3, 10, 1, 7), 0, quint64(KEY_V1))); }, ambiguous);
    expect_error<ZeroDefaultInvalidOpeningCodeException>(
        [&] { v2.read(encoder.encode(V2, kelta::test::v2_data(3, 10, 0, 1, 0, 7), 0, quint64(KEY))); }, ambiguous);
}

// The offline seeds of the fuzz targets are codes of the fuzz run's own tables and key: each goes through every
// step of its reader down to the booking's fields (of 2025, which the fuzz run reads them in), so the fuzzer starts
// past the checksum that random symbols never pass.
TEST_F(ZeroDefaultDecoding, FuzzSeedsOfBothFormsReachTheirBookings)
{
    const QString seed_v1 = QString::fromLatin1(kelta::test::fuzz_seed(QStringLiteral("offline_v1")));
    const QString seed_v2 = QString::fromLatin1(kelta::test::fuzz_seed(QStringLiteral("offline_v2")));
    constexpr quint64 FUZZ_KEY = quint64(kelta::test::TEST_CYPHER_KEY);
    // The stored seeds are compared with freshly encoded texts. A change to the drawn tables, the
    // key or the encoder therefore fails here and means the seeds must be made again.
    EXPECT_EQ(seed_v1, encoder.encode(V1, kelta::test::v1_data(1, 2200, 48, 7), 3, FUZZ_KEY));
    EXPECT_EQ(seed_v2, encoder.encode(V2, kelta::test::v2_data(1, 2200, 6, 48, 9, 7), 5, FUZZ_KEY));

    const ZeroDefaultOpeningCodeReader fuzz_v1(kelta::test::TEST_CYPHER_KEY);
    const ZeroDefaultOpeningCodeReaderV2 fuzz_v2(kelta::test::TEST_CYPHER_KEY);
    // Decodes with readers built on the fuzz key; the fixture's own readers hold other keys and
    // would stop at the checksum.
    const ZeroDefaultBinaryBookingInformation info_v1 = ZeroDefaultOpeningCodeReader::_read_raw_binary(
        fuzz_v1._unsalt(fuzz_v1._remove_checksum(fuzz_v1._decrypt(fuzz_v1._restore_order(fuzz_v1._convert(seed_v1))))));
    EXPECT_EQ(info_v1, (ZeroDefaultBinaryBookingInformation { 1, 2200, 48, 7, 0, 0 }));
    const ZeroDefaultBinaryBookingInformation info_v2 = ZeroDefaultOpeningCodeReaderV2::_read_raw_binary(
        fuzz_v2._unsalt(fuzz_v2._remove_checksum(fuzz_v2._decrypt(fuzz_v2._restore_order(fuzz_v2._convert(seed_v2))))));
    // The start count 6 and the end count 9 come last in the struct although the encoder takes
    // them between the other fields.
    EXPECT_EQ(info_v2, (ZeroDefaultBinaryBookingInformation { 1, 2200, 48, 7, 6, 9 }));
}

TEST_F(ZeroDefaultDecoding, HandlerRefusesCodesOfNeitherOfflineKind)
{
    const ZeroDefaultOpeningCodeHandler handler(KEY_V1);
    // None of these has ten or twelve symbols: the lengths are 6, 6, 7, 11, 11 and 0. The handler
    // then answers with the version 1 wording, and with the validation exception, not the invalid
    // opening code one that a reader's read throws.
    for (const QString& code : { QStringLiteral("12ABC3"), QStringLiteral("AB123C"), QStringLiteral("12ABC3D"),
             QStringLiteral("K7MP2XR9TA4"), QStringLiteral("hello world"), QString() }) {
        SCOPED_TRACE(code.toStdString());
        expect_error<ZeroDefaultValidationException>([&] { handler.read(code); },
            QStringLiteral("Cannot convert the value '") + kelta::mask_secret(code)
                + QStringLiteral("': Not a valid Zero Default code."));
    }
}

TEST(ZeroDefaultErrors, NoneCatchesAnother)
{
    // Neither type derives from the other, so a catch for one lets the other pass and callers can
    // tell a text of the wrong form from a code that was read and refused.
    EXPECT_FALSE((std::is_base_of_v<ZeroDefaultValidationException, ZeroDefaultInvalidOpeningCodeException>));
    EXPECT_FALSE((std::is_base_of_v<ZeroDefaultInvalidOpeningCodeException, ZeroDefaultValidationException>));
    // A handler for BadgeError does not catch an incompatible system or missing tables.
    EXPECT_FALSE((std::is_base_of_v<kelta::BadgeError, ZeroDefaultCompatibilityException>));
    // The remaining types share kelta::Error as a base, so one catch of that type covers them.
    EXPECT_TRUE((std::is_base_of_v<kelta::Error, kelta::ZeroDefaultAcceptabilityException>));
    EXPECT_TRUE((std::is_base_of_v<kelta::Error, InvalidBookingInformationException>));
    EXPECT_TRUE((std::is_base_of_v<kelta::Error, kelta::InvalidArgumentCode>));
}
