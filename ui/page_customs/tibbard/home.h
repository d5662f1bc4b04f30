#pragma once

#include "ui/page_templates/home.h"

namespace kelta::tibbard
{

// The template start page with a start button of the edition's own: 574 by 122 in a bold 24-point font at every
// screen, centred low in the home frame, which ends 100 pixels above the bottom of the page.
class Home : public kelta::Home
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Home";
    using kelta::Home::Home;

    // The template's page, then the start button moved to its own place and given its own style.
    void init_ui() override;
    QPushButton* create_start_button() override;
};

} // namespace kelta::tibbard
