/*
 * Builds a page where a code is typed and sent, and turns the answer into a page change or an
 * error under the field. init_ui lays out the widgets, then connects them: each text change
 * updates the validate button and wipes the last error, and a tap on that button passes the text
 * to send_code, whose answer comes back in on_code_success or on_code_failure. A failure starts a
 * timer that ends in total_reset_input_code_and_label_error, which the header's logo runs too. The
 * style helpers only build strings, and each sheet replaces the widget's previous one whole.
 */
#include "ui/page_customs/ostravel/code_basic_validation.h"

#include "src/utils/text_form.h"
#include "ui/code_manager.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::ostravel
{
namespace
{

// Takes the place of the normal style, so it sets the same three properties, with a fixed padding
// instead of the theme's.
const QString ERROR_STYLE = QStringLiteral("border:3px solid red; color:red; padding:12px;");

QString value_of(const ThemeValue& entry, const char* key)
{
    return to_text(entry[key]);
}

} // namespace

Code_basic_validation::Code_basic_validation(PageArgs args, PageServices services)
    : CodePage(std::move(args), std::move(services), QStringLiteral("code_basic_validation"),
        QStringLiteral("Code_basic_validation"))
{
}

const ThemeValue& Code_basic_validation::entry(const char* name) const
{
    return theme[section()][name];
}

// A theme with border "2px solid black", color "black" and padding "10px" gives "border:2px solid
// black;color:black;padding:10px;".
QString Code_basic_validation::code_input_normal_style() const
{
    const ThemeValue& input = entry("code_input");
    return QStringLiteral("border:") + value_of(input, "border") + QStringLiteral(";color:") + value_of(input, "color")
        + QStringLiteral(";padding:") + value_of(input, "padding") + QLatin1Char(';');
}

// Gives the same four declarations as the disabled style in another order, so the button looks the
// same before and after it is first gated as disabled.
QString Code_basic_validation::validate_button_build_style() const
{
    const ThemeValue& button = entry("validate_button");
    return QStringLiteral("background:lightGrey;border:2px solid lightGrey;color:") + value_of(button, "color")
        + QStringLiteral(";padding:") + value_of(button, "padding") + QLatin1Char(';');
}

QString Code_basic_validation::validate_button_enabled_style() const
{
    const ThemeValue& button = entry("validate_button");
    return QStringLiteral("background:") + value_of(button, "background") + QStringLiteral(";color:")
        + value_of(button, "color") + QStringLiteral(";border:") + value_of(button, "border")
        + QStringLiteral(";padding:") + value_of(button, "padding") + QLatin1Char(';');
}

QString Code_basic_validation::validate_button_disabled_style() const
{
    const ThemeValue& button = entry("validate_button");
    return QStringLiteral("color:") + value_of(button, "color") + QStringLiteral(";padding:")
        + value_of(button, "padding") + QStringLiteral(";background: lightGrey;border: 2px solid lightGrey;");
}

QString Code_basic_validation::qrcode_button_style() const
{
    const ThemeValue& button = entry("go_to_qrcode");
    return QStringLiteral("background: ") + value_of(button, "background") + QStringLiteral(";color: ")
        + value_of(button, "color") + QLatin1Char(';');
}

void Code_basic_validation::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, app_state);
    layout->addWidget(header);

    code_validation_container = new QFrame(this);
    // No selector: the widgets inside without a background of their own take the frame's.
    code_validation_container->setStyleSheet(
        QStringLiteral("background:") + value_of(entry("validation_container"), "background") + QLatin1Char(';'));
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);

    // On the smallest screen the gaps around the field give way, so that the keyboard and the QR-code button stay
    // on the screen.
    auto* input_and_error_container = new QFrame(code_validation_container);
    // Above the field, 32 from the frame and 32 from the row make 64 pixels, against 0 + 4 = 4 on
    // the smallest screen, besides the default margins of the layout between them.
    input_and_error_container->setContentsMargins(0, on_small_screen(0, 32), 0, on_small_screen(0, 52));
    auto* input_and_error_layout = new QVBoxLayout(input_and_error_container);

    auto* input_layout = new QHBoxLayout();
    input_and_error_layout->addLayout(input_layout);
    input_layout->setContentsMargins(0, on_small_screen(4, 32), 0, on_small_screen(4, 32));

    QFont code_input_font;
    code_input_font.setWeight(QFont::Bold);
    code_input_font.setPointSize(28);
    code_input = new QLineEdit(input_and_error_container);
    code_input->setFixedHeight(70);
    code_input->setFixedWidth(300);
    code_input->setFont(code_input_font);
    code_input->setAlignment(Qt::AlignCenter);
    code_input->setStyleSheet(code_input_normal_style());
    // The row is shared 3 to 2, with the field at the right of its part and the button at the left
    // of its own, so the two meet: of 1000 pixels the field's part is about 600 and the button's
    // about 400.
    input_layout->addWidget(code_input, 3, Qt::AlignRight);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_and_error_container);
    validate_button->setFixedHeight(70);
    validate_button->setMinimumWidth(200);
    validate_button->setFont(code_input_font);
    // The field starts empty and textChanged has not fired yet, so the disabled state is set by
    // hand.
    validate_button->setEnabled(false);
    validate_button->setCursor(Qt::PointingHandCursor);
    validate_button->setStyleSheet(validate_button_build_style());
    input_layout->addWidget(validate_button, 2, Qt::AlignLeft);

    add_failure_line(input_and_error_container, input_and_error_layout, on_small_screen(0, 250), std::nullopt);
    code_validation_layout->addWidget(input_and_error_container);

    add_keyboard(code_validation_layout, code_input, std::nullopt);
    virtual_keyboard->addKeys();
    layout->addWidget(code_validation_container);

    qrcode_validation = new QPushButton(translator->tr(QStringLiteral("qrcode_validation")), this);
    qrcode_validation->setFixedHeight(100);
    qrcode_validation->setCursor(Qt::PointingHandCursor);
    qrcode_validation->setStyleSheet(qrcode_button_style());
    QFont button_font;
    button_font.setWeight(QFont::DemiBold);
    button_font.setPointSize(24);
    qrcode_validation->setFont(button_font);
    layout->addWidget(qrcode_validation);

    // textChanged also fires when code changes the text, so each clear() of a filled field runs
    // both handlers; on an empty field clear() fires nothing.
    connect_at_edge(
        code_input, &QLineEdit::textChanged, "enabled_validate_button", [this] { enabled_validate_button(); });
    connect_at_edge(code_input, &QLineEdit::textChanged, "reset_input_code_and_label_error",
        [this] { reset_input_code_and_label_error(); });
    connect_at_edge(
        validate_button, &QPushButton::clicked, "validate_code", [this] { validate_code(code_input->text()); });
    connect_at_edge(
        qrcode_validation, &QPushButton::clicked, "go_to_qrcode_validation", [this] { go_to_qrcode_validation(); });
    connect_at_edge(header->logoButton, &QPushButton::clicked, "total_reset_input_code_and_label_error",
        [this] { total_reset_input_code_and_label_error(); });
}

void Code_basic_validation::refresh_ui()
{
    // Fetched again so that the texts below come in the language now chosen; the error line is not
    // translated again.
    translator = app_state->get_translator(section());
    const std::shared_ptr<Translator> global = global_translator();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    qrcode_validation->setText(translator->tr(QStringLiteral("qrcode_validation")));
    relayout_keyboard();
}

// Both callbacks capture this, so the page has to live until the answer arrives.
void Code_basic_validation::validate_code(const QString& code)
{
    send_code(
        code, app_state->pending_extras(), [this](const OpeningResponse& response) { on_code_success(response); },
        [this](const QString& text) { on_code_failure(text); });
}

// The page is put back to its empty look before leaving, so its next showing does not start with
// the accepted code.
void Code_basic_validation::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    error_label->clear();
    code_input->clear();
    code_input->setStyleSheet(code_input_normal_style());
    navigate_to(QStringLiteral("Open_locker"));
}

void Code_basic_validation::on_code_failure(const QString& error_message)
{
    // Started before the BLOCKED test, so the field is emptied on that path too. With failures at
    // 0 and 3000 ms, the reset comes at 8000 ms.
    start_reset_timer(RESET_DELAY_MS);
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
        return;
    }
    code_manager->reload_worker_on_code_error();
    // "A601" is shown as it stands, like every other text but "ERROR".
    error_label->setText(
        error_message == QStringLiteral("ERROR") ? QString::fromUtf8(INTERNAL_ERROR_TEXT) : error_message);
    // The typed text stays in the field: changing it here would fire textChanged, which wipes the
    // error just set.
    code_input->setStyleSheet(ERROR_STYLE);
}

void Code_basic_validation::enabled_validate_button()
{
    gate_validate_button(code_input->text().size(), validate_button_enabled_style(), validate_button_disabled_style());
}

// Runs at each text change, so it leaves the typed text and the timer alone.
void Code_basic_validation::reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->setStyleSheet(code_input_normal_style());
}

// Clears the label and the style itself, since an empty field fires no textChanged to do it, and
// stops the timer so that an earlier failure does not empty a code typed later.
void Code_basic_validation::total_reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->clear();
    code_input->setStyleSheet(code_input_normal_style());
    timer_to_reset_input_and_label_error.stop();
}

void Code_basic_validation::go_to_qrcode_validation()
{
    navigate_to(QStringLiteral("Qrcode_validation"));
}

} // namespace kelta::ostravel
