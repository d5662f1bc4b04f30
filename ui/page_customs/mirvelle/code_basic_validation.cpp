/*
 * Sends a typed code or a read badge to code processing and turns the outcome into a page change
 * or an error line. validate_code and handle_uid_read both make a ProcessController for the one
 * call; its outcome arrives as a returned answer, or as an exception when the kiosk is blocked or
 * processing fails. Both report through error_label and code_input, with show_error as their
 * common end for exceptions other than a block. A badge holder's data travels to the next page
 * through the application state.
 */
#include "ui/page_customs/mirvelle/code_basic_validation.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/security_errors.h"
#include "src/process/process_controller.h"
#include "ui/error_report.h"
#include "ui/shared_components/qr_code_worker.h"

#include <QLabel>
#include <QLineEdit>

namespace kelta::mirvelle
{
namespace
{

const QString INTERNAL_ERROR
    = QStringLiteral("Une erreur interne s'est produite. Veuillez contacter le support technique.");

const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("Code_basic_validation"));
    return instance;
}

// Tests presence, not type or content: an empty list under a key still counts, while an answer
// with "lockercells" and "bookings" but no "expiredBookings" does not.
bool holds_every_identification_key(const UidDatas& answer)
{
    return answer.contains(QStringLiteral("lockercells")) && answer.contains(QStringLiteral("bookings"))
        && answer.contains(QStringLiteral("expiredBookings"));
}

// A missing key and a value of another type both give an empty text, so callers can compare the
// result without std::get throwing on the wrong alternative.
QString text_of(const UidDatas& answer, const QString& key)
{
    const auto it = answer.find(key);
    return it == answer.end() || !std::holds_alternative<QString>(it->second) ? QString()
                                                                              : std::get<QString>(it->second);
}

} // namespace

Code_basic_validation::Code_basic_validation(PageArgs args, PageServices services)
    : CodeEntryPage(std::move(args), std::move(services), QStringLiteral("code_basic_validation"),
        QStringLiteral("Code_basic_validation"), CodeEntryStyleForm { -1, QString(), false })
{
}

void Code_basic_validation::refresh_ui()
{
    refresh_texts(settings::value("RFID") == QStringLiteral("1") || settings::value("QRCODE") == QStringLiteral("1"));
    const bool production = settings::value("ENV") == QStringLiteral("prod");
    // The page is given no badge reader: a badge read starts by forgetting the last holder, and reads nothing.
    if (production && settings::value("RFID") == QStringLiteral("1")) {
        app_state->clear_uid_datas();
    }
    if (production && settings::value("QRCODE") == QStringLiteral("1")) {
        run_qrcode();
    }
}

void Code_basic_validation::validate_code(const QString& code)
{
    // Started before the controller is called, so that the timer has been set whichever way the
    // submission ends: acceptance, refusal or exception.
    start_reset_timer(RESET_DELAY_MS);
    try {
        ProcessController controller;
        const OpeningResponse response = controller.submit_code(code, action_to_send(), app_state->pending_extras());
        if (response.status == QStringLiteral("failure")) {
            run_qrcode();
            error_label->setText(response.code.toUpper() + QStringLiteral(": ") + response.message.toUpper());
            code_input->setStyleSheet(code_input_error_style());
            return;
        }
        // An earlier refused code may have left the error style on the field.
        code_input->setStyleSheet(code_input_normal_style());
        args().navigate_to(QStringLiteral("Open_locker"));
    } catch (const BlockedError&) {
        args().navigate_to(QStringLiteral("Screen_lock"));
    } catch (const std::exception& e) {
        run_qrcode();
        show_error(e);
    }
}

void Code_basic_validation::total_reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->clear();
    code_input->setStyleSheet(code_input_normal_style());
    // Leaves no timeout pending from an earlier submission once the field and the line are already
    // empty.
    timer_to_reset_input_and_label_error.stop();
}

void Code_basic_validation::handle_uid_read(const QVariantMap& uid_dict)
{
    try {
        // A read without "uid" is not filtered out here: the map gives an invalid value, which
        // becomes an empty text and is submitted as such.
        const UidDatas answer = ProcessController().submit_uid(uid_dict.value(QStringLiteral("uid")).toString());
        if (text_of(answer, QStringLiteral("status")) == QStringLiteral("failure")) {
            error_label->setText(text_of(answer, QStringLiteral("status_code")) + QStringLiteral(": ")
                + text_of(answer, QStringLiteral("message")));
            code_input->setStyleSheet(code_input_error_style());
        }
        if (holds_every_identification_key(answer)) {
            // Stored before the page changes, because Lockers::create_page takes its data from the
            // state.
            app_state->set_uid_datas(answer);
            args().navigate_to(QStringLiteral("Lockers"));
        }
    } catch (const BlockedError&) {
        args().navigate_to(QStringLiteral("Screen_lock"));
    } catch (const std::exception& e) {
        // A controller that cannot be made or a look-up that fails is shown as a failed code is.
        show_error(e);
    }
}

// The cause is recognised by the exact error text: "Expired." gives A601, while "Expired" without
// the full stop would end as the internal-error line. A change to that wording has to be made here
// too.
void Code_basic_validation::show_error(const std::exception& error)
{
    if (error_text(error) == QStringLiteral("Expired.")) {
        error_label->setText(QStringLiteral("A601"));
    } else {
        KLOG_ERROR(logger(), "ERROR: %s", error_text(error));
        error_label->setText(INTERNAL_ERROR);
    }
    code_input->setStyleSheet(code_input_error_style());
}

void Code_basic_validation::run_qrcode()
{
    // There may be no worker at all, in which case the call does nothing.
    if (Worker* worker = qr_code_worker(); worker && !worker->isRunning()) {
        worker->start();
    }
}

} // namespace kelta::mirvelle
