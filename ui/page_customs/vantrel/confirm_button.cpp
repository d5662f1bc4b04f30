/*
 * Creates a push button from the caller's text and theme entry, then fixes its size limits, font
 * and cursor; `parent` owns the result, and connecting the click is left to the caller.
 */
#include "ui/page_customs/vantrel/confirm_button.h"

#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QPushButton>

namespace kelta::vantrel
{

QPushButton* confirm_button(const QString& text, const ThemeValue& style, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setStyleSheet(convert(style));
    button->setMinimumWidth(220);
    button->setFixedHeight(50);
    QFont font;
    font.setWeight(QFont::Bold);
    button->setFont(font);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace kelta::vantrel
