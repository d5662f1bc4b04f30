/*
 * Refuses a code when either repository returns a record with a similar opening code and returns
 * silently otherwise; what counts as similar is left to their queries.
 */
#include "src/services/opening_codes/zero_default/zero_default_decoding.h"

#include "src/repositories/booking_repository.h"
#include "src/repositories/code_activity_repository.h"
#include "src/utils/secret_mask.h"

namespace kelta::zero_default
{

void validate_acceptability(const QString& code)
{
    // The activity query runs only when no similar booking was found.
    if (!BookingRepository::find_bookings_with_similar_opening_code(code).empty()
        || !CodeActivityRepository::find_successful_activities_with_similar_opening_code(code).empty()) {
        // The message carries the code only in masked form.
        throw ZeroDefaultAcceptabilityException(
            QStringLiteral("There is already a used code that is too similar to code ") + mask_secret(code)
            + QLatin1Char('.'));
    }
}

} // namespace kelta::zero_default
