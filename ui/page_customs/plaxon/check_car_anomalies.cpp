/*
 * Gives its page class one shared name for its theme section and its translation section.
 */
#include "ui/page_customs/plaxon/check_car_anomalies.h"

namespace kelta::plaxon
{

QString Check_car_anomalies::get_theme_key() const
{
    return QStringLiteral("check_car_anomalies");
}

QString Check_car_anomalies::get_translation_key() const
{
    return QStringLiteral("check_car_anomalies");
}

} // namespace kelta::plaxon
