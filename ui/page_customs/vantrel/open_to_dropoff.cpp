#include "ui/page_customs/vantrel/open_to_dropoff.h"

#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

void Open_to_dropoff::build()
{
    const ThemeValue& theme = page_theme()[section()];
    // The written sizes add up to more than 600 pixels: on the smallest screen the picture, the gap over it and the
    // margin under the button give way.
    QVBoxLayout* container_layout = build_frame(QStringLiteral("background:")
            + to_text(theme[QStringLiteral("open_to_dropoff_container")][QStringLiteral("background")]),
        on_small_screen(16, 64));

    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, 0, 0, on_small_screen(8, 24));
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->setSpacing(on_small_screen(12, 48));
    // The title takes the collection page's colour, so that both door-open pages read alike.
    text_layout->addWidget(
        new_title(page_theme()[QStringLiteral("open_to_collect")][QStringLiteral("title")], text_container_and_img));
    text_layout->addWidget(new_picture(QStringLiteral("locker_dropoff.png"), QSize(550, on_small_screen(170, 240)),
                               QStringLiteral("border:none;"), text_container_and_img),
        0, Qt::AlignCenter);

    confirm_dropoff = new_confirm_button(theme[QStringLiteral("confirm_dropoff")], container);
    container_layout->addWidget(text_container_and_img, 4, Qt::AlignCenter);
    container_layout->addWidget(confirm_dropoff, 1, Qt::AlignRight);
}

} // namespace kelta::vantrel
