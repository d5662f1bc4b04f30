/*
 * Lays the booking code page out as a header, a bar with the code field and its button, and a
 * keyboard, while the base class supplies the submission, the timer and the shared fields. Typed
 * text passes through enabled_validate_button(), which decides whether the button can be pressed;
 * a scanned code goes straight to validate_code(). The answer comes back through on_code_success()
 * or on_code_failure(), and both start the reset timer. Feedback is given by replacing whole style
 * sheets on the bar, the field and the button, so a rule added to one of them has to be added
 * again after each replacement.
 */
#include "ui/page_customs/vantrel/code_basic_validation.h"

#include "ui/i18n.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/vantrel/header.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

// The radius of 30 in both button styles is only a starting value: round_validate_button() appends
// a smaller one after either style is applied.
const QString Code_basic_validation::ENABLED_BUTTON_STYLE
    = QStringLiteral("background:#FFD400;color:#000;border:2px solid #FFD400;border-radius:30px;");
const QString Code_basic_validation::DISABLED_BUTTON_STYLE
    = QStringLiteral("background:lightGrey;color:#FFF;border:2px solid lightGrey;border-radius:30px;");
const QString Code_basic_validation::NORMAL_INPUT_STYLE = QStringLiteral("border:none;color:#000;padding:12px;");
// Marks the field itself, whereas REFUSED_BAR_STYLE marks the whole bar, so a badge reader error
// looks different from a refused code.
const QString Code_basic_validation::READER_ERROR_INPUT_STYLE
    = QStringLiteral("border:3px solid red;color:#000;padding:12px;");
const QString Code_basic_validation::REFUSED_BAR_STYLE = QStringLiteral("border: 5px solid red; border-radius:30px;");
const QString Code_basic_validation::READY_BAR_STYLE = QStringLiteral("border: 5px solid #FFD400; border-radius:30px;");

void Code_basic_validation::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    code_validation_container = new QFrame(this);
    code_validation_container->setContentsMargins(0, 0, 0, 0);
    code_validation_container->setStyleSheet(validation_container_style());
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);
    code_validation_layout->setContentsMargins(0, 0, 0, 0);

    // The order is needed: the input container creates code_input, which create_keyboard_layout()
    // then hands to the keyboard. Calling the keyboard first would pass it a null field.
    header = create_header();
    code_validation_layout->addWidget(header);
    code_validation_layout->addWidget(create_vantrel_input_container());
    create_keyboard_layout(code_validation_layout);
    layout->addWidget(code_validation_container);

    // The header's own connection to Home was made first and runs first.
    connect_code_input(header->logo_button);
}

Header* Code_basic_validation::create_header()
{
    return new Header(theme, company, args().navigate_to, app_state);
}

QFrame* Code_basic_validation::create_vantrel_input_container()
{
    auto* input_and_error_container = new QFrame(code_validation_container);
    input_and_error_container->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error_container);

    // The stretches added on both sides of the bar keep it centred when the page is wider than the
    // bar's 900-pixel limit.
    submit_layout = new QHBoxLayout();
    input_and_error_layout->addLayout(submit_layout);

    input_container = new QFrame(input_and_error_container);
    input_container->setMaximumWidth(900);
    // The 5-pixel border at top and bottom leaves 60 - 2 * 5 = 50 pixels inside, which is why the
    // instruction, the field and the button are each 50 high. A change to the height or the border
    // has to be carried over to all three.
    input_container->setFixedHeight(60);
    input_container->setStyleSheet(READY_BAR_STYLE);
    input_container->setContentsMargins(0, 0, 0, 0);
    auto* input_layout = new QHBoxLayout(input_container);
    input_layout->setContentsMargins(40, 0, 0, 0);

    // Translated once: the instruction keeps the language of start-up.
    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), input_container);
    instruction->setStyleSheet(QStringLiteral("border:none; color:#000"));
    instruction->setFont(bold_font(14));
    instruction->setFixedHeight(50);
    // The stretch factors 0, 2 and 1 leave the instruction at its own width and share the spare
    // room two to one between the field and the button's cell.
    input_layout->addWidget(instruction, 0);
    input_layout->addWidget(create_vantrel_code_input(), 2);
    input_layout->addWidget(create_vantrel_validate_button(), 1, Qt::AlignLeft);

    submit_layout->addStretch();
    submit_layout->addWidget(input_container);
    submit_layout->addStretch();

    // Lower on the smallest screen, so that the keyboard stays whole below it.
    add_failure_line(input_and_error_container, input_and_error_layout, on_small_screen(150, 170), std::nullopt);
    return input_and_error_container;
}

QLineEdit* Code_basic_validation::create_vantrel_code_input()
{
    code_input = new QLineEdit(input_container);
    code_input->setFixedHeight(50);
    code_input->setStyleSheet(
        QStringLiteral("border:none; color:#000; margin-left:64px; margin-right:64px; text-align:center"));
    code_input->setAlignment(Qt::AlignLeft);
    code_input->setFont(bold_font(24));
    return code_input;
}

QPushButton* Code_basic_validation::create_vantrel_validate_button()
{
    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_container);
    // The bar's inside: the written 60 pixels stuck out of the 60-pixel bar by its 5-pixel border.
    validate_button->setFixedHeight(50);
    validate_button->setMinimumWidth(250);
    // Starts disabled because the field is empty; enabled_validate_button() decides from then on.
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(DISABLED_BUTTON_STYLE);
    // Comes after the fixed height, which it reads, and after the style sheet, which would
    // otherwise wipe out the added radius.
    round_validate_button();
    validate_button->setFont(bold_font(24));
    validate_button->setCursor(Qt::PointingHandCursor);
    return validate_button;
}

// Needs code_input to exist already. The layout returned is the inherited keyboard_layout, not one
// created here.
QGridLayout* Code_basic_validation::create_keyboard_layout(QBoxLayout* container_layout)
{
    add_keyboard(container_layout, code_input, QMargins(64, 0, 64, on_small_screen(16, 54)));
    return keyboard_layout;
}

void Code_basic_validation::refresh_ui()
{
    translator = app_state->get_translator(section());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    header->btn_help->setText(global_translator()->tr(QStringLiteral("help_button")));
    relayout_keyboard();
}

void Code_basic_validation::handle_qr_code(const QString& code)
{
    // A scanned code is never shown.
    validate_code(code);
}

// The typed code is left in the field and no timer is started here. The red border goes when
// reset_input_code_and_label_error() runs, or when the field holds enough characters to enable the
// button.
void Code_basic_validation::handle_rfid_error(const QString& error)
{
    error_label->setText(error);
    code_input->setStyleSheet(READER_ERROR_INPUT_STYLE);
}

// The content of the response plays no part in the route: the next pages are looked up from this
// page's name and a context built for "basic_code".
void Code_basic_validation::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("basic_code"))));
    start_reset_timer(SUCCESS_RESET_MS);
}

// The timer is started before the possible move to the lock page, so a blocked kiosk gets the same
// delayed reset as an ordinary refusal. The message doubles as a signal: only the exact text
// "BLOCKED" leads to Screen_lock, and any other text is just shown.
void Code_basic_validation::on_code_failure(const QString& error_message)
{
    start_reset_timer(FAILURE_RESET_MS);
    error_label->setText(error_message);
    input_container->setStyleSheet(REFUSED_BAR_STYLE);
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
    }
}

// With a height of 50 this appends "border-radius:25px;", and as the later declaration it wins
// over the 30 written before it. It must be called again after each new style sheet on the button.
void Code_basic_validation::round_validate_button()
{
    // Inside the bar's 5-pixel border the button is 50 high: the written 30-pixel radius does not fit it, so Qt would
    // draw it square over the bar's round end. Half its height rounds it along the inside of that end.
    append_style(validate_button, QStringLiteral("border-radius:%1px;").arg(validate_button->height() / 2));
}

void Code_basic_validation::enabled_validate_button()
{
    gate_validate_button(code_input->text().size(), ENABLED_BUTTON_STYLE, DISABLED_BUTTON_STYLE);
    round_validate_button();
    // While the code is still too short the field keeps its current style, so a reader error stays
    // marked until the button becomes usable.
    if (validate_button->isEnabled()) {
        code_input->setStyleSheet(NORMAL_INPUT_STYLE);
    }
}

// The lighter of the two resets: the typed code, the colour of the bar and a running timer are
// left alone.
void Code_basic_validation::reset_input_code_and_label_error()
{
    error_label->clear();
    code_input->setStyleSheet(NORMAL_INPUT_STYLE);
}

void Code_basic_validation::total_reset_input_code_and_label_error()
{
    code_input->clear();
    error_label->clear();
    input_container->setStyleSheet(READY_BAR_STYLE);
    // Stopping the timer keeps a reset that is still pending from wiping a code typed after this
    // one.
    timer_to_reset_input_and_label_error.stop();
}

} // namespace kelta::vantrel
