/*
 * Sends a typed or scanned code to the code manager and turns the outcome into stored
 * identification data and a move to "Lockers", or into a message on the page. The manager answers
 * through two callbacks, each run inside at_edge() under its own name. A scan joins the typed path
 * after filling the field, while badge data goes straight to storage without a code check.
 */
#include "ui/page_templates/personal_code_validation.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/opening_responses/opening_reponses.h"
#include "ui/code_manager.h"

#include <QLabel>
#include <QLineEdit>

namespace kelta
{
Personal_code_validation::Personal_code_validation(PageArgs args, PageServices services)
    : CodeEntryPage(std::move(args), std::move(services), QStringLiteral("personal_code_validation"),
        QStringLiteral("Personal_Code_Validation"), CodeEntryStyleForm { 4, QString(), false })
{
}

void Personal_code_validation::refresh_ui()
{
    // One of the two switches is enough to pass true; false is passed when both are off.
    refresh_texts(settings::switch_on("RFID") || settings::switch_on("QRCODE"));
}

void Personal_code_validation::validate_code(const QString& code)
{
    code_manager->process_personal_code(
        code, app_state,
        [this](const SubmitPersonalCodeResponse& response) {
            at_edge("on_code_success", [&] { on_code_success(response); });
        },
        [this](const QString& text) { at_edge("on_code_failure", [&] { on_code_failure(text); }); });
}

void Personal_code_validation::on_code_success(const SubmitPersonalCodeResponse& response)
{
    KLOG_INFO(page_logger(), "PERSONAL CODE DATAS: %s", describe(response));
    UidDatas answer = response.to_response_dict();
    if (!holds_identification(answer)) {
        KLOG_ERROR(page_logger(), "Format de réponse non reconnu: %s", response.message);
        return;
    }
    // The locker list opens the holder's cells with the personal code itself.
    answer.insert_or_assign(QStringLiteral("code"), code_input->text());
    app_state->set_uid_datas(std::move(answer));
    // Cleared only after its text has been copied into the answer; clearing it earlier would store
    // an empty code.
    code_input->clear();
    navigate_to(QStringLiteral("Lockers"));
}

void Personal_code_validation::on_code_failure(const QString& error_message)
{
    // Started before the "BLOCKED" test, so the timer also runs when the kiosk moves to the lock
    // page.
    start_reset_timer(RESET_DELAY_MS);
    // "BLOCKED" is a marker compared exactly; it changes the page and is not shown as a message.
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
        return;
    }
    error_label->setText(error_message);
    code_input->setStyleSheet(code_input_error_style());
}

void Personal_code_validation::handle_qr_code(const QString& code)
{
    start_reset_timer(RESET_DELAY_MS);
    // The field must hold the scanned code before validation, because on_code_success() stores the
    // field's text and not the string passed here.
    code_input->setText(code);
    validate_code(code);
}

void Personal_code_validation::on_uid_success(const UidDatas& uid_datas)
{
    if (store_identification(uid_datas)) {
        navigate_to(QStringLiteral("Lockers"));
    }
}

void Personal_code_validation::total_reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->clear();
    code_input->setStyleSheet(code_input_normal_style());
    timer_to_reset_input_and_label_error.stop();
}

QString describe(const SubmitPersonalCodeResponse& response)
{
    return QStringLiteral("SubmitPersonalCodeResponse(status=%1, lockercells=%2, bookings=%3, expiredBookings=%4)")
        .arg(response.status)
        .arg(response.lockercells.size())
        .arg(response.bookings.size())
        .arg(response.expiredBookings.size());
}

} // namespace kelta
