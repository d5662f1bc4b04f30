/*
 * Shows one page in three stacked parts: the header, a text-and-picture block, and the confirm
 * button that leads to End. The first showing is prepared by build(), which fetches the company
 * name and the translator before init_ui() creates the widgets from them. A later refresh_ui()
 * creates nothing: it fetches the translator again and rewrites the texts and the picture in
 * place. Both paths share show_picture(), so the picture follows the same language as the texts
 * around it.
 */
#include "ui/page_customs/vantrel/check_dropoff.h"

#include "ui/app_state.h"
#include "ui/i18n.h"
#include "ui/page_customs/vantrel/confirm_button.h"
#include "ui/page_templates/slot_edge.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/theme/theme_value.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QFrame>
#include <QGuiApplication>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta::vantrel
{
namespace
{

// Used twice: as the side margins of the container and again in show_picture(), which subtracts it
// from the screen width. The two uses must stay in step, or the picture button no longer fits the
// room left for it.
constexpr int MARGIN = 64;

} // namespace

void Check_dropoff::build()
{
    // Both fields are set before init_ui() because it reads them at once: the header and
    // picture_path() take the company, the labels take the translator.
    company = args().assets_name;
    translator = args().app_state->get_translator(QStringLiteral("check_dropoff"));
    init_ui();
}

void Check_dropoff::init_ui()
{
    const ThemeValue& section = page_theme()[QStringLiteral("check_dropoff")];
    auto* page_layout = new QVBoxLayout(this);
    page_layout->setContentsMargins(0, 0, 0, 0);
    page_layout->setSpacing(0);

    header = new Header(page_theme(), company, args().navigate_to, args().app_state);
    page_layout->addWidget(header);

    container = new QFrame(this);
    container->setStyleSheet(QStringLiteral("background:")
        + to_text(section[QStringLiteral("check_dropoff_container")][QStringLiteral("background")]));
    auto* container_layout = new QVBoxLayout(container);
    container_layout->setSpacing(0);
    container_layout->setContentsMargins(MARGIN, 0, MARGIN, on_small_screen(16, MARGIN));

    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, 0, 0, on_small_screen(8, 80));
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->setSpacing(0);

    title = new QLabel(translator->tr(QStringLiteral("title")), text_container_and_img);
    title->setStyleSheet(QStringLiteral("color:") + to_text(section[QStringLiteral("title")][QStringLiteral("color")])
        + QLatin1Char(';'));
    title->setAlignment(Qt::AlignCenter);
    QFont title_font;
    title_font.setPointSize(27);
    title_font.setWeight(QFont::Bold);
    title->setFont(title_font);
    text_layout->addWidget(title);

    locker_open_img = new QToolButton(text_container_and_img);
    locker_open_img->setStyleSheet(QStringLiteral("border:none;"));
    locker_open_img->setFixedHeight(220);
    text_layout->addWidget(locker_open_img, 0, Qt::AlignCenter);
    // Called only after the button is in text_layout, because show_picture() reads the margins of
    // the layout on the button's parent.
    show_picture();
    container_layout->addWidget(text_container_and_img);

    confirm_dropoff = confirm_button(
        translator->tr(QStringLiteral("confirm_dropoff")), section[QStringLiteral("confirm_dropoff")], container);
    connect(confirm_dropoff, &QPushButton::clicked, this, [this] {
        at_slot_edge(page_name(), page_name() + QStringLiteral(".go_to_end_page"), [this] { go_to_end_page(); });
    });
    container_layout->addWidget(confirm_dropoff, 0, Qt::AlignRight);
    page_layout->addWidget(container);
}

QString Check_dropoff::picture_path() const
{
    const QString& language = args().app_state->language();
    // The language names a file: any other form is a picture that is not there.
    if (!is_language_code(language)) {
        return QString();
    }
    return QStringLiteral("ui/assets/img/") + company + QStringLiteral("/check_dropoff_") + language
        + QStringLiteral(".png");
}

// The width is worked out from the screen, not from the widgets, so it also holds before the page
// is laid out. With side margins of 9, a 1024-pixel screen leaves 1024 - 128 - 18 = 878, so the
// button is 878 wide and the icon 858. A 1280-pixel screen leaves 1134, which is capped at 1010
// with an icon of 990.
void Check_dropoff::show_picture()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QMargins around = locker_open_img->parentWidget()->layout()->contentsMargins();
    // With no primary screen the room falls back to 1010, which gives the full size.
    const int room = screen ? screen->geometry().width() - 2 * MARGIN - around.left() - around.right() : 1010;
    const int width = std::min(1010, room);
    locker_open_img->setIcon(cached_icon(picture_path()));
    locker_open_img->setIconSize(QSize(std::min(990, width - 20), 190));
    locker_open_img->setFixedWidth(width);
}

// The instruction texts and the picture depend on the language, so the translator is replaced
// first and every later line reads from the new one. The help button belongs to the header and
// takes its text from the "global" section instead.
void Check_dropoff::refresh_ui()
{
    translator = args().app_state->get_translator(QStringLiteral("check_dropoff"));
    title->setText(translator->tr(QStringLiteral("title")));
    confirm_dropoff->setText(translator->tr(QStringLiteral("confirm_dropoff")));
    header->btn_help->setText(
        args().app_state->get_translator(QStringLiteral("global"))->tr(QStringLiteral("help_button")));
    show_picture();
}

void Check_dropoff::go_to_end_page()
{
    navigate_to(QStringLiteral("End"));
}

} // namespace kelta::vantrel
