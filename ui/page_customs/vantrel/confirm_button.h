#pragma once

#include <QString>

class QPushButton;
class QWidget;

namespace kelta
{

class ThemeValue;

namespace vantrel
{

// The confirm button of the vantrel opening and check pages: `style` (a map of style properties) as its style
// text, bold, 50 pixels high and at least 220 wide, with the pointing hand.
QPushButton* confirm_button(const QString& text, const ThemeValue& style, QWidget* parent);

} // namespace vantrel
} // namespace kelta
