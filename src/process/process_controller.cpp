#include "src/process/process_controller.h"

#include "log/logger.h"
#include "src/entities/code_activity.h"
#include "src/errors/badge_errors.h"
#include "src/errors/booking_errors.h"
#include "src/errors/lockercell_errors.h"
#include "src/errors/personal_code_errors.h"
#include "src/errors/security_errors.h"
#include "src/repositories/booking_activity_repository.h"
#include "src/repositories/booking_repository.h"
#include "src/repositories/lockercell_repository.h"
#include "src/repositories/lockersystem_repository.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_errors.h"
#include "src/services/booking_handlers/one_more_time/omt_errors.h"
#include "src/services/opening_codes/caught_error_text.h"
#include "src/services/opening_codes/embedded_action/embedded_action_parser.h"
#include "src/services/opening_codes/exceptions/opening_codes_exceptions.h"
#include "src/services/opening_codes/opening_code_identifier.h"
#include "src/services/opening_codes/zero_default/exceptions/zero_default_exception.h"
#include "src/services/opening_codes/zero_default/zero_default_opening_code_handler.h"
#include "src/services/security/lock_guard.h"
#include "src/utils/clock.h"
#include "src/utils/secret_mask.h"
#include "src/utils/text_form.h"

#include <algorithm>

namespace kelta
{

namespace
{

const log::Logger& process_logger()
{
    static const log::Logger& logger = log::get_logger(QStringLiteral("Process"));
    return logger;
}

const QString kFailedToOpen = QStringLiteral("Failed to open locker: ");

std::optional<JsonValue> extras_value(const std::optional<ActivityExtras>& extra)
{
    if (!extra) {
        return std::nullopt;
    }
    return JsonValue(*extra);
}

// A path needs an action: the caller's, or the one the code carries.
Actions checked_action(const std::optional<Actions>& action)
{
    if (!action) {
        throw ValueError(QStringLiteral("Invalid action: ") + to_text(action));
    }
    return *action;
}

std::optional<Actions> converted_action(const std::optional<QString>& action)
{
    if (!action) {
        return std::nullopt;
    }
    return Actions::from_text(*action);
}

QString current_language()
{
    return app_state().language();
}

// The extras an opening stores: the caller's, else the answers the visit has collected so far. Whichever page makes
// the opening, a drop-off's answers go with it; a refused attempt leaves them pending for the next one.
std::optional<ActivityExtras> opening_extras(const std::optional<ActivityExtras>& extra)
{
    return extra ? extra : app_state().pending_extras();
}

// An opening stored the visit's answers with its activity: none is left pending to be stored again.
void answers_stored()
{
    app_state().set_booking_activities_extras({});
}

// A step that follows an opening (renewing an administrator code, consuming a one-more-time token, shortening
// a single-use booking). The door is open whatever it does: its failure is logged and the opening is still
// recorded.
template <typename Step> void after_opening(const char* what, Step&& step)
{
    try {
        step();
    } catch (const std::exception& e) {
        KLOG_ERROR(process_logger(), "The door opened but %s failed: %s", QLatin1String(what), caught_error_text(e));
    } catch (...) {
        KLOG_ERROR(process_logger(), "The door opened but %s failed: exception of unknown type", QLatin1String(what));
    }
}

// What identified an opening, as its log lines show it: masked, like every secret.
QString identified_by(const char* what, const QString& secret)
{
    return QLatin1String(what) + QLatin1Char(' ') + mask_secret(secret);
}

QString text_or_none(const std::optional<qint64>& value)
{
    return value ? QString::number(*value) : QStringLiteral("None");
}

} // namespace

// An opening about to be asked of the locker service. It is said in the main log before the request goes, so that
// an operator knows which door was asked to open even when nothing after it could be written; the table's last
// booking activity of that moment is what this opening's own row comes after.
struct ProcessController::OpeningRequest
{
    Lockercell lockercell;
    QString identification;
    std::optional<qint64> booking;
    qint64 activities_before = 0;
};

namespace
{

ProcessController::OpeningRequest announce_opening(const Lockercell& lockercell, Actions action,
    const QString& identification, const std::optional<Booking>& booking = std::nullopt)
{
    const std::optional<qint64> booking_key = booking ? std::optional<qint64>(booking->tablekey) : std::nullopt;
    ProcessController::OpeningRequest request { lockercell, identification, booking_key,
        BookingActivityRepository::last_booking_activity_key() };
    if (booking_key) {
        KLOG_INFO(process_logger(), "Opening request: cell %s, action %s, %s, booking %s", lockercell.cellnumber,
            action.value(), identification, *booking_key);
    } else {
        KLOG_INFO(process_logger(), "Opening request: cell %s, action %s, %s", lockercell.cellnumber, action.value(),
            identification);
    }
    return request;
}

// The door opened but its record is not whole: one error line holds what the rows would have held, the answers in
// the form the extras row stores them, so that nothing of the opening is lost.
void log_unrecorded_opening(const ProcessController::OpeningRequest& request, Actions action,
    const std::optional<QString>& status_code, const std::optional<JsonValue>& extra, const QStringList& failures)
{
    KLOG_ERROR(process_logger(),
        "The door of cell %s opened but its record failed (%s): time %s, cell %s, booking %s, action %s, "
        "status code %s, %s, answers %s",
        request.lockercell.cellnumber, failures.join(QStringLiteral("; ")), clock::now(), request.lockercell.cellnumber,
        text_or_none(request.booking), action.value(), to_text(status_code), request.identification,
        extra ? json_dumps(*extra, false) : QStringLiteral("None"));
}

// An opening made: the reference of its booking activity, when there is one, and its cell kept for the pages that
// follow (its rating, the opening page), and no answer left pending: they are stored with that activity, or else in
// the error log.
void keep_opening(const Lockercell& lockercell, const std::optional<BookingActivity>& activity)
{
    answers_stored();
    app_state().set_opening_activity(activity ? activity->reference : std::nullopt);
    // The opening page shows the cell of the opening just made, whichever page made it.
    app_state().set_lockercell(lockercell);
}

} // namespace

ProcessController::ProcessController()
    : _admin_code_service()
    , _lockersystem(LockersystemRepository::find_self_lockersystem())
    , _locker_pilot()
    , _logger()
    , _logger_extra()
    , _omt_service()
    , _single_use_service()
    , _opening_rfid()
    , _opening_personal_code()
    , hash_data()
{
}

OpeningResponse ProcessController::submit_code(const QString& code, const std::optional<QString>& action,
    const std::optional<ActivityExtras>& extra, const std::optional<QString>& hash)
{
    const QString language_code = current_language();
    return submit(code, language_code, converted_action(action), extra, hash);
}

OpeningResponse ProcessController::submit_code(
    const QString& code, Actions action, const std::optional<ActivityExtras>& extra, const std::optional<QString>& hash)
{
    const QString language_code = current_language();
    return submit(code, language_code, action, extra, hash);
}

OpeningResponse ProcessController::submit(const QString& code, const QString& language_code,
    std::optional<Actions> action, const std::optional<ActivityExtras>& given_extra, const std::optional<QString>& hash)
{
    refuse_while_locked();
    // A new attempt: whatever an earlier opening wrote is not this one's.
    app_state().set_opening_activity(std::nullopt);
    const std::optional<ActivityExtras> extra = opening_extras(given_extra);
    if (CodeActivity::exceeds_code_column(code)) {
        // Longer than the attempt row holds, and so than any code: refused before any look-up, and recorded cut
        // to the column so that it counts toward the lock like any other refused code.
        return _failure_response(CodeActivity::cut_to_code_column(code), StatusCodes::BAD_CODE_FORMAT, language_code);
    }
    OpeningCodeType kind = OpeningCodeType::UNKNOWN_CODE;
    try {
        kind = OpeningCodeIdentifier().identify(code, true);
        if (kind == OpeningCodeType::LOCKERCELL_ADMIN_CODE) {
            return _process_lockercell_admin(code, action, language_code, extra);
        }
        const bool embedded_action = kind == OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION;
        return _process_replication(code, language_code, action, embedded_action, extra);
    } catch (const BookingNotFound&) {
        if (kind == OpeningCodeType::ZERO_DEFAULT_CODE || kind == OpeningCodeType::ZERO_DEFAULT_CODE_V2) {
            // A digest equal to the local one means the local bookings are the worker's: no booking, no code.
            // Without a digest nothing can equal it, so the local one is not even computed.
            if (hash && *hash == hash_data.get_active_bookings_hash()) {
                return _failure_response(code, StatusCodes::NOT_FOUND, language_code);
            }
            return _process_zero_default(code, action, language_code, extra);
        }
        return _failure_response(code, StatusCodes::NOT_FOUND, language_code);
    } catch (const UnknownOpeningCodeFormat&) {
        return _failure_response(code, StatusCodes::BAD_CODE_FORMAT, language_code);
    }
}

OpeningResponse ProcessController::_success_response(const QString& code, Actions action, StatusCodes status_code,
    const QString& language_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
    const std::optional<ActivityExtras>& extra, const OpeningRequest& request)
{
    // The door is open: whatever the record lacks goes to the error log, and the customer is told it opened.
    const std::optional<JsonValue> extras = extras_value(extra);
    const ActivityLogger::RecordedOpening recorded = _logger.record_opening(
        code, action.value(), status_code.value(), lockercell, booking, extras, request.activities_before);
    if (!recorded.failures.empty()) {
        log_unrecorded_opening(request, action, status_code.value(), extras, recorded.failures);
    }
    keep_opening(lockercell, recorded.booking_activity);
    OpeningResponse response(status_code, language_code, lockercell, booking);
    response.booking_activity = app_state().opening_activity();
    return response;
}

OpeningResponse ProcessController::_failure_response(const QString& code, StatusCodes status_code,
    const QString& language_code, const std::optional<Lockercell>& lockercell, const std::optional<Booking>& booking)
{
    _logger.log_failure(code, status_code.value(), lockercell, booking);
    return OpeningResponse(status_code, language_code, lockercell, booking);
}

OpeningResponse ProcessController::_process_replication(const QString& code, const QString& language_code,
    std::optional<Actions> action, bool embedded_action, const std::optional<ActivityExtras>& extra)
{
    if (embedded_action) {
        action = EmbeddedActionParser::get_action(code);
    }
    const Actions user_action = checked_action(action);
    try {
        Booking booking = BookingRepository::find_booking_by_opening_code(code);
        if (!booking.has_started()) {
            return _failure_response(code, StatusCodes::NON_STARTED_CODE, language_code, std::nullopt, booking);
        }
        if (booking.is_expired()) {
            if (!_omt_service.can_use_one_more_time(booking)) {
                return _failure_response(code, StatusCodes::EXPIRED_CODE, language_code, std::nullopt, booking);
            }
            Lockercell lockercell = _omt_service.choose_lockercell(booking);
            const OpeningRequest request
                = announce_opening(lockercell, user_action, identified_by("code", code), booking);
            _locker_pilot.open_lockercell_booking(lockercell, user_action, booking);
            // Only after the door opened: a refused opening keeps the token for another try.
            after_opening(
                "consuming the one-more-time token", [&] { _omt_service.consume_omt_token(booking, lockercell); });
            const Actions recorded = _omt_service.replace_action(user_action);
            return _success_response(
                code, recorded, StatusCodes::OPENED_AS_OMT, language_code, lockercell, booking, extra, request);
        }
        _omt_service.init_one_more_time(booking);
        const Lockercell lockercell = LockercellRepository::find_lockercell_by_tablekey(booking.lockercell);
        const OpeningRequest request = announce_opening(lockercell, user_action, identified_by("code", code), booking);
        _locker_pilot.open_lockercell_booking(lockercell, user_action, booking);
        after_opening("the single-use handling", [&] { _single_use_service.handle_single_use(booking); });
        const Actions recorded = _single_use_service.replace_action(user_action);
        return _success_response(
            code, recorded, StatusCodes::OPENED_AS_REPLICATION, language_code, lockercell, booking, extra, request);
    } catch (const OMTNoAvailableLockercell&) {
        return _failure_response(code, StatusCodes::NO_AVAILABLE_LOCKERCELL, language_code);
    } catch (const CannotOpenLockercellError&) {
        return _failure_response(code, StatusCodes::CANNOT_OPEN_LOCKERCELL, language_code);
    }
}

OpeningResponse ProcessController::_process_lockercell_admin(const QString& code, std::optional<Actions> action,
    const QString& language_code, const std::optional<ActivityExtras>& extra)
{
    const Actions user_action = checked_action(action);
    try {
        _admin_code_service.is_usable_admin_code(code);
        const Lockercell lockercell = _admin_code_service.get_lockercell(code);
        const OpeningRequest request = announce_opening(lockercell, user_action, identified_by("code", code));
        _locker_pilot.open_lockercell_code_admin(lockercell, code, user_action);
        // Only after the door opened: a failed opening leaves the code valid for another try.
        after_opening("renewing the administrator code", [&] { _admin_code_service.consume_admin_code(code); });
        return _success_response(code, user_action, StatusCodes::OPENED_AS_LOCKERCELL_CODE, language_code, lockercell,
            std::nullopt, extra, request);
    } catch (const AdminCodeNotFound&) {
        return _failure_response(code, StatusCodes::NOT_FOUND, language_code);
    } catch (const CannotOpenLockercellError&) {
        return _failure_response(code, StatusCodes::CANNOT_OPEN_LOCKERCELL, language_code);
    }
}

OpeningResponse ProcessController::_process_zero_default(const QString& code, std::optional<Actions> action,
    const QString& language_code, const std::optional<ActivityExtras>& extra)
{
    const Actions user_action = checked_action(action);
    try {
        ZeroDefaultOpeningCodeHandler::validate_lockersystem_compatibility(_lockersystem);
        ZeroDefaultOpeningCodeHandler::validate_acceptability(code);
        const ZeroDefaultOpeningCodeHandler handler(_lockersystem.cypher_key);
        const ZeroDefaultAnyBooking decoded = handler.read(code);
        const auto& booking
            = std::visit([](const auto& b) -> const detail::ZeroDefaultBookingRecord& { return b; }, decoded);
        if (!booking.has_started()) {
            return _failure_response(code, StatusCodes::NON_STARTED_CODE, language_code);
        }
        if (booking.is_expired()) {
            return _failure_response(code, StatusCodes::EXPIRED_CODE, language_code);
        }
        // The decoded booking is no row of the bookings table: the pilot gets the cell alone.
        const OpeningRequest request = announce_opening(booking.lockercell(), user_action, identified_by("code", code));
        _locker_pilot.open_lockercell_booking(booking.lockercell(), user_action);
        return _success_response(code, user_action, StatusCodes::OPENED_AS_ZERO_FAILURE, language_code,
            booking.lockercell(), std::nullopt, extra, request);
    } catch (const ZeroDefaultAcceptabilityException&) {
        return _failure_response(code, StatusCodes::ZERO_DEFAULT_UNACCEPTABLE, language_code);
    } catch (const ZeroDefaultCompatibilityException&) {
        return _failure_response(code, StatusCodes::ZERO_DEFAULT_INCOMPATIBLE, language_code);
    } catch (const ZeroDefaultInvalidOpeningCodeException&) {
        return _failure_response(code, StatusCodes::NOT_FOUND, language_code);
    } catch (const CannotOpenLockercellError&) {
        return _failure_response(code, StatusCodes::CANNOT_OPEN_LOCKERCELL, language_code);
    }
}

UidDatas ProcessController::submit_uid(const QString& uid)
{
    try {
        refuse_while_locked();
        std::vector<LockercellExtra> lockercells = _opening_rfid.get_user_cellnumber_by_rfid(uid);
        std::vector<Booking> bookings = _opening_rfid.get_user_booking_actif_by_rfid(uid);
        std::vector<Booking> expired = _opening_rfid.get_user_booking_expired_by_rfid(uid);
        // "my message" is kept on purpose: a found badge's answer has always carried it, untranslated, and the
        // badge pages receive it as it stands.
        return RfidCodeResponse(StatusCodes::BADGE_FOUND, uid, std::move(lockercells), std::move(bookings),
            std::move(expired), QStringLiteral("my message"))
            .to_dict();
    } catch (const BadgeExpired& e) {
        KLOG_ERROR(process_logger(), QStringLiteral("BadgeExpired : ") + e.message());
        return RfidCodeResponse(StatusCodes::BADGE_EXPIRED, uid).to_dict();
    } catch (const BadgeNotFound& e) {
        KLOG_ERROR(process_logger(), "Error: %s", e.message());
        return RfidCodeResponse(StatusCodes::BADGE_NOT_FOUND, uid).to_dict();
    } catch (const BlockedError&) {
        throw;
    } catch (const std::exception& e) {
        KLOG_ERROR(process_logger(), "An unexpected error occurred: %s", caught_error_text(e));
        return RfidCodeResponse(StatusCodes::UNEXPECTED_ERROR, uid).to_dict();
    }
}

SubmitPersonalCodeResponse ProcessController::submit_personal_code(const QString& code)
{
    std::optional<StatusCodes> refusal;
    try {
        refuse_while_locked();
        std::vector<LockercellExtra> lockercells = _opening_personal_code.get_user_cellnumber_by_personal_code(code);
        std::vector<Booking> bookings = _opening_personal_code.get_user_booking_actif_by_personal_code(code);
        std::vector<Booking> expired = _opening_personal_code.get_user_booking_expired_by_personal_code(code);
        return SubmitPersonalCodeResponse(StatusCodes::PERSONAL_CODE_FOUND, std::nullopt, std::move(lockercells),
            std::move(bookings), std::move(expired));
    } catch (const PersonalCodeExpired&) {
        // The look-up service has logged it.
        refusal = StatusCodes::PERSONAL_CODE_EXPIRED;
    } catch (const PersonalCodeNotFound&) {
        refusal = StatusCodes::PERSONAL_CODE_NOT_FOUND;
    } catch (const BlockedError&) {
        throw;
    } catch (const std::exception& e) {
        KLOG_ERROR(process_logger(), "An unexpected error occurred: %s", caught_error_text(e));
        return SubmitPersonalCodeResponse(StatusCodes::UNEXPECTED_ERROR);
    }
    // A personal code is a few digits: each refusal counts toward the lock like a refused booking code's, and
    // the stored row shows the code masked. A kiosk that this attempt blocks says so to the caller.
    try {
        _logger.log_failure(mask_secret(code), refusal->value());
    } catch (const BlockedError&) {
        throw;
    } catch (const std::exception& e) {
        KLOG_ERROR(process_logger(), "An unexpected error occurred: %s", caught_error_text(e));
    }
    return SubmitPersonalCodeResponse(*refusal);
}

ChosenCellAnswer ProcessController::open_chosen_cell(Holder holder, const QString& identifier, qint64 tablekey,
    const ChosenCellAction& action, const std::optional<ActivityExtras>& given_extra)
{
    refuse_while_locked();
    app_state().set_opening_activity(std::nullopt);
    const std::optional<ActivityExtras> extra = opening_extras(given_extra);
    const Lockercell lockercell = LockercellRepository::find_lockercell_by_tablekey(tablekey);
    const auto failure = [&](StatusCodes status_code, const std::optional<QString>& message = std::nullopt) {
        OpeningResponse response(status_code, current_language());
        if (message) {
            response.message = *message;
        }
        return ChosenCellAnswer(std::move(response));
    };
    std::optional<Actions> chosen_action;
    std::optional<OpeningRequest> request;
    QStringList failures;
    try {
        chosen_action = std::holds_alternative<Actions>(action)
            ? std::get<Actions>(action)
            : Actions::from_text(std::get<std::optional<QString>>(action));
        // The list the page showed came from this holder; a cell outside it is not theirs to open.
        const std::vector<LockercellExtra> own = holder == Holder::Badge
            ? _opening_rfid.get_user_cellnumber_by_rfid(identifier)
            : _opening_personal_code.get_user_cellnumber_by_personal_code(identifier);
        const bool is_own = std::any_of(
            own.begin(), own.end(), [&](const LockercellExtra& cell) { return cell.tablekey == lockercell.tablekey; });
        if (!is_own) {
            KLOG_WARNING(
                process_logger(), "Lockercell %s is not among the holder's lockercells", lockercell.cellnumber);
            return failure(StatusCodes::FORBIDDEN_CODE);
        }
        request = announce_opening(lockercell, *chosen_action,
            holder == Holder::Badge ? identified_by("badge", identifier) : identified_by("personal code", identifier));
        try {
            if (holder == Holder::Badge) {
                _locker_pilot.open_lockercell_as_rfid(
                    lockercell, QStringLiteral("RFID_ADMIN"), identifier, *chosen_action);
            } else {
                _locker_pilot.open_lockercell_as_personal_code(
                    lockercell, QStringLiteral("AGENT"), identifier, *chosen_action);
            }
        } catch (const LockercellOpenedUnrecorded& e) {
            failures << QStringLiteral("the booking activity write: ") + e.message();
        }
    } catch (const std::exception& e) {
        const QString text = caught_error_text(e);
        KLOG_ERROR(process_logger(), "An error occurred: %s", text);
        if (holder == Holder::Badge) {
            // The service does not know the cell: it did not open it.
            if (dynamic_cast<const LockercellNotFound*>(&e) || dynamic_cast<const CannotOpenLockercellError*>(&e)) {
                return failure(StatusCodes::CANNOT_OPEN_LOCKERCELL);
            }
        }
        return failure(StatusCodes::UNEXPECTED_ERROR, kFailedToOpen + text);
    }
    // The door is open: nothing after this answers a failure, which would have the holder open it again.
    const std::optional<JsonValue> extras = extra && !extra->empty() ? extras_value(extra) : std::nullopt;
    ActivityLogger::RecordedOpening recorded
        = ActivityLogger::record_identified_opening(lockercell, extras, request->activities_before);
    failures << recorded.failures;
    if (!failures.empty()) {
        log_unrecorded_opening(*request, *chosen_action, std::nullopt, extras, failures);
    }
    keep_opening(lockercell, recorded.booking_activity);
    return true;
}

} // namespace kelta
