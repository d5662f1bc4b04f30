#pragma once

#include "ui/page_templates/check_anomalies.h"

namespace kelta::yarrowick
{

// The anomaly checklist of a returned car: the template's six items, with the edition's theme and translation
// sections.
class Check_car_anomalies : public Check_anomalies
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Check_car_anomalies";
    using Check_anomalies::Check_anomalies;

    QString get_theme_key() const override;
    QString get_translation_key() const override;
};

} // namespace kelta::yarrowick
