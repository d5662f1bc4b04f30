/*
 * Shortens a booking at its first opening and stores the new end, and picks the action to record.
 * Both steps depend on settings read once at construction.
 */
#include "src/services/booking_handlers/single_use/single_use_service.h"

#include "src/repositories/booking_repository.h"
#include "src/services/booking_handlers/booking_handler_support.h"
#include "src/utils/clock.h"

#include <algorithm>

namespace kelta
{

SingleUseService::SingleUseService()
    : _active(booking_handlers::read_switch("SINGLE_USE"))
    , _margin(booking_handlers::read_integer("SINGLE_USE_MARGIN"))
    , _default_action(booking_handlers::read_action("SINGLE_USE_DEFAULT_ACTION"))
{
}

bool SingleUseService::handle_single_use(Booking& booking)
{
    if (!_active || booking.lastaction) {
        return false;
    }
    // With a margin of 15 at 10:00 the limit is 10:15: an end at 18:00 becomes 10:15, while one at
    // 10:05 stays, so a booking is never lengthened.
    const DateTime limit = booking_handlers::add_minutes(clock::now(), _margin);
    booking.enddate = std::min(booking.enddate, limit);
    // Stored even when the end did not move.
    BookingRepository::update_end_date(booking);
    return true;
}

Actions SingleUseService::replace_action(Actions current_action) const
{
    if (!_active || !_default_action) {
        return current_action;
    }
    return *_default_action;
}

} // namespace kelta
