#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kelta
{

class ThemeValue;

namespace mirvelle
{

// The wide accept button at the foot of the terms and notice pages: 100 pixels
// high, the application font in DemiBold at 24 points, `style` the theme's
// whole style sheet.
QPushButton* make_accept_button(QWidget* parent, const QString& text, const ThemeValue& style);

} // namespace mirvelle
} // namespace kelta
