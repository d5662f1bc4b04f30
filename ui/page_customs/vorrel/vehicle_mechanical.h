#pragma once

#include "ui/page_customs/vorrel/good_bad_checklist.h"

namespace kelta::vorrel
{

// The last check of a drop-off: tyres, battery, engine and gearbox, each good or bad; leads to the code entry,
// the two-part one when IS_ALGO_0 is "1" at the time of the validation.
class Vehicle_mechanical : public GoodBadChecklist
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Vehicle_mechanical";

    Vehicle_mechanical(PageArgs args, PageServices services);

protected:
    QString next_page() const override;
};

} // namespace kelta::vorrel
