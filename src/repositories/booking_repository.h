#pragma once

#include "src/config/db_value.h"
#include "src/entities/booking.h"
#include "src/entities/booking_activity.h"

#include <QString>

#include <vector>

namespace kelta
{

// The bookings of tarnelbkg_booking, each with the number of its cell (a booking whose cell row is missing is
// never found). The object column may be named `order`; records always carry it as `object`.
class BookingRepository
{
public:
    // `tablekey` is bound as given: an integer, its decimal text, or NULL (which matches nothing).
    // Throws BookingNotFound "No booking with tablekey '<key>' was found".
    static Booking find_booking_by_tablekey(const DbValue& tablekey);
    // One of the bookings with this code, the server's pick when several share it.
    // Throws BookingNotFound "No booking with opening code '<masked code>' was found".
    static Booking find_booking_by_opening_code(const QString& code);
    // The bookings made within the last 156 weeks (kiosk clock) whose code differs from `code` in exactly one
    // position by a symbol of the code alphabet; possibly none.
    static std::vector<Booking> find_bookings_with_similar_opening_code(const QString& code);

    // Writes the record's enddate, commits and returns the booking read back.
    static Booking update_end_date(const Booking& booking);
    // Writes state ("EXPIRED" when the record has expired by the kiosk clock, else "USED"), the activity's
    // event name and date to the activity's booking, commits and returns that booking read back.
    static Booking update_booking_after_activity(const Booking& booking, const BookingActivity& booking_activity);

    // The user's bookings that end after / before the server's NOW(), by cell number. Throws BookingNotFound
    // "No booking for this user '<user>' was found" when there is none.
    static std::vector<Booking> find_actif_bookings_by_user(qint64 user);
    static std::vector<Booking> find_expired_bookings_by_user(qint64 user);

    // The active-bookings text that the bookings digest hashes: for every booking in the state "USED" or
    // "BOOKED", code + "_" + ISO start + "_" + ISO end, ordered by ISO creation then by the piece itself, joined
    // without separator. An absent code reads None; empty when there is no such booking.
    static QString get_active_bookings();
};

} // namespace kelta
