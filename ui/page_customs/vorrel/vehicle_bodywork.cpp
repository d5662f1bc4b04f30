/*
 * Supplies the four rows, the theme section and the frame margins that the shared good-or-bad grid
 * works from, and names the page that follows.
 */
#include "ui/page_customs/vorrel/vehicle_bodywork.h"

namespace kelta::vorrel
{

// Each row gives name, translation key and extra field in that order: "Accès" is captioned through
// "bodywork_access" but recorded as "doors".
Vehicle_bodywork::Vehicle_bodywork(PageArgs args, PageServices services)
    : GoodBadChecklist(std::move(args), std::move(services), QStringLiteral("vehicle_bodywork"),
        {
            { QStringLiteral("Rétro"), QStringLiteral("bodywork_mirror"), QStringLiteral("mirror") },
            { QStringLiteral("Vitre"), QStringLiteral("bodywork_window"), QStringLiteral("window") },
            { QStringLiteral("Pare-Brise"), QStringLiteral("bodywork_windshield"), QStringLiteral("windshield") },
            { QStringLiteral("Accès"), QStringLiteral("bodywork_access"), QStringLiteral("doors") },
        },
        QMargins(30, 10, 30, 10))
{
}

QString Vehicle_bodywork::next_page() const
{
    return QStringLiteral("Vehicle_mechanical");
}

} // namespace kelta::vorrel
