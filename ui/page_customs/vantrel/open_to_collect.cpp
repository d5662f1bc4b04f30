/*
 * Fills the opening page's frame with a block of title, instruction and picture, and puts the
 * confirm button under it. build() calls build_frame() first, because the block and the button go
 * into the layout it returns. refresh_texts() later renews the instruction.
 */
#include "ui/page_customs/vantrel/open_to_collect.h"

#include "ui/i18n.h"
#include "ui/shared_components/small_screen.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace kelta::vantrel
{

void Open_to_collect::build()
{
    const ThemeValue& theme = page_theme()[section()];
    // The written sizes add up to more than 600 pixels: on the smallest screen the picture and the margin under the
    // button give way.
    QVBoxLayout* container_layout = build_frame(QStringLiteral("background: ")
            + to_text(theme[QStringLiteral("open_to_collect_container")][QStringLiteral("background")])
            + QLatin1Char(';'),
        on_small_screen(16, 64));

    // Groups the title, instruction and picture, so that the stretch added below parts them from
    // the button as one block.
    auto* text_container_and_img = new QFrame(container);
    text_container_and_img->setContentsMargins(0, 0, 0, 0);
    auto* text_layout = new QVBoxLayout(text_container_and_img);
    text_layout->addWidget(new_title(theme[QStringLiteral("title")], text_container_and_img));

    instruction = new QLabel(translator->tr(QStringLiteral("instruction")), text_container_and_img);
    instruction->setStyleSheet(QStringLiteral("color:")
        + to_text(theme[QStringLiteral("instruction")][QStringLiteral("color")]) + QLatin1Char(';'));
    instruction->setAlignment(Qt::AlignCenter);
    QFont instruction_font;
    instruction_font.setPointSize(30);
    instruction_font.setWeight(QFont::Normal);
    instruction->setFont(instruction_font);
    text_layout->addWidget(instruction);

    // The gap over the picture is part of its style: %1 becomes 50 normally, giving "margin-top:
    // 50px;", and 8 on the smallest screen.
    text_layout->addWidget(
        new_picture(QStringLiteral("locker_open.png"), on_small_screen(QSize(170, 150), QSize(250, 220)),
            QStringLiteral("border:none; margin-top: %1px;").arg(on_small_screen(8, 50)), text_container_and_img),
        0, Qt::AlignCenter);

    confirm_collect = new_confirm_button(theme[QStringLiteral("confirm_collect")], container);
    container_layout->addWidget(text_container_and_img);
    // Takes the spare height, which holds the button at the bottom.
    container_layout->addStretch();
    container_layout->addWidget(confirm_collect, 0, Qt::AlignRight);
}

// Uses the translator member as it stands, so that must be current before this is called.
void Open_to_collect::refresh_texts()
{
    instruction->setText(translator->tr(QStringLiteral("instruction")));
}

} // namespace kelta::vantrel
