/*
 * Lists a badge holder's cells and bookings as tiles and submits the chosen one for opening.
 * create_page takes the holder's data from the application state, and create_item_button turns an
 * item into a tile through the base class's helpers. submit_lockercell and submit_booking both
 * make a controller for the one call and sort its outcome in the same way: an opening leads to
 * "Open_locker", a block to "Screen_lock", a refusal to show_refusal and any other exception to
 * show_internal_error.
 */
#include "ui/page_customs/mirvelle/lockers.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/errors/security_errors.h"
#include "src/process/process_controller.h"
#include "src/utils/text_form.h"
#include "ui/error_report.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace kelta::mirvelle
{
namespace
{

const QString OPEN_LOCKER = QStringLiteral("Open_locker");
const QString SCREEN_LOCK = QStringLiteral("Screen_lock");
const QString INTERNAL_ERROR
    = QStringLiteral("Une erreur interne s'est produite. veuillez contacter le support technique.");

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("pages_lockers"));
}

} // namespace

Lockers::Lockers(PageArgs args, PageServices services)
    : kelta::Lockers(std::move(args), std::move(services))
{
}

void Lockers::build()
{
    // Kept for submit_booking, which falls back on it when the state holds no action.
    default_action = settings::value("DEFAULT_ACTION");
    build_list(QStringLiteral("all"));
}

void Lockers::create_page()
{
    // Taken from the state on each call, so that a new badge holder replaces the last one before
    // the items are selected and drawn.
    data = app_state().uid_datas();
    select_items();
    update_page();
}

// The base class is asked for the enabled look whatever the real state is, so the button's style
// does not change when it is disabled. The real state is set afterwards, so that it has the last
// word over anything the base class sets.
void Lockers::style_nav_button(QPushButton* button, bool enabled)
{
    kelta::Lockers::style_nav_button(button, true);
    button->setEnabled(enabled);
}

QPushButton* Lockers::create_item_button(const LockerItem& item, const UidDatas& data)
{
    const ThemeValue& item_btn = lockers_theme()[QStringLiteral("item_btn")];
    const QString action_text = last_action_key(item);

    TileParts tile = new_tile_with_last_action(item, look_of(item_btn[QStringLiteral("last_action")], action_text));

    const std::optional<QString> action = app_state().action();
    // The item is either a cell or a booking. A further alternative in LockerItem would reach
    // std::get<Booking> and throw, so it would need a branch here.
    if (const auto* cell = std::get_if<LockercellExtra>(&item)) {
        fill_cell_tile(tile, *cell, data, action);
    } else {
        const auto& booking = std::get<Booking>(item);
        // The look is found under the booking's state followed directly by the last action's key:
        // a state "1" and a key "x" look up "1x". The theme's item_btn entry has to use the same
        // joined keys.
        fill_booking_tile(
            tile, booking, action, tile.last_action, look_of(item_btn, to_text(booking.state) + action_text));
    }
    return lay_out_tile(tile);
}

void Lockers::submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
    const std::optional<QString>& action, const std::optional<ActivityExtras>& extra)
{
    // Declared outside the try block so that it can be sorted after it. The initial false does not
    // reach the tests below: the call either replaces it or throws, and both handlers return.
    ChosenCellAnswer answer = false;
    try {
        ProcessController controller;
        answer = controller.submit_rfid_lockercell(rfid, lockercell_id, ChosenCellAction(action), extra);
    } catch (const BlockedError&) {
        navigate_to(SCREEN_LOCK);
        return;
    } catch (const std::exception& e) {
        show_internal_error(e);
        return;
    }
    if (const auto* response = std::get_if<OpeningResponse>(&answer)) {
        // The door did not open: the user must not be told it did.
        show_refusal(*response);
    } else if (std::get<bool>(answer)) {
        navigate_to(OPEN_LOCKER);
    } else {
        // The error is made to be reported, not thrown: a plain false has no text of its own, and
        // this puts the cell's number in the log.
        show_internal_error(RuntimeError(QStringLiteral("lockercell %1 not opened").arg(lockercell_id.cellnumber)));
    }
}

void Lockers::submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action,
    const std::optional<ActivityExtras>& extra)
{
    if (!booking_code) {
        // Nothing to check: refused as the template refuses it, with no attempt counted toward the lock.
        kelta::Lockers::submit_booking(booking_code, action, extra);
        return;
    }
    std::optional<OpeningResponse> response;
    try {
        ProcessController controller;
        const std::optional<QString>& current = app_state().action();
        // An empty action counts as none. With DEFAULT_ACTION "checkout", an unset or empty action
        // sends "checkout", and any other is sent as it stands; if the setting is missing too, no
        // action is sent.
        const std::optional<QString> chosen = !current || current->isEmpty() ? default_action : current;
        response = controller.submit_code(*booking_code, chosen);
    } catch (const BlockedError&) {
        navigate_to(SCREEN_LOCK);
        return;
    } catch (const std::exception& e) {
        show_internal_error(e);
        return;
    }
    // These two statuses alone lead to the opening page, so an unfamiliar status ends as a
    // refusal.
    if (response->status == QStringLiteral("success") || response->status == QStringLiteral("security")) {
        navigate_to(OPEN_LOCKER);
        return;
    }
    // A failure, and an internal-error answer, which carries no status.
    show_refusal(*response);
}

void Lockers::show_refusal(const OpeningResponse& response)
{
    // The log and the box get the same capitals, so what a user reads out can be found in the log:
    // code "a12" with message "cell busy" gives "A12: CELL BUSY" in both.
    const QString code = response.code.toUpper();
    const QString message = response.message.toUpper();
    KLOG_INFO(logger(), "%s: %s", code, message);
    show_error_box(code + QStringLiteral(": ") + message);
}

// The detail of the error goes to the log alone, while the user sees a fixed text.
void Lockers::show_internal_error(const std::exception& error)
{
    KLOG_ERROR(logger(), "ERROR: %s", error_text(error));
    QMessageBox box;
    box.setIcon(QMessageBox::Critical);
    box.setText(INTERNAL_ERROR);
    box.setWindowTitle(QStringLiteral("ERROR"));
    box.setStandardButtons(QMessageBox::Ok);
    // Blocks the caller until the box is closed, but runs an event loop of its own, so timers and
    // other events are still handled meanwhile. The page stays where it is afterwards.
    box.exec();
}

} // namespace kelta::mirvelle
