/*
 * Covers a page with one coloured frame, centres the company's logo in it and hands back the
 * frame's inner layout, so that rows the caller adds land below the logo.
 */
#include "ui/page_customs/trenmor/logo_frame.h"

#include "ui/theme/theme_value.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace kelta::trenmor
{

QVBoxLayout* add_logo_frame(
    QWidget* page, const ThemeValue& section, const QString& company, int vertical_margin, QFrame*& global_container)
{
    const ThemeValue& logo_box = section[QStringLiteral("logo")];
    const int width = int(whole_number(logo_box[QStringLiteral("width")]));
    const int height = int(whole_number(logo_box[QStringLiteral("height")]));

    // `page` must come without a layout: Qt keeps a widget's first layout and refuses a second.
    auto* page_layout = new QVBoxLayout(page);
    page_layout->setContentsMargins(0, 0, 0, 0);
    global_container = new QFrame(page);
    global_container->setStyleSheet(
        QStringLiteral("background: ") + to_text(section[QStringLiteral("background")]) + QLatin1Char(';'));
    auto* layout = new QVBoxLayout(global_container);
    layout->setContentsMargins(24, vertical_margin, 24, vertical_margin);

    // A missing picture leaves the label empty; the page works all the same.
    auto* logo = new QLabel(global_container);
    const QPixmap picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/logo/logo.png"));
    if (!picture.isNull()) {
        // The picture keeps its proportions and may exceed the box on one side: 400 x 200 in a box
        // of 100 x 100 becomes 200 x 100.
        logo->setPixmap(picture.scaled(width, height, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo->setAlignment(Qt::AlignCenter);
    layout->addWidget(logo, 0, Qt::AlignCenter);
    page_layout->addWidget(global_container);
    return layout;
}

QFont page_font(int point_size, QFont::Weight weight)
{
    // A default QFont starts from the application's font, so only weight and size differ.
    QFont font;
    font.setWeight(weight);
    font.setPointSize(point_size);
    return font;
}

} // namespace kelta::trenmor
