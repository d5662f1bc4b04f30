#pragma once

#include "ui/page_templates/miles.h"

namespace kelta::mirvelle
{

// The vehicle's mileage on the numeric keypad, recorded as the activity extra
// "mileage"; the next page is always "Terms_and_conditions".
class Miles : public kelta::Miles
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Miles";

    using kelta::Miles::Miles;

    void navigate_to_next_page() override;
};

} // namespace kelta::mirvelle
