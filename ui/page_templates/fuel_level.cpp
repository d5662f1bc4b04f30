/*
 * Takes a fuel level from a gauge and stores it with the booking's activity extras. build() loads
 * the translator and creates the widgets; refresh_ui() renews the texts and resets the gauge at
 * each showing. The validate button leads to submit_fuel_level(), which records the level and then
 * moves on.
 */
#include "ui/page_templates/fuel_level.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/jauge.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <tuple>

namespace kelta
{

namespace fuel_level
{

// Hover and pressed replace only the background. A button pressed under the pointer matches both
// rules, and the later one wins, so pressed must stay after hover. The disabled colours are fixed
// and not read from the theme.
QString VALIDATE_BUTTON_STYLE(const ThemeValue& entry)
{
    return style_rule(QStringLiteral("QToolButton"),
               {
                   { QStringLiteral("background"), to_text(entry["background"]) },
                   { QStringLiteral("color"), to_text(entry["color"]) },
                   { QStringLiteral("border-radius"), QStringLiteral("10px") },
                   { QStringLiteral("font-size"), QStringLiteral("20px") },
               })
        + style_rule(QStringLiteral("QToolButton:hover"),
            { { QStringLiteral("background"), to_text(entry["button_hover"]["background"]) } })
        + style_rule(QStringLiteral("QToolButton:pressed"),
            { { QStringLiteral("background"), to_text(entry["button_pressed"]["background"]) } })
        + style_rule(QStringLiteral("QToolButton:disabled"),
            {
                { QStringLiteral("background"), QStringLiteral("#D3D3D3") },
                { QStringLiteral("color"), QStringLiteral("#FFFFFF") },
            });
}

} // namespace fuel_level

Fuel_level::Fuel_level(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Fuel_level::~Fuel_level() = default;

const ThemeValue& Fuel_level::fuel_level_theme() const
{
    return page_theme()[QStringLiteral("fuel_level")];
}

void Fuel_level::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("fuel_level"));
    init_ui();
}

void Fuel_level::init_ui()
{
    const ThemeValue& section = fuel_level_theme();
    const QString style = fuel_level::VALIDATE_BUTTON_STYLE(section["validate_button"]);
    // Fills both members from one returned pair; the connection below needs validate_button to be
    // set.
    std::tie(jauge, validate_button)
        = create_level_page(section["jauge"], QSize(300, 90), style, [this] { reset_jauge(); });
    connect(validate_button, &QToolButton::clicked, this, &Fuel_level::submit_fuel_level);
}

void Fuel_level::refresh_ui()
{
    translator = app_state().get_translator(QStringLiteral("fuel_level"));
    refresh_header();
    validate_button->setText(translator->tr(QStringLiteral("validate")));
    // A level set during an earlier showing is not carried over.
    reset_jauge();
}

void Fuel_level::submit_fuel_level()
{
    in_slot("submit_fuel_level", [this] {
        // The bar's integer value with a percent sign: 75 gives "75%".
        const QString level = QString::number(jauge->progress_bar->value()) + QLatin1Char('%');
        // Recorded before navigating, so that the extra is already in the state when the next page
        // opens.
        app_state().booking_activities_extras().push_back(activity_extra(QStringLiteral("fuelLevel"), level));
        navigate_to_next_page();
    });
}

void Fuel_level::navigate_to_next_page()
{
    go_to_first_next_page(std::nullopt);
}

void Fuel_level::reset_jauge()
{
    jauge->reset();
}

} // namespace kelta
