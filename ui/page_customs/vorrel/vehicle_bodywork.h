#pragma once

#include "ui/page_customs/vorrel/good_bad_checklist.h"

namespace kelta::vorrel
{

// The bodywork check of a drop-off: mirror, window, windshield and access doors, each good or bad; leads to the
// mechanical check.
class Vehicle_bodywork : public GoodBadChecklist
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Vehicle_bodywork";

    Vehicle_bodywork(PageArgs args, PageServices services);

protected:
    QString next_page() const override;
};

} // namespace kelta::vorrel
