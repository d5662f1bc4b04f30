/*
 * Adapts the shared anomaly checklist to a bike, by naming the theme and translation sections to
 * use and by replacing the template's rows with six of its own.
 */
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"

#include "ui/i18n.h"

namespace kelta::yarrowick
{

QString Check_bike_anomalies::get_theme_key() const
{
    return QStringLiteral("check_bike_anomalies");
}

QString Check_bike_anomalies::get_translation_key() const
{
    return QStringLiteral("check_bike_anomalies");
}

// The second text of each row is translated during this call, so translator must be set before it,
// and a list kept from an earlier call keeps its earlier wording.
CheckItems Check_bike_anomalies::get_anomalies_config()
{
    return {
        { QStringLiteral("Freins"), translator->tr(QStringLiteral("anomaly_1")), QStringLiteral("workingBrakes") },
        { QStringLiteral("Cadre"), translator->tr(QStringLiteral("anomaly_2")), QStringLiteral("undamagedFrame") },
        { QStringLiteral("Pneus"), translator->tr(QStringLiteral("anomaly_3")), QStringLiteral("workingTires") },
        { QStringLiteral("Chaîne"), translator->tr(QStringLiteral("anomaly_4")), QStringLiteral("workingChain") },
        { QStringLiteral("Lumières"), translator->tr(QStringLiteral("anomaly_5")), QStringLiteral("workingLights") },
        { QStringLiteral("Sonnette"), translator->tr(QStringLiteral("anomaly_6")), QStringLiteral("workingBell") },
    };
}

} // namespace kelta::yarrowick
