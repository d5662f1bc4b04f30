/*
 * Lockercell failures, which a handler for LockercellError catches together.
 */
#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

KELTA_ERROR_KIND(LockercellError, Error);
KELTA_ERROR_KIND(LockercellNotFound, LockercellError);

class NoAvailableLockercell : public LockercellError
{
public:
    // Thrown without an argument it carries this text; a given message replaces it, even an empty
    // one.
    explicit NoAvailableLockercell(const QString& message = QStringLiteral("No available lockercell could be found."))
        : LockercellError(message)
    {
    }
};

} // namespace kelta
