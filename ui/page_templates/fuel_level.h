#pragma once

#include "ui/page_templates/vehicle_check_page.h"
#include "ui/theme/theme_value.h"

#include <QString>

class QToolButton;

namespace kelta
{

class Jauge;

namespace fuel_level
{

// The validate button's style sheet from the `validate_button` entry (background, color, button_hover →
// background, button_pressed → background); the radius and the font size are fixed.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& entry);

} // namespace fuel_level

// The fuel left in the returned vehicle, set on the level gauge and recorded as "fuelLevel" = the bar's value and
// "%" ("15%") when validate is tapped, whatever the bar shows at that moment. Every showing and the header's logo
// put the bar back to 0.
class Fuel_level : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Fuel_level";

    Fuel_level(PageArgs args, PageServices services);
    ~Fuel_level() override;

    // The translator, then init_ui(). KeyError when the theme lacks a key read here or by the gauge.
    void build() override;
    void refresh_ui() override;

    void init_ui();
    // Asks the journey, without a context, for the next pages and goes to the first.
    void navigate_to_next_page();

    Jauge* jauge = nullptr;
    QToolButton* validate_button = nullptr;

public slots:
    void submit_fuel_level();
    // The bar at 0 at once, without animation.
    void reset_jauge();

protected:
    // The theme section "fuel_level".
    const ThemeValue& fuel_level_theme() const;
};

} // namespace kelta
