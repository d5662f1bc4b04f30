/*
 * Builds a page of three access buttons from one table and turns a press into a recorded activity
 * extra and a navigation. build() fetches the translator and lays out the widgets; refresh_ui()
 * fetches it again and rewrites the texts. Table rows, button pointers and subtitle_labels are
 * matched by index, so their order must change together. build() has to run before refresh_ui(),
 * which uses the header, buttons and labels without a check.
 */
#include "ui/page_customs/belltrove/access_type.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/page_templates/vehicle_check_page.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/style_rule.h"
#include "ui/theme/theme_value.h"
#include "ui/shared_components/pictures.h"

#include <QFileInfo>
#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::belltrove
{

namespace
{

// One row per button. The key picks both the theme entry under access_button and the icon's file
// name; the title and subtitle keys go to the translator.
struct Access
{
    const char* key;
    const char* title_key;
    const char* subtitle_key;
    // What is recorded and what the journey sees, in French whatever the language.
    const char* value;
};

// The row order is the left-to-right order on screen. init_ui() and refresh_ui() index their
// three-pointer arrays by it, so a fourth row needs a fourth pointer in both, or the loops would
// read past the end.
const Access ACCESSES[] = {
    { "broyage", "broyage_button", "broyage_subtitle", "Plateforme de broyage" },
    { "salles", "salles_button", "salles_subtitle", "Salles communales" },
    { "entreprises", "entreprises_button", "entreprises_subtitle", "Interventions entreprises" },
};

// Both names are keys of the fonts entry. QFont takes the size in points, not pixels.
QFont font_of(const ThemeValue& fonts, const char* family, const char* size)
{
    return QFont(to_text(fonts[family]), int(whole_number(fonts[size])));
}

} // namespace

QString ACCESS_CONTAINER_STYLE(const ThemeValue& theme)
{
    return QStringLiteral("background:") + to_text(theme["background"]);
}

QString ACCESS_BUTTON_STYLE(const ThemeValue& theme)
{
    const ThemeValue hover = value_or(theme, QStringLiteral("hover-background"), theme["background"]);
    return style_rule(QStringLiteral("QToolButton"),
               {
                   { QStringLiteral("background"), to_text(theme["background"]) },
                   { QStringLiteral("border"), to_text(theme["border"]) },
                   { QStringLiteral("border-radius"), to_text(theme["border-radius"]) },
                   { QStringLiteral("color"), to_text(theme["color"]) },
                   { QStringLiteral("padding"), QStringLiteral("64px") },
                   { QStringLiteral("font-weight"), to_text(theme["font-weight"]) },
               })
        + style_rule(QStringLiteral("QToolButton:hover"), { { QStringLiteral("background"), to_text(hover) } });
}

Access_type::Access_type(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Access_type::~Access_type() = default;

void Access_type::build()
{
    company = args().assets_name;
    // The result is dropped: the lookup makes a theme without settings fail here, before any
    // widget is made.
    page_theme()[QStringLiteral("settings")];
    translator = args().app_state->get_translator(QStringLiteral("access_type"));
    init_ui();
}

void Access_type::init_ui()
{
    const ThemeValue& theme = page_theme();
    const ThemeValue& section = theme[QStringLiteral("access_type_page")];
    const ThemeValue& fonts = theme[QStringLiteral("settings")][QStringLiteral("fonts")];

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    access_container = new QFrame(this);
    auto* buttons_layout = new QHBoxLayout(access_container);
    buttons_layout->setContentsMargins(50, 20, 50, 20);
    buttons_layout->setSpacing(30);
    access_container->setStyleSheet(ACCESS_CONTAINER_STYLE(section[QStringLiteral("access_container")]));

    header = new Header(translator->tr(QStringLiteral("title")), theme, company, args().navigate_to, args().app_state);
    header->setParent(this);
    main_layout->addWidget(header);

    const QFont title_font = font_of(fonts, "title-font", "title-size");
    // Addresses of the members, so that the loop can fill the one that matches each row.
    QToolButton** buttons[] = { &broyage_btn, &salles_btn, &entreprises_btn };
    for (std::size_t i = 0; i < std::size(ACCESSES); ++i) {
        const Access& access = ACCESSES[i];
        const QString value = QString::fromUtf8(access.value);
        const auto [container, button]
            = create_access_button(QLatin1String(access.key), translator->tr(QLatin1String(access.title_key)),
                section[QStringLiteral("access_button")][QLatin1String(access.key)], title_font,
                translator->tr(QLatin1String(access.subtitle_key)));
        *buttons[i] = button;
        // The lambda holds its own copy of the French value, because the loop's variables are gone
        // when a press comes.
        connect(button, &QToolButton::clicked, this, [this, value] {
            at_slot_edge(page_name(), page_name() + QStringLiteral(".navigate_to_next_page"),
                [this, value] { navigate_to_next_page(value); });
        });
        buttons_layout->addWidget(container, 0, Qt::AlignCenter);
    }
    for (QToolButton* button : { broyage_btn, salles_btn, entreprises_btn }) {
        // The written 64 pixel padding on both sides leaves a title in the title font too little of the button's
        // width: the sides give way, the top and bottom keep it.
        append_style(button, QStringLiteral("QToolButton { padding-left: 12px; padding-right: 12px; }"));
    }
    if (is_small_screen()) {
        // Three written 350 pixel buttons do not fit 1024 pixels across, nor 450 high under the header.
        buttons_layout->setContentsMargins(10, 10, 10, 10);
        // Three 316 pixel buttons, two gaps of 12 and two margins of 10 take 948 + 24 + 20 = 992
        // of the 1024 pixels.
        buttons_layout->setSpacing(12);
        for (QLabel* subtitle : subtitle_labels) {
            // create_access_button() set this minimum to the themed button width. Left there, it
            // would keep each container wider than its narrowed button.
            subtitle->setMinimumWidth(316);
        }
        for (QToolButton* button : { broyage_btn, salles_btn, entreprises_btn }) {
            button->setFixedSize(316, 260);
            // boundedTo takes the smaller width and the smaller height separately, so no icon
            // grows: 120 by 80 becomes 96 by 80.
            button->setIconSize(button->iconSize().boundedTo(QSize(96, 96)));
            // Comes after the 12 pixel side rule, and the later of two equally specific rules
            // wins: top and bottom go from 64 to 16 pixels, the sides from 12 to 8.
            append_style(button, QStringLiteral("QToolButton { padding: 16px 8px; }"));
        }
    }

    main_layout->addWidget(access_container);
    // Index 1 is access_container, the second widget added. The header at index 0 keeps stretch 0,
    // so the spare height goes to the buttons.
    main_layout->setStretch(1, 2);
}

// Returns the container for the caller's layout and the button for it to store and connect; the
// subtitle goes into subtitle_labels instead. access_container must exist already, as it is the
// parent of the new container.
std::pair<QWidget*, QToolButton*> Access_type::create_access_button(const QString& access_type,
    const QString& button_text, const ThemeValue& button_theme, const QFont& font, const QString& subtitle_text)
{
    const ThemeValue& fonts = page_theme()[QStringLiteral("settings")][QStringLiteral("fonts")];
    // The theme is read in full before the first widget, so a missing key leaves no half-made
    // button behind.
    const QString style = ACCESS_BUTTON_STYLE(button_theme);
    const QSize icon_size(
        int(whole_number(button_theme["icon-width"])), int(whole_number(button_theme["icon-height"])));
    const QSize button_size(
        int(whole_number(button_theme["button-width"])), int(whole_number(button_theme["button-height"])));
    const QString subtitle_colour
        = to_text(value_or(button_theme, QStringLiteral("subtitle-color"), QStringLiteral("#666666")));
    QFont subtitle_font = font_of(fonts, "default-font", "default-size");
    subtitle_font.setItalic(true);

    auto* container = new QWidget(access_container);
    auto* layout = new QVBoxLayout(container);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);

    auto* button = new QToolButton(container);
    // A relative path, resolved against the process's working directory.
    const QString icon_path
        = QStringLiteral("ui/assets/img/") + company + QLatin1Char('/') + access_type + QStringLiteral(".png");
    // Without the file the button shows its title alone.
    if (QFileInfo::exists(icon_path)) {
        button->setIcon(cached_icon(icon_path));
        button->setIconSize(icon_size);
    }
    button->setFixedSize(button_size);
    button->setCursor(Qt::PointingHandCursor);
    button->setText(button_text);
    button->setFont(font);
    button->setStyleSheet(style);
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);

    auto* subtitle = new QLabel(subtitle_text, container);
    subtitle->setFont(subtitle_font);
    subtitle->setAlignment(Qt::AlignCenter);
    subtitle->setWordWrap(true);
    subtitle->setStyleSheet(QStringLiteral("color: ") + subtitle_colour + QStringLiteral("; background: transparent;"));
    // Centred at its hinted width, a wrapped subtitle would break into more lines than its container leaves room for.
    subtitle->setMinimumWidth(button_size.width());

    layout->addWidget(button, 0, Qt::AlignCenter);
    layout->addWidget(subtitle, 0, Qt::AlignCenter);
    // Creation order is table order, which refresh_ui() relies on when it pairs labels with rows.
    subtitle_labels.push_back(subtitle);
    return { container, button };
}

void Access_type::navigate_to_next_page(const QString& access_type)
{
    AppState& state = *args().app_state;
    // Recorded before the journey is asked, so the extra stays in the state even when no next page
    // is found.
    state.booking_activities_extras().push_back(activity_extra(QStringLiteral("accessType"), access_type));
    // The journey's conditions can tell the accesses apart by the access_type entry, which holds
    // the same French value as the extra.
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), JsonValue(state.action()));
    context.insert_or_assign(QStringLiteral("access_type"), JsonValue(access_type));
    const QStringList next_pages = get_next_pages(page_name(), context);
    // Only the first candidate counts when several qualify; with none, this page stays on show.
    if (!next_pages.isEmpty()) {
        navigate_to(next_pages.first());
    }
}

void Access_type::refresh_ui()
{
    // Fetched anew at each showing, since the translator kept from build() may belong to another
    // language.
    translator = args().app_state->get_translator(QStringLiteral("access_type"));
    const QString help_text
        = args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button"));
    header->titleLabel->setText(translator->tr(QStringLiteral("title")));
    header->update_help_button_text(help_text);
    QToolButton* buttons[] = { broyage_btn, salles_btn, entreprises_btn };
    for (std::size_t i = 0; i < std::size(ACCESSES); ++i) {
        buttons[i]->setText(translator->tr(QLatin1String(ACCESSES[i].title_key)));
        subtitle_labels[i]->setText(translator->tr(QLatin1String(ACCESSES[i].subtitle_key)));
    }
}

} // namespace kelta::belltrove
