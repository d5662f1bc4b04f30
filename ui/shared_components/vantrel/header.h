#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QString>

class QPushButton;

namespace kelta
{

class AppState;
class HelpButton;

namespace vantrel
{

// The vantrel edition's top bar: its logo, large and centred, back to Home, and the help button at the right
// edge. Fixed sizes (only the help button follows SCREEN_RES); background from the action page's header.
// Pages adjust the public buttons themselves (help text, hiding, disabling the logo).
class Header : public QFrame
{
    Q_OBJECT

public:
    // Throws KeyError naming a missing theme key, EnvironmentError when SCREEN_RES is unset (help button).
    Header(const ThemeValue& theme, QString company, NavigateFunc navigate_to, AppState* app_state);

    const ThemeValue theme;
    const QString company;
    const NavigateFunc navigate_to;

    QPushButton* logo_button = nullptr;
    HelpButton* btn_help = nullptr;

private:
    void initUI();
};

} // namespace vantrel
} // namespace kelta
