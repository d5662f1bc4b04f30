#include "ui/page_customs/trenmor/code_unlock_screen.h"

#include "src/services/security/locking_service.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/trenmor/logo_frame.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace kelta::trenmor
{
namespace
{

const QString SECTION = QStringLiteral("code_unlock_screen");
const QString INVALID_CODE = QStringLiteral("Le code saisie est invalide");

} // namespace

Code_unlock_screen::Code_unlock_screen(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Code_unlock_screen::~Code_unlock_screen() = default;

void Code_unlock_screen::build()
{
    page_theme();
    company = args().assets_name;
    translator = args().app_state->get_translator(SECTION);
    set_up_unlock_page(*this);
    init_ui();
}

void Code_unlock_screen::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& unlock_screen = theme[QStringLiteral("unlock_screen")];
    const ThemeValue& back_theme = theme[QStringLiteral("code_algo_validation")][QStringLiteral("back_btn")];

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    auto* code_validation_container = new QFrame(this);
    code_validation_container->setStyleSheet(QStringLiteral("background:")
        + to_text(unlock_screen[QStringLiteral("validation_container")][QStringLiteral("background")])
        + QLatin1Char(';'));
    auto* code_validation_layout = new QVBoxLayout();

    // On the smallest screen the field's row and the support code's line give up part of their written height, so
    // that the keyboard stays whole under them.
    auto* input_and_error_container = new QFrame(code_validation_container);
    input_and_error_container->setFixedHeight(on_small_screen(110, 160));
    input_and_error_container->setContentsMargins(0, on_small_screen(0, 20), 0, 0);
    auto* input_and_error_layout = new QVBoxLayout(input_and_error_container);
    if (is_small_screen()) {
        input_and_error_layout->setContentsMargins(0, 0, 0, 0);
    }

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    header->logoButton->setEnabled(false);
    layout->addWidget(header);
    layout->setSpacing(0);

    back_btn = new QPushButton(translator->tr(QStringLiteral("back_btn")), code_validation_container);
    back_btn->setStyleSheet(QStringLiteral("background:") + to_text(back_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(back_theme[QStringLiteral("color")])
        + QStringLiteral(";margin-left:10px;padding:10px;"));
    back_btn->setFixedHeight(40);
    back_btn->setCursor(Qt::PointingHandCursor);
    code_validation_layout->addWidget(back_btn, 1, Qt::AlignLeft);

    assistance_message = new QLabel(assistance_text(), code_validation_container);
    assistance_message->setContentsMargins(100, 0, 0, 0);
    assistance_message->setFixedHeight(on_small_screen(50, 70));
    assistance_message->setAlignment(Qt::AlignCenter);
    assistance_message->setStyleSheet(QStringLiteral("color:")
        + to_text(unlock_screen[QStringLiteral("sav_message")][QStringLiteral("color")]) + QLatin1Char(';'));
    code_validation_layout->addWidget(assistance_message);

    auto* input_layout = new QHBoxLayout();
    input_layout->setContentsMargins(300, 0, 0, 0);
    code_input = new QLineEdit(input_and_error_container);
    code_input->setFixedHeight(70);
    code_input->setFixedWidth(400);
    code_input->setStyleSheet(code_input_style());
    code_input->setAlignment(Qt::AlignCenter);
    const QFont code_input_font = page_font(28, QFont::Bold);
    code_input->setFont(code_input_font);

    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), input_and_error_container);
    validate_button->setFixedHeight(70);
    validate_button->setFixedWidth(200);
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(validate_style(false));
    validate_button->setFont(code_input_font);
    validate_button->setCursor(Qt::PointingHandCursor);

    input_layout->addWidget(code_input, 1, Qt::AlignRight);
    input_layout->addWidget(validate_button, 1, Qt::AlignLeft);
    input_and_error_layout->addLayout(input_layout);

    error_label = new QLabel(input_and_error_container);
    error_label->setStyleSheet(QStringLiteral("color:red;"));
    QFont error_label_font;
    error_label_font.setWeight(QFont::Bold);
    error_label->setFont(error_label_font);
    error_label->setAlignment(Qt::AlignCenter);
    input_and_error_layout->addWidget(error_label);
    code_validation_layout->addWidget(input_and_error_container);

    auto* keyboard_layout = new QGridLayout();
    virtual_keyboard = new VirtualKeyboard(code_input, *args().app_state, theme[QStringLiteral("global")]);
    keyboard_layout->addWidget(virtual_keyboard);
    code_validation_layout->addLayout(keyboard_layout);

    code_validation_container->setLayout(code_validation_layout);
    layout->addWidget(code_validation_container);

    connect(back_btn, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Screen_lock")); });
    connect(code_input, &QLineEdit::textChanged, this, &Code_unlock_screen::enable_validate_button);
    connect(validate_button, &QPushButton::clicked, this, &Code_unlock_screen::validate_code);
}

QString Code_unlock_screen::generate_sav_code() const
{
    // The support code leads to an unlock code: drawn from the system's cryptographic generator.
    return LockingService::generate_nonce();
}

QString Code_unlock_screen::assistance_text() const
{
    return unlock_assistance_text(translator->tr(QStringLiteral("assistance_message")), 32, sav_code);
}

QString Code_unlock_screen::code_input_style() const
{
    const ThemeValue& code_theme = page_theme()[QStringLiteral("unlock_screen")][QStringLiteral("code_input")];
    return QStringLiteral("border:") + to_text(code_theme[QStringLiteral("border")]) + QStringLiteral(";color:")
        + to_text(code_theme[QStringLiteral("color")]) + QStringLiteral(";padding:12px;");
}

QString Code_unlock_screen::validate_style(bool enabled) const
{
    const ThemeValue& button = page_theme()[QStringLiteral("code_basic_validation")][QStringLiteral("validate_button")];
    if (!enabled) {
        return QStringLiteral("background:lightGrey;color:") + to_text(button[QStringLiteral("color")])
            + QStringLiteral(";border:2px solid lightGrey;");
    }
    return QStringLiteral("background:") + to_text(button[QStringLiteral("background")]) + QStringLiteral(";color:")
        + to_text(button[QStringLiteral("color")]) + QStringLiteral(";border:")
        + to_text(button[QStringLiteral("border")]) + QLatin1Char(';');
}

void Code_unlock_screen::refresh_ui()
{
    AppState& state = *args().app_state;
    code_input->setText(state.code_unlock_validation());
    translator = state.get_translator(SECTION);
    const std::shared_ptr<Translator> global = state.get_translator(QStringLiteral("global"));
    sav_code = generate_sav_code();
    validate_button->setText(translator->tr(QStringLiteral("validate_button")));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(global->tr(QStringLiteral("help_button")));
    assistance_message->setText(assistance_text());
    virtual_keyboard->language = state.language();
    virtual_keyboard->addKeys();
}

void Code_unlock_screen::validate_code()
{
    timer_to_reset_input_and_label_error->start(RESET_DELAY_MS);
    const QString typed = code_input->text();
    // A whole number (sign and blanks allowed), of any length; the check gets the text as typed.
    if (!unlock_answer(typed)) {
        error_label->setText(INVALID_CODE);
        return;
    }
    const std::optional<bool> unlocked = try_unlock(page_name(), *lockingService, sav_code, typed, *args().app_state);
    if (!unlocked) {
        // Logged; nothing to tell the person at the kiosk, who may try again.
        return;
    }
    if (*unlocked) {
        navigate_to(QStringLiteral("Home"));
        return;
    }
    error_label->setText(INVALID_CODE);
}

void Code_unlock_screen::enable_validate_button()
{
    enable_when_long_enough(page_name(), code_min_length, *code_input, *validate_button,
        [this](bool enabled) { return validate_style(enabled); });
}

void Code_unlock_screen::total_reset_input_code_and_label_error()
{
    clear_unlock_attempt(page_name(), *error_label, *code_input, *timer_to_reset_input_and_label_error,
        [this] { return code_input_style(); });
}

} // namespace kelta::trenmor
