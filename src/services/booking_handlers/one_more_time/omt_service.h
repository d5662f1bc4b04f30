#pragma once

#include "src/entities/actions.h"
#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/services/booking_handlers/one_more_time/omt_entities.h"

#include <optional>

namespace kelta
{

// The one-more-time rule: the first ordinary opening of a booking gives it a token; once the booking has expired,
// the token lets its code open a cell again, from the token's creation plus the delay up to its expiration, and
// the first such opening shortens that expiration to now plus the margin. Built for the handling of one code.
class OMTService
{
public:
    // Reads OMT (off), OMT_TTL (365 days), OMT_MARGIN (15 minutes), OMT_DELAY (120 minutes) and
    // OMT_DEFAULT_ACTION (none), after the services .env was loaded once. An unreadable text throws
    // EnvironmentError naming the setting; a default action other than "checkout" or "dropoff" throws
    // EnvironmentError "OMT_DEFAULT_ACTION must be a valid action", also when One More Time is off.
    OMTService();

    // Stores a token for the booking when it has none; true when one was stored.
    bool init_one_more_time(const Booking& booking);
    // Whether the booking may be opened once more now: off, not expired, no token, or a token outside its window
    // give false. Throws OMTNoAvailableLockercell when it may but no cell can be had; other errors of the cell and
    // booking look-ups and of the database pass.
    bool can_use_one_more_time(const Booking& booking);
    // The booking's old cell when it is free, still bound to the booking or holds a booking of the same object;
    // else the free cell with the highest number. Writes nothing. Throws OMTUnavailable when off,
    // OMTNoAvailableLockercell when no cell can be had.
    Lockercell choose_lockercell(const Booking& booking);
    // Records a one-more-time opening into `lockercell` (or the cell that choose_lockercell gives): at the
    // token's first use, its use date, expiration and destination, the booking's cell and the cell's state and
    // booking change, in the records given and in the database under one commit. Throws OMTUnavailable when off
    // or when the booking may not be opened now.
    void consume_omt_token(Booking& booking, Lockercell& lockercell);
    void consume_omt_token(Booking& booking);
    // The action to record for a one-more-time opening: the configured one when One More Time is on.
    Actions replace_action(Actions current_action) const;

    bool active() const { return _active; }
    qint64 ttl() const { return _ttl; }
    qint64 margin() const { return _margin; }
    qint64 delay() const { return _delay; }
    std::optional<Actions> default_action() const { return _default_action; }

private:
    void consume_into(Booking& booking, Lockercell* given);
    static void _validate_booking_expiration(const Booking& booking);
    void _validate_omt_token_usability(const BookingOMTToken& omt_token) const;
    static bool _can_reuse_lockercell(const Booking& booking, const Lockercell& lockercell);
    void _consume_update_info(BookingOMTToken& omt_token, Booking& booking, Lockercell& lockercell) const;

    bool _active;
    qint64 _ttl;
    qint64 _margin;
    qint64 _delay;
    std::optional<Actions> _default_action;
};

} // namespace kelta
