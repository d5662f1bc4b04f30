/*
 * Makes identifiers from the Unix time: uniqid reads the clock and the random number, and
 * format_uniqid turns them into text. Without entropy, two calls within one microsecond and with
 * one prefix give the same text.
 */
#include "src/utils/id_utils.h"

#include <QRandomGenerator>

#include <chrono>
#include <cstdio>

namespace kelta
{

QString format_uniqid(qint64 unix_micros, const QString& prefix, std::optional<double> entropy)
{
    const auto sec = static_cast<unsigned long long>(unix_micros / 1000000);
    // At most 999999, which is f423f in hex and so fits the five digits.
    const auto usec = static_cast<unsigned long long>(unix_micros % 1000000);
    char body[64];
    if (entropy) {
        std::snprintf(body, sizeof body, "%08llx%05llx%.8F", sec, usec, *entropy * 10);
    } else {
        std::snprintf(body, sizeof body, "%8llx%05llx", sec, usec);
    }
    return prefix + QString::fromLatin1(body);
}

QString uniqid(const QString& prefix, bool more_entropy)
{
    const auto since_epoch = std::chrono::system_clock::now().time_since_epoch();
    const qint64 micros = std::chrono::duration_cast<std::chrono::microseconds>(since_epoch).count();
    std::optional<double> entropy;
    if (more_entropy) {
        entropy = QRandomGenerator::global()->generateDouble();
    }
    return format_uniqid(micros, prefix, entropy);
}

} // namespace kelta
