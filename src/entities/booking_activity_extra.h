#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_booking_activity_extra; metadata is the JSON text of the activity extras,
// held as written and never parsed here.
struct BookingActivityExtra
{
    std::optional<qint64> tablekey;
    std::optional<QString> activity;
    std::optional<QString> metadata = std::nullopt;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static BookingActivityExtra from_row(const Row& row);

    bool operator==(const BookingActivityExtra&) const = default;
};

} // namespace kelta
