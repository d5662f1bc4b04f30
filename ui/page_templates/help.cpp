/*
 * Puts a help screen on show: a logo scaled to the window, the kiosk's name, contact texts and a
 * button that leads back. build() takes the frame for the "help" section and then has init_ui()
 * create the widget tree, styled from the theme. refresh_ui() fetches the translator again and
 * rewrites the translated texts in place, so the labels must already exist when it runs. The logo
 * is the one part that follows the window: adjust_logo_size() runs once while the tree is built
 * and again on each resize.
 */
#include "ui/page_templates/help.h"

#include "src/repositories/lockersystem_repository.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/shared_components/pictures.h"
#include "ui/theme/theme_value.h"
#include "utils/get_dimension.h"
#include "utils/style_properties_to_one_string.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta
{
namespace
{

// One key for the frame, the theme table and the translator, so the page's look and its texts are
// filed under the same name.
const QString SECTION = QStringLiteral("help");
// The window width at which the logo reaches its largest box.
constexpr double REFERENCE_WIDTH = 1920.0;

// The colour goes through the style sheet and the size through a QFont, so a caller can still
// change the font, as the title does with its weight, without rewriting the colour.
QLabel* text_label(const QString& text, const ThemeValue& color_entry, int point_size, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:") + to_text(color_entry[QStringLiteral("color")]) + ';');
    QFont font;
    font.setPointSize(point_size);
    label->setFont(font);
    return label;
}

} // namespace

QString read_kiosk_name()
{
    return to_text(LockersystemRepository::find_self_lockersystem().systemname);
}

QString capitalized(const QString& text)
{
    // at(0) below needs at least one character, so an empty text comes back as it is.
    if (text.isEmpty()) {
        return text;
    }
    // A character outside the BMP is two code units: it goes up whole.
    const qsizetype first = text.at(0).isHighSurrogate() && text.size() > 1 ? 2 : 1;
    // "pARIS nord" has first = 1 and becomes "P" + "aris nord". The upper case is taken on a
    // string and not on a single QChar, so a surrogate pair is mapped as one character.
    return text.left(first).toUpper() + text.mid(first).toLower();
}

QString kiosk_name_markup(const QString& name, const ThemeValue& name_theme)
{
    // The name is escaped but the two theme values go in as written, inside a single-quoted
    // attribute, so they must not contain a single quote. The name A&B comes out as
    // "&nbsp;A&amp;B&nbsp;" within the strong tag.
    return QStringLiteral("<strong style='background:") + to_text(name_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(name_theme[QStringLiteral("color")]) + QStringLiteral(";'>&nbsp;")
        + name.toHtmlEscaped() + QStringLiteral("&nbsp;</strong>");
}

void Help::build()
{
    // Comes first because init_ui() reads translator, company and is_large_screen without setting
    // them.
    take_frame(SECTION);
    init_ui();
}

void Help::init_ui()
{
    const ThemeValue& theme = page_theme()[SECTION];
    const int margin_value = get_dimension(32, 48, is_large_screen);
    const int margin_value_text = get_dimension(20, 30, is_large_screen);
    const int margin_value_slots = get_dimension(30, 45, is_large_screen);
    const int text_size = get_dimension(24, 32, is_large_screen);
    const ThemeValue& instruction = theme[QStringLiteral("instruction")];

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);

    // Every widget has its parent from the start, so that a failure part-way leaves nothing behind.
    container = new QFrame(this);
    // QLabel derives from QFrame, so the first rule alone would paint the background again behind
    // each text. The second rule makes the descendants transparent and lets the container's single
    // background show through.
    container->setStyleSheet(QStringLiteral("\n            QFrame {\n                background: ")
        + to_text(theme[QStringLiteral("help_container")][QStringLiteral("background")])
        + QStringLiteral(";\n                background-attachment: fixed;\n                background-repeat: "
                         "no-repeat;\n            }\n            QFrame * {\n                background: "
                         "transparent;\n            }\n        "));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    container_layout->setContentsMargins(margin_value, margin_value, margin_value, margin_value);
    main_layout->addWidget(container);

    // Parented to the page until the layout takes it, so that the first sizing measures the page's window.
    logo = new QToolButton(this);
    // The picture is chosen by the company's folder, and the path is relative, so it depends on
    // the directory the program runs in.
    logo->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png")));
    logo->setStyleSheet(QStringLiteral("border:none;"));
    adjust_logo_size();
    container_layout->addWidget(logo, 0, Qt::AlignCenter);
    // The stretches after the logo, after the name row and after the back button share the spare
    // height. None stands between the contact texts and the button, so those two stay together.
    container_layout->addStretch();

    auto* name_container = new QFrame(container);
    auto* name_layout = new QHBoxLayout(name_container);
    name_layout->setSpacing(24);
    // No layout margin above or below the two inner rows: with them the page is taller than a 600-pixel screen.
    const QMargins side_margins_only(
        name_layout->contentsMargins().left(), 0, name_layout->contentsMargins().right(), 0);
    name_layout->setContentsMargins(side_margins_only);
    name_layout->setAlignment(Qt::AlignCenter);
    my_name = text_label(translator->tr(QStringLiteral("my_name_is")), instruction, 24, name_container);
    name_layout->addWidget(my_name);
    const ThemeValue& name_theme = theme[QStringLiteral("lockersystem_name")];
    // The theme's font-size is used as a point size. The label's own colour comes from
    // `instruction`, but the colour inside the markup wins for the name itself.
    lockersystem_name = text_label(kiosk_name_markup(read_kiosk_name(), name_theme), instruction,
        int(whole_number(name_theme[QStringLiteral("font-size")])), name_container);
    // Set explicitly so that the markup is rendered as HTML without relying on Qt's guess from the
    // text.
    lockersystem_name->setTextFormat(Qt::RichText);
    name_layout->addWidget(lockersystem_name);
    container_layout->addWidget(name_container, 0, Qt::AlignCenter);
    container_layout->addStretch();

    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, margin_value_text, 0, margin_value_text);
    auto* text_container_and_img_layout = new QVBoxLayout(text_container_and_img);
    text_container_and_img_layout->setSpacing(0);
    text_container_and_img_layout->setContentsMargins(side_margins_only);
    title = text_label(
        translator->tr(QStringLiteral("title")), theme[QStringLiteral("title")], text_size, text_container_and_img);
    title->setAlignment(Qt::AlignCenter);
    // Starts from the label's current font, so the point size given by text_label() stays and the
    // weight alone changes.
    QFont title_font = title->font();
    title_font.setWeight(QFont::DemiBold);
    title->setFont(title_font);
    text_container_and_img_layout->addWidget(title);
    phone = text_label(translator->tr(QStringLiteral("phone")), instruction, text_size, text_container_and_img);
    phone->setMinimumHeight(get_dimension(90, 120, is_large_screen));
    phone->setAlignment(Qt::AlignCenter);
    text_container_and_img_layout->addWidget(phone);
    time_slots
        = text_label(translator->tr(QStringLiteral("time_slots")), instruction, text_size, text_container_and_img);
    time_slots->setContentsMargins(0, margin_value_slots, 0, 0);
    time_slots->setAlignment(Qt::AlignCenter);
    text_container_and_img_layout->addWidget(time_slots);
    container_layout->addWidget(text_container_and_img, 0, Qt::AlignCenter);

    back_home = new QPushButton(translator->tr(QStringLiteral("back_home")), container);
    back_home->setStyleSheet(convert(theme[QStringLiteral("back_home")]));
    back_home->setFixedHeight(get_dimension(70, 90, is_large_screen));
    QFont button_font;
    button_font.setPointSize(get_dimension(16, 24, is_large_screen));
    button_font.setWeight(QFont::Normal);
    back_home->setFont(button_font);
    back_home->setCursor(Qt::PointingHandCursor);
    container_layout->addWidget(back_home, 0, Qt::AlignCenter);
    container_layout->addStretch();

    connect(back_home, &QPushButton::clicked, this, &Help::go_to_home_page);
}

void Help::adjust_logo_size()
{
    const int max_width = get_dimension(550, 700, is_large_screen);
    const int max_height = get_dimension(200, 250, is_large_screen);
    const int min_width = get_dimension(200, 300, is_large_screen);
    const int min_height = get_dimension(170, 250, is_large_screen);
    // The window's width is measured and not the page's, since the page may not have its final
    // size yet when init_ui() calls this.
    const double scale_factor = window()->width() / REFERENCE_WIDTH;
    // Scaled first, then capped at the maximum, then raised to the minimum. With the bounds 200 to
    // 550 and a window 1024 wide, 550 * 1024 / 1920 gives 293; the height, 200 scaled to 106, is
    // raised to its minimum of 170.
    const int new_width = std::max(min_width, std::min(int(max_width * scale_factor), max_width));
    const int new_height = std::max(min_height, std::min(int(max_height * scale_factor), max_height));
    logo->setVisible(true);
    // The icon size is a box in which Qt keeps the picture's proportions; the minimum height below
    // reserves the full box even for a flatter picture.
    logo->setIconSize(QSize(new_width, new_height));
    logo->setMinimumHeight(new_height);
}

void Help::resizeEvent(QResizeEvent* event)
{
    Page::resizeEvent(event);
    // Uses logo without a check, so the page must have been built before a resize event reaches
    // it.
    adjust_logo_size();
}

void Help::refresh_ui()
{
    // Fetched again because the language can change between two showings. The kiosk's name is left
    // alone: it is data, not a translation.
    translator = args().app_state->get_translator(SECTION);
    title->setText(translator->tr(QStringLiteral("title")));
    phone->setText(translator->tr(QStringLiteral("phone")));
    time_slots->setText(translator->tr(QStringLiteral("time_slots")));
    back_home->setText(translator->tr(QStringLiteral("back_home")));
    my_name->setText(translator->tr(QStringLiteral("my_name_is")));
}

void Help::go_to_home_page()
{
    // prev_page() is read at the tap and not when the page is built, so the same page object leads
    // back to a different page each time.
    navigate_to(args().app_state->prev_page());
}

} // namespace kelta
