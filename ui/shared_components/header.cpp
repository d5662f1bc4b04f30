/*
 * Assembles the bar at the top of a page in one pass when it is constructed. SCREEN_RES decides
 * between the normal and large value of each size pair; then the logo, title and help button are
 * placed in a horizontal row, with the optional border below it. The constructor fills the theme,
 * settings and screen fields first, since these steps read them. A touch on the logo asks
 * navigate_to for Home, and the help button receives the same function.
 */
#include "ui/shared_components/header.h"

#include "src/config/settings.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/pictures.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta
{

namespace
{

constexpr int SIDE_MARGIN = 24;
constexpr int BOTTOM_BORDER_HEIGHT = 5;
constexpr int TITLE_STRETCH = 2;

} // namespace

// The limit itself counts as normal: 1280 gives the small sizes, 1281 the large ones.
// is_large_screen reads screen_resolution, so that field must stay declared before it in the
// class. The settings namespace is spelled in full because the member named settings hides it
// here.
Header::Header(
    QString title, const ThemeValue& theme, QString assets_name, NavigateFunc navigate_to, AppState* app_state)
    : title(std::move(title))
    , theme(theme)
    , company(std::move(assets_name))
    , navigate_to(std::move(navigate_to))
    , app_state(app_state)
    , settings(theme[QStringLiteral("settings")])
    , screen_resolution(kelta::settings::screen_res_number())
    , is_large_screen(screen_resolution > 1280)
{
    init_ui();
}

const ThemeValue& Header::header_theme() const
{
    return theme[QStringLiteral("global")][QStringLiteral("header")];
}

// Both sizes of the pair are read whatever the screen, so a theme lacking either fails everywhere.
int Header::header_size(const char* key) const
{
    const QString plain = QString::fromLatin1(key);
    const qint64 small = header_theme()[plain].integer();
    const qint64 large = header_theme()[size_variant_key(plain)].integer();
    return int(get_dimension(small, large, is_large_screen));
}

void Header::init_ui()
{
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    auto* top_frame = new QFrame(this);
    auto* top_layout = new QHBoxLayout(top_frame);
    top_layout->setContentsMargins(SIDE_MARGIN, 0, SIDE_MARGIN, 0);
    top_layout->setSpacing(0);

    setup_header_style();
    setup_logo(top_layout);
    setup_title(top_layout);
    // The title has stretch 2 and this spacer 0, so the free width goes to the title, and the logo
    // and help button keep to the two ends.
    top_layout->addStretch(0);
    setup_help_button(top_layout);
    main_layout->addWidget(top_frame);
    setup_bottom_border(main_layout);
}

void Header::setup_header_style()
{
    setObjectName(QStringLiteral("HeaderWidget"));
    const ThemeValue& header = header_theme();
    // This sheet has no selector, so its colours reach the child widgets too unless they set their
    // own.
    setStyleSheet(QStringLiteral("background: ") + to_text(header[QStringLiteral("background")])
        + QStringLiteral(";\n            color: ") + to_text(header[QStringLiteral("color")]));
    // The fixed height covers the whole bar, border included: at 100 pixels with a border, 95
    // remain for the row above it.
    setFixedHeight(header_size("height"));
}

void Header::setup_logo(QHBoxLayout* top_layout)
{
    const ThemeValue& header = header_theme();
    const QString logo_background = to_text(header[QStringLiteral("logo-button-background")]);

    logoButtonContainer = new QFrame(this);
    logoButtonContainer->setStyleSheet(QStringLiteral("background:") + logo_background);
    logoButtonLayout = new QHBoxLayout(logoButtonContainer);

    logoButton = new QPushButton(logoButtonContainer);
    // There is no large-screen button width of its own: the large logo width serves.
    const qint64 logo_width = get_dimension(header[QStringLiteral("logo-button-width")].integer(),
        header[QStringLiteral("logo-width-screen-1920")].integer(), is_large_screen);
    logoButton->setFixedWidth(int(logo_width));
    logoButton->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png")));
    logoButton->setStyleSheet(QStringLiteral("border:none; background:") + logo_background);
    logoButton->setIconSize(QSize(header_size("logo-width"), header_size("logo-height")));
    logoButton->setFlat(true);
    logoButton->setCursor(Qt::PointingHandCursor);
    connect(logoButton, &QPushButton::clicked, this, &Header::go_to_home);

    logoButtonLayout->addWidget(logoButton);
    top_layout->addWidget(logoButtonContainer);
}

void Header::setup_title(QHBoxLayout* top_layout)
{
    titleLabel = new QLabel(title, this);
    titleLabel->setAlignment(Qt::AlignCenter);

    const ThemeValue& fonts = settings[QStringLiteral("fonts")];
    // Both title sizes are converted before one is picked, so a bad large size fails on a small
    // screen as well.
    const qint64 small = whole_number(fonts[QStringLiteral("title-size")]);
    const qint64 large = whole_number(fonts[QStringLiteral("title-size-screen-1920")]);
    const qint64 title_size = get_dimension(small, large, is_large_screen);
    QFont titleFont(to_text(fonts[QStringLiteral("title-font")]), int(title_size));
    titleFont.setWeight(QFont::DemiBold);
    titleLabel->setFont(titleFont);
    titleLabel->setStyleSheet(QStringLiteral("color: ") + to_text(header_theme()[QStringLiteral("color")])
        + QStringLiteral("; background: none;"));
    top_layout->addWidget(titleLabel, TITLE_STRETCH);
}

void Header::setup_help_button(QHBoxLayout* top_layout)
{
    // The help table and its active entry must exist even when the button is off. On the early
    // return btnHelp stays null, which update_help_button_text checks before use.
    const ThemeValue& help_theme = theme[QStringLiteral("global")][QStringLiteral("help_button")];
    if (!is_true(help_theme[QStringLiteral("active")])) {
        return;
    }
    auto* helpButtonContainer = new QFrame(this);
    auto* helpLayout = new QVBoxLayout(helpButtonContainer);
    helpButtonContainer->setStyleSheet(QStringLiteral("background:")
        + to_text(header_theme()[QStringLiteral("container-help-button")][QStringLiteral("background")]));
    helpButtonContainer->setContentsMargins(0, 0, 0, 0);

    // Created without a parent: addWidget hands it to helpButtonContainer, which then owns it. No
    // style text is passed, so the button builds its style from help_theme.
    btnHelp = new HelpButton(help_theme, company, navigate_to);
    helpLayout->addWidget(btnHelp);
    top_layout->addWidget(helpButtonContainer);
}

void Header::setup_bottom_border(QVBoxLayout* main_layout)
{
    // The background is read only when active is true, so a theme without the line may leave it
    // out.
    const ThemeValue& border = header_theme()[QStringLiteral("bottom-border")];
    if (!is_true(border[QStringLiteral("active")])) {
        return;
    }
    auto* bottom_border_frame = new QFrame(this);
    bottom_border_frame->setFixedHeight(BOTTOM_BORDER_HEIGHT);
    bottom_border_frame->setStyleSheet(QStringLiteral("background: ") + to_text(border[QStringLiteral("background")]));
    main_layout->addWidget(bottom_border_frame);
}

void Header::update_help_button_text(const QString& text)
{
    if (btnHelp) {
        btnHelp->setText(text);
    }
}

void Header::go_to_home()
{
    navigate_to(QStringLiteral("Home"));
}

} // namespace kelta
