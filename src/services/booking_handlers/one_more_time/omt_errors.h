#pragma once

#include "src/errors/base_errors.h"

namespace kelta
{

// Failures of the one-more-time rule. Each carries the message its raiser gives (empty when none).
KELTA_ERROR_KIND(OMTError, Error);
// "No OMT token was found for booking with tablekey '<key>'".
KELTA_ERROR_KIND(BookingOMTTokenNotFound, OMTError);
// The booking has not expired yet; raised without a message.
KELTA_ERROR_KIND(UseOMTTooSoonError, OMTError);
// "This token cannot be used anymore." / "This token cannot be used yet."
KELTA_ERROR_KIND(UnusableOMTToken, OMTError);
// One More Time is off, or the booking cannot use it now.
KELTA_ERROR_KIND(OMTUnavailable, OMTError);

// The booking may be opened once more but no cell can be had; code processing answers it with "A602".
class OMTNoAvailableLockercell : public OMTError
{
public:
    explicit OMTNoAvailableLockercell(
        const QString& message = QStringLiteral("The specified booking is eligible for One More Time protocol, but no "
                                                "available lockercell could be found."))
        : OMTError(message)
    {
    }
};

} // namespace kelta
