#pragma once

#include "src/entities/booking.h"
#include "src/entities/lockercell_extra.h"

#include <QString>

#include <vector>

namespace kelta
{

// The cells and bookings of the user behind a personal code. Each call looks the code up again. Failures are
// logged on "OpeningPersonalCode" and reach the caller as PersonalCodeNotFound("Personal code not found"),
// PersonalCodeExpired("Personal code expired") or, for any other failure, a plain Error("Unexpected Error").
class OpeningPersonalCode
{
public:
    // The cells the user may open on the personal code's own lockersystem.
    static std::vector<LockercellExtra> get_user_cellnumber_by_personal_code(const QString& code);
    // The user's bookings, by cell number; none is an empty list.
    static std::vector<Booking> get_user_booking_actif_by_personal_code(const QString& code);
    static std::vector<Booking> get_user_booking_expired_by_personal_code(const QString& code);
};

} // namespace kelta
