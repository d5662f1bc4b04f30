#pragma once

#include "src/entities/booking_activity.h"

#include <optional>

namespace kelta
{

// The openings of tarnelbkg_booking_activity. The object column may be named `order`; records always carry it
// as `object`. Records are built from whole rows: another column set throws TypeError.
class BookingActivityRepository
{
public:
    // The row with the highest tablekey. Throws BookingActivityNotFound "No booking activity found.".
    static BookingActivity find_last_booking_activity();
    // The highest tablekey of the table, 0 when it is empty: an opening's own row is written after it.
    static qint64 last_booking_activity_key();
    // The newest row of the cell, and of the booking when one is given, whose tablekey is above `after`: the row
    // of an opening asked for once the table stood at `after`. None when there is no such row.
    static std::optional<BookingActivity> find_opening_booking_activity(
        qint64 cellnumber, const std::optional<qint64>& booking, qint64 after);
    // Writes every field but tablekey, which the database assigns, commits, and returns the row read back by
    // the key that this insert produced (a concurrent writer cannot swap it). Throws BookingActivityError
    // "No booking activity found." when that row is gone.
    static BookingActivity insert_booking_activity(const BookingActivity& booking_activity);
    // True when a column of the table is named exactly "order" (case included); answered from the column names
    // alone, asked anew at every insert.
    static bool _is_order_instead_of_object();
};

} // namespace kelta
