#pragma once

#include "ui/page_templates/home.h"

#include <QString>

#include <optional>

namespace kelta::mirvelle
{

// Style texts of a language button from `homepage` → `language_button`: the current language's button shows the
// theme's border, the others their background colour in its place.
QString LANGUAGE_BUTTON_ACTIVE_STYLE(const ThemeValue& language_button);
QString LANGUAGE_BUTTON_INACTIVE_STYLE(const ThemeValue& language_button);

// The start page: background, logo, help button and one large start button. Each showing forgets the last
// user's entries and sends a locked kiosk to "Screen_lock". The start button leads to the user type choice or,
// with ACTION "0", straight to a code entry.
class Home : public kelta::Home
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Home";

    using kelta::Home::Home;

    // Throws when a LANGUAGES entry is not "code,name" or the theme lacks a key the page reads.
    void build() override;
    void init_ui() override;
    void refresh_ui() override;
    void on_start() override;

    // IS_ALGO_0 and ACTION as set at construction; none when unset.
    std::optional<QString> algo_0;
    std::optional<QString> action;
};

} // namespace kelta::mirvelle
