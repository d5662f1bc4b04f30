#pragma once

#include "src/errors/base_errors.h"

#include <QString>

#include <exception>

namespace kelta
{

// The text a caught error was thrown with, for the log lines that report it.
inline QString caught_error_text(const std::exception& error)
{
    if (const auto* own = dynamic_cast<const Error*>(&error)) {
        return own->message();
    }
    return QString::fromUtf8(error.what());
}

} // namespace kelta
