#pragma once

#include "src/errors/base_errors.h"

#include <QString>

namespace kelta
{

// The report of a failed system call on a path, in the form "[Errno 13] Permission denied: '/etc/x'".
inline EnvironmentError os_error(int error_number, const QString& path)
{
    return EnvironmentError(
        QStringLiteral("[Errno %1] %2: '%3'").arg(error_number).arg(qt_error_string(error_number), path));
}

} // namespace kelta
