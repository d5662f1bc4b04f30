/*
 * Signs a number with a xorshift checksum, checks and strips that checksum again, and draws
 * unbiased random numbers. checksign() joins checksum and data in one value; validate_checksign()
 * cuts the data back out, signs it anew and compares the whole; retrieve_checksign_data()
 * validates before it returns the data. No state is kept between calls, so checking needs the same
 * lengths, side and shifts as signing.
 */
#include "src/utils/rng_utils.h"

#include "src/utils/math_utils.h"

#include <bit>
#include <cerrno>
#include <sys/random.h>

namespace kelta
{

namespace
{

constexpr int WIDTH = 128;

int bit_length(uint128 v)
{
    const auto high = quint64(v >> 64);
    return high != 0 ? 64 + std::bit_width(high) : std::bit_width(quint64(v));
}

void check_shifts(int x, int y, int z)
{
    if (x < 0 || y < 0 || z < 0) {
        throw ValueError(QStringLiteral("negative shift count"));
    }
}

// C++ leaves a shift by the full width or more undefined, so such a shift gives 0 here. n must not
// be negative; callers check that first.
uint128 shift_left(uint128 v, int n)
{
    return n >= WIDTH ? 0 : v << n;
}

uint128 shift_right(uint128 v, int n)
{
    return n >= WIDTH ? 0 : v >> n;
}

// The three steps, modulo 2^128. The low bits are exact as long as the first left shift loses
// nothing, since those bits would come back down with the right shift.
uint128 xorshift_low(uint128 r, int x, int y, int z)
{
    r ^= shift_left(r, x);
    r ^= shift_right(r, y);
    r ^= shift_left(r, z);
    return r;
}

// Whether 2^bits (bits may be negative) is at most binary, as exact numbers.
bool reaches_power_of_two(uint128 binary, qint64 bits)
{
    // A negative power is a fraction between 0 and 1, which 1 already reaches and 0 does not.
    // Otherwise 8 reaches 2^3 because 8 >> 3 is 1, while 7 >> 3 is 0.
    if (bits < 0) {
        return binary >= 1;
    }
    return bits < WIDTH && (binary >> bits) != 0;
}

quint32 system_random_word()
{
    quint32 word = 0;
    while (true) {
        const ssize_t n = ::getrandom(&word, sizeof(word), 0);
        if (n == ssize_t(sizeof(word))) {
            return word;
        }
        if (n < 0 && errno != EINTR) {
            throw EnvironmentError(QStringLiteral("The system's random generator failed: [Errno %1] %2")
                                       .arg(errno)
                                       .arg(qt_error_string(errno)));
        }
        // Four bytes never come short from an initialised pool; a short or interrupted read is drawn again.
    }
}

} // namespace

uint128 RNGUtils::xorshift(uint128 seed, int x, int y, int z)
{
    check_shifts(x, y, z);
    if (seed == 0) {
        return 0;
    }
    // The seed has at least one bit, so passing this check also proves x below 128 and the plain
    // shift below defined.
    const int first = bit_length(seed) + x;
    if (first > WIDTH) {
        throw ValueError(QStringLiteral("xorshift result exceeds 128 bits."));
    }
    uint128 r = seed ^ (seed << x);
    r ^= shift_right(r, y);
    // A zero shift x or y cancels r to 0, and then no z can push a bit out.
    if (r != 0 && bit_length(r) + z > WIDTH) {
        throw ValueError(QStringLiteral("xorshift result exceeds 128 bits."));
    }
    return r ^ shift_left(r, z);
}

uint128 RNGUtils::checksign(uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z)
{
    if (data_length < 0) {
        throw ValueError(QStringLiteral("dataLength cannot be negative."));
    }
    if (checksum_length < 0) {
        throw ValueError(QStringLiteral("checksum_length cannot be negative."));
    }
    if (reaches_power_of_two(binary, data_length)) {
        throw ValueError(QStringLiteral("binary incompatible with provided data length."));
    }
    check_shifts(x, y, z);
    // Added in 64 bits, so that large int arguments cannot overflow before the comparison.
    if (data_length + qint64(x) > WIDTH || data_length + qint64(checksum_length) > WIDTH) {
        throw ValueError(QStringLiteral("Checksum lengths and shift amounts exceed 128 bits."));
    }
    // Data 1 of one bit with x = y = z = 1 goes 1, 3, 2, 6. Two checksum bits keep binary 10, so
    // the right side gives 110 (6) and the left side 101 (5).
    const uint128 checksum = xorshift_low(binary, x, y, z) & low_bits_mask(checksum_length);
    if (side == CHECKSUM_RIGHT) {
        return shift_left(binary, checksum_length) | checksum;
    }
    if (side == CHECKSUM_LEFT) {
        return shift_left(checksum, data_length) | binary;
    }
    throw ValueError(QStringLiteral("Invalid side for checksum placement found."));
}

void RNGUtils::validate_checksign(uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z)
{
    if (reaches_power_of_two(binary, qint64(data_length) + checksum_length)) {
        throw ValueError(QStringLiteral("binary incompatible with provided data and checksum length"));
    }
    uint128 data = 0;
    if (side == CHECKSUM_RIGHT) {
        data = MathUtils::sub_bit(binary, checksum_length, data_length);
    } else if (side == CHECKSUM_LEFT) {
        data = MathUtils::sub_bit(binary, 0, data_length);
    } else {
        throw ValueError(QStringLiteral("Invalid side for checksum placement found."));
    }
    // checksign() also rejects negative lengths and shifts, so those surface here as ValueError
    // and not as a wrong signature.
    if (checksign(data, data_length, checksum_length, side, x, y, z) != binary) {
        throw FailedChecksignValidationException(QStringLiteral("Wrong signature for provided data."));
    }
}

uint128 RNGUtils::retrieve_checksign_data(
    uint128 binary, int data_length, int checksum_length, int side, int x, int y, int z)
{
    validate_checksign(binary, data_length, checksum_length, side, x, y, z);
    if (side == CHECKSUM_RIGHT) {
        return MathUtils::sub_bit(binary, checksum_length, data_length);
    }
    return MathUtils::sub_bit(binary, 0, data_length);
}

quint32 RNGUtils::secure_randbelow(quint32 upper)
{
    if (upper == 0) {
        throw ValueError(QStringLiteral("upper must be positive"));
    }
    // 2^32 mod upper: the lowest words are left out so that every remainder is reached equally often.
    const quint32 skipped = quint32(0u - upper) % upper;
    // For upper = 10 the words 0 to 5 are redrawn, which leaves 4294967290 words, a multiple of
    // 10. A power of two skips none.
    while (true) {
        const quint32 word = system_random_word();
        if (word >= skipped) {
            return word % upper;
        }
    }
}

} // namespace kelta
