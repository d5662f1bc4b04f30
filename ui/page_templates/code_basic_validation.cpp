/*
 * Sends a typed or scanned code with the state's pending extras and turns the answer into
 * navigation or a failure line. Both kinds of code meet in validate_code(), whose outcome comes
 * back through the two on_code handlers. A badge takes its own path, through the base page's
 * look-up, to on_uid_success().
 */
#include "ui/page_templates/code_basic_validation.h"

#include "src/config/settings.h"
#include "ui/code_manager.h"

#include <QLabel>
#include <QLineEdit>

namespace kelta
{

Code_basic_validation::Code_basic_validation(PageArgs args, PageServices services)
    : CodeEntryPage(std::move(args), std::move(services), QStringLiteral("code_basic_validation"),
        QStringLiteral("Code_basic_validation"), CodeEntryStyleForm { 12, QString(8, QLatin1Char(' ')), true })
{
}

void Code_basic_validation::refresh_ui()
{
    const bool prod = settings::value("ENV") == QStringLiteral("prod");
    refresh_texts(prod && (settings::switch_on("RFID") || settings::switch_on("QRCODE")));
}

void Code_basic_validation::validate_code(const QString& code)
{
    send_code(
        code, app_state->pending_extras(), [this](const OpeningResponse& response) { on_code_success(response); },
        [this](const QString& text) { on_code_failure(text); });
}

void Code_basic_validation::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    start_reset_timer(RESET_DELAY_MS);
    navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("basic_code"))));
    // Clearing a filled field fires textChanged, which disables the validate button again.
    code_input->clear();
}

void Code_basic_validation::on_code_failure(const QString& error_message)
{
    start_reset_timer(RESET_DELAY_MS);
    // The refused code stays in the field: clearing it after this line would fire textChanged and
    // wipe the message.
    error_label->setText(error_message);
    code_input->setStyleSheet(code_input_error_style());
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
    }
}

void Code_basic_validation::handle_qr_code(const QString& code)
{
    // A scanned code skips the length gate, which only guards the button.
    code_input->setText(code);
    validate_code(code);
}

void Code_basic_validation::on_uid_success(const UidDatas& uid_datas)
{
    // An answer without identification changes neither the state nor the page.
    if (!store_identification(uid_datas)) {
        return;
    }
    // The badge context holds the validation type alone.
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("validation_type"), JsonValue(QStringLiteral("rfid")));
    navigate_to_first(get_next_pages(page_name(), context));
}

} // namespace kelta
