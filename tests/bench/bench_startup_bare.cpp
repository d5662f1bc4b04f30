// The reference: a bare Qt Widgets window started and shown the same way.
#include "tests/bench/startup_probe_point.h"

#include <QApplication>
#include <QTimer>
#include <QWidget>

int main()
{
    static int argc = 1;
    static char arg0[] = "bench_startup_bare";
    static char* argv[] = { arg0, nullptr };
    QApplication app(argc, argv);
    QWidget window;
    window.resize(1280, 800);
    window.show();
    QTimer::singleShot(0, &window, [] {
        kelta::bench::report_shown();
        QApplication::quit();
    });
    return QApplication::exec();
}
