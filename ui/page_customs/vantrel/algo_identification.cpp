/*
 * Builds the entry page for the first part of a code, with a header, an instruction, a field
 * joined to its validate button, a failure line and a keyboard. init_ui creates the widgets and
 * only then hands the field and the header's logo button to the inherited helpers that work on
 * them. refresh_ui brings the field back in step with the application state and rewrites the
 * texts, so it relies on init_ui having run.
 */
#include "ui/page_customs/vantrel/algo_identification.h"

#include "ui/i18n.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "utils/style_properties_to_one_string.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

void Algo_identification::init_ui()
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    // The themed frame holds the whole page, and the outer layout has no margins, so its
    // background reaches the edges.
    auto* code_validation_container = new QFrame(this);
    code_validation_container->setStyleSheet(container_style());
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);
    code_validation_layout->setContentsMargins(0, 0, 0, 0);

    header = create_header();
    code_validation_layout->addWidget(header);

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), code_validation_container);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setFont(bold_font(16));
    // Tighter on the smallest screen, so that the keyboard stays whole.
    instruction->setStyleSheet(on_small_screen(QStringLiteral("margin-top: 8px; margin-bottom: 4px; color: #000;"),
        QStringLiteral("margin-top: 24px; margin-bottom: 12px; color: #000;")));
    code_validation_layout->addWidget(instruction);

    // This call creates `code_input`, so it has to stay ahead of the keyboard and of
    // connect_code_input.
    code_validation_layout->addWidget(create_vantrel_input_container());

    // The keyboard is tied to the field here. Its bottom margin is 8 pixels on the smallest screen
    // and 24 elsewhere.
    add_keyboard(code_validation_layout, code_input, QMargins(64, 0, 64, on_small_screen(8, 24)));
    virtual_keyboard->addKeys();
    layout->addWidget(code_validation_container);

    // Comes last, once the header, the field and the validate button exist.
    connect_code_input(header->logo_button);
}

Header* Algo_identification::create_header()
{
    return new Header(theme, company, args().navigate_to, app_state);
}

QFrame* Algo_identification::create_vantrel_input_container()
{
    // This local name hides the section() method for the rest of the function.
    const ThemeValue& section = theme[QStringLiteral("code_algo_identification")];

    auto* input_and_error_container = new QFrame(this);
    input_and_error_container->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error_container);
    input_and_error_layout->setSpacing(8);

    input_container = new QFrame(input_and_error_container);
    auto* input_layout = new QHBoxLayout(input_container);
    input_layout->setContentsMargins(40, 0, 0, 0);

    code_input = new QLineEdit(input_container);
    code_input->setFixedHeight(50);
    code_input->setStyleSheet(
        QStringLiteral("border:none; color:#000; margin-left:64px; margin-right:64px; text-align:center"));
    code_input->setAlignment(Qt::AlignLeft);
    const QFont code_input_font = bold_font(24);
    code_input->setFont(code_input_font);
    // The field and the button divide the width two to one, as far as the button's minimum of 250
    // pixels allows.
    input_layout->addWidget(code_input, 2);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_container);
    validate_button->setFixedHeight(60);
    validate_button->setMinimumWidth(250);
    // The button starts disabled and in the disabled look. The look for the enabled state is only
    // stored, in validate_button_style, so a change of state has to change the style sheet as
    // well.
    validate_button->setEnabled(false);
    validate_button_style = convert(section[QStringLiteral("validate_button")]);
    validate_button->setStyleSheet(disabled_style());
    validate_button->setFont(code_input_font);
    validate_button->setCursor(Qt::PointingHandCursor);
    input_layout->addWidget(validate_button, 1, Qt::AlignLeft);

    const ThemeValue& input_theme = section[QStringLiteral("code_input")];
    input_container->setMaximumWidth(900);
    // As high as the button, so that the button fills the frame from top to bottom; the field, at
    // 50, stays within it.
    input_container->setFixedHeight(60);
    input_container->setStyleSheet(QStringLiteral("border: ") + to_text(input_theme[QStringLiteral("border")])
        + QStringLiteral(";border-radius: ") + to_text(input_theme[QStringLiteral("border-radius")])
        + QLatin1Char(';'));
    input_container->setContentsMargins(0, 0, 0, 0);

    submit_layout = new QHBoxLayout();
    input_and_error_layout->addLayout(submit_layout);
    // Equal stretches on both sides keep the frame in the middle when the page is wider than its
    // 900 pixels.
    submit_layout->addStretch();
    submit_layout->addWidget(input_container);
    submit_layout->addStretch();

    add_failure_line(input_and_error_container, input_and_error_layout, on_small_screen(120, 140), std::nullopt);
    return input_and_error_container;
}

void Algo_identification::refresh_ui()
{
    translator = app_state->get_translator(section());
    const std::shared_ptr<Translator> global = global_translator();
    // An empty value in the state empties the field too. QLineEdit emits textChanged when this
    // call alters the text, so handlers of that signal run on a refresh as well as on typing.
    code_input->setText(app_state->code_algo_identification());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
    header->btn_help->setText(global->tr(QStringLiteral("help_button")));
    relayout_keyboard();
}

} // namespace kelta::vantrel
