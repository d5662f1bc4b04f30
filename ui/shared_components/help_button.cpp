/*
 * Sets up a button that asks navigate_to for the page Help when it is clicked. The constructor
 * stores its arguments and the text form of SCREEN_RES; initUI then picks one of two size sets,
 * loads the company's icon and applies either the given style text or one built from the theme.
 */
#include "ui/shared_components/help_button.h"

#include "src/config/settings.h"
#include "ui/shared_components/pictures.h"
#include "utils/get_dimension.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QIcon>

namespace kelta
{

namespace
{

struct Sizes
{
    int icon;
    int min_width;
    int min_height;
    int font_size;
};

constexpr Sizes LARGE { 32, 180, 70, 24 };
constexpr Sizes NORMAL { 22, 70, 40, 16 };

// The entry active is a switch, not a style property, so it is dropped before the conversion:
// active, color and border pass on only color and border.
QString style_of(const ThemeValue& theme)
{
    ThemeValue::Map properties;
    for (const auto& [name, value] : theme.map()) {
        if (name != QStringLiteral("active")) {
            properties.insert_or_assign(name, value);
        }
    }
    return convert(properties);
}

} // namespace

// help_icon_path reads this->company because the parameter has already been moved from; company
// must therefore stay declared before it.
HelpButton::HelpButton(
    const ThemeValue& theme, QString company, NavigateFunc navigate_to, std::optional<QString> button_style)
    : QPushButton(QStringLiteral("AIDE"))
    , theme(theme)
    , company(std::move(company))
    , help_icon_path(QStringLiteral("ui/assets/img/") + this->company + QStringLiteral("/sav.png"))
    , navigate_to(std::move(navigate_to))
    , button_style(std::move(button_style))
    , screen_resolution(settings::screen_res_text())
{
    initUI();
}

void HelpButton::initUI()
{
    QFont font;
    font.setWeight(QFont::DemiBold);
    setFont(font);

    // Compared as text, as the kiosk always has: "800" counts as large, "10000" does not.
    const bool is_large_screen = settings::text_sorts_after(*screen_resolution, QStringLiteral("1280"));
    const Sizes sizes = get_dimension(NORMAL, LARGE, is_large_screen);

    setIcon(cached_icon(help_icon_path));
    setIconSize(QSize(sizes.icon, sizes.icon));
    setMinimumWidth(sizes.min_width);
    setMinimumHeight(sizes.min_height);
    // setFont keeps a copy, so the size needs another call to take effect.
    font.setPointSize(sizes.font_size);
    setFont(font);
    setContentsMargins(0, 0, 0, 0);

    if (button_style && !button_style->isEmpty()) {
        setStyleSheet(*button_style);
    } else {
        setStyleSheet(style_of(theme));
    }
    setCursor(Qt::PointingHandCursor);
    connect(this, &QPushButton::clicked, this, &HelpButton::showHelpModal);
}

void HelpButton::showHelpModal()
{
    navigate_to(QStringLiteral("Help"));
}

} // namespace kelta
