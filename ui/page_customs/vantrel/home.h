#pragma once

#include "ui/page_templates/home.h"

#include <optional>

namespace kelta::vantrel
{

// The vantrel start page: the language row at the top left in the edition's button styles, the help button at the
// top right, the logo in a fixed box and a tall start button with its "touch to start" icon. The language switch
// and the start are the template's. Each showing sends a locked kiosk to the lock page and empties what the last
// customer left in the application state.
class Home : public kelta::Home
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Home";

    using kelta::Home::Home;

    void init_ui() override;
    QPushButton* create_start_button() override;
    void refresh_ui() override;

    void create_language_buttons_horizontal(QBoxLayout* parent_layout);
    // The inactive language button's style, read from the theme at each call.
    QString inactive_language_style() const;

    // The selected language's button style; none until the language row is built.
    std::optional<QString> language_btn_style;
};

} // namespace kelta::vantrel
