#pragma once

#include "src/entities/actions.h"
#include "src/entities/booking.h"
#include "src/entities/lockercell.h"
#include "src/entities/lockersystem.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_service.h"
#include "src/services/booking_handlers/one_more_time/omt_service.h"
#include "src/services/booking_handlers/single_use/single_use_service.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"
#include "src/services/loggers/activity_extra_logger.h"
#include "src/services/loggers/activity_logger.h"
#include "src/services/opening_codes/personal_code/opening_personal_code.h"
#include "src/services/opening_codes/rfid/opening_rfid.h"
#include "src/services/opening_responses/opening_reponses.h"
#include "src/services/security/hash_service.h"
#include "src/services/status_codes/status_codes.h"
#include "ui/app_state.h"

#include <QString>

#include <optional>
#include <variant>

namespace kelta
{

// The answer of a chosen-cell opening: true, or a failure response.
using ChosenCellAnswer = std::variant<bool, OpeningResponse>;
// The action of a chosen-cell opening as the caller holds it: a member, or a text (none included).
using ChosenCellAction = std::variant<Actions, std::optional<QString>>;

// The single entry of code processing: a typed or scanned code, a badge UID or a personal code, and a cell chosen
// from a holder's list. Every controller builds its own collaborators and reads this kiosk's lockersystem row once,
// when it is built; nothing changes afterwards, so one controller may serve one request or many.
// While the kiosk is locked (LockingService) every entry throws BlockedError before anything else: nothing is
// looked up, recorded or opened. A failing lock check fails the entry as the look-ups' errors do.
// Each opening attempt (a code, a chosen cell) first forgets the application state's opening_activity, and a
// successful one keeps there the reference of the booking activity it wrote, which its rating and the journey's
// later answers are attached to (opening_activity.h), and the opened cell as the state's lockercell.
// An opening stores with its booking activity the extras it is given or, when given none, the answers pending in the
// application state (booking_activities_extras), so that every road to a cell carries the visit's answers; once they
// are stored the pending list is emptied, and a refused or failed attempt leaves it as it was for the next one.
class ProcessController
{
public:
    // Throws LockersystemNotFound, database errors and the collaborators' settings errors.
    ProcessController();
    ProcessController(const ProcessController&) = delete;
    ProcessController& operator=(const ProcessController&) = delete;

    // Identifies the code and opens its cell by the booking, administrator or offline path; every attempt is
    // recorded. A code longer than the attempt row's code column is refused as of unknown format before any
    // look-up. Just before the locker service is asked to open, the main log names the cell, the action, the masked
    // code and the booking. Once a door opened the answer is the success whatever the steps after it (token, single
    // use, administrator code, the record, the booking update, the answers) do: what failed is logged at error level,
    // the record's failure in one line holding everything its rows would have held. An action text other than
    // "checkout" or "dropoff" throws ValueError before anything else. Throws BlockedError when the attempt brought the
    // safety level to zero, and every error that no path maps to a status code. `hash` is the worker service's bookings
    // digest, when the page has one.
    OpeningResponse submit_code(const QString& code, const std::optional<QString>& action = std::nullopt,
        const std::optional<ActivityExtras>& extra = std::nullopt, const std::optional<QString>& hash = std::nullopt);
    OpeningResponse submit_code(const QString& code, Actions action,
        const std::optional<ActivityExtras>& extra = std::nullopt, const std::optional<QString>& hash = std::nullopt);

    // The holder's cells and bookings; nothing is opened, and no error but BlockedError escapes. A refused personal
    // code is recorded as a refused code (masked), so that it counts toward the lock: the BlockedError of the attempt
    // that brings the level to zero reaches the caller.
    UidDatas submit_uid(const QString& uid);
    SubmitPersonalCodeResponse submit_personal_code(const QString& code);

    // Opens a cell chosen from a holder's list, then attaches the extras to this opening's booking activity (the
    // newest of the cell written since the request). The cell is read again by its tablekey (errors of that read
    // reach the caller) and must be among the holder's cells: any other answers "A500". No code activity is recorded.
    // Once the door opened the answer is true: a missing activity or answers that cannot be stored go to the error
    // log as for a code.
    template <typename Cell>
    ChosenCellAnswer submit_rfid_lockercell(const QString& rfid, const Cell& lockercell, const ChosenCellAction& action,
        const std::optional<ActivityExtras>& extra = std::nullopt)
    {
        return open_chosen_cell(Holder::Badge, rfid, lockercell.tablekey, action, extra);
    }
    template <typename Cell>
    ChosenCellAnswer submit_personal_code_lockercell(const QString& personal_code, const Cell& lockercell,
        const ChosenCellAction& action, const std::optional<ActivityExtras>& extra = std::nullopt)
    {
        return open_chosen_cell(Holder::Agent, personal_code, lockercell.tablekey, action, extra);
    }

    const Lockersystem& lockersystem() const { return _lockersystem; }

    // An opening about to be asked of the locker service (process_controller.cpp).
    struct OpeningRequest;

private:
    enum class Holder
    {
        Badge,
        Agent,
    };

    OpeningResponse submit(const QString& code, const QString& language_code, std::optional<Actions> action,
        const std::optional<ActivityExtras>& extra, const std::optional<QString>& hash);

    // The response builders of the three paths: record the attempt, then answer.
    // The door has opened: what the record lacks is logged at error level with everything its rows would have held,
    // and the answer is the success all the same.
    OpeningResponse _success_response(const QString& code, Actions action, StatusCodes status_code,
        const QString& language_code, const Lockercell& lockercell, const std::optional<Booking>& booking,
        const std::optional<ActivityExtras>& extra, const OpeningRequest& request);
    OpeningResponse _failure_response(const QString& code, StatusCodes status_code, const QString& language_code,
        const std::optional<Lockercell>& lockercell = std::nullopt,
        const std::optional<Booking>& booking = std::nullopt);

    // The three paths. Each throws ValueError "Invalid action: None" when there is no action.
    OpeningResponse _process_replication(const QString& code, const QString& language_code,
        std::optional<Actions> action, bool embedded_action = false,
        const std::optional<ActivityExtras>& extra = std::nullopt);
    OpeningResponse _process_lockercell_admin(const QString& code, std::optional<Actions> action,
        const QString& language_code, const std::optional<ActivityExtras>& extra = std::nullopt);
    OpeningResponse _process_zero_default(const QString& code, std::optional<Actions> action,
        const QString& language_code, const std::optional<ActivityExtras>& extra = std::nullopt);
    ChosenCellAnswer open_chosen_cell(Holder holder, const QString& identifier, qint64 tablekey,
        const ChosenCellAction& action, const std::optional<ActivityExtras>& extra);

    AdminCodesService _admin_code_service;
    Lockersystem _lockersystem;
    LockerPilot _locker_pilot;
    ActivityLogger _logger;
    ActivityExtraLogger _logger_extra;
    OMTService _omt_service;
    SingleUseService _single_use_service;
    OpeningRFID _opening_rfid;
    OpeningPersonalCode _opening_personal_code;

public:
    HashService hash_data;
};

} // namespace kelta
