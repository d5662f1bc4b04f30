#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QPushButton>
#include <QString>

#include <optional>

namespace kelta
{

// The "AIDE" button of the top bars: a touch shows the page Help. Sized for SCREEN_RES (required, compared as
// text), styled either by a finished style text or by a map of style properties of the theme.
class HelpButton : public QPushButton
{
    Q_OBJECT

public:
    // Throws EnvironmentError when SCREEN_RES is unset. An empty `button_style` counts as none: the style then
    // comes from `theme`, every entry but "active", in its order.
    HelpButton(const ThemeValue& theme, QString company, NavigateFunc navigate_to,
        std::optional<QString> button_style = std::nullopt);

    // Only read when no style text is given.
    const ThemeValue theme;
    const QString company;
    const QString help_icon_path;
    const NavigateFunc navigate_to;
    const std::optional<QString> button_style;
    const std::optional<QString> screen_resolution;

public slots:
    // Shows the page Help; there is no dialog of its own.
    void showHelpModal();

private:
    void initUI();
};

} // namespace kelta
