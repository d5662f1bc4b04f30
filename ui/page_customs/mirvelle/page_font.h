#pragma once

#include <QFont>

namespace kelta::mirvelle
{

// The application's font at a size and weight of the page's own.
inline QFont font_of(int point_size, QFont::Weight weight = QFont::Normal)
{
    QFont font;
    font.setPointSize(point_size);
    font.setWeight(weight);
    return font;
}

} // namespace kelta::mirvelle
