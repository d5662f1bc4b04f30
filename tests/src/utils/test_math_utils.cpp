/*
 * Checks sub_bit, which drops the low offset bits of a 128-bit value and keeps the next length
 * bits, over ordinary cuts, cuts past the width and negative arguments.
 */
#include "src/utils/math_utils.h"

#include "src/utils/text_form.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

using kelta::MathUtils;
using kelta::uint128;
using kelta::ValueError;
using kelta::test::expect_error;

namespace
{

uint128 u128(quint64 high, quint64 low)
{
    // Widened before the shift, since shifting a 64-bit value by 64 is undefined.
    return (uint128(high) << 64) | low;
}

std::string s(uint128 v)
{
    return kelta::to_text(v).toStdString();
}

} // namespace

TEST(MathUtils, SubBit)
{
    struct Row
    {
        const char* name;
        uint128 binary;
        int offset;
        int length;
        uint128 expected;
    };
    // Taking 3 bits at offset 2 of 101101 leaves 1011 after the shift, then 011. The offset of 200
    // and the lengths of 128 and 300 matter because a C++ shift by the full width or more is
    // undefined.
    const Row rows[] = {
        { "length zero", 0xff, 3, 0, 0 },
        { "offset zero keeps the low bits", 0b101101, 0, 3, 0b101 },
        { "middle bits", 0b101101, 2, 3, 0b011 },
        { "offset at the highest set bit plus one", 0b101101, 6, 4, 0 },
        { "offset beyond the width", ~uint128(0), 200, 5, 0 },
        { "length beyond the highest bit keeps the rest", 0b101101, 3, 50, 0b101 },
        { "whole width", ~uint128(0), 0, 128, ~uint128(0) },
        { "length beyond the width", ~uint128(0), 1, 300, ~uint128(0) >> 1 },
        { "top bits", u128(0xf000000000000000, 0), 124, 4, 0xf },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(s(MathUtils::sub_bit(row.binary, row.offset, row.length)), s(row.expected));
    }
}

TEST(MathUtils, SubBitRefusesNegativeArgumentsOffsetFirst)
{
    // With both arguments negative the offset is reported, which fixes the order of the checks.
    expect_error<ValueError>([] { MathUtils::sub_bit(5, -1, -1); }, QStringLiteral("Offset cannot be negative."));
    expect_error<ValueError>([] { MathUtils::sub_bit(5, -1, 2); }, QStringLiteral("Offset cannot be negative."));
    expect_error<ValueError>([] { MathUtils::sub_bit(5, 0, -2); }, QStringLiteral("Length cannot be negative."));
}
