/*
 * Supplies the four mechanical rows, the theme section and wider vertical margins to the shared
 * good-or-bad grid, and picks the page that follows from a setting.
 */
#include "ui/page_customs/vorrel/vehicle_mechanical.h"

#include "src/config/settings.h"

namespace kelta::vorrel
{

Vehicle_mechanical::Vehicle_mechanical(PageArgs args, PageServices services)
    : GoodBadChecklist(std::move(args), std::move(services), QStringLiteral("vehicle_mechanical"),
        {
            { QStringLiteral("tires"), QStringLiteral("mechanical_tire"), QStringLiteral("tires") },
            { QStringLiteral("battery"), QStringLiteral("mechanical_battery"), QStringLiteral("battery") },
            { QStringLiteral("engine"), QStringLiteral("mechanical_engine"), QStringLiteral("engine") },
            { QStringLiteral("gearbox"), QStringLiteral("mechanical_gearbox"), QStringLiteral("gearbox") },
        },
        QMargins(30, 30, 30, 30))
{
}

QString Vehicle_mechanical::next_page() const
{
    // The switch is read on each call and not kept from construction, so a changed setting takes
    // effect without rebuilding the page.
    return settings::switch_on("IS_ALGO_0") ? QStringLiteral("Algo_identification")
                                            : QStringLiteral("Code_basic_validation");
}

} // namespace kelta::vorrel
