#pragma once

#include "ui/page_templates/vehicle_check_page.h"

#include <QString>

class QFont;
class QFrame;
class QToolButton;

namespace kelta
{
class ThemeValue;
}

namespace kelta::yarrowick
{

// Style sheets without a selector, one declaration a line after four blanks, each value as the theme stores it.
QString CHOICE_CONTAINER_STYLE(const ThemeValue& theme);
QString CAR_BUTTON_STYLE(const ThemeValue& theme);
QString BIKE_BUTTON_STYLE(const ThemeValue& theme);

// Which kind of vehicle comes back: two picture buttons side by side. A press records "vehicleType" ("Voiture" or
// "Vélo") and goes on at once, a car to the mileage, a bike to its battery level.
class Car_or_bike : public VehicleCheckPage
{
    Q_OBJECT

public:
    static constexpr auto class_page_name = "Car_or_bike";

    Car_or_bike(PageArgs args, PageServices services);
    ~Car_or_bike() override;

    // KeyError when the theme lacks a key read here or by the header.
    void build() override;
    void refresh_ui() override;

    void init_ui();
    // Appends the answer, then shows "Miles" for "Voiture" and "Bike_battery_level" for anything else.
    void select_vehicle(const QString& vehicle_type);

    // The theme's `settings` section.
    const ThemeValue* settings = nullptr;
    QFrame* choice_container = nullptr;
    QToolButton* car_button = nullptr;
    QToolButton* bike_button = nullptr;

private:
    // A button of the entry car_or_bike.action_button.<entry>: its picture, fixed sizes, text, font and style.
    QToolButton* create_vehicle_button(
        const QString& entry, const QString& picture, const QString& text_key, const QString& style, const QFont& font);
};

} // namespace kelta::yarrowick
