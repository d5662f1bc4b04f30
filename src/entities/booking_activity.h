#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_booking_activity: one opening of a cell in the bookings' history.
struct BookingActivity
{
    std::optional<qint64> tablekey;
    std::optional<QString> reference;
    std::optional<qint64> booking;
    std::optional<QString> code;
    std::optional<qint64> user;
    std::optional<qint64> object;
    qint64 lockersystem;
    qint64 cellnumber;
    std::optional<QString> eventname;
    std::optional<DateTime> eventdate;
    bool notification_handled;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static BookingActivity from_row(const Row& row);

    bool operator==(const BookingActivity&) const = default;
};

} // namespace kelta
