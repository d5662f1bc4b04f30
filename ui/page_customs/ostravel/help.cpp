/*
 * Builds the help panel and keeps its texts in the current language. build fetches the assets
 * name, the theme and the translator and then runs init_ui, which nests two frames, fills the
 * inner one from top to bottom and reads the kiosk's name on the way. The name is stored as read,
 * and name_sentence wraps it in markup at each call, so refresh_ui can change the language without
 * another read. The close button asks the shared state for the page to return to.
 */
#include "ui/page_customs/ostravel/help.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/help.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::ostravel
{
namespace
{

const QString SECTION = QStringLiteral("help");

// An entry whose color is "#FFF" gives "color:#FFF;".
QString color_style(const ThemeValue& entry)
{
    return QStringLiteral("color:") + to_text(entry["color"]) + QLatin1Char(';');
}

} // namespace

Help::Help(PageArgs args, PageServices services)
    : Page(std::move(args), std::move(services))
{
}

Help::~Help() = default;

void Help::build()
{
    company = args().assets_name;
    theme = page_theme();
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Help::init_ui()
{
    const ThemeValue& section = theme[SECTION];
    const ThemeValue& instruction = section[QStringLiteral("instruction")];

    // Without a selector the black also reaches child widgets that set no background, so both
    // frames below set their own.
    setStyleSheet(QStringLiteral("background: #000;"));
    // Every layout and widget has its owner from the start, so that a failure part-way (the kiosk's name that
    // cannot be read) leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setSpacing(0);
    main_layout->setContentsMargins(0, 0, 0, 0);

    const ThemeValue& main_theme = section[QStringLiteral("main_container")];
    container = new QFrame(this);
    // The outer frame may grow to 1000 pixels, and the inner one stays between 900 and 1000. Both
    // are added centred, so the spare width is split between the sides: a panel of 1000 on a page
    // of 1920 leaves 460 on each.
    container->setMaximumWidth(1000);
    container->setStyleSheet(QStringLiteral("background:") + to_text(main_theme["background"])
        + QStringLiteral(";padding:") + to_text(main_theme["padding"]) + QLatin1Char(';'));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);

    auto* help_container = new QFrame(container);
    help_container->setStyleSheet(QStringLiteral("background:")
        + to_text(section[QStringLiteral("help_container")]["background"]) + QLatin1Char(';'));
    help_container->setMinimumWidth(900);
    help_container->setMaximumWidth(1000);
    auto* help_container_layout = new QVBoxLayout(help_container);
    // On the smallest screen the gaps between the lines give way, so that the panel stays on the screen.
    help_container_layout->setSpacing(on_small_screen(8, 16));

    back_previous_page = new QPushButton(help_container);
    back_previous_page->setMinimumWidth(70);
    back_previous_page->setCursor(Qt::PointingHandCursor);
    back_previous_page->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/cross.png")));
    back_previous_page->setIconSize(QSize(30, 30));
    back_previous_page->setObjectName(QStringLiteral("back_home"));
    help_container_layout->addWidget(back_previous_page, 0, Qt::AlignRight);

    title = new QLabel(translator->tr(QStringLiteral("title")), help_container);
    title->setWordWrap(true);
    title->setStyleSheet(color_style(section[QStringLiteral("title")]));
    title->setAlignment(Qt::AlignCenter);
    QFont title_font;
    title_font.setPointSize(24);
    title_font.setWeight(QFont::DemiBold);
    title->setFont(title_font);
    help_container_layout->addWidget(title);

    instruction_reboot = new QLabel(translator->tr(QStringLiteral("instruction_reboot")), help_container);
    instruction_assistance = new QLabel(translator->tr(QStringLiteral("instruction_assistance")), help_container);
    // Both labels get the same look, and their order in the list is their order on the panel.
    for (QLabel* label : { instruction_reboot, instruction_assistance }) {
        label->setWordWrap(true);
        label->setStyleSheet(color_style(instruction));
        label->setAlignment(Qt::AlignCenter);
        help_container_layout->addWidget(label);
    }

    // Has to come before name_sentence(), which uses the stored name. An exception here passes
    // through init_ui and build, with the page half made.
    lockersystem = read_kiosk_name();
    lockersystem_name = new QLabel(help_container);
    // name_sentence returns markup, so the format is fixed instead of left to Qt's default
    // AutoText, which guesses from the text.
    lockersystem_name->setTextFormat(Qt::RichText);
    lockersystem_name->setText(name_sentence());
    lockersystem_name->setStyleSheet(color_style(instruction));
    lockersystem_name->setAlignment(Qt::AlignCenter);
    QFont name_font;
    // The theme's font-size is taken as points here, not pixels.
    name_font.setPointSize(int(whole_number(section[QStringLiteral("lockersystem_name")]["font-size"])));
    lockersystem_name->setFont(name_font);
    help_container_layout->addWidget(lockersystem_name, 0, Qt::AlignCenter);

    const ThemeValue& phone_theme = section[QStringLiteral("phone")];
    // Used for its icon beside the text; no click is connected.
    phone = new QToolButton(help_container);
    phone->setText(translator->tr(QStringLiteral("phone")));
    phone->setStyleSheet(QStringLiteral("color:") + to_text(phone_theme["color"]) + QStringLiteral(";border:")
        + to_text(phone_theme["border"]) + QStringLiteral(";padding:") + to_text(phone_theme["padding"])
        + QLatin1Char(';'));
    phone->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/phone.png")));
    phone->setIconSize(QSize(30, 30));
    // A QToolButton shows only its icon by default, so without this the phone text would not
    // appear.
    phone->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    QFont phone_font;
    phone_font.setPointSize(24);
    phone->setFont(phone_font);
    help_container_layout->addWidget(phone, 0, Qt::AlignCenter);

    container_layout->addWidget(help_container, 0, Qt::AlignCenter);
    main_layout->addWidget(container, 0, Qt::AlignCenter);

    connect(back_previous_page, &QPushButton::clicked, this, &Help::go_to_home_page);
}

void Help::refresh_ui()
{
    // Replaced before the texts are set, because name_sentence reads this member too.
    translator = args().app_state->get_translator(SECTION);
    title->setText(translator->tr(QStringLiteral("title")));
    instruction_reboot->setText(translator->tr(QStringLiteral("instruction_reboot")));
    instruction_assistance->setText(translator->tr(QStringLiteral("instruction_assistance")));
    phone->setText(translator->tr(QStringLiteral("phone")));
    lockersystem_name->setText(name_sentence());
}

QString Help::name_sentence() const
{
    // The name is escaped by the shared markup: a name from the database is never read as markup.
    return translator->tr(QStringLiteral("my_name_is")) + QLatin1Char(' ')
        + kiosk_name_markup(capitalized(lockersystem), theme[SECTION][QStringLiteral("lockersystem_name")]);
}

void Help::go_to_home_page()
{
    // The target is read at the tap and not at build, so one page object can return to different
    // pages.
    navigate_to(args().app_state->prev_page());
}

} // namespace kelta::ostravel
