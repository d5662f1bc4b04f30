/*
 * Reads a signed 64-bit decimal integer in one pass and gives nullopt for malformed or overflowing
 * text.
 */
#include "src/utils/number_parse.h"

#include <limits>

namespace kelta
{

std::optional<qint64> parse_int(QStringView text)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('+') || t[i] == QLatin1Char('-'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    if (i >= t.size()) {
        return std::nullopt;
    }
    // Accumulate as a negative number so that the minimum of 64 bits fits.
    qint64 value = 0;
    bool previous_digit = false;
    for (; i < t.size(); ++i) {
        const QChar c = t[i];
        if (c == QLatin1Char('_')) {
            // An underscore needs a digit before it and something after it: "1_000" is read, while
            // "_1", "1__0" and "1_" are refused.
            if (!previous_digit || i + 1 >= t.size()) {
                return std::nullopt;
            }
            previous_digit = false;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
            return std::nullopt;
        }
        const int digit = c.unicode() - '0';
        // Tests before multiplying, so nothing overflows. At -922337203685477580 a further 8 still
        // fits and gives the minimum, but a 9 is refused.
        if (value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            return std::nullopt;
        }
        value = value * 10 - digit;
        previous_digit = true;
    }
    if (!negative) {
        // The minimum has no positive counterpart, so 9223372036854775808 is read only with a
        // minus sign.
        if (value == std::numeric_limits<qint64>::min()) {
            return std::nullopt;
        }
        value = -value;
    }
    return value;
}

} // namespace kelta
