#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <optional>

namespace kelta
{

// One row of tarnelbkg_booking_omt_token: the one-more-time token of a booking. The service changes the dates
// and the destination cell of a token it has read before writing them back.
struct BookingOMTToken
{
    // `init_date` absent: the kiosk's present at the moment the record is made.
    BookingOMTToken(std::optional<qint64> tablekey, qint64 booking, qint64 original_lockercell,
        std::optional<DateTime> init_date = std::nullopt, std::optional<DateTime> usage_date = std::nullopt,
        std::optional<qint64> destination_lockercell = std::nullopt,
        std::optional<DateTime> expiration_date = std::nullopt);

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static BookingOMTToken from_row(const Row& row);

    std::optional<qint64> tablekey;
    qint64 booking;
    qint64 original_lockercell;
    DateTime init_date;
    std::optional<DateTime> usage_date;
    std::optional<qint64> destination_lockercell;
    std::optional<DateTime> expiration_date;

    bool operator==(const BookingOMTToken&) const = default;
};

} // namespace kelta
