// The kiosk's own start-up, up to its main window shown; then it quits.
#include "tests/bench/startup_probe_point.h"
#include "ui/startup.h"

#include <QApplication>

int main()
{
    return kelta::run_program([](QWidget&) {
        kelta::bench::report_shown();
        QApplication::quit();
    });
}
