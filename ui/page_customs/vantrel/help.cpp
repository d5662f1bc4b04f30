/*
 * Builds a single column of pictures, texts and a return button, with sizes that shrink on the
 * smallest screen. build() sets the company and translator, then init_ui() reads the kiosk's name
 * and creates the widgets; refresh_ui() rewrites the texts with a newly fetched translator. Both
 * paths use name_text() for the name line, so it is put together the same way at build and at
 * refresh. The return button looks up its target only when it is clicked.
 */
#include "ui/page_customs/vantrel/help.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/pictures.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{
namespace
{

// Serves as both the translator's section and the key of the page's theme entry, so changing it
// moves both lookups.
const QString SECTION = QStringLiteral("help");

// An entry whose color is #102030 gives "color:#102030;", ready to be a label's whole style sheet.
QString color_style(const ThemeValue& entry)
{
    return QStringLiteral("color:") + to_text(entry[QStringLiteral("color")]) + QLatin1Char(';');
}

// A default QFont starts from the application's font, so the family follows the application and
// only size and weight are set here.
QFont font_of(int point_size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSize(point_size);
    font.setWeight(weight);
    return font;
}

// A borderless tool button serves as a picture holder. The size is an upper limit: Qt does not
// enlarge a pixmap icon beyond its file's own size, so a small picture stays small.
QToolButton* picture(const QString& path, QSize size, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setIcon(cached_icon(path));
    button->setStyleSheet(QStringLiteral("border:none;"));
    button->setIconSize(size);
    return button;
}

} // namespace

void Help::build()
{
    company = args().assets_name;
    // Needed before init_ui(), which uses the translator for the label texts directly and, through
    // name_text(), for the name line.
    translator = args().app_state->get_translator(SECTION);
    init_ui();
}

void Help::init_ui()
{
    const ThemeValue& theme = page_theme()[SECTION];
    const ThemeValue& instruction = theme[QStringLiteral("instruction")];

    // The layout is the page's from the start and every widget has its parent at once, so that a failure part-way
    // (the kiosk's name, a theme key) leaves nothing behind.
    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    container = new QFrame(this);
    container->setStyleSheet(
        QStringLiteral("background:") + to_text(theme[QStringLiteral("help_container")][QStringLiteral("background")]));
    main_layout->addWidget(container);
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    // The written sizes add up to more than 600 pixels: on the smallest screen the margins, the pictures and the
    // telephone line give way.
    const int margin = on_small_screen(8, 32);
    container_layout->setContentsMargins(margin, margin, margin, margin);

    // The width limit is 550 on either screen; only the height limit drops, from 150 to 110.
    auto* logo = picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"),
        QSize(550, on_small_screen(110, 150)), container);
    auto* logo_help = picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/sav.png"),
        on_small_screen(QSize(90, 90), QSize(130, 130)), container);

    auto* text_container_and_img = new QFrame(container);
    const int text_margin = on_small_screen(4, 24);
    text_container_and_img->setContentsMargins(0, text_margin, 0, text_margin);
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->setSpacing(0);

    title = new QLabel(translator->tr(QStringLiteral("title")), text_container_and_img);
    title->setStyleSheet(color_style(theme[QStringLiteral("title")]));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(font_of(30, QFont::Bold));
    text_layout->addWidget(title);
    phone = new QLabel(translator->tr(QStringLiteral("phone")), text_container_and_img);
    phone->setFixedHeight(on_small_screen(50, 90));
    phone->setStyleSheet(color_style(instruction));
    phone->setAlignment(Qt::AlignCenter);
    phone->setFont(font_of(24));
    text_layout->addWidget(phone);
    time_slots = new QLabel(translator->tr(QStringLiteral("time_slots")), text_container_and_img);
    time_slots->setContentsMargins(0, on_small_screen(0, 30), 0, 0);
    time_slots->setStyleSheet(color_style(instruction));
    time_slots->setAlignment(Qt::AlignCenter);
    time_slots->setFont(font_of(24));
    text_layout->addWidget(time_slots);

    const QString back_home_style = convert(theme[QStringLiteral("back_home")]);
    QFont back_home_font;
    back_home_font.setWeight(QFont::Bold);

    // Must come before name_text() is called below, since that method reads this member and would
    // otherwise introduce the kiosk with an empty name.
    lockersystem = read_kiosk_name();
    lockersystem_name = new QLabel(container);
    // name_text() returns markup; setting the format explicitly keeps Qt from guessing from the
    // content whether to read it as plain or rich text.
    lockersystem_name->setTextFormat(Qt::RichText);
    lockersystem_name->setText(name_text());
    lockersystem_name->setStyleSheet(color_style(instruction));
    lockersystem_name->setAlignment(Qt::AlignCenter);
    // The theme's font-size is taken as points here: a value of 28 gives a 28-point font. It must
    // be above zero, because QFont refuses other point sizes.
    lockersystem_name->setFont(
        font_of(int(whole_number(theme[QStringLiteral("lockersystem_name")][QStringLiteral("font-size")]))));

    // Replaced by the first refresh.
    back_home = new QPushButton(QStringLiteral("RETOUR À L'ACCEUIL"), container);
    back_home->setStyleSheet(back_home_style);
    back_home->setMinimumWidth(360);
    back_home->setFixedHeight(50);
    back_home->setFont(back_home_font);
    back_home->setCursor(Qt::PointingHandCursor);

    // The order of these calls, not the order of creation, sets the column from top to bottom,
    // which is why the name stands between the logo and the support picture.
    container_layout->addWidget(logo, 0, Qt::AlignCenter);
    container_layout->addWidget(lockersystem_name, 0, Qt::AlignCenter);
    container_layout->addWidget(logo_help, 0, Qt::AlignCenter);
    container_layout->addWidget(text_container_and_img, 0, Qt::AlignCenter);
    container_layout->addWidget(back_home, 0, Qt::AlignCenter);

    connect(back_home, &QPushButton::clicked, this, [this] {
        at_slot_edge(page_name(), page_name() + QStringLiteral(".go_to_home_page"), [this] { go_to_home_page(); });
    });
}

// Needs translator and lockersystem to be set. The name is capitalised before the markup goes
// round it, so the change of case touches the name and not the tags.
QString Help::name_text() const
{
    return translator->tr(QStringLiteral("my_name_is")) + QLatin1Char(' ')
        + kiosk_name_markup(capitalized(lockersystem), page_theme()[SECTION][QStringLiteral("lockersystem_name")]);
}

void Help::refresh_ui()
{
    // Replaced first, because name_text() at the end reads this member too. The kiosk's name
    // itself is not read again.
    translator = args().app_state->get_translator(SECTION);
    title->setText(translator->tr(QStringLiteral("title")));
    phone->setText(translator->tr(QStringLiteral("phone")));
    time_slots->setText(translator->tr(QStringLiteral("time_slots")));
    back_home->setText(translator->tr(QStringLiteral("back_home")));
    lockersystem_name->setText(name_text());
}

void Help::go_to_home_page()
{
    // prev_page() is read at the click, so one built page can lead back to a different page each
    // time help is opened.
    navigate_to(args().app_state->prev_page());
}

} // namespace kelta::vantrel
