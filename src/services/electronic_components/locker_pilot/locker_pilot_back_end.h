#pragma once

#include "src/entities/actions.h"
#include "src/entities/lockercell.h"

#include <QString>

#include <memory>
#include <optional>

namespace kelta
{

// What badge and agent openings need of the database: the badge, personal-code and cell look-ups and the
// activity logger. Errors of the look-ups (BadgeNotFound, PersonalCodeExpired...) pass through unchanged.
class LockerPilotBackEnd
{
public:
    virtual ~LockerPilotBackEnd() = default;

    // BadgeRepository::find_badge_by_rfid(rfid).user
    virtual qint64 find_badge_user(const QString& rfid) = 0;
    // PersonalCodeRepository::find_personal_code_by_code(personal_code).user
    virtual qint64 find_personal_code_user(const QString& personal_code) = 0;
    // LockercellRepository::get_lockercell_object(cellnumber).object
    virtual std::optional<qint64> get_lockercell_object(qint64 cellnumber) = 0;
    // ActivityLogger::_log_booking_activity_rfid(opening_code, action, rfid, lockercell), without booking.
    virtual void log_booking_activity_rfid(
        const QString& opening_code, Actions action, const QString& rfid, const Lockercell& lockercell)
        = 0;
    // ActivityLogger::_log_booking_activity_personal_code(opening_code, action, personal_code, lockercell).
    virtual void log_booking_activity_personal_code(
        const QString& opening_code, Actions action, const QString& personal_code, const Lockercell& lockercell)
        = 0;
};

// The one of the program: the repositories and the activity logger on the lockersystem database. A cell
// number without a cell row fails the object look-up with LockercellNotFound.
std::unique_ptr<LockerPilotBackEnd> make_database_back_end();

} // namespace kelta
