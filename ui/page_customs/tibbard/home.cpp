#include "ui/page_customs/tibbard/home.h"

#include "ui/theme/theme_value.h"

#include <QFont>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::tibbard
{

void Home::init_ui()
{
    kelta::Home::init_ui();
    main_layout->setContentsMargins(0, 0, 0, 100);
    if (global_layout->indexOf(start_button) != -1) {
        // Stretch 2 against the template's two stretches of 1 above it.
        global_layout->removeWidget(start_button);
        global_layout->addWidget(start_button, 2, Qt::AlignCenter);
    }
    const ThemeValue& start = page_theme()["homepage"]["start_button"];
    start_button->setStyleSheet(QStringLiteral("background: ") + to_text(start["background"])
        + QStringLiteral(";color: ") + to_text(start["color"]) + QStringLiteral(";border-radius: ")
        + to_text(start["border-radius"]) + QStringLiteral(";border: none;"));
}

QPushButton* Home::create_start_button()
{
    // The template's button (text, cursor, tap), then the edition's size and font whatever the screen.
    QPushButton* button = kelta::Home::create_start_button();
    button->setFixedSize(574, 122);
    QFont font;
    font.setWeight(QFont::Bold);
    font.setPointSize(24);
    button->setFont(font);
    return button;
}

} // namespace kelta::tibbard
