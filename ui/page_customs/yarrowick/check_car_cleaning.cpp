/*
 * Sets up the shared cleaning template for a car, with rows fetched from car_cleaning_items() at
 * each construction.
 */
#include "ui/page_customs/yarrowick/check_car_cleaning.h"

namespace kelta::yarrowick
{

Check_car_cleaning::Check_car_cleaning(PageArgs args, PageServices services)
    : CheckCleaning(std::move(args), std::move(services), car_cleaning_items(), QStringLiteral("check_car_cleaning"),
        QStringLiteral("car"))
{
}

} // namespace kelta::yarrowick
