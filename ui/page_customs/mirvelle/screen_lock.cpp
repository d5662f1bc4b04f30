/*
 * Lays out the lock page from the theme and the translations: a full-page container holding, from
 * top to bottom, the picture, two messages, the count-down and the unlock button. It only creates
 * and styles the widgets and wires the button. The company name and the translator are used
 * straight away, so both must be set before this runs.
 */
#include "ui/page_customs/mirvelle/screen_lock.h"

#include "src/utils/text_form.h"
#include "ui/page_customs/mirvelle/page_font.h"
#include "ui/i18n.h"
#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace kelta::mirvelle
{
void Screen_lock::init_ui()
{
    const ThemeValue& theme = page_theme()[QStringLiteral("screen_lock")];
    // Shared by both messages and, through the page's own style sheet, by the count-down.
    const QString text_style = QStringLiteral("color: ") + to_text(theme[QStringLiteral("color")]) + u';';

    setMinimumWidth(1024);
    // Every widget has its parent from the start, so that a theme key found missing part-way leaves nothing behind.
    global_container = new QFrame(this);
    global_container->setStyleSheet(
        QStringLiteral("background: ") + to_text(theme[QStringLiteral("background")]) + u';');
    global_container->setMinimumWidth(1024);
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(24, 32, 24, 32);

    logo_label = new QLabel(global_container);
    // This path is relative, so the picture is found only when the process runs from the directory
    // that holds "ui".
    const QPixmap picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/lock_screen.png"));
    // A picture that is missing or cannot be decoded gives a null pixmap; the label then stays
    // empty and the rest of the page is built as usual.
    if (!picture.isNull()) {
        // Expanding makes the shorter side 120 and lets the longer one go beyond it: a 200 by 100
        // picture becomes 240 by 120, not 120 by 60.
        logo_label->setPixmap(picture.scaled(120, 120, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);

    lock_message = new QLabel(translator->tr(QStringLiteral("lock_message")), global_container);
    lock_message->setStyleSheet(text_style);
    lock_message->setAlignment(Qt::AlignCenter);
    lock_message->setFont(font_of(36, QFont::ExtraBold));
    global_layout->addWidget(lock_message, 0, Qt::AlignCenter);

    try_again_message = new QLabel(translator->tr(QStringLiteral("try_again_message")), global_container);
    try_again_message->setStyleSheet(text_style);
    try_again_message->setMargin(12);
    try_again_message->setAlignment(Qt::AlignCenter);
    try_again_message->setFont(QFont());
    global_layout->addWidget(try_again_message, 0, Qt::AlignCenter);

    // Only the starting text, fifteen minutes written as hours, minutes and seconds; nothing here
    // makes it count.
    count_down = new QLabel(QStringLiteral("00:15:00"), global_container);
    // The count-down has no style of its own: its colour is the page's.
    setStyleSheet(text_style);
    count_down->setMargin(24);
    count_down->setAlignment(Qt::AlignCenter);
    count_down->setFont(font_of(56));
    global_layout->addWidget(count_down, 0, Qt::AlignCenter);

    auto* button_layout = new QHBoxLayout();
    global_layout->addLayout(button_layout);
    const ThemeValue& button_theme = theme[QStringLiteral("unlock_button")];
    unlock_button = new QPushButton(global_container);
    // The button sets its own text colour, which takes precedence over the one it would inherit
    // from the page's style sheet.
    unlock_button->setStyleSheet(QStringLiteral("background:") + to_text(button_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(button_theme[QStringLiteral("color")]) + u';');
    unlock_button->setFixedSize(370, 70);
    unlock_button->setCursor(Qt::PointingHandCursor);
    button_layout->addWidget(unlock_button);
    connect(unlock_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Code_unlock_screen")); });

    auto* main_layout = new QVBoxLayout(this);
    // Without margins the container's background reaches the edges of the page.
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->addWidget(global_container);
}

} // namespace kelta::mirvelle
