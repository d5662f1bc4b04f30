/*
 * Records what became of an opening code: a code activity with a safety level and, for an opening,
 * the booking activity, the booking's update and the answers given. log_success and record_opening
 * run the same steps and differ in whether a failing step ends the record or is noted and passed
 * over. Safety levels form a chain, each usually derived from the last recent code activity, so
 * that one is read before the new row is inserted. log_failure lowers the level refusal by refusal
 * and throws BlockedError once it reaches 0.
 */
#include "src/services/loggers/activity_logger.h"

#include "src/config/settings.h"
#include "src/entities/actions.h"
#include "src/entities/booking_activity.h"
#include "src/entities/code_activity.h"
#include "src/errors/action_error.h"
#include "src/errors/booking_activity_errors.h"
#include "src/errors/booking_activity_extra_errors.h"
#include "src/errors/security_errors.h"
#include "src/repositories/badge_repository.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/code_activity_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/lockersystem_repository.h"
#include "src/repositories/personal_code_repository.h"
#include "src/services/loggers/activity_extra_logger.h"
#include "src/services/opening_codes/caught_error_text.h"
#include "src/services/status_codes/status_codes.h"
#include "src/utils/clock.h"
#include "src/utils/id_utils.h"

#include <QtGlobal>

#include <algorithm>

namespace kelta
{

namespace
{

// With "0" this class writes the booking activity itself. With any other value it looks up a row
// that was written elsewhere, and only with "1" does it then update the booking from that row.
const QString PILOT_BY_KIOSK = QStringLiteral("0");
const QString PILOT_BY_SERVICE = QStringLiteral("1");

// The step is taken off the level at each further refusal. With 40 the levels run 80, 40, 0, so
// the third refusal in a row blocks; with 0 they stay at 80.
constexpr int STEP_SCREEN_LOCK_ON = 40;
constexpr int STEP_SCREEN_LOCK_OFF = 0;

// The levels are stored with the code activities and read back by the next one, so a changed value
// also meets rows written under the old scale.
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

std::optional<qint64> user_of(const std::optional<Booking>& booking)
{
    return booking ? booking->user : std::nullopt;
}

std::optional<qint64> object_of(const std::optional<Booking>& booking)
{
    return booking ? booking->object : std::nullopt;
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

// These successes are stored at 100 whatever came before, even directly after refusals.
bool is_level_resetting_success(const QString& success_code)
{
    return success_code == StatusCodes::OPENED_AS_REPLICATION.value()
        || success_code == StatusCodes::OPENED_AS_LOCKERCELL_CODE.value()
        || success_code == StatusCodes::OPENED_AS_OMT.value();
}

// These failures do not count as refusals: they are stored at 100, also in the middle of a
// countdown.
bool is_exempt_failure(const QString& error_code)
{
    return error_code == StatusCodes::CANNOT_OPEN_LOCKERCELL.value()
        || error_code == StatusCodes::UNEXPECTED_ERROR.value()
        || error_code == StatusCodes::NO_AVAILABLE_LOCKERCELL.value();
}

// The cases are tried in order, and the resetting codes come first because they ignore the
// history. An opening after an error is stored at 50 and not 90, which keeps a trace of the
// refusals before it.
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
    // The 50 is handed on from one OPENED_AS_ZERO_FAILURE to the next opening: refusal 80, such an
    // opening 50, the next opening 50 again. After an opening with another code at 50, the next
    // one gets 90.
    if (last->status_code == StatusCodes::OPENED_AS_ZERO_FAILURE.value()
        && last->safety_level == LEVEL_SUCCESS_AFTER_REFUSAL) {
        return LEVEL_SUCCESS_AFTER_REFUSAL;
    }
    return LEVEL_SUCCESS;
}

// The countdown starts at 80 when there is no recent activity or the last one was a success,
// whatever level that success had. Otherwise the step is taken off the last level.
qint64 failure_level(const QString& error_code, const std::optional<CodeActivity>& last, int step)
{
    if (is_exempt_failure(error_code)) {
        return LEVEL_TRUSTED;
    }
    if (!last || StatusCodes::is_success_code(last->status_code)) {
        return LEVEL_FIRST_REFUSAL;
    }
    // An exempt failure restarts the countdown higher: after its 100, a step of 40 gives 60, 20
    // and then 0. The floor turns the -20 of that last step into 0, the exact value that
    // log_failure compares with.
    return std::max<qint64>(last->safety_level - step, LEVEL_BLOCKED);
}

// Stores the booking activity of an opening; the row as stored.
BookingActivity insert_opening_activity(const QString& opening_code, const QString& action,
    const Lockercell& lockercell, const std::optional<Booking>& booking, std::optional<qint64> user,
    std::optional<qint64> object)
{
    QString reference = uniqid();
    const qint64 lockersystem = LockersystemRepository::find_self_lockersystem().tablekey;
    const DateTime eventdate = clock::now();
    return BookingActivityRepository::insert_booking_activity(BookingActivity {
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
}

// Stores the booking activity of an opening and brings the booking up to date with the stored row.
bool store_booking_activity(const QString& opening_code, const QString& action, const Lockercell& lockercell,
    const std::optional<Booking>& booking, std::optional<qint64> user, std::optional<qint64> object)
{
    const BookingActivity stored = insert_opening_activity(opening_code, action, lockercell, booking, user, object);
    // An opening without a booking is stored on its own; there is nothing to bring up to date.
    if (booking) {
        BookingRepository::update_booking_after_activity(*booking, stored);
    }
    return true;
}

// The steps of an opening's record, run one after the other. Kept going, a failing step is noted with its reason
// and the next one is tried; otherwise its error ends the record.
class RecordSteps
{
public:
    explicit RecordSteps(bool keep_going)
        : m_keep_going(keep_going)
    {
    }

    template <typename Step> void run(const char* what, Step&& step)
    {
        // Called without a handler, so the step's error reaches the caller with its own type.
        if (!m_keep_going) {
            step();
            return;
        }
        try {
            // Stands before the general handler, because the first handler that matches is taken
            // and this case has a plainer reason to give.
            step();
        } catch (const BookingActivityExtraAlreadyExist&) {
            note(what, QStringLiteral("the booking activity of this opening already holds answers"));
        } catch (const std::exception& e) {
            const QString text = caught_error_text(e);
            note(what, text.isEmpty() ? QStringLiteral("error without a message") : text);
        } catch (...) {
            note(what, QStringLiteral("exception of unknown type"));
        }
    }

    void note(const char* what, const QString& reason)
    {
        failures << QLatin1String(what) + QStringLiteral(": ") + reason;
    }

    // In the order of the steps, and empty when none failed. It is moved out into the
    // RecordedOpening at the end, after which the steps object is not used again.
    QStringList failures;

private:
    bool m_keep_going;
};

// The booking activity that the locker pilot or the locker service wrote for an opening: the newest of its cell, and
// of its booking when there is one, above the key the table stood at before the request. Whatever came last in the
// table may be another visit's.
void find_opening_activity(RecordSteps& steps, ActivityLogger::RecordedOpening& recorded, const Lockercell& lockercell,
    const std::optional<Booking>& booking, qint64 written_after)
{
    // With written_after at 120, a row with key 121 can be this opening's, while 120 and below
    // were there before the request.
    steps.run("the booking activity", [&] {
        recorded.booking_activity = BookingActivityRepository::find_opening_booking_activity(
            lockercell.cellnumber, tablekey_of(booking), written_after);
        // A missing row is thrown inside the step, so it is treated like any other failure: noted
        // when the record is kept going, passed to the caller otherwise.
        if (!recorded.booking_activity) {
            throw BookingActivityNotFound(QStringLiteral("No booking activity found."));
        }
    });
}

// The answers go with the opening's own activity, or nowhere.
void attach_answers(
    RecordSteps& steps, const ActivityLogger::RecordedOpening& recorded, const std::optional<JsonValue>& extra)
{
    if (!extra) {
        return;
    }
    // Noted, so that answers which could not be stored do not vanish without a word in the result.
    if (!recorded.booking_activity) {
        steps.note("the answers", QStringLiteral("no booking activity of this opening to hold them"));
        return;
    }
    steps.run(
        "the answers", [&] { ActivityExtraLogger::add_extra_activity(*extra, recorded.booking_activity->reference); });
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
    // Both settings are read once, at construction; a later change takes effect with the next
    // logger object.
    m_screen_lock = settings::value("SCREEN_LOCK");
    m_stovane_locker_pilot = settings::required("STOVANE_LOCKER_PILOT");
    // Only "0" switches the lowering off; a missing or mistyped value keeps the kiosk able to lock.
    m_pourcentage = m_screen_lock == QStringLiteral("0") ? STEP_SCREEN_LOCK_OFF : STEP_SCREEN_LOCK_ON;
}

// The first failing step ends the record with its error, and this class does not take back what
// earlier steps stored. No lower key bound is given, so an activity written elsewhere is taken as
// the newest one of the cell and booking.
bool ActivityLogger::log_success(const QString& opening_code, const std::optional<QString>& action,
    const QString& success_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
    const std::optional<JsonValue>& extra)
{
    record_steps(opening_code, action, success_code, lockercell, booking, extra, std::nullopt, false);
    return true;
}

// Only the argument checks throw, before anything is written. What fails after them is listed in
// the result's failures, so the caller has to look there.
ActivityLogger::RecordedOpening ActivityLogger::record_opening(const QString& opening_code,
    const std::optional<QString>& action, const QString& success_code, const Lockercell& lockercell,
    const std::optional<Booking>& booking, const std::optional<JsonValue>& extra,
    const std::optional<qint64>& written_after)
{
    return record_steps(opening_code, action, success_code, lockercell, booking, extra, written_after, true);
}

ActivityLogger::RecordedOpening ActivityLogger::record_steps(const QString& opening_code,
    const std::optional<QString>& action, const QString& success_code, const Lockercell& lockercell,
    const std::optional<Booking>& booking, const std::optional<JsonValue>& extra,
    const std::optional<qint64>& written_after, bool keep_going)
{
    // The three checks stand outside the steps, so they throw in both modes and leave no partial
    // record.
    if (!action) {
        throw ActionNotFound();
    }
    if (!Actions::is_valid_action(*action)) {
        throw UnsupportedAction();
    }
    if (!StatusCodes::is_success_code(success_code)) {
        throw ValueError(QStringLiteral("Works only with success codes."));
    }
    RecordSteps steps(keep_going);
    RecordedOpening recorded;
    // The activity is built with a level of 0 as a filler, which is replaced before the insert.
    steps.run("the code activity", [&] {
        CodeActivity code_activity
            = new_code_activity(opening_code, success_code, lockercell.cellnumber, tablekey_of(booking), 0);
        // Read before the insert below; afterwards the new row could be found as its own
        // predecessor.
        const std::optional<CodeActivity> last = CodeActivityRepository::find_last_recent_code_activity();
        code_activity.set_safety_level(success_level(success_code, last));
        CodeActivityRepository::insert_code_activity(code_activity);
    });
    if (m_stovane_locker_pilot == PILOT_BY_KIOSK) {
        steps.run("the booking activity", [&] {
            recorded.booking_activity = insert_opening_activity(
                opening_code, *action, lockercell, booking, user_of(booking), object_of(booking));
        });
    } else {
        // Without a known key the bound is 0.
        find_opening_activity(steps, recorded, lockercell, booking, written_after.value_or(0));
    }
    const bool updates_booking = m_stovane_locker_pilot == PILOT_BY_KIOSK || m_stovane_locker_pilot == PILOT_BY_SERVICE;
    // When the record is kept going, the step before may have failed and left no activity; the
    // booking is then left alone, as there is no row to update it from.
    if (booking && recorded.booking_activity && updates_booking) {
        steps.run("the booking update",
            [&] { BookingRepository::update_booking_after_activity(*booking, *recorded.booking_activity); });
    }
    // Last, since the answers need the reference of the activity. When the record is kept going, a
    // failed booking update does not hold them back.
    attach_answers(steps, recorded, extra);
    recorded.failures = std::move(steps.failures);
    return recorded;
}

// The short form of the record: no code activity is written and no booking is updated. The
// activity is searched by cell and key alone, and the answers are attached to it. Failing steps
// are noted, not thrown.
ActivityLogger::RecordedOpening ActivityLogger::record_identified_opening(
    const Lockercell& lockercell, const std::optional<JsonValue>& extra, qint64 written_after)
{
    RecordSteps steps(true);
    RecordedOpening recorded;
    find_opening_activity(steps, recorded, lockercell, std::nullopt, written_after);
    attach_answers(steps, recorded, extra);
    recorded.failures = std::move(steps.failures);
    return recorded;
}

bool ActivityLogger::log_failure(const QString& opening_code, const QString& error_code,
    const std::optional<Lockercell>& lockercell, const std::optional<Booking>& booking)
{
    if (!StatusCodes::is_error_code(error_code)) {
        throw ValueError(QStringLiteral("Works only with error codes."));
    }
    // Cell and booking may be absent for a refused code; the row then holds null for them.
    CodeActivity code_activity
        = new_code_activity(opening_code, error_code, cellnumber_of(lockercell), tablekey_of(booking), 0);
    const std::optional<CodeActivity> last = CodeActivityRepository::find_last_recent_code_activity();
    code_activity.set_safety_level(failure_level(error_code, last, m_pourcentage));
    CodeActivityRepository::insert_code_activity(code_activity);
    // The row is stored before the throw, so the block itself is on record and a further refusal
    // counts from 0. A return of true therefore means that the failure was stored and the level is
    // still above 0.
    if (code_activity.safety_level == LEVEL_BLOCKED) {
        throw BlockedError();
    }
    return true;
}

// User and object come from the booking, and both are null without one.
bool ActivityLogger::_log_booking_activity(const QString& opening_code, const QString& action,
    const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    return store_booking_activity(opening_code, action, lockercell, booking, user_of(booking), object_of(booking));
}

// The user is the one the badge belongs to, not the booking's, and the object is read from the
// cell. The badge is looked up first, so an error there leaves nothing stored.
bool ActivityLogger::_log_booking_activity_rfid(const QString& opening_code, const QString& action, const QString& rfid,
    const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    const qint64 user = BadgeRepository::find_badge_by_rfid(rfid).user;
    return store_booking_activity(opening_code, action, lockercell, booking, user, object_of_cell(lockercell));
}

// As with a badge, but the user comes from the personal code; the booking passed in serves only
// for the activity's key and the update afterwards.
bool ActivityLogger::_log_booking_activity_personal_code(const QString& opening_code, const QString& action,
    const QString& personal_code, const Lockercell& lockercell, const std::optional<Booking>& booking)
{
    const qint64 user = PersonalCodeRepository::find_personal_code_by_code(personal_code).user;
    return store_booking_activity(opening_code, action, lockercell, booking, user, object_of_cell(lockercell));
}

// The level is fixed at 100 without a look at the activity before it, and the row names neither a
// cell nor a booking.
void ActivityLogger::log_unlocking_success(const QString& unlocking_code)
{
    CodeActivityRepository::insert_code_activity(new_code_activity(
        unlocking_code, StatusCodes::LOCKERSYSTEM_UNLOCKED.value(), std::nullopt, std::nullopt, LEVEL_TRUSTED));
}

// Stored at 0 straight away, with no countdown. Unlike log_failure it does not throw BlockedError,
// so the caller has to act on the refusal itself.
void ActivityLogger::log_unlocking_failure(const QString& unlocking_code)
{
    CodeActivityRepository::insert_code_activity(new_code_activity(
        unlocking_code, StatusCodes::BAD_UNLOCKING_CODE.value(), std::nullopt, std::nullopt, LEVEL_BLOCKED));
}

} // namespace kelta
