/*
 * Lays out the entry page and routes its inputs by two kinds of path. Typed text passes from the
 * field through the button's gate into the application state, and nothing is sent from here. A
 * scanned code goes to send_code, whose two callbacks end in on_code_success or on_code_failure; a
 * badge ends in on_uid_success or on_uid_failure. Successes ask the journey for the next page,
 * while failures share one label and one reset timer. init_ui must have run before the other
 * methods, since they use its widgets without a null check.
 */
#include "ui/page_templates/algo_identification.h"

#include "ui/code_manager.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "utils/fetch_hash_server.h"
#include "utils/style_properties_to_one_string.h"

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

Algo_identification::Algo_identification(PageArgs args, PageServices services)
    : CodePage(std::move(args), std::move(services), QStringLiteral("algo_identification"),
        QStringLiteral("Algo_identification"))
{
}

QString Algo_identification::disabled_style() const
{
    // The colours are fixed and just the corner radius comes from the theme, so a radius changed
    // there also reaches the disabled look.
    return QStringLiteral("background:lightGrey;color:#FFF;border:2px solid lightGrey;border-radius: ")
        + to_text(theme[QStringLiteral("code_algo_identification")][QStringLiteral("validate_button")]
                       [QStringLiteral("border-radius")])
        + QLatin1Char(';');
}

void Algo_identification::init_ui()
{
    const auto sized
        = [this](int small, int middle, int large) { return by_screen_class(screen_resolution, small, middle, large); };
    const ThemeValue& section = theme[QStringLiteral("code_algo_identification")];

    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    setMaximumHeight(max_page_height);

    auto* container = new QFrame(this);
    container->setStyleSheet(container_style());
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setContentsMargins(0, 0, 0, 0);
    container_layout->setSpacing(sized(5, 8, 12));

    // Made without a parent: adding it to the container's layout below makes the container its
    // owner.
    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, app_state);
    if (screen_resolution <= 1024) {
        header->setFixedHeight(80);
    }
    container_layout->addWidget(header);

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), container);
    instruction->setAlignment(Qt::AlignCenter);
    instruction->setFont(bold_font(16));
    instruction->setStyleSheet(
        by_screen_class(screen_resolution, QStringLiteral("margin-top: 12px; margin-bottom: 8px; color: #000;"),
            QStringLiteral("margin-top: 18px; margin-bottom: 10px; color: #000;"),
            QStringLiteral("margin-top: 24px; margin-bottom: 12px; color: #000;")));
    container_layout->addWidget(instruction);

    auto* input_and_error = new QFrame(container);
    input_and_error->setContentsMargins(0, 0, 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error);
    input_and_error_layout->setSpacing(sized(4, 6, 8));

    input_container = new QFrame(input_and_error);
    input_container->setMaximumWidth(900);
    input_container->setFixedHeight(60);
    input_container->setContentsMargins(0, 0, 0, 0);
    auto* input_row = new QHBoxLayout(input_container);
    input_row->setContentsMargins(40, 0, 0, 0);

    const ThemeValue& input_theme = section[QStringLiteral("code_input")];
    code_input = new QLineEdit(input_container);
    code_input->setFixedHeight(60);
    code_input->setStyleSheet(QStringLiteral("border: ") + to_text(input_theme[QStringLiteral("border")])
        + QStringLiteral(";border-radius: ") + to_text(input_theme[QStringLiteral("border-radius")])
        + QStringLiteral(";color: ") + to_text(input_theme[QStringLiteral("color")]) + QLatin1Char(';'));
    code_input->setAlignment(Qt::AlignCenter);
    code_input->setFont(bold_font(24));
    // The stretches 2 and 1 share the row. At the full 900 pixels, the left margin leaves 860, so
    // about 573 go to the field and 287 to the button's cell before spacing, which still holds the
    // button's minimum of 250.
    input_row->addWidget(code_input, 2);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_container);
    validate_button->setFixedHeight(60);
    validate_button->setMinimumWidth(250);
    // Must start disabled: setting an empty code on the empty field in refresh_ui emits no
    // textChanged, so the gate would not run to disable it.
    validate_button->setEnabled(false);
    validate_button_style = convert(section[QStringLiteral("validate_button")]);
    validate_button->setStyleSheet(disabled_style());
    // Copies the field's font, so the field's own setFont has to come first.
    validate_button->setFont(code_input->font());
    validate_button->setCursor(Qt::PointingHandCursor);
    input_row->addWidget(validate_button, 1, Qt::AlignLeft);

    submit_layout = new QHBoxLayout();
    // The row is created without a parent and gets its owner here. The stretches on both sides of
    // the input container keep it centred.
    input_and_error_layout->addLayout(submit_layout);
    submit_layout->addStretch();
    submit_layout->addWidget(input_container);
    submit_layout->addStretch();

    add_failure_line(input_and_error, input_and_error_layout, sized(107, 120, 140), std::nullopt);
    container_layout->addWidget(input_and_error);

    add_keyboard(container_layout, code_input, QMargins(sized(16, 32, 64), sized(4, 8, 24), sized(16, 32, 64), 0));
    virtual_keyboard->addKeys();

    page_layout->addWidget(container);

    // Wired last, once the field, the button and the failure label that the handlers touch exist.
    connect_code_input(header->logoButton);
}

void Algo_identification::connect_code_input(QPushButton* logo)
{
    // Qt runs slots in the order they were connected, so the header's own reaction to the logo
    // comes before this clearing.
    connect_at_edge(logo, &QPushButton::clicked, "clear_input_and_label", [this] { clear_input_and_label(); });
    connect_at_edge(
        code_input, &QLineEdit::textChanged, "enabled_validate_button", [this] { enabled_validate_button(); });
    connect_at_edge(
        validate_button, &QPushButton::clicked, "got_to_algo_validation", [this] { got_to_algo_validation(); });
}

QString Algo_identification::container_style() const
{
    // The background is read from the `code_basic_validation` section, unlike the field and button
    // styles, so changing that table also changes this page.
    return QStringLiteral("background:")
        + to_text(theme[QStringLiteral("code_basic_validation")][QStringLiteral("validation_container")]
                       [QStringLiteral("background")])
        + QLatin1Char(';');
}

void Algo_identification::refresh_ui()
{
    fetch_server_hash(*app_state);
    // Taken again from the state at each refresh, so that the texts set below follow the
    // translator it gives now.
    translator = app_state->get_translator(section());
    const std::shared_ptr<Translator> global = global_translator();
    // Puts back the half kept in the state. When it differs from what the field shows, textChanged
    // fires and the button is gated again.
    code_input->setText(app_state->code_algo_identification());
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    instruction->setText(translator->tr(QStringLiteral("instruction")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    relayout_keyboard();
}

void Algo_identification::enabled_validate_button()
{
    // Passes the length and not the content: what the characters are plays no part in this call.
    gate_validate_button(code_input->text().size(), validate_button_style, disabled_style());
}

void Algo_identification::got_to_algo_validation()
{
    // Stored before navigating, so that the half is already in the state when the next page is
    // shown. The text is kept as typed, without trimming.
    app_state->set_code_algo_identification(code_input->text());
    navigate_to(QStringLiteral("Algo_validation"));
}

void Algo_identification::clear_input_and_label()
{
    // Clearing a field that holds text emits textChanged, which runs the button's gate again with
    // length 0.
    code_input->clear();
    error_label->clear();
}

void Algo_identification::reset_label_error()
{
    // Reached from the timer. It leaves the typed text alone, so that a user who is already
    // correcting the code does not lose it.
    error_label->clear();
}

void Algo_identification::handle_qr_code(const QString& code)
{
    // The scanned code bypasses the field and the stored half.
    validate_code(code);
}

void Algo_identification::validate_code(const QString& code)
{
    send_code(
        code, std::nullopt, [this](const OpeningResponse& response) { on_code_success(response); },
        [this](const QString& text) { on_code_failure(text); });
}

void Algo_identification::on_code_success(const OpeningResponse& response)
{
    Q_UNUSED(response);
    error_label->clear();
    // The response is not read: the next page follows from this page's name and the outcome
    // "basic_code", where a badge gives "rfid".
    navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("basic_code"))));
}

void Algo_identification::on_code_failure(const QString& error_message)
{
    // Started ahead of the branches, so it also runs for "BLOCKED".
    start_reset_timer(RESET_DELAY_MS);
    if (error_message == QStringLiteral("BLOCKED")) {
        navigate_to(QStringLiteral("Screen_lock"));
        // Leaves before the label and the field's style are touched: a block is told by the lock
        // page and not by a message here.
        return;
    }
    if (error_message == QStringLiteral("ERROR")) {
        // This text does not go through the translator, so it is the same in every language.
        error_label->setText(QString::fromUtf8(INTERNAL_ERROR_TEXT));
    } else {
        // "A601" is shown as it stands, like every other text.
        error_label->setText(error_message);
    }
    code_input->setStyleSheet(QStringLiteral("border:3px solid red;color:#000;padding:12px;"));
}

void Algo_identification::on_uid_success(const UidDatas& uid_datas)
{
    // When store_identification returns false, the page stays shown and this method writes no
    // message itself.
    if (store_identification(uid_datas)) {
        navigate_to_first(get_next_pages(page_name(), outcome_context(QStringLiteral("rfid"))));
    }
}

void Algo_identification::on_uid_failure(const QString& error_message)
{
    start_reset_timer(RESET_DELAY_MS);
    // Shown verbatim: "BLOCKED" and "ERROR" have no special meaning on the badge path, unlike in
    // on_code_failure.
    error_label->setText(error_message);
    code_input->setStyleSheet(QStringLiteral("border: 5px solid red; border-radius:30px;"));
}

} // namespace kelta
