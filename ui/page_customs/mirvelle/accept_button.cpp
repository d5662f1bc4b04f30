/*
 * Makes a button with a fixed height and font, while the caller supplies the parent, the text and
 * the theme value used as its style sheet.
 */
#include "ui/page_customs/mirvelle/accept_button.h"

#include "ui/theme/theme_value.h"

#include <QFont>
#include <QPushButton>

namespace kelta::mirvelle
{

QPushButton* make_accept_button(QWidget* parent, const QString& text, const ThemeValue& style)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedHeight(100);
    button->setStyleSheet(to_text(style));
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setPointSize(24);
    button->setFont(font);
    return button;
}

} // namespace kelta::mirvelle
