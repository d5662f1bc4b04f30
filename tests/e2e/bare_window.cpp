// kelta_bare_window: the least a Qt Widgets program does to put a window on the screen, full screen, titled
// "bare": the floor that the kiosk's idle figures are measured against (tests/e2e/bench_kiosk.cpp).

#include <QApplication>
#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QLabel window(QStringLiteral("bare"));
    window.setWindowTitle(QStringLiteral("bare"));
    window.showFullScreen();
    return QApplication::exec();
}
