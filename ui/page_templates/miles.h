#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>

namespace kelta
{

class NumericKeyboard;

// The mileage of the returned vehicle, typed on the numeric keypad and recorded as "mileage" = the digits and
// "Km" ("12345Km", leading zeros kept, no limit). Every showing and the header's logo clear the display.
class Miles : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Miles";

    Miles(PageArgs args, PageServices services);
    ~Miles() override;

    // The translator, init_ui(), then an empty display. KeyError when the theme lacks a key the keypad reads.
    void build() override;
    void refresh_ui() override;

    void init_ui();
    // Asks the journey, with an empty context, for the next pages and goes to the first.
    virtual void navigate_to_next_page();

    NumericKeyboard* numeric_keyboard = nullptr;

public slots:
    void submit_miles();
    void reset_display();
};

} // namespace kelta
