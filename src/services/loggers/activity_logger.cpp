#include "src/services/loggers/activity_logger.h"

#include "src/config/settings.h"
#include "src/entities/actions.h"
#include "src/entities/booking_activity.h"
#include "src/entities/code_activity.h"
#include "src/errors/action_error.h"
#include "src/errors/security_errors.h"
#include "src/repositories/badge_repository.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/code_activity_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/lockersystem_repository.h"
#include "src/repositories/personal_code_repository.h"
#include "src/services/loggers/activity_extra_logger.h"
#include "src/services/status_codes/status_codes.h"
#include "src/utils/clock.h"
#include "src/utils/id_utils.h"

#include <QtGlobal>

#include <algorithm>

namespace kelta
{

namespace
{

const QString PILOT_BY_KIOSK = QStringLiteral("0");
const QString PILOT_BY_SERVICE = QStringLiteral("1");

constexpr int STEP_SCREEN_LOCK_ON = 40;
constexpr int STEP_SCREEN_LOCK_OFF = 0;

constexpr qint64 LEVEL_TRUSTED = 100;
constexpr qint64 LEVEL_SUCCESS = 90;
constexpr qint64 LEVEL_SUCCESS_AFTER_REFUSAL = 50;
constexpr qint64 LEVEL_FIRST_REFUSAL = 80;
constexpr qint64 LEVEL_BLOCKED = 0;

std::optional<qint64> cellnumber_of(const std::optional<Lockercell>& lockercell)
{
    return lockercell ? std::optional<qint64>(lockercell->cellnumber) : std::nullopt;
}

std::optional<qint64> tablekey_of(const std::optional<Booking>& booking)
{
    return booking ? std::optional<qint64>(booking->tablekey) : std::nullopt;
}

// A code activity of this kiosk at the present time, at the given level.
CodeActivity new_code_activity(const QString& code, const QString& status_code, std::optional<qint64> cellnumber,
    std::optional<qint64> booking, qint64 safety_level)
{
    QString reference = uniqid();
    const DateTime event_date = clock::now();
    const qint64 lockersystem = LockersystemRepository::find_self_lockersystem().tablekey;
    return CodeActivity {
        .tablekey = std::nullopt,
        .reference = std::move(reference),
        .code = code,
        .status_code = status_code,
        .event_date = event_date,
        .safety_level = safety_level,
        .lockersystem = lockersystem,
        .cellnumber = cellnumber,
        .booking = booking,
    };
}

bool is_level_resetting_success(const QString& success_code)
{
    return success_code == StatusCodes::OPENED_AS_REPLICATION.value()
        || success_code == StatusCodes::OPENED_AS_LOCKERCELL_CODE.value()
        || success_code == StatusCodes::OPENED_AS_OMT.value();
}

bool is_exempt_failure(const QString& error_code)
{
    return error_code == StatusCodes::CANNOT_OPEN_LOCKERCELL.value()
        || error_code == StatusCodes::UNEXPECTED_ERROR.value()
        || error_code == StatusCodes::NO_AVAILABLE_LOCKERCELL.value();
}

qint64 success_level(const QString& success_code, const std::optional<CodeActivity>& last)
{
    if (is_level_resetting_success(success_code)) {
        return LEVEL_TRUSTED;
    }
    if (!last) {
        return LEVEL_SUCCESS;
    }
    if (StatusCodes::is_error_code(last->status_code)) {
        return LEVEL_SUCCESS_AFTER_REFUSAL;
    }
    if (last->status_code == StatusCodes::OPENED_AS_ZERO_FAILURE.value()
        && last->safety_level == LEVEL_SUCCESS_AFTER_REFUSAL) {
        return LEVEL_SUCCESS_AFTER_REFUSAL;
    }
    return LEVEL_SUCCESS;
}

qint64 failure_level(const QString& error_code, const std::optional<CodeActivity>& last, int step)
{
    if (is_exempt_failure(error_code)) {
        return LEVEL_TRUSTED;
    }
    if (!last || StatusCodes::is_success_code(last->status_code)) {
        return LEVEL_FIRST_REFUSAL;
    }
    return std::max<qint64>(last->safety_level - step, LEVEL_BLOCKED);
}

// Stores the booking activity of an opening and brings the booking up to date with the stored row.
bool store_booking_activity(const QString& opening_code, const QString& action, const Lockercell& lockercell,
    const std::optional<Booking>& booking, std::optional<qint64> user, std::optional<qint64> object)
{
    QString reference = uniqid();
    const qint64 lockersystem = LockersystemRepository::find_self_lockersystem().tablekey;
    const DateTime eventdate = clock::now();
    const BookingActivity stored = BookingActivityRepository::insert_booking_activity(BookingActivity {
        .tablekey = std::nullopt,
        .reference = std::move(reference),
        .booking = tablekey_of(booking),
        .code = opening_code,
        .user = user,
        .object = object,
        .lockersystem = lockersystem,
        .cellnumber = lockercell.cellnumber,
        .eventname = action,
        .eventdate = eventdate,
        .notification_handled = false,
    });
    if (booking) {
        BookingRepository::update_booking_after_activity(*booking, stored);
    }
    return true;
}

// The object of the booking that the cell holds; none for a cell number that no cell has.
std::optional<qint64> object_of_cell(const Lockercell& lockercell)
{
    const auto cell = LockercellRepository::get_lockercell_object(lockercell.cellnumber);
    return cell ? cell->object : std::nullopt;
}

} // namespace

ActivityLogger::ActivityLogger()
{
    m_screen_lock = settings::value("SCREEN_LOCK");
    m_stovane_locker_pilot = settings::required("STOVANE_LOCKER_PILOT");
    // Only "0" switches the lowering off; a missing or mistyped value keeps the kiosk able to lock.
    m_pourcentage = m_screen_lock == QStringLiteral("0") ? STEP_SCREEN_LOCK_OFF : STEP_SCREEN_LOCK_ON;
}

bool ActivityLogger::log_success(const QString& opening_code, const std::optional<QString>& action,
    const QString& success_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
    const std::optional<JsonValue>& extra)
{
    log_success_activity(opening_code, action, success_code, lockercell, booking, extra);
    return true;
}

BookingActivity ActivityLogger::log_success_activity(const QString& opening_code, const std::optional<QString>& action,
    const QString& success_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
    const std::optional<JsonValue>& extra)
{
    if (!action) {
        throw ActionNotFound();
    }
    if (!Actions::is_valid_action(*action)) {
        throw UnsupportedAction();
    }
    if (!StatusCodes::is_success_code(success_code)) {
        throw ValueError(QStringLiteral("Works only with success codes."));
    }
    CodeActivity code_activity
        = new_code_activity(opening_code, success_code, lockercell.cellnumber, tablekey_of(booking), 0);
    const std::optional<CodeActivity> last = CodeActivityRepository::find_last_recent_code_activity();
    code_activity.set_safety_level(success_level(success_code, last));
    CodeActivityRepository::insert_code_activity(code_activity);

    if (m_stovane_locker_pilot == PILOT_BY_KIOSK) {
        _log_booking_activity(opening_code, *action, lockercell, booking);
    }
    // With the service piloting the lockers, the activity it wrote is the newest one.
    const BookingActivity booking_activity = BookingActivityRepository::find_last_booking_activity();
    if (m_stovane_locker_pilot == PILOT_BY_SERVICE && booking) {
        BookingRepository::update_booking_after_activity(*booking, booking_activity);
    }
    if (extra) {
        ActivityExtraLogger::add_extra_activity(*extra, booking_activity.reference);
    }
    return booking_activity;
}

bool ActivityLogger::log_failure(const QString& opening_code, const QString& error_code,
    const std::optional<Lockercell>& lockercell, const std::optional<Booking>& booking)
{
    if (!StatusCodes::is_error_code(error_code)) {
        throw ValueError(QStringLiteral("Works only with error codes."));
    }
    CodeActivity code_activity
        = new_code_activity(opening_code, error_code, cellnumber_of(lockercell), tablekey_of(booking), 0);
    const std::optional<CodeActivity> last = CodeActivityRepository::find_last_recent_code_activity();
    code_activity.set_safety_level(failure_level(error_code, last, m_pourcentage));
    CodeActivityRepository::insert_code_activity(code_activity);
    if (code_activity.safety_level == LEVEL_BLOCKED) {
        throw BlockedError();
    }
    return true;
}

bool ActivityLogger::_log_booking_activity(const QString& opening_code, const QString& action,
    const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    const std::optional<qint64> user = booking ? booking->user : std::nullopt;
    const std::optional<qint64> object = booking ? booking->object : std::nullopt;
    return store_booking_activity(opening_code, action, lockercell, booking, user, object);
}

bool ActivityLogger::_log_booking_activity_rfid(const QString& opening_code, const QString& action, const QString& rfid,
    const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    const qint64 user = BadgeRepository::find_badge_by_rfid(rfid).user;
    return store_booking_activity(opening_code, action, lockercell, booking, user, object_of_cell(lockercell));
}

bool ActivityLogger::_log_booking_activity_personal_code(const QString& opening_code, const QString& action,
    const QString& personal_code, const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    const qint64 user = PersonalCodeRepository::find_personal_code_by_code(personal_code).user;
    return store_booking_activity(opening_code, action, lockercell, booking, user, object_of_cell(lockercell));
}

void ActivityLogger::log_unlocking_success(const QString& unlocking_code)
{
    CodeActivityRepository::insert_code_activity(new_code_activity(
        unlocking_code, StatusCodes::LOCKERSYSTEM_UNLOCKED.value(), std::nullopt, std::nullopt, LEVEL_TRUSTED));
}

void ActivityLogger::log_unlocking_failure(const QString& unlocking_code)
{
    CodeActivityRepository::insert_code_activity(new_code_activity(
        unlocking_code, StatusCodes::BAD_UNLOCKING_CODE.value(), std::nullopt, std::nullopt, LEVEL_BLOCKED));
}

} // namespace kelta
