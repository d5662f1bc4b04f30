#pragma once

#include <QFont>
#include <QString>

class QFrame;
class QVBoxLayout;
class QWidget;

namespace kelta
{
class ThemeValue;
}

namespace kelta::trenmor
{

// The frame of the end and refusal pages: a container that fills `page` on the background of `section`, with
// margins of 24 pixels left and right and `vertical_margin` above and below, and the edition's logo at its top,
// scaled to cover the section's logo box. Returns the container's layout, for the page's own rows.
QVBoxLayout* add_logo_frame(
    QWidget* page, const ThemeValue& section, const QString& company, int vertical_margin, QFrame*& global_container);

// The application's font at `point_size`, with `weight`.
QFont page_font(int point_size, QFont::Weight weight = QFont::Normal);

} // namespace kelta::trenmor
