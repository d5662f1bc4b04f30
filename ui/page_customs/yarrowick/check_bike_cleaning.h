#pragma once

#include "ui/page_templates/check_cleaning.h"

namespace kelta::yarrowick
{

// The cleanliness question of a returned bike, one row recorded as "bikeDirty": its text asks whether the bike is
// dirty, so that "yes" records "True".
class Check_bike_cleaning : public CheckCleaning
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_bike_cleaning";

    Check_bike_cleaning(PageArgs args, PageServices services);
};

} // namespace kelta::yarrowick
