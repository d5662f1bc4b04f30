/*
 * Lays out the help page from the theme and the translator, and fits the logo to the window.
 * init_ui creates the parts first and places them in container_layout at the end, so the order on
 * screen is set by that last block and not by the order of creation. adjust_logo_size is called on
 * the way, once the logo button exists, and can be called again later because it works from the
 * window's current size. company and translator must be set before init_ui runs.
 */
#include "ui/page_customs/mirvelle/help.h"

#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/mirvelle/page_font.h"
#include "ui/theme/theme_value.h"
#include "utils/style_properties_to_one_string.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>

namespace kelta::mirvelle
{
namespace
{

// Reads no more than "color" from the theme entry; font, alignment and margins are left to the
// caller. The parent owns the label.
QLabel* instruction_label(const QString& text, const ThemeValue& color_entry, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("color:") + to_text(color_entry["color"]) + QLatin1Char(';'));
    return label;
}

} // namespace

void Help::init_ui()
{
    const ThemeValue& theme = page_theme()["help"];
    const ThemeValue& instruction = theme["instruction"];

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->setSpacing(0);
    container = new QFrame(this);
    main_layout->addWidget(container);
    container->setStyleSheet(QStringLiteral("background:") + to_text(theme["help_container"]["background"]));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    container_layout->setContentsMargins(0, 60, 0, 0);

    // Parented to the page until the layout takes it, so that the first sizing
    // measures the page's window.
    logo = new QToolButton(this);
    logo->setIcon(cached_icon(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png")));
    logo->setStyleSheet(QStringLiteral("border:none;"));
    // Comes after the button is made, since the sizing writes to logo without testing for null.
    adjust_logo_size();

    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, 20, 0, 20);
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->setSpacing(0);
    title = new QLabel(translator->tr(QStringLiteral("title")), text_container_and_img);
    title->setStyleSheet(QStringLiteral("color:") + to_text(theme["title"]["color"]) + QLatin1Char(';'));
    title->setAlignment(Qt::AlignCenter);
    title->setFont(font_of(24, QFont::DemiBold));
    text_layout->addWidget(title);
    phone = instruction_label(translator->tr(QStringLiteral("phone")), instruction, text_container_and_img);
    phone->setMinimumHeight(90);
    phone->setAlignment(Qt::AlignCenter);
    phone->setFont(font_of(24));
    text_layout->addWidget(phone);
    time_slots = instruction_label(translator->tr(QStringLiteral("time_slots")), instruction, text_container_and_img);
    time_slots->setContentsMargins(0, 30, 0, 0);
    time_slots->setAlignment(Qt::AlignCenter);
    time_slots->setFont(font_of(24));
    text_layout->addWidget(time_slots);

    back_home = new QPushButton(translator->tr(QStringLiteral("back_home")), container);
    back_home->setStyleSheet(convert(theme["back_home"]));
    back_home->setFixedHeight(100);
    back_home->setFont(font_of(24, QFont::DemiBold));
    back_home->setCursor(Qt::PointingHandCursor);

    auto* name_container = new QFrame(container);
    auto* name_layout = new QHBoxLayout(name_container);
    name_layout->setSpacing(24);
    my_name = instruction_label(translator->tr(QStringLiteral("my_name_is")), instruction, name_container);
    my_name->setFont(font_of(24));
    name_layout->addWidget(my_name);
    const ThemeValue& name_theme = theme["lockersystem_name"];
    // Written with its first letter in capitals and the others in lower case.
    const QString name = read_kiosk_name();
    // The case is changed before the markup is built, so that tags and escapes are not altered
    // with the name. "GARE NORD" becomes "Gare nord"; an empty name stays empty, as left and mid
    // both give an empty text.
    lockersystem_name = instruction_label(
        kiosk_name_markup(name.left(1).toUpper() + name.mid(1).toLower(), name_theme), instruction, name_container);
    // Set explicitly, because a label otherwise guesses from its text whether to read it as
    // markup.
    lockersystem_name->setTextFormat(Qt::RichText);
    lockersystem_name->setFont(font_of(int(whole_number(name_theme["font-size"]))));
    name_layout->addWidget(lockersystem_name);
    name_layout->setAlignment(Qt::AlignCenter);

    // Adding the logo here moves it from the page to container, as a layout gives its widgets the
    // parent it is installed on.
    container_layout->addWidget(logo, 0, Qt::AlignCenter);
    // This stretch and the two below share the spare height, which keeps the name and the contact
    // texts apart from each other, from the logo above and from the button below.
    container_layout->addStretch();
    container_layout->addWidget(name_container, 0, Qt::AlignCenter);
    container_layout->addStretch();
    container_layout->addWidget(text_container_and_img, 0, Qt::AlignCenter);
    container_layout->addStretch();
    // With a vertical alignment alone the button still fills the width of the frame, while its
    // fixed height keeps it at the bottom edge.
    container_layout->addWidget(back_home, 0, Qt::AlignBottom);

    connect(back_home, &QPushButton::clicked, this, &Help::go_to_home_page);
}

// A window 960 wide gives a scale of 0.5 and a logo of 275 by 75. One 3840 wide gives 1100 by 300,
// cut to 550 by 150, and one 480 wide gives 137 by 37, raised to 200 by 40.
void Help::adjust_logo_size()
{
    const QSize window_size = window()->size();
    std::printf("Window size detected: %dx%d\n", window_size.width(), window_size.height());
    const double scale = window_size.width() / 1920.0;
    // Width and height are limited separately, so near the lower limits the proportions of the box
    // change: at 600 wide the scale is 0.3125, and 171 by 46 becomes 200 by 46.
    const int width = std::max(std::min(int(550 * scale), 550), 200);
    const int height = std::max(std::min(int(150 * scale), 150), 40);
    std::printf("New logo size: %dx%d\n", width, height);
    // Standard output may be buffered when it is not a terminal; the flush makes both lines appear
    // at once.
    std::fflush(stdout);
    logo->setVisible(true);
    logo->setIconSize(QSize(width, height));
    // Keeps the layout from squeezing the button below the height of its icon.
    logo->setMinimumHeight(height);
}

} // namespace kelta::mirvelle
