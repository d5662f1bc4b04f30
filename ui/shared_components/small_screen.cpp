#include "ui/shared_components/small_screen.h"

#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QWidget>

namespace kelta
{

bool is_small_screen()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->geometry().height() <= 600;
}

void append_style(QWidget* widget, const QString& rules)
{
    QString sheet = widget->styleSheet();
    // A sheet of bare declarations may leave its last one without the semicolon that ends it.
    if (!sheet.contains(QLatin1Char('{')) && !sheet.trimmed().isEmpty()
        && !sheet.trimmed().endsWith(QLatin1Char(';'))) {
        sheet += QLatin1Char(';');
    }
    widget->setStyleSheet(sheet + QLatin1Char('\n') + rules);
}

} // namespace kelta
