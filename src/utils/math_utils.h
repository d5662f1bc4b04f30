#pragma once

#include "src/utils/uint128.h"

namespace kelta
{

class MathUtils
{
public:
    // The `length` bits of `binary` that start at bit `offset` (bit 0 the least significant).
    // Throws ValueError on a negative offset or length.
    static uint128 sub_bit(uint128 binary, int offset, int length);
};

// 2^bits - 1, for any bits from 0 to 128.
uint128 low_bits_mask(int bits);

} // namespace kelta
