#include "ui/page_customs/trenmor/code_unlock_screen.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/trenmor/logo_frame.h"
#include "ui/page_templates/code_unlock_screen.h"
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

void Code_unlock_screen::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& unlock_screen = theme[QStringLiteral("unlock_screen")];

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

    make_header();
    layout->addWidget(header);
    layout->setSpacing(0);

    make_back_button(code_validation_container);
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
    validate_button->setStyleSheet(unlock_validate_style(page_theme(), false));
    validate_button->setFont(code_input_font);
    validate_button->setCursor(Qt::PointingHandCursor);

    input_layout->addWidget(code_input, 1, Qt::AlignRight);
    input_layout->addWidget(validate_button, 1, Qt::AlignLeft);
    input_and_error_layout->addLayout(input_layout);

    make_error_label(input_and_error_container);
    input_and_error_layout->addWidget(error_label);
    code_validation_layout->addWidget(input_and_error_container);

    auto* keyboard_layout = new QGridLayout();
    virtual_keyboard = new VirtualKeyboard(code_input, *args().app_state, theme[QStringLiteral("global")]);
    keyboard_layout->addWidget(virtual_keyboard);
    code_validation_layout->addLayout(keyboard_layout);

    code_validation_container->setLayout(code_validation_layout);
    layout->addWidget(code_validation_container);
}

QString Code_unlock_screen::code_input_style() const
{
    const ThemeValue& code_theme = page_theme()[QStringLiteral("unlock_screen")][QStringLiteral("code_input")];
    return QStringLiteral("border:") + to_text(code_theme[QStringLiteral("border")]) + QStringLiteral(";color:")
        + to_text(code_theme[QStringLiteral("color")]) + QStringLiteral(";padding:12px;");
}

bool Code_unlock_screen::well_formed(const QString& typed) const
{
    return unlock_answer(typed).has_value();
}

} // namespace kelta::trenmor
