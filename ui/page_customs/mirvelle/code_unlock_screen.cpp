/*
 * Builds the widgets of the support unlock page and supplies the two choices its base class leaves
 * open: which answers are well formed and how the field looks. init_ui stacks the header, a gap
 * and one wide frame; the frame holds the back button with the assistance text, the field with its
 * button, the error line and the keyboard. The widgets are kept in members that come from the base
 * class, so they must be filled here. The keyboard is tied to the field, which fixes the order in
 * which the two are made.
 */
#include "ui/page_customs/mirvelle/code_unlock_screen.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/mirvelle/page_font.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/virtual_keyboard.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpacerItem>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta::mirvelle
{
// The make_ helpers fill the members header, back_btn and error_label, so each helper has to run
// before the line that adds its member to a layout. The two that take a parent are given the
// frame, since their widgets sit inside it.
void Code_unlock_screen::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& unlock_screen = theme[QStringLiteral("unlock_screen")];

    // The layout is the page's from the start and every widget has its parent at once, so that a theme key found
    // missing part-way leaves nothing behind.
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(5);

    make_header();
    layout->addWidget(header);

    auto* spacer_widget = new QWidget(this);
    spacer_widget->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
    // The gap between header and frame can shrink on a low screen but grows to 64 pixels at most.
    spacer_widget->setMaximumHeight(64);
    layout->addWidget(spacer_widget);

    auto* code_validation_container = new QFrame(this);
    // A style sheet without a selector also reaches the widgets inside the frame, so a child that
    // needs another background has to set its own.
    code_validation_container->setStyleSheet(QStringLiteral("background:")
        + to_text(unlock_screen[QStringLiteral("validation_container")][QStringLiteral("background")]) + u';');
    code_validation_container->setMinimumWidth(1024);
    auto* code_validation_layout = new QVBoxLayout(code_validation_container);
    code_validation_layout->setSpacing(5);
    layout->addWidget(code_validation_container);

    auto* main_container = new QVBoxLayout();
    // A layout made without a parent gets its owner here, before it is filled; the two rows below
    // are attached to main_container in the same way.
    code_validation_layout->addLayout(main_container);
    main_container->setSpacing(5);
    main_container->setContentsMargins(0, 0, 0, 0);

    auto* top_container = new QHBoxLayout();
    main_container->addLayout(top_container);
    top_container->setAlignment(Qt::AlignCenter);
    top_container->setContentsMargins(0, 0, 0, 0);
    make_back_button(code_validation_container);
    top_container->addWidget(back_btn);
    top_container->addSpacerItem(new QSpacerItem(10, 10, QSizePolicy::Fixed, QSizePolicy::Minimum));
    assistance_message = new QLabel(assistance_text(), code_validation_container);
    assistance_message->setAlignment(Qt::AlignCenter);
    assistance_message->setStyleSheet(QStringLiteral("color:")
        + to_text(unlock_screen[QStringLiteral("sav_message")][QStringLiteral("color")]) + u';');
    assistance_message->setFixedHeight(50);
    top_container->addWidget(assistance_message);

    auto* input_container = new QHBoxLayout();
    main_container->addLayout(input_container);
    input_container->setAlignment(Qt::AlignCenter);
    input_container->setContentsMargins(0, 10, 0, 10);
    const QFont code_input_font = font_of(28, QFont::Bold);
    code_input = new QLineEdit(code_validation_container);
    code_input->setFixedHeight(70);
    code_input->setMinimumWidth(300);
    code_input->setMaximumWidth(400);
    code_input->setStyleSheet(code_input_style());
    code_input->setAlignment(Qt::AlignCenter);
    code_input->setFont(code_input_font);
    input_container->addWidget(code_input);
    validate_button = new QPushButton(translator->tr(QStringLiteral("validate_button")), code_validation_container);
    validate_button->setFixedHeight(70);
    validate_button->setMinimumWidth(150);
    validate_button->setMaximumWidth(200);
    // The disabled state and the false given to the style belong together: a change to one needs
    // the same change to the other, or the button looks unlike what it does.
    validate_button->setEnabled(false);
    validate_button->setStyleSheet(unlock_validate_style(theme, false));
    validate_button->setFont(code_input_font);
    validate_button->setCursor(Qt::PointingHandCursor);
    input_container->addWidget(validate_button);

    make_error_label(code_validation_container);
    main_container->addWidget(error_label);

    auto* keyboard_container = new QWidget(code_validation_container);
    keyboard_container->setMinimumWidth(800);
    keyboard_container->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    auto* keyboard_layout = new QVBoxLayout(keyboard_container);
    keyboard_layout->setContentsMargins(0, 0, 0, 0);
    // Stretch 1, against 0 for the rows above, gives the keyboard the height that is left over.
    code_validation_layout->addWidget(keyboard_container, 1);
    // The keyboard is handed code_input, so the field has to exist by now. Adding the keyboard to
    // keyboard_layout makes keyboard_container its parent.
    virtual_keyboard = new VirtualKeyboard(code_input, *args().app_state, theme[QStringLiteral("global")]);
    virtual_keyboard->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    keyboard_layout->addWidget(virtual_keyboard);
}

// The empty text needs its own test, since all_of is true for an empty range. "0420" passes; "04
// 20", "42a" and digits of other scripts, which QChar::isDigit would accept, do not. Nothing is
// trimmed and no length is checked here.
bool Code_unlock_screen::well_formed(const QString& typed) const
{
    // Decimal digits 0 to 9 only, at least one: the keyboard also types letters and blanks.
    return !typed.isEmpty() && std::all_of(typed.begin(), typed.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// init_ui takes the field's first style from here, so the look is decided in one place for this
// page and for its base class.
QString Code_unlock_screen::code_input_style() const
{
    return unlock_input_style(page_theme());
}

} // namespace kelta::mirvelle
