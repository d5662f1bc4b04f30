#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/services/booking_handlers/one_more_time/omt_entities.h"

namespace kelta
{

// The one-more-time tokens of tarnelbkg_booking_omt_token. Each operation works on a connection of its own,
// leaves the records it is given unchanged, catches nothing and logs nothing.
class OMTRepository
{
public:
    // The booking's token, the first row the server returns; throws BookingOMTTokenNotFound.
    static BookingOMTToken find_booking_omt_token(const Booking& booking);
    // Stores the token as a new row; the database gives it its key (the record's tablekey is not written).
    static void insert_booking_omt_token(const BookingOMTToken& omt_token);
    // Writes the token's use date, expiration and destination cell, the booking's cell, and the cell's state and
    // booking, each row found by its tablekey, under one commit: when any update fails, none is kept.
    static void commit_process_changes(
        const BookingOMTToken& omt_token, const Booking& booking, const Lockercell& lockercell);
};

} // namespace kelta
