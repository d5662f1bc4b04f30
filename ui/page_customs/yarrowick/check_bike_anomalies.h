#pragma once

#include "ui/page_templates/check_anomalies.h"

namespace kelta::yarrowick
{

// The anomaly checklist of a returned bike: brakes, frame, tyres, chain, lights and bell, with its own theme and
// translation sections.
class Check_bike_anomalies : public Check_anomalies
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_bike_anomalies";
    using Check_anomalies::Check_anomalies;

    QString get_theme_key() const override;
    QString get_translation_key() const override;
    CheckItems get_anomalies_config() override;
};

} // namespace kelta::yarrowick
