/*
 * Builds the picture buttons of choice pages, taking the icon from the kept pictures so that
 * buttons with the same file share one decode.
 */
#include "ui/shared_components/picture_choice.h"
#include "ui/shared_components/pictures.h"

#include <QFont>
#include <QIcon>
#include <QToolButton>

namespace kelta
{

QToolButton* create_picture_button(QWidget* page, const QString& picture, QSize size, QSize icon_size,
    const QString& text, const QFont& font, const QString& style)
{
    auto* button = new QToolButton(page);
    button->setFixedSize(size);
    button->setCursor(Qt::PointingHandCursor);
    button->setIcon(cached_icon(picture));
    button->setIconSize(icon_size);
    button->setText(text);
    button->setFont(font);
    button->setStyleSheet(style);
    // A tool button shows only its icon by default, which would hide the text.
    button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    return button;
}

} // namespace kelta
