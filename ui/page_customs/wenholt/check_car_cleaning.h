#pragma once

#include "ui/page_templates/check_cleaning.h"

namespace kelta::wenholt
{

// The cleanliness checklist of a returned car: inside, then outside.
class Check_car_cleaning : public CheckCleaning
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_car_cleaning";

    Check_car_cleaning(PageArgs args, PageServices services);
};

} // namespace kelta::wenholt
