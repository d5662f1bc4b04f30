#pragma once

#include <QByteArray>
#include <QString>

namespace kelta
{

// Lower-case hex SHA-256 of `data`. OpenSSL's implementation uses the processor's SHA instructions, several
// times faster than Qt's on the active-bookings text.
QString sha256_hex(const QByteArray& data);

} // namespace kelta
