#pragma once

#include "src/entities/booking_activity_extra.h"

#include <QString>

#include <optional>

namespace kelta
{

// The activity extras of tarnelbkg_booking_activity_extra: one JSON text per booking activity, moved here
// as text and never decoded. Records are built from whole rows: an unknown column throws TypeError.
class BookingActivityExtraRepository
{
public:
    // The row with the highest tablekey. Throws BookingActivityExtraNotFound "No booking activity extra found.".
    static BookingActivityExtra find_last_booking_activity_extra();
    // The first row that the database returns for this activity (compared by the database; none matches
    // nothing). Throws BookingActivityExtraNotFound with an empty message.
    static BookingActivityExtra find_booking_activity_extra_by_activity(const std::optional<QString>& activity);
    // Writes activity and metadata (tablekey is assigned by the database), commits, and returns the row read
    // back by the key that this insert produced. Throws BookingActivityExtraError
    // "No booking activity extra found." when that row is gone.
    static BookingActivityExtra insert_booking_activity_extra(const BookingActivityExtra& booking_activity_extra);
    // Writes metadata to the row with the record's tablekey (none changed is no error), commits, and returns
    // the row found by the record's activity. Throws BookingActivityExtraError with an empty message when there
    // is none.
    static BookingActivityExtra update_booking_activity_extra(const BookingActivityExtra& booking_activity_extra);
};

} // namespace kelta
