/*
 * Takes the second half of a two-part code, joins it to the half already held in the application
 * state, and submits the whole through the base page's send_code. Typing drives two things from
 * the same textChanged signal: the validate button is gated and the typed half is copied into the
 * state. A click sends both halves; success drops the first half and moves on, while failure shows
 * the message and starts the timer that later empties the input. The state is what carries both
 * halves between showings, so refresh_ui refills the widgets from it. init_ui must have run before
 * any other method here, since they all use the widgets it creates.
 */
#include "ui/page_templates/algo_validation.h"

#include "ui/code_manager.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{
namespace
{

// Keys are converted as Latin-1, which is enough for the ASCII names used in this file.
QString text_of(const ThemeValue& entry, const char* key)
{
    return to_text(entry[QString::fromLatin1(key)]);
}

} // namespace

Algo_validation::Algo_validation(PageArgs args, PageServices services)
    : CodePage(
        std::move(args), std::move(services), QStringLiteral("algo_validation"), QStringLiteral("Algo_Validation"))
{
}

// Builds the widgets once and connects the signals last, so that no handler can run before the
// fields it reads have been set.
void Algo_validation::init_ui()
{
    // Picks one of three values from the screen resolution. Every triple below reads small,
    // middle, large, so a new size must be given for all three classes.
    const auto sized
        = [this](int small, int middle, int large) { return by_screen_class(screen_resolution, small, middle, large); };
    const ThemeValue& section = theme[QStringLiteral("code_algo_validation")];
    const ThemeValue& input_theme = section[QStringLiteral("code_input")];
    // The button takes its look from the basic validation section, not from this page's own, so a
    // change to that theme entry shows here too. enabled_validate_button reads the same entry.
    const ThemeValue& button_theme = theme[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(sized(8, 12, 22));
    setMaximumHeight(max_page_height);

    auto* container = new QFrame(this);
    container->setStyleSheet(QStringLiteral("background:")
        + text_of(section[QStringLiteral("keyboard_container")], "background") + QLatin1Char(';'));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(sized(5, 8, 15));

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, app_state);
    // The limit is inclusive: a resolution of 1024 fixes the header at 80 pixels, while 1025
    // leaves the height the header chose for itself.
    if (screen_resolution <= 1024) {
        header->setFixedHeight(80);
    }
    page_layout->addWidget(header);

    const ThemeValue& back_theme = section[QStringLiteral("back_btn")];
    back_btn = new QPushButton(translator->tr(QStringLiteral("back_btn")), container);
    back_btn->setFont(bold_font(sized(12, 14, 21)));
    // The four-argument form of arg() fills all the places in one pass, so a percent sign inside a
    // theme value is not taken for a placeholder. On a small screen the end of the rule becomes
    // margin-left:8px;padding:6px.
    back_btn->setStyleSheet(QStringLiteral("background:%1;color:%2;margin-left:%3px;padding:%4px;")
                                .arg(text_of(back_theme, "background"), text_of(back_theme, "color"),
                                    QString::number(sized(8, 10, 15)), QString::number(sized(6, 10, 15))));
    back_btn->setFixedHeight(sized(30, 40, 60));
    back_btn->setCursor(Qt::PointingHandCursor);
    // The alignment keeps the button at its own width on the left; without it the layout would
    // stretch the button across the container.
    container_layout->addWidget(back_btn, 1, Qt::AlignLeft);

    auto* input_and_error = new QFrame(container);
    input_and_error->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error);
    input_and_error_layout->setSpacing(sized(4, 6, 8));

    // Both row layouts are created without a parent. addLayout gives each one its owner, so it
    // must be called for them to be laid out and deleted with the frame.
    auto* row_layout = new QHBoxLayout();
    input_and_error_layout->addLayout(row_layout);
    row_layout->setContentsMargins(0, 4, 0, 4);
    auto* code_row = new QHBoxLayout();
    row_layout->addLayout(code_row);
    code_row->setAlignment(Qt::AlignCenter);
    code_row->setContentsMargins(sized(15, 20, 30), 0, sized(15, 20, 30), 0);

    // This label is more than display: the click handler reads the first half back from its text.
    // Anything that changes the label therefore changes what is submitted.
    code_part_1 = new QLabel(app_state->code_algo_identification(), input_and_error);
    // Typed by the user: shown as it stands, never as markup.
    code_part_1->setTextFormat(Qt::PlainText);
    code_part_1->setFixedHeight(sized(50, 70, 105));
    code_part_1->setFixedWidth(sized(120, 180, 270));
    code_part_1->setAlignment(Qt::AlignCenter);
    code_part_1->setStyleSheet(QStringLiteral("color:") + text_of(input_theme, "color")
        + QStringLiteral(";padding:8px;border:none;font-weight:800;"));
    code_part_1->setFont(bold_font(sized(20, 32, 48)));

    // An empty label painted as the dash between the halves. The 3 pixel margin is taken from the
    // fixed size on each side, so the small 15 by 10 label shows a bar of 9 by 4.
    line = new QLabel(input_and_error);
    line->setFixedHeight(sized(10, 15, 22));
    line->setFixedWidth(sized(15, 20, 30));
    line->setStyleSheet(
        QStringLiteral("background:") + text_of(input_theme, "color") + QStringLiteral(";margin:3px;border:none;"));

    code_input_part_2 = new QLineEdit(input_and_error);
    code_input_part_2->setFixedWidth(sized(180, 250, 375));
    code_input_part_2->setFixedHeight(sized(50, 70, 105));
    code_input_part_2->setStyleSheet(
        QStringLiteral("border:%1;color:%2;border-radius:%3;padding:8px;")
            .arg(text_of(input_theme, "border"), text_of(input_theme, "color"), text_of(input_theme, "border-radius")));
    code_input_part_2->setAlignment(Qt::AlignCenter);
    code_input_part_2->setFont(bold_font(sized(18, 28, 42)));

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_and_error);
    validate_button->setFixedHeight(sized(50, 70, 105));
    validate_button->setFixedWidth(sized(140, 200, 300));
    // The same grey declarations as the disabled style in enabled_validate_button. They are needed
    // here because no textChanged has been emitted yet to apply that style.
    validate_button->setStyleSheet(
        QStringLiteral("background:lightGrey;color:%1;border:2px solid lightGrey;border-radius:%2;")
            .arg(text_of(button_theme, "color"), text_of(button_theme, "border-radius")));
    validate_button->setFont(bold_font(sized(16, 28, 42)));
    validate_button->setCursor(Qt::PointingHandCursor);
    // Stays disabled until a change of the input lets gate_validate_button decide.
    validate_button->setEnabled(false);

    // The casts give the list a single element type, which a braced list of different pointer
    // types could not deduce. The order of the list is the order on screen, from left to right.
    for (QWidget* widget : { static_cast<QWidget*>(code_part_1), static_cast<QWidget*>(line),
             static_cast<QWidget*>(code_input_part_2), static_cast<QWidget*>(validate_button) }) {
        code_row->addWidget(widget, 0, Qt::AlignCenter);
    }

    add_failure_line(
        input_and_error, input_and_error_layout, sized(100, 120, 140), get_dimension(12, 18, is_large_screen));
    container_layout->addWidget(input_and_error);

    // The keyboard is attached to the second half only; the first half is a label and cannot be
    // edited on this page.
    add_keyboard(
        container_layout, code_input_part_2, QMargins(sized(16, 32, 64), sized(4, 8, 24), sized(16, 32, 64), 0));

    page_layout->addWidget(container);

    connect_at_edge(header->logoButton, &QPushButton::clicked, "total_reset_input_code_and_label_error",
        [this] { total_reset_input_code_and_label_error(); });
    connect_at_edge(
        back_btn, &QPushButton::clicked, "back_btn", [this] { navigate_to(QStringLiteral("Algo_identification")); });
    // Two handlers listen to the same signal. Each reads the input directly and neither uses the
    // other's result, so their relative order does not matter.
    connect_at_edge(
        code_input_part_2, &QLineEdit::textChanged, "enabled_validate_button", [this] { enabled_validate_button(); });
    connect_at_edge(
        code_input_part_2, &QLineEdit::textChanged, "bind_state_with_input", [this] { bind_state_with_input(); });
    // Both texts are read at the moment of the click, not when the connection is made. They are
    // joined without a separator: "1234" and "567" are sent as "1234567", and the dash on screen
    // is not part of the code.
    connect_at_edge(validate_button, &QPushButton::clicked, "validate_code",
        [this] { validate_code(code_part_1->text() + code_input_part_2->text()); });
}

// Setting the input text emits textChanged when it differs from the current text, which gates the
// button again and writes the same value back to the state. With an unchanged text nothing is
// emitted and the button stays as it was. The translator is replaced before the button texts are
// read from it.
void Algo_validation::refresh_parts_and_buttons()
{
    code_part_1->setText(app_state->code_algo_identification());
    code_input_part_2->setText(app_state->code_algo_validation());
    translator = app_state->get_translator(section());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    back_btn->setText(translator->tr(QStringLiteral("back_btn")));
}

// refresh_parts_and_buttons has to come first because it fetches the translator used for the
// title. The help button is worded from the global translator, as its text does not belong to this
// page's section.
void Algo_validation::refresh_ui()
{
    refresh_parts_and_buttons();
    const std::shared_ptr<Translator> global = global_translator();
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    relayout_keyboard();
}

void Algo_validation::bind_state_with_input()
{
    app_state->set_code_algo_validation(code_input_part_2->text());
}

// Only the length of the second half is passed on, counted in UTF-16 units; the first half plays
// no part in enabling the button. Both styles are built on each change and gate_validate_button
// receives the two.
void Algo_validation::enabled_validate_button()
{
    const ThemeValue& button = theme[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];
    gate_validate_button(code_input_part_2->text().size(),
        QStringLiteral("background:%1;color:%2;border:%3;border-radius:%4;")
            .arg(text_of(button, "background"), text_of(button, "color"), text_of(button, "border"),
                text_of(button, "border-radius")),
        QStringLiteral("background:lightGrey;color:%1;border-radius:%2;border:2px solid lightGrey;")
            .arg(text_of(button, "color"), text_of(button, "border-radius")));
}

// Stores the second half again before sending, so the state is current even when this method is
// called without a preceding edit. The stored value comes from the input, not from the joined code
// argument.
void Algo_validation::validate_code(const QString& code)
{
    bind_state_with_input();
    send_code(
        code, std::nullopt, [this](const OpeningResponse& response) { on_code_success(response); },
        [this](const QString& text) { on_code_failure(text); });
}

// Both copies of the first half are dropped: the state would refill the label at the next refresh,
// and the label is what a click submits. The content of the response does not affect the route,
// which depends on the page name and the "basic_code" outcome.
void Algo_validation::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    app_state->set_code_algo_identification(QString());
    code_part_1->clear();
    navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("basic_code"))));
}

// The message doubles as a signal: only a text exactly equal to "BLOCKED" leads to the lock page.
// Any other text leaves the user here until the timer calls
// total_reset_input_code_and_label_error.
void Algo_validation::on_code_failure(const QString& error_message)
{
    start_reset_timer(RESET_DELAY_MS);
    error_label->setText(error_message);
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
    }
}

// Clearing a non-empty input emits textChanged, so the stored second half is emptied and the
// button gated again without further calls. The first half is kept.
void Algo_validation::total_reset_input_code_and_label_error()
{
    error_label->clear();
    code_input_part_2->clear();
    const ThemeValue& input = theme[QStringLiteral("code_basic_validation")][QStringLiteral("code_input")];
    code_input_part_2->setStyleSheet(
        QStringLiteral("border:%1;color:%2;border-radius:%3;padding:12px;")
            .arg(text_of(input, "border"), text_of(input, "color"), text_of(input, "border-radius")));
    // Needed when the reset comes from the logo rather than the timer: a countdown still running
    // would otherwise wipe whatever is typed next.
    timer_to_reset_input_and_label_error.stop();
}

} // namespace kelta
