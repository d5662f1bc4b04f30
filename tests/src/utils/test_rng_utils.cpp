/*
 * Checks the integer arithmetic that attaches a short checksum to data, and the random draw below
 * a bound. checksign takes the low bits of an xorshift of the data and places them below or above
 * it; the reading calls need the same widths, side and shift amounts and refuse a mismatch. Fixed
 * vectors hold the exact values, tables of bad arguments show which error comes first, and seeded
 * random round trips join signing and reading.
 */
#include "src/utils/rng_utils.h"

#include "src/utils/math_utils.h"
#include "src/utils/text_form.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <random>
#include <type_traits>
#include <vector>

using kelta::FailedChecksignValidationException;
using kelta::RNGUtils;
using kelta::uint128;
using kelta::ValueError;
using kelta::test::expect_error;
using kelta::test::thrown;
using kelta::test::Thrown;
using kelta::test::thrown_by;

namespace
{

constexpr int RIGHT = RNGUtils::CHECKSUM_RIGHT;
constexpr int LEFT = RNGUtils::CHECKSUM_LEFT;

// Shift amounts of the tests' own; the issuer's are secrets and never appear here.
constexpr int X = 7;
constexpr int Y = 5;
constexpr int Z = 11;

uint128 u128(quint64 high, quint64 low)
{
    return (uint128(high) << 64) | low;
}

uint128 ones(int bits)
{
    // Also the largest value of that width: ones(41) is 2^41 - 1.
    return kelta::low_bits_mask(bits);
}

std::string s(uint128 v)
{
    return kelta::to_text(v).toStdString();
}

Thrown value_error(const char* message)
{
    return thrown<ValueError>(QString::fromUtf8(message));
}

const Thrown WRONG_SIGNATURE
    = thrown<FailedChecksignValidationException>(QStringLiteral("Wrong signature for provided data."));

} // namespace

// Values computed with exact (arbitrary-size) integers.
TEST(RNGUtils, XorshiftIsExact)
{
    struct Row
    {
        const char* name;
        uint128 seed;
        int x, y, z;
        uint128 expected;
    };
    // The steps are s ^= s << x, s ^= s >> y, s ^= s << z. For seed 1 with 7, 5 and 11 this gives
    // 0x81, then 0x85, then 0x42885. In the third row 100 bits grow by 20 and 8 to exactly 128.
    const Row rows[] = {
        { "one", 1, X, Y, Z, 0x42885 },
        { "64-bit seed grows past 64 bits", 0x123456789abcdef, X, Y, Z, u128(0x4a0, 0xbbcd4b233c32b3bc) },
        { "result of exactly 128 bits", ones(100), 20, 3, 8, u128(0xe0e00e0e00000000, 0x000000000e0e0000) },
        { "80-bit seed", u128(0xdead, 0xbeefcafebabe1234), 13, 7, 17, u128(0x37c59ca78ddc, 0x5c1b2980ec296310) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(RNGUtils::xorshift(row.seed, row.x, row.y, row.z)), s(row.expected));
    }
    // A zero seed cannot overflow, so even shift counts past the width are allowed and must give
    // 0.
    for (const int shift : { 0, 1, 64, 127, 500 }) {
        EXPECT_EQ(s(RNGUtils::xorshift(0, shift, shift, shift)), "0");
    }
}

TEST(RNGUtils, XorshiftRefusesWhatDoesNotFit)
{
    // One more than the 8 that still fits in the test above: 100 + 20 + 9 is 129 bits.
    expect_error<ValueError>(
        [] { RNGUtils::xorshift(ones(100), 20, 3, 9); }, QStringLiteral("xorshift result exceeds 128 bits."));
    // The first shift already moves the top bit to position 129, so the overflow has to be noticed
    // there and not only at the last step.
    expect_error<ValueError>(
        [] { RNGUtils::xorshift(uint128(1) << 109, 20, 3, 0); }, QStringLiteral("xorshift result exceeds 128 bits."));
    expect_error<ValueError>([] { RNGUtils::xorshift(0, -1, 0, 0); }, QStringLiteral("negative shift count"));
    expect_error<ValueError>([] { RNGUtils::xorshift(3, 1, -1, 0); }, QStringLiteral("negative shift count"));
}

TEST(RNGUtils, ChecksignVectors)
{
    struct Row
    {
        const char* name;
        uint128 data;
        int data_length, checksum_length, side;
        uint128 signed_value;
    };
    // Right puts the checksum in the low bits: 0x1234567890 << 9 is 0x2468acf12000, and the
    // checksum 0x114 completes it to 0x2468acf12114. Left puts it above the data: 0x114 << 41
    // joined with the data is 0x2281234567890. The rows with 121 and 7 sit at the limit, as data
    // plus checksum and data plus X both make 128 bits.
    const Row rows[] = {
        { "version 1 widths, right", 0x1234567890, 41, 9, RIGHT, 0x2468acf12114 },
        { "version 1 widths, left", 0x1234567890, 41, 9, LEFT, 0x2281234567890 },
        { "version 2 widths, right", 0x1abcdef012345, 49, 11, RIGHT, 0xd5e6f78091a2dcb },
        { "version 2 widths, left", 0x1abcdef012345, 49, 11, LEFT, 0xb97abcdef012345 },
        { "largest 41-bit data", ones(41), 41, 9, RIGHT, 0x3fffffffffe7c },
        { "data and shift fill 128 bits, right", ones(121), 121, 7, RIGHT,
            u128(0xffffffffffffffff, 0xfffffffffffffffc) },
        { "data and shift fill 128 bits, left", ones(121), 121, 7, LEFT, u128(0xf9ffffffffffffff, 0xffffffffffffffff) },
        { "data past 64 bits, right", u128(1, 12345), 100, 28, RIGHT, u128(0x10000000, 0x0000030397760ddc) },
        { "data past 64 bits, left", u128(1, 12345), 100, 28, LEFT, u128(0x7760ddc000000001, 0x0000000000003039) },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(RNGUtils::checksign(row.data, row.data_length, row.checksum_length, row.side, X, Y, Z)),
            s(row.signed_value));
        // Reads the value from the table, not the one just computed, so signing and reading are
        // each tied to the vector.
        EXPECT_EQ(s(RNGUtils::retrieve_checksign_data(
                      row.signed_value, row.data_length, row.checksum_length, row.side, X, Y, Z)),
            s(row.data));
    }
}

TEST(RNGUtils, ChecksignEdgeCases)
{
    for (const int side : { RIGHT, LEFT }) {
        SCOPED_TRACE(side);
        EXPECT_EQ(s(RNGUtils::checksign(0, 41, 9, side, X, Y, Z)), "0");
        // With no checksum bits the signed value is the data itself.
        EXPECT_EQ(s(RNGUtils::checksign(0x1234, 20, 0, side, X, Y, Z)), s(0x1234));
        EXPECT_NO_THROW(RNGUtils::checksign(ones(41), 41, 9, side, X, Y, Z));
    }
    EXPECT_EQ(s(RNGUtils::checksign(0, 0, 0, RIGHT, X, Y, Z)), "0");
}

TEST(RNGUtils, ChecksignErrorsInCheckOrder)
{
    struct Row
    {
        const char* name;
        std::function<void()> call;
        std::optional<Thrown> expected;
    };
    // Several rows break more than one rule, so the message shows which check comes first: the
    // data length before the checksum length, that before the data's width, and a negative shift
    // before the side. The 128-bit limits apply to sums: 122 + 7 and 100 + 29 are both 129.
    const Row rows[] = {
        { "both lengths negative", [] { RNGUtils::checksign(1, -1, -1, 7, -1, Y, Z); },
            value_error("dataLength cannot be negative.") },
        { "negative checksum length", [] { RNGUtils::checksign(uint128(1) << 50, 41, -1, 7, X, Y, Z); },
            value_error("checksum_length cannot be negative.") },
        { "data of 2^data_length", [] { RNGUtils::checksign(uint128(1) << 41, 41, 9, 7, X, Y, Z); },
            value_error("binary incompatible with provided data length.") },
        { "data with zero data length", [] { RNGUtils::checksign(1, 0, 9, RIGHT, X, Y, Z); },
            value_error("binary incompatible with provided data length.") },
        { "negative shift", [] { RNGUtils::checksign(1, 41, 9, 7, X, -3, Z); }, value_error("negative shift count") },
        { "data length and x over 128 bits", [] { RNGUtils::checksign(1, 122, 2, RIGHT, X, Y, Z); },
            value_error("Checksum lengths and shift amounts exceed 128 bits.") },
        { "signed value over 128 bits", [] { RNGUtils::checksign(1, 100, 29, RIGHT, X, Y, Z); },
            value_error("Checksum lengths and shift amounts exceed 128 bits.") },
        { "side of 2", [] { RNGUtils::checksign(5, 41, 9, 2, X, Y, Z); },
            value_error("Invalid side for checksum placement found.") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(thrown_by(row.call), row.expected);
    }
}

TEST(RNGUtils, ValidateErrorsInCheckOrder)
{
    const uint128 signed_value = 0x2468acf12114;
    struct Row
    {
        const char* name;
        std::function<void()> call;
        std::optional<Thrown> expected;
    };
    // A zero value passes the width check with a negative length, as 5 - 1 still leaves 4 bits, so
    // the error comes from a later step. On the right side the checksum length is the offset of
    // the data, which is why -1 there is reported as a negative offset. Flipping bit 0 or using X
    // + 1 leaves well-formed arguments, so only the checksum comparison can refuse them.
    const Row rows[] = {
        { "bit at data plus checksum length, invalid side",
            [] { RNGUtils::validate_checksign(uint128(1) << 50, 41, 9, 9, X, Y, Z); },
            value_error("binary incompatible with provided data and checksum length") },
        { "invalid side", [=] { RNGUtils::validate_checksign(signed_value, 41, 9, -1, X, Y, Z); },
            value_error("Invalid side for checksum placement found.") },
        { "negative total length", [=] { RNGUtils::validate_checksign(signed_value, -5, 2, RIGHT, X, Y, Z); },
            value_error("binary incompatible with provided data and checksum length") },
        { "zero value, negative checksum length, right", [] { RNGUtils::validate_checksign(0, 5, -1, RIGHT, X, Y, Z); },
            value_error("Offset cannot be negative.") },
        { "zero value, negative data length, right", [] { RNGUtils::validate_checksign(0, -1, 5, RIGHT, X, Y, Z); },
            value_error("Length cannot be negative.") },
        { "zero value, negative checksum length, left", [] { RNGUtils::validate_checksign(0, 5, -1, LEFT, X, Y, Z); },
            value_error("checksum_length cannot be negative.") },
        { "wrong checksum", [=] { RNGUtils::validate_checksign(signed_value ^ 1, 41, 9, RIGHT, X, Y, Z); },
            WRONG_SIGNATURE },
        { "other shift amounts", [=] { RNGUtils::validate_checksign(signed_value, 41, 9, RIGHT, X + 1, Y, Z); },
            WRONG_SIGNATURE },
        { "valid", [=] { RNGUtils::validate_checksign(signed_value, 41, 9, RIGHT, X, Y, Z); }, std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(thrown_by(row.call), row.expected);
    }
}

TEST(RNGUtils, WrongChecksumIsNotAValueError)
{
    EXPECT_EQ(
        thrown_by([] { RNGUtils::retrieve_checksign_data(0x2468acf12115, 41, 9, RIGHT, X, Y, Z); }), WRONG_SIGNATURE);
    // A handler for ValueError must not catch a wrong signature. The extra parentheses keep the
    // comma of the template arguments from splitting the macro's argument.
    EXPECT_FALSE((std::is_base_of_v<ValueError, FailedChecksignValidationException>));
}

TEST(RNGUtils, EveryChangedChecksumBitFails)
{
    struct Row
    {
        const char* name;
        int data_length, checksum_length, side;
    };
    const Row rows[] = {
        { "version 1, right", 41, 9, RIGHT },
        { "version 2, left", 49, 11, LEFT },
        { "128-bit limit, right", 121, 7, RIGHT },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Gives alternating bits, as 31 / 3 is 1010 in binary, so the data has zeros and ones
        // across its width.
        const uint128 data = ones(row.data_length) / 3;
        const uint128 signed_value = RNGUtils::checksign(data, row.data_length, row.checksum_length, row.side, X, Y, Z);
        // The checksum's lowest bit: 0 on the right, just above the data on the left, so bits 49
        // to 59 are flipped in the second row.
        const int first = row.side == RIGHT ? 0 : row.data_length;
        for (int bit = first; bit < first + row.checksum_length; ++bit) {
            SCOPED_TRACE(bit);
            // Only the checksum is touched, so the checksum recomputed from the data has to differ
            // from the altered one.
            const uint128 changed = signed_value ^ (uint128(1) << bit);
            EXPECT_EQ(thrown_by([&] {
                RNGUtils::retrieve_checksign_data(changed, row.data_length, row.checksum_length, row.side, X, Y, Z);
            }),
                WRONG_SIGNATURE);
        }
    }
}

TEST(RNGUtils, RoundTripsOfRandomData)
{
    // A fixed seed, so a failing round can be repeated.
    std::mt19937_64 random(20240229);
    for (int i = 0; i < 20000; ++i) {
        const int x = int(random() % 40);
        const int y = int(random() % 70);
        // Up to 129, past the width: checksign needs only the low bits of the result, so a large
        // last shift is no error there.
        const int z = int(random() % 130);
        // Keeps data_length + x within 128, and the next line does the same for data_length +
        // checksum_length, the two limits checksign enforces.
        const int data_length = int(random() % (128 - x + 1));
        const int checksum_length = int(random() % (128 - data_length + 1));
        // The draw relies on the two sides being 0 and 1.
        const int side = int(random() % 2);
        // Near the widest data half of the time.
        const uint128 wide = (uint128(random()) << 64) | random();
        const uint128 data = (i % 2 ? wide : ones(data_length)) & ones(data_length);
        SCOPED_TRACE(::testing::Message()
            << "x=" << x << " y=" << y << " z=" << z << " data_length=" << data_length
            << " checksum_length=" << checksum_length << " side=" << side << " data=" << s(data));
        const uint128 signed_value = RNGUtils::checksign(data, data_length, checksum_length, side, x, y, z);
        ASSERT_EQ(
            s(RNGUtils::retrieve_checksign_data(signed_value, data_length, checksum_length, side, x, y, z)), s(data));
        ASSERT_NO_THROW(RNGUtils::validate_checksign(signed_value, data_length, checksum_length, side, x, y, z));
        // The checksum is the low bits of the exact xorshift wherever that fits.
        if (data == 0 || 128 - std::min(data_length, 128) >= x + z) {
            // xorshift refuses a result wider than 128 bits where checksign does not, so the
            // comparison is limited to data whose width plus x and z fits.
            const uint128 checksum = RNGUtils::xorshift(data, x, y, z) & ones(checksum_length);
            // A shift by 128 would be undefined. A checksum of 128 bits leaves no room for data,
            // and data of 128 bits none for a checksum, so the shifted part is 0 in both cases.
            const uint128 expected = side == RIGHT ? (checksum_length >= 128 ? 0 : data << checksum_length) | checksum
                                                   : (data_length >= 128 ? 0 : checksum << data_length) | data;
            ASSERT_EQ(s(signed_value), s(expected));
        }
    }
}

TEST(RNGUtils, SecureRandbelowRefusesZero)
{
    expect_error<ValueError>([] { RNGUtils::secure_randbelow(0); }, QStringLiteral("upper must be positive"));
}

TEST(RNGUtils, SecureRandbelowStaysBelowItsBound)
{
    struct Case
    {
        const char* name;
        quint32 upper;
    };
    // A bound of 1 leaves only 0. The largest value below the third bound, 0x80000000, already
    // needs all 32 bits.
    const Case cases[] = {
        { "one value", 1 },
        { "letters", 26 },
        { "not a power of two", 0x80000001u },
        { "widest", 0xFFFFFFFFu },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 200; ++i) {
            EXPECT_LT(RNGUtils::secure_randbelow(c.upper), c.upper);
        }
    }
}

TEST(RNGUtils, SecureRandbelowReachesEveryValue)
{
    // 26 values: after 20000 draws a missing one would mean a broken generator, not bad luck (p < 1e-300).
    std::vector<int> seen(26, 0);
    for (int i = 0; i < 20000; ++i) {
        // at() checks the index, so a draw of 26 or more would throw instead of writing past the
        // counts.
        ++seen.at(RNGUtils::secure_randbelow(26));
    }
    for (int letter = 0; letter < 26; ++letter) {
        EXPECT_GT(seen[std::size_t(letter)], 0) << "value " << letter;
    }
}
