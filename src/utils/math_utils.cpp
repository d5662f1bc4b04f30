/*
 * Cuts a run of bits out of a 128-bit number by shifting and masking: offset 2 and length 3 of
 * binary 110100 give 101.
 */
#include "src/utils/math_utils.h"

#include "src/errors/base_errors.h"

namespace kelta
{

uint128 low_bits_mask(int bits)
{
    // Shifting by the full width is undefined, so 128 needs its own answer.
    if (bits >= 128) {
        return ~uint128(0);
    }
    return bits <= 0 ? 0 : (uint128(1) << bits) - 1;
}

uint128 MathUtils::sub_bit(uint128 binary, int offset, int length)
{
    if (offset < 0) {
        throw ValueError(QStringLiteral("Offset cannot be negative."));
    }
    if (length < 0) {
        throw ValueError(QStringLiteral("Length cannot be negative."));
    }
    if (offset >= 128) {
        return 0;
    }
    return (binary >> offset) & low_bits_mask(length);
}

} // namespace kelta
