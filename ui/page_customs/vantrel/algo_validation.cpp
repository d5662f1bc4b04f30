/*
 * Takes the second part of a code next to the first part kept in the application state, and
 * submits both joined as one text. Each change of the second field updates the validate button and
 * then the state. An outcome arrives in on_code_success, which forgets the first part and moves
 * on, or in on_code_failure, which shows the message and keeps the first part unless the code is
 * blocked. The frame's style sheet carries the visible result, so the paths that end a refusal
 * restore it. init_ui must run before the others, which use its widgets.
 */
#include "ui/page_customs/vantrel/algo_validation.h"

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
namespace
{

// "name: value;" for each property of the entry, in the given order, the names as the style sheet writes them.
QString declarations(const ThemeValue& entry, std::initializer_list<const char*> properties)
{
    // Each name serves both as the theme key and as the style property: "background" and "color"
    // with the values #FFF and #000 give "background: #FFF;color: #000;".
    QString text;
    for (const char* property : properties) {
        text += QString::fromLatin1(property) + QStringLiteral(": ") + to_text(entry[QString::fromLatin1(property)])
            + QLatin1Char(';');
    }
    return text;
}

} // namespace

void Algo_validation::init_ui()
{
    // Both layouts start without a parent; the setLayout calls at the end attach them and give the
    // widgets they hold their parent.
    auto* layout = new QVBoxLayout();
    layout->setContentsMargins(0, 0, 0, 0);
    auto* code_validation_layout = new QVBoxLayout();
    code_validation_layout->setContentsMargins(0, 0, 0, 0);

    auto* code_validation_container = new QFrame(this);
    code_validation_container->setContentsMargins(0, 0, 0, 0);
    code_validation_container->setStyleSheet(QStringLiteral("background:")
        + to_text(theme[QStringLiteral("code_algo_validation")][QStringLiteral("validation_container")]
                       [QStringLiteral("background")])
        + QLatin1Char(';'));

    header = create_header();
    // A tap on the logo clears the second part, the message and any pending reset; this handler
    // leaves the first part in the state.
    connect_at_edge(header->logo_button, &QPushButton::clicked, "total_reset_input_code_and_label_error",
        [this] { total_reset_input_code_and_label_error(); });
    code_validation_layout->addWidget(header);

    create_vantrel_back_and_label_layout(code_validation_layout);
    code_validation_layout->addWidget(create_vantrel_input_container());
    // The keyboard writes into the second field, which exists only after
    // create_vantrel_input_container.
    add_keyboard(code_validation_layout, code_input_part_2, QMargins(64, 0, 64, on_small_screen(8, 24)));

    code_validation_container->setLayout(code_validation_layout);
    layout->addWidget(code_validation_container);
    setLayout(layout);
}

Header* Algo_validation::create_header()
{
    return new Header(theme, company, args().navigate_to, app_state);
}

void Algo_validation::create_vantrel_back_and_label_layout(QBoxLayout* parent_layout)
{
    const ThemeValue& back_theme = theme[QStringLiteral("code_algo_validation")][QStringLiteral("back_btn")];
    auto* back_and_label_layout = new QHBoxLayout();
    back_and_label_layout->setAlignment(Qt::AlignLeft);
    // The row keeps 64 pixels from the edges on the layout: the style sheet the frame inherits resets a frame's own
    // margins when it is shown. No margin above and below on the smallest screen, so that the keyboard stays whole.
    const int above_below = on_small_screen(0, back_and_label_layout->contentsMargins().top());
    back_and_label_layout->setContentsMargins(64, above_below, 64, above_below);

    // Created without a parent, like the label below; both pass to the frame when it receives the
    // layout.
    back_btn = new QPushButton(translator->tr(QStringLiteral("back_btn")));
    back_btn->setFont(bold_font(14));
    back_btn->setStyleSheet(QStringLiteral("background: ") + to_text(back_theme[QStringLiteral("background")])
        + QStringLiteral(";color: ") + to_text(back_theme[QStringLiteral("color")]) + QStringLiteral(";border-radius: ")
        + to_text(back_theme[QStringLiteral("border-radius")]) + QStringLiteral(";border: ")
        + to_text(back_theme[QStringLiteral("border")]) + QLatin1Char(';'));
    back_btn->setFixedHeight(40);
    back_btn->setMinimumWidth(90);
    back_btn->setCursor(Qt::PointingHandCursor);
    // The first part is not cleared on the way back, so the refresh of the page reached can put it
    // in its field for correction.
    connect_at_edge(
        back_btn, &QPushButton::clicked, "back_btn", [this] { navigate_to(QStringLiteral("Algo_identification")); });
    back_and_label_layout->addWidget(back_btn);
    back_and_label_layout->addStretch();

    invite_label = new QLabel(translator->tr(QStringLiteral("invite_code_validation")));
    invite_label->setFont(bold_font(16));
    invite_label->setStyleSheet(QStringLiteral("margin-left: 24px; color: #000000;"));
    back_and_label_layout->addWidget(invite_label);
    // With the stretch before the label, this one centres it in the room to the right of the
    // button, not in the whole row.
    back_and_label_layout->addStretch();

    auto* back_and_label_frame = new QFrame(this);
    back_and_label_frame->setLayout(back_and_label_layout);
    parent_layout->addWidget(back_and_label_frame);
}

QFrame* Algo_validation::create_vantrel_input_container()
{
    auto* input_and_error_container = new QFrame(this);
    input_and_error_container->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout();
    input_and_error_layout->setSpacing(8);
    input_and_error_container->setLayout(input_and_error_layout);

    input_container = new QFrame(input_and_error_container);
    input_container->setMaximumWidth(900);
    input_container->setFixedHeight(60);
    // This is the look until the first reset or success; from then on input_container_style
    // supplies the frame from the theme, so a change of look concerns both places.
    input_container->setStyleSheet(
        QStringLiteral("border: 3px solid #FFD400; border-radius: 30px; background: white;"));
    input_container->setContentsMargins(0, 0, 0, 0);
    auto* input_layout = new QHBoxLayout();
    // The row fits the 900 pixels allowed: margin 40, first part 180, dash 20, field 250, button
    // at least 250 and three gaps of 10 make 770, before the frame's border.
    input_layout->setContentsMargins(40, 0, 0, 0);
    input_layout->setSpacing(10);

    code_part_1 = new QLabel(app_state->code_algo_identification(), input_container);
    // Typed by the customer: shown as it stands, never as markup.
    code_part_1->setTextFormat(Qt::PlainText);
    code_part_1->setFixedWidth(180);
    code_part_1->setAlignment(Qt::AlignCenter);
    // The frame's style sheet has no selector, so Qt applies it to the children too. "border:
    // none" keeps the frame's border off this label, and the dash and the field need it for the
    // same reason.
    code_part_1->setStyleSheet(QStringLiteral("color: #000000;border: none;font-weight: 800;background: transparent;"));
    code_part_1->setFont(bold_font(24));

    line = new QLabel(input_container);
    line->setFixedWidth(20);
    line->setFixedHeight(15);
    // The margin is taken from the fixed size: 20 x 15 less 5 on each side leaves a black bar of
    // 10 x 5.
    line->setStyleSheet(QStringLiteral("background: #000000;margin: 5px;border: none;"));

    code_input_part_2 = new QLineEdit(input_container);
    code_input_part_2->setFixedWidth(250);
    code_input_part_2->setStyleSheet(
        QStringLiteral("border: none;color: #000000;font-weight: 800;background: transparent;"));
    code_input_part_2->setAlignment(Qt::AlignCenter);
    code_input_part_2->setFont(bold_font(24));
    // Both handlers listen to textChanged, so they run for typed text and for clear() alike, in
    // the order of connection: first the button, then the state.
    connect_at_edge(
        code_input_part_2, &QLineEdit::textChanged, "enabled_validate_button", [this] { enabled_validate_button(); });
    connect_at_edge(
        code_input_part_2, &QLineEdit::textChanged, "bind_state_with_input", [this] { bind_state_with_input(); });

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_container);
    validate_button->setFixedHeight(60);
    validate_button->setMinimumWidth(250);
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(QString::fromLatin1(DISABLED_BUTTON_STYLE));
    validate_button->setFont(bold_font(24));
    // The parts are read at the moment of the tap and joined with nothing between them, the dash
    // being only drawn: "AB" and "34" are submitted as "AB34".
    connect_at_edge(validate_button, &QPushButton::clicked, "validate_code",
        [this] { validate_code(code_part_1->text() + code_input_part_2->text()); });
    validate_button->setCursor(Qt::PointingHandCursor);

    input_layout->addWidget(code_part_1);
    input_layout->addWidget(line);
    input_layout->addWidget(code_input_part_2, 2);
    input_layout->addWidget(validate_button, 1, Qt::AlignLeft);
    input_container->setLayout(input_layout);

    // The stretches centre the frame; the failure line then goes into the column that holds this
    // row.
    submit_layout = new QHBoxLayout();
    submit_layout->setSpacing(0);
    submit_layout->addStretch();
    submit_layout->addWidget(input_container);
    submit_layout->addStretch();
    input_and_error_layout->addLayout(submit_layout);

    add_failure_line(input_and_error_container, input_and_error_layout, on_small_screen(120, 140), std::nullopt);
    input_and_error_layout->setContentsMargins(0, 0, 0, 0);
    return input_and_error_container;
}

QString Algo_validation::input_container_style() const
{
    // Read from the theme at each call. This is the normal look, which replaces
    // REFUSED_FRAME_STYLE after a refusal.
    const ThemeValue& frame = theme[QStringLiteral("code_algo_validation")][QStringLiteral("input_container")];
    return QStringLiteral("border: ") + to_text(frame[QStringLiteral("border")]) + QStringLiteral(";border-radius: ")
        + to_text(frame[QStringLiteral("border-radius")]) + QStringLiteral(";background: ")
        + to_text(frame[QStringLiteral("background")]) + QLatin1Char(';');
}

QString Algo_validation::validate_button_enabled_style() const
{
    // Only these five properties are taken over; another one in the theme entry has no effect
    // until it is named here.
    return declarations(theme[QStringLiteral("code_algo_validation")][QStringLiteral("validate_button")],
        { "background", "color", "border", "border-radius", "font-weight" });
}

void Algo_validation::enabled_validate_button()
{
    // The gate receives the length of the second part alone; the first part does not count towards
    // it.
    gate_validate_button(
        code_input_part_2->text().size(), validate_button_enabled_style(), QString::fromLatin1(DISABLED_BUTTON_STYLE));
}

void Algo_validation::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    // A success may follow a refusal before its reset has come, so the frame is put back to normal
    // first.
    input_container->setStyleSheet(input_container_style());
    // The first part goes from the state and from the label together, before the page is left, so
    // that it does not show at the next visit.
    app_state->set_code_algo_identification(QString());
    code_part_1->setText(QString());
    // The outcome "algo_validation" selects the candidate pages, and the move goes to the first of
    // them.
    navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("algo_validation"))));
}

void Algo_validation::on_code_failure(const QString& error_message)
{
    // Started for each refusal, the blocked one included, and cancelled by
    // total_reset_input_code_and_label_error.
    start_reset_timer(RESET_DELAY_MS);
    error_label->setText(error_message);
    input_container->setStyleSheet(QString::fromLatin1(REFUSED_FRAME_STYLE));
    // The comparison is exact, so this word has to arrive untranslated. Other messages stay on the
    // page with the first part kept, so that only the second has to be typed again.
    if (error_message == QStringLiteral("BLOCKED")) {
        app_state->set_code_algo_identification(QString());
        code_part_1->setText(QString());
        navigate_to(QStringLiteral("Screen_lock"));
    }
}

void Algo_validation::total_reset_input_code_and_label_error()
{
    error_label->clear();
    // Clearing a field that holds text emits textChanged, so the button is gated again with length
    // 0 and the state follows; an empty field emits nothing.
    code_input_part_2->clear();
    input_container->setStyleSheet(input_container_style());
    // Stopped so that a reset still pending from a refusal cannot wipe text typed after this one.
    timer_to_reset_input_and_label_error.stop();
}

void Algo_validation::refresh_ui()
{
    // Needs the widgets of init_ui; the lines after it complete the refresh with the header's help
    // text, the keyboard and the label beside the back button.
    refresh_parts_and_buttons();
    header->btn_help->setText(global_translator()->tr(QStringLiteral("help_button")));
    relayout_keyboard();
    invite_label->setText(translator->tr(QStringLiteral("instruction")));
}

} // namespace kelta::vantrel
