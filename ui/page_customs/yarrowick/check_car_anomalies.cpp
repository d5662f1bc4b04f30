/*
 * Points the shared anomaly checklist at the car's own theme and translation sections, keeping the
 * template's rows.
 */
#include "ui/page_customs/yarrowick/check_car_anomalies.h"

namespace kelta::yarrowick
{

QString Check_car_anomalies::get_theme_key() const
{
    return QStringLiteral("check_car_anomalies");
}

QString Check_car_anomalies::get_translation_key() const
{
    return QStringLiteral("check_car_anomalies");
}

} // namespace kelta::yarrowick
