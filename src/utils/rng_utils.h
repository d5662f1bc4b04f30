#pragma once

#include "src/errors/base_errors.h"
#include "src/utils/uint128.h"

namespace kelta
{

// A checksum that does not match its data; told apart from ValueError, which marks a malformed call.
KELTA_ERROR_KIND(FailedChecksignValidationException, Error);

// Checksums of offline opening codes: a xorshift of the data, cut to checksum_length bits, beside
// the data bits in one number. The shift amounts x, y, z are shared with the issuer of the codes
// and are secrets: callers pass them, nothing here holds or prints them.
//
// The arithmetic is exact in 128 bits. The checksum's low bits only need data_length + x bits, and
// the signed value data_length + checksum_length bits; a call that needs more throws ValueError.
class RNGUtils
{
public:
    static constexpr int CHECKSUM_RIGHT = 0; // checksum in the low bits
    static constexpr int CHECKSUM_LEFT = 1; // checksum in the high bits

    // Exact result; throws ValueError when it does not fit 128 bits or a shift is negative.
    static uint128 xorshift(uint128 seed, int x, int y, int z);
    static uint128 checksign(uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z);
    // Throws ValueError on a malformed value, FailedChecksignValidationException on a wrong checksum.
    static void validate_checksign(uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z);
    static uint128 retrieve_checksign_data(
        uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z);

    // A number from 0 to upper - 1, every one equally likely, drawn from the system's cryptographic generator
    // (getrandom), for values that grant access. Draws that would favour small numbers are thrown away.
    // Throws ValueError when upper is 0, EnvironmentError when the system gives no random bytes.
    static quint32 secure_randbelow(quint32 upper);
};

} // namespace kelta
