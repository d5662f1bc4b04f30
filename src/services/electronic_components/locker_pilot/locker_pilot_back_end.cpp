/*
 * Implements the database side of badge and agent openings by forwarding each call to a repository
 * or to the activity logger. The class holds no state of its own, and errors from those calls pass
 * through uncaught.
 */
#include "src/services/electronic_components/locker_pilot/locker_pilot_back_end.h"

#include "src/errors/lockercell_errors.h"
#include "src/repositories/badge_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/personal_code_repository.h"
#include "src/services/loggers/activity_logger.h"

namespace kelta
{

namespace
{

class DatabaseBackEnd : public LockerPilotBackEnd
{
public:
    qint64 find_badge_user(const QString& rfid) override { return BadgeRepository::find_badge_by_rfid(rfid).user; }

    qint64 find_personal_code_user(const QString& personal_code) override
    {
        return PersonalCodeRepository::find_personal_code_by_code(personal_code).user;
    }

    std::optional<qint64> get_lockercell_object(qint64 cellnumber) override
    {
        const std::optional<LockercellExtra> cell = LockercellRepository::get_lockercell_object(cellnumber);
        // Two kinds of absence are kept apart: no cell row throws, while a row without an object
        // returns an empty optional, which the REST request sends as null.
        if (!cell) {
            throw LockercellNotFound(QStringLiteral("No lockercell with cellnumber '%1' was found").arg(cellnumber));
        }
        return cell->object;
    }

    void log_booking_activity_rfid(
        const QString& opening_code, Actions action, const QString& rfid, const Lockercell& lockercell) override
    {
        ActivityLogger::_log_booking_activity_rfid(opening_code, action.value(), rfid, lockercell);
    }

    void log_booking_activity_personal_code(const QString& opening_code, Actions action, const QString& personal_code,
        const Lockercell& lockercell) override
    {
        ActivityLogger::_log_booking_activity_personal_code(opening_code, action.value(), personal_code, lockercell);
    }
};

} // namespace

std::unique_ptr<LockerPilotBackEnd> make_database_back_end()
{
    // The caller owns the result and sees only the interface, as the class is local to this file.
    return std::make_unique<DatabaseBackEnd>();
}

} // namespace kelta
