#pragma once

#include "ui/page_templates/help.h"

namespace kelta::mirvelle
{

// The edition's help page: its logo sized from the window's width, the kiosk's
// name (read once, when the page is built, and escaped), the contact texts and
// a back button to the page help was opened from.
class Help : public kelta::Help
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Help";

    using kelta::Help::Help;

    void init_ui() override;
    // Scales the logo box of 550 by 150 by the window's width over 1920, kept
    // from 200 by 40 up; prints the window's size and the new size on standard
    // output.
    void adjust_logo_size() override;
};

} // namespace kelta::mirvelle
