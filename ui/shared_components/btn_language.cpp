#include "ui/shared_components/btn_language.h"

#include "src/config/settings.h"
#include "ui/i18n.h"
#include "ui/shared_components/pictures.h"
#include "utils/get_dimension.h"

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

} // namespace kelta
