#pragma once

#include "ui/page.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QString>

class QBoxLayout;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace kelta
{

class AppState;
class HelpButton;

// The bar across the top of most pages: the edition's logo (back to Home), the page title, the help button and
// a thin line under the bar when the theme enables them. Colours, sizes and fonts come from the page's theme,
// the size set from SCREEN_RES read as a whole number ("1024" when unset; large above 1280). Fixed once built;
// pages set the title and the help text on every showing.
class Header : public QFrame
{
    Q_OBJECT

public:
    // Throws KeyError naming a theme key that is missing, ValueError for a SCREEN_RES or title size that is no
    // whole number.
    Header(QString title, const ThemeValue& theme, QString assets_name, NavigateFunc navigate_to, AppState* app_state);

    // Sets the help button's text; does nothing when the theme has no help button.
    void update_help_button_text(const QString& text);

    const QString title;
    const ThemeValue theme;
    const QString company;
    const NavigateFunc navigate_to;
    AppState* const app_state;
    const ThemeValue settings;
    const qint64 screen_resolution;
    const bool is_large_screen;

    QFrame* logoButtonContainer = nullptr;
    QHBoxLayout* logoButtonLayout = nullptr;
    QPushButton* logoButton = nullptr;
    QLabel* titleLabel = nullptr;
    // Null when the theme disables the help button.
    HelpButton* btnHelp = nullptr;

public slots:
    void go_to_home();

private:
    void init_ui();
    void setup_header_style();
    void setup_logo(QHBoxLayout* top_layout);
    void setup_title(QHBoxLayout* top_layout);
    void setup_help_button(QHBoxLayout* top_layout);
    void setup_bottom_border(QVBoxLayout* main_layout);

    const ThemeValue& header_theme() const;
    int header_size(const char* key) const;
};

} // namespace kelta
