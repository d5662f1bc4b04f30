#include "ui/shared_components/btn_language.h"

#include "src/config/settings.h"
#include "ui/i18n.h"
#include "ui/shared_components/pictures.h"
#include "ui/shared_components/text_room.h"
#include "utils/get_dimension.h"

#include <QEvent>
#include <QFont>
#include <QIcon>

namespace kelta
{

namespace
{

struct Sizes
{
    int font_size;
    int icon;
    int width;
    int height;
};

constexpr Sizes LARGE { 24, 32, 250, 60 };
constexpr Sizes NORMAL { 16, 22, 150, 40 };

} // namespace

BtnLanguage::BtnLanguage(QString name, QString code, const ThemeValue& theme, QString language_state)
    : QPushButton(name)
    , name(std::move(name))
    , theme(theme)
    , code(std::move(code))
    , language_state(std::move(language_state))
    , screen_resolution(settings::screen_res_text())
{
    // The code comes from LANGUAGES and names a file: any other form is a flag that is not there.
    const QIcon flag = cached_icon(is_language_code(this->code)
            ? QStringLiteral("ui/assets/img/flags/") + this->code + QStringLiteral(".png")
            : QString());
    QFont font;
    font.setWeight(QFont::Medium);

    // Compared as text, as the kiosk always has: "800" counts as large, "10000" does not.
    const bool is_large_screen = settings::text_sorts_after(*screen_resolution, QStringLiteral("1280"));
    const Sizes sizes = get_dimension(NORMAL, LARGE, is_large_screen);

    font.setPointSize(sizes.font_size);
    setFont(font);
    setIcon(flag);
    setIconSize(QSize(sizes.icon, sizes.icon));
    setFixedWidth(sizes.width);
    setFixedHeight(sizes.height);
    setCursor(Qt::PointingHandCursor);
}

bool BtnLanguage::event(QEvent* event)
{
    const bool handled = QPushButton::event(event);
    // The home page styles its language buttons at every showing, and a theme's padding leaves the 40-pixel button's
    // label too little room (the cedilla of "Français", the tail of the g of "English"): the padding above and below
    // gives way, once the style is in force (polished at the first showing, changed at the later ones). The fitted
    // style comes back here and then fits.
    if ((event->type() == QEvent::Polish || event->type() == QEvent::StyleChange) && !m_fitting) {
        m_fitting = true;
        fit_padding_to_text(this);
        m_fitting = false;
    }
    return handled;
}

} // namespace kelta
