#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>

class QToolButton;

namespace kelta
{
class Jauge;
class ThemeValue;
} // namespace kelta

namespace kelta::yarrowick
{

namespace bike_battery_level
{

// The validate button's four rules from the `validate_battery_button` entry, each theme value as stored; the
// disabled colours are written between double quotes.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& entry);

} // namespace bike_battery_level

// The returned bike's battery level, set on the level gauge and recorded as "batteryLevel" = the bar's value and
// "%" when validate is tapped, whatever the bar shows at that moment; then the bike checklist. Every showing and
// the header's logo put the bar back to 0.
class Bike_battery_level : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Bike_battery_level";

    Bike_battery_level(PageArgs args, PageServices services);
    ~Bike_battery_level() override;

    // KeyError when the theme lacks a key read here or by the gauge.
    void build() override;
    void refresh_ui() override;

    void init_ui();

    Jauge* jauge = nullptr;
    QToolButton* validate_button = nullptr;

public slots:
    void submit_battery_level();
    void reset_jauge();
};

} // namespace kelta::yarrowick
