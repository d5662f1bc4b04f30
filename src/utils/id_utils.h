#pragma once

#include <QString>
#include <QtGlobal>

#include <optional>

namespace kelta
{

// A reference made of the Unix time to the microsecond: prefix + "%8x%05x" of the seconds and the
// microseconds (13 characters), or with more_entropy "%08x%05x%.8F" with ten times a random number
// in [0, 1) (23 characters). Reads the real-time clock, not kelta::clock.
QString uniqid(const QString& prefix = {}, bool more_entropy = false);

// The text that uniqid makes of a given Unix time in microseconds and, with more entropy, of a
// given random number.
QString format_uniqid(qint64 unix_micros, const QString& prefix, std::optional<double> entropy);

} // namespace kelta
