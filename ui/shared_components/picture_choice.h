#pragma once

#include <QSize>
#include <QString>

class QFont;
class QToolButton;
class QWidget;

namespace kelta
{

// A large button of a choice page, a child of `page`: the picture file over its text, fixed `size`, the picture
// drawn at `icon_size`, a pointing-hand cursor, `font` and `style`. A picture that cannot be read leaves the text
// alone.
QToolButton* create_picture_button(QWidget* page, const QString& picture, QSize size, QSize icon_size,
    const QString& text, const QFont& font, const QString& style);

} // namespace kelta
