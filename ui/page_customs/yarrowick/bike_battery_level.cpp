/*
 * Shows a gauge with a validate button and stores the gauge's reading as a percentage text among
 * the booking extras before moving on. The shared level page creates both widgets and receives a
 * reset callback, while this code supplies their theme values and the validation. build() must
 * come first, as refreshing, submitting and resetting all use the widgets it obtains.
 */
#include "ui/page_customs/yarrowick/bike_battery_level.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/jauge.h"
#include "ui/theme/theme_value.h"

#include <QProgressBar>
#include <QToolButton>

#include <tuple>

namespace kelta::yarrowick
{

namespace
{

const QString SECTION = QStringLiteral("bike_battery_level");

} // namespace

namespace bike_battery_level
{

// The state rules are equally specific, so the later one wins: a pressed button is normally under
// the pointer too, and shows the pressed look because that rule follows the hover rule.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& entry)
{
    return style_rule(QStringLiteral("QToolButton"),
               {
                   { QStringLiteral("background"), to_text(entry["background"]) },
                   { QStringLiteral("color"), to_text(entry["color"]) },
                   { QStringLiteral("border"), to_text(entry["border"]) },
                   { QStringLiteral("border-radius"), QStringLiteral("10px") },
                   { QStringLiteral("font-size"), QStringLiteral("20px") },
                   { QStringLiteral("font-weight"), QStringLiteral("bold") },
               })
        + style_rule(QStringLiteral("QToolButton:hover"),
            {
                { QStringLiteral("border"), to_text(entry["button_hover"]["border"]) },
                { QStringLiteral("background"), to_text(entry["button_hover"]["background"]) },
            })
        + style_rule(QStringLiteral("QToolButton:pressed"),
            {
                { QStringLiteral("border"), to_text(entry["button_pressed"]["border"]) },
                { QStringLiteral("background"), to_text(entry["button_pressed"]["background"]) },
            })
        + style_rule(QStringLiteral("QToolButton:disabled"),
            {
                { QStringLiteral("background"), QStringLiteral("\"#D3D3D3\"") },
                { QStringLiteral("color"), QStringLiteral("\"#FFFFFF\"") },
            });
}

} // namespace bike_battery_level

Bike_battery_level::Bike_battery_level(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Bike_battery_level::~Bike_battery_level() = default;

void Bike_battery_level::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(SECTION);
    init_ui();
}

void Bike_battery_level::init_ui()
{
    const ThemeValue& section = page_theme()[SECTION];
    // Evaluated before the page is created, so a key missing from the button's entry throws before
    // either widget exists.
    const QString style = bike_battery_level::VALIDATE_BUTTON_STYLE(section["validate_battery_button"]);
    // The callback reads `jauge` when it runs, not when it is passed, so it can be handed over
    // before std::tie has assigned the member; it must not be run earlier than that.
    std::tie(jauge, validate_button)
        = create_level_page(section["jauge"], QSize(340, 90), style, [this] { reset_jauge(); });
    connect(validate_button, &QToolButton::clicked, this, &Bike_battery_level::submit_battery_level);
}

// Besides renewing the texts, this puts the gauge back, so a level that was set but not validated
// is lost on a refresh.
void Bike_battery_level::refresh_ui()
{
    translator = app_state().get_translator(SECTION);
    refresh_header();
    validate_button->setText(translator->tr(QStringLiteral("validate")));
    reset_jauge();
}

void Bike_battery_level::submit_battery_level()
{
    in_slot("submit_battery_level", [this] {
        // Read at the moment of the tap and not checked against a minimum: a bar at 45 gives
        // "45%", and an untouched one gives "0%", which is recorded as well.
        const QString level = QString::number(jauge->progress_bar->value()) + QLatin1Char('%');
        app_state().booking_activities_extras().push_back(activity_extra(QStringLiteral("batteryLevel"), level));
        navigate_to(QStringLiteral("Check_bike_anomalies"));
    });
}

void Bike_battery_level::reset_jauge()
{
    jauge->reset();
}

} // namespace kelta::yarrowick
