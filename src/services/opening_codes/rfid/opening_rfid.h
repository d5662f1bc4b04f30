#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell_extra.h"

#include <QString>

#include <vector>

namespace kelta
{

// The cells and bookings of the user behind a badge. Each call looks the badge up again. Failures are logged on
// "OPENING_RFID" and rethrown as caught (BadgeNotFound, BadgeExpired, any other error), except a missing
// booking list, which is an empty list.
class OpeningRFID
{
public:
    // The cells the user may open on the badge's own lockersystem.
    static std::vector<LockercellExtra> get_user_cellnumber_by_rfid(const QString& rfid);
    // The user's bookings, by cell number; none is an empty list.
    static std::vector<Booking> get_user_booking_actif_by_rfid(const QString& rfid);
    static std::vector<Booking> get_user_booking_expired_by_rfid(const QString& rfid);
};

} // namespace kelta
