/*
 * Offers two picture buttons and lets the tapped one decide both the recorded vehicle type and the
 * next page. Looks, sizes and font come from the theme, captions from the translator. build()
 * stores the translator and the settings pointer before init_ui() uses them, and both buttons end
 * in select_vehicle(), told apart by the word they pass.
 */
#include "ui/page_customs/yarrowick/car_or_bike.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/picture_choice.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::yarrowick
{

namespace
{

// Both the stored value and the word that select_vehicle() compares with, so it stays French in
// every language.
const QString VOITURE = QStringLiteral("Voiture");
const QString VELO = QStringLiteral("Vélo");

// A line break first, then "    name: value;" and a line break for each declaration.
QString declarations(const StyleDeclarations& lines)
{
    // A single pair of "color" and "red" becomes a line break, then "    color: red;" and another
    // line break. There is no selector around it.
    QString text = QStringLiteral("\n");
    for (const auto& [name, value] : lines) {
        text += QStringLiteral("    ") + name + QStringLiteral(": ") + value + QStringLiteral(";\n");
    }
    return text;
}

// The four looks come from the button's theme entry, while the padding is fixed here and cannot be
// changed by the theme.
QString vehicle_button_style(const ThemeValue& button)
{
    StyleDeclarations lines;
    for (const char* key : { "background", "border", "border-radius", "color" }) {
        lines.append({ QString::fromLatin1(key), to_text(button[key]) });
    }
    lines.append({ QStringLiteral("padding"), QStringLiteral("64px") });
    return declarations(lines);
}

// Returns a reference into `theme` and not a copy, so the result may be used only while that theme
// is alive.
const ThemeValue& action_button(const ThemeValue& theme, const QString& entry)
{
    return theme["car_or_bike"]["action_button"][entry];
}

} // namespace

// Qt applies declarations without a selector to the widget and its children, so this background
// would reach the buttons too if their own style sheets did not set one.
QString CHOICE_CONTAINER_STYLE(const ThemeValue& theme)
{
    return declarations(
        { { QStringLiteral("background"), to_text(theme["car_or_bike"]["action_container"]["background"]) } });
}

QString CAR_BUTTON_STYLE(const ThemeValue& theme)
{
    return vehicle_button_style(action_button(theme, QStringLiteral("car_button")));
}

QString BIKE_BUTTON_STYLE(const ThemeValue& theme)
{
    return vehicle_button_style(action_button(theme, QStringLiteral("bike_button")));
}

Car_or_bike::Car_or_bike(PageArgs args, PageServices services)
    : VehicleCheckPage(std::move(args), std::move(services))
{
}

Car_or_bike::~Car_or_bike() = default;

void Car_or_bike::build()
{
    company = args().assets_name;
    translator = app_state().get_translator(QStringLiteral("car_or_bike"));
    // Points into the page theme and owns nothing. It has to be set before init_ui(), which reads
    // the font through it.
    settings = &page_theme()["settings"];
    init_ui();
}

void Car_or_bike::init_ui()
{
    const ThemeValue& theme = page_theme();
    QVBoxLayout* main_layout = create_main_layout();
    // Each widget and layout is the page's from the start, so that a theme key found missing further on leaves
    // nothing behind.
    choice_container = new QFrame(this);
    auto* choice_layout = new QHBoxLayout(choice_container);
    choice_layout->setContentsMargins(0, 0, 0, 0);
    choice_layout->setSpacing(0);
    choice_container->setStyleSheet(CHOICE_CONTAINER_STYLE(theme));
    main_layout->insertWidget(0, create_page_header());

    QFont button_font;
    button_font.setFamily(to_text((*settings)["fonts"]["title-font"]));
    // Qt accepts only a point size above zero, so the theme's "title-size" must be a positive
    // whole number.
    button_font.setPointSize(int(whole_number((*settings)["fonts"]["title-size"])));

    car_button = create_vehicle_button(QStringLiteral("car_button"), QStringLiteral("ui/assets/img/car.png"),
        QStringLiteral("car_button"), CAR_BUTTON_STYLE(theme), button_font);
    bike_button = create_vehicle_button(QStringLiteral("bike_button"), QStringLiteral("ui/assets/img/bike.png"),
        QStringLiteral("bike_button"), BIKE_BUTTON_STYLE(theme), button_font);

    // Adding the buttons to this layout moves them from the page into choice_container, which then
    // owns them.
    choice_layout->addWidget(car_button, 0, Qt::AlignCenter);
    choice_layout->addWidget(bike_button, 0, Qt::AlignCenter);
    main_layout->insertWidget(1, choice_container);
    // Index 1 means the container only after the header has gone in at 0 and the container at 1;
    // Qt ignores a stretch for an index that the layout does not hold.
    main_layout->setStretch(1, 2);

    connect(car_button, &QToolButton::clicked, this, [this] { select_vehicle(VOITURE); });
    connect(bike_button, &QToolButton::clicked, this, [this] { select_vehicle(VELO); });
}

// `entry` selects the sizes in the theme and `text_key` the caption; they are separate parameters
// although both callers pass the same word for the two. The translator must already be set.
QToolButton* Car_or_bike::create_vehicle_button(
    const QString& entry, const QString& picture, const QString& text_key, const QString& style, const QFont& font)
{
    const ThemeValue& sizes = action_button(page_theme(), entry);
    return create_picture_button(this, picture,
        QSize(int(whole_number(sizes["button-width"])), int(whole_number(sizes["button-height"]))),
        QSize(int(whole_number(sizes["icon-width"])), int(whole_number(sizes["icon-height"]))),
        translator->tr(text_key), font, style);
}

// Only texts change here; sizes, font and style sheets stay as they were built, and there is no
// choice to clear because a tap is handled at once.
void Car_or_bike::refresh_ui()
{
    translator = app_state().get_translator(QStringLiteral("car_or_bike"));
    refresh_header();
    car_button->setText(translator->tr(QStringLiteral("car_button")));
    bike_button->setText(translator->tr(QStringLiteral("bike_button")));
}

void Car_or_bike::select_vehicle(const QString& vehicle_type)
{
    in_slot("select_vehicle", [this, vehicle_type] {
        app_state().booking_activities_extras().push_back(activity_extra(QStringLiteral("vehicleType"), vehicle_type));
        // Just the car word is tested: "Voiture" leads to "Miles", and any other value, here
        // "Vélo", leads to the battery page. A further vehicle type would need its own branch.
        navigate_to(vehicle_type == VOITURE ? QStringLiteral("Miles") : QStringLiteral("Bike_battery_level"));
    });
}

} // namespace kelta::yarrowick
