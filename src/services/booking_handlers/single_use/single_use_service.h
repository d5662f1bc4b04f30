#pragma once

#include "src/entities/actions.h"
#include "src/entities/booking.h"

#include <optional>

namespace kelta
{

// Single use: the first opening of a booking brings its end forward to at most now plus the margin, and such
// openings may be recorded under one forced action. Built for the handling of one code.
class SingleUseService
{
public:
    // Reads SINGLE_USE (off), SINGLE_USE_MARGIN (15 minutes) and SINGLE_USE_DEFAULT_ACTION (none), after the
    // services .env was loaded once. An unreadable text throws EnvironmentError naming the setting; a default
    // action other than "checkout" or "dropoff" throws EnvironmentError "SINGLE_USE_DEFAULT_ACTION must be a valid
    // action", also when single use is off.
    SingleUseService();

    // When single use is on and the booking has no last action (NULL; an empty text counts as one): sets its
    // enddate to the earlier of itself and now plus the margin, stores it and returns true. Else false, and
    // nothing is read or written. Errors of the booking store pass, the record already changed.
    bool handle_single_use(Booking& booking);
    // The action to record: the configured one when single use is on, else `current_action`.
    Actions replace_action(Actions current_action) const;

    bool active() const { return _active; }
    qint64 margin() const { return _margin; }
    std::optional<Actions> default_action() const { return _default_action; }

private:
    bool _active;
    qint64 _margin;
    std::optional<Actions> _default_action;
};

} // namespace kelta
