// The processor time of the kiosk's page switches, inside the kiosk itself: started as the start-up benchmark
// starts it (scripts/bench_startup.sh, offscreen), it goes round the default journey's pages as a customer does
// (Action, the code page, the opening page, End, then Action again or Home and Action), each switch followed by the
// events it posts and the painting it asks for. Per page arrived at it prints the median, p95 and max of the main
// thread's processor time, for the switch itself (navigate_to) and for the whole up to the page painted. Processor
// time, not wall time: a loaded machine lengthens the second, hardly the first.
//
//   ROUNDS=N (default 40), BENCH_LANGUAGE=fr|en (default fr), BENCH_PAGES=A,B,... (a round of these pages instead,
//   for a profile of some switches alone), BENCH_PAUSE_SECONDS=N (then, three times, N seconds on Home with the
//   event loop running, as a kiosk waits for its next customer, and the switch to Action after it, apart)
#include "tests/bench/spread.h"
#include "ui/app_state.h"
#include "ui/page.h"
#include "ui/page_manager.h"
#include "ui/startup.h"

#include <QApplication>
#include <QEventLoop>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <map>
#include <vector>

namespace
{

double thread_ms()
{
    timespec now {};
    ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Lets the event loop deliver what the switch posted (polishing, layouts, the painting) for a while.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(40, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Costs
{
    std::vector<double> switching;
    std::vector<double> to_painted;
    std::vector<double> restyled;
    std::vector<int> at_reparent;
    qsizetype widgets = 0;
};

// Counts the style changes that widgets are told of: each is a widget polished again.
class StyleChanges : public QObject
{
public:
    int count = 0;
    // The count when each page was taken out of or put into the window.
    std::vector<int> at_reparent;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::StyleChange) {
            ++count;
        } else if (event->type() == QEvent::ParentChange && qobject_cast<kelta::Page*>(watched) != nullptr) {
            at_reparent.push_back(count);
        }
        return QObject::eventFilter(watched, event);
    }
};

void print_spread(const char* what, const QString& page, const std::vector<double>& values)
{
    const kelta::bench::Spread spread = kelta::bench::spread_of(values);
    std::printf("  %-22s %-12s median %6.2f  p95 %6.2f  max %6.2f ms  (%zu)\n", qPrintable(page), what, spread.median,
        spread.p95, spread.max, values.size());
}

} // namespace

int main()
{
    const int rounds
        = std::max(1, qEnvironmentVariableIntValue("ROUNDS") ? qEnvironmentVariableIntValue("ROUNDS") : 40);
    const QString language = qEnvironmentVariable("BENCH_LANGUAGE", QStringLiteral("fr"));
    return kelta::run_program([rounds, language](QWidget& window) {
        auto& manager = static_cast<kelta::PageManager&>(window);
        kelta::app_state().set_language(language);
        std::map<QString, Costs> costs;
        StyleChanges style_changes;
        QApplication::instance()->installEventFilter(&style_changes);
        const auto go = [&](const QString& page, const QString& as = QString()) {
            style_changes.count = 0;
            style_changes.at_reparent.clear();
            const double start = thread_ms();
            manager.navigate_to(page);
            const double switched = thread_ms();
            settle();
            Costs& cost = costs[as.isEmpty() ? page : as];
            cost.switching.push_back(switched - start);
            cost.to_painted.push_back(thread_ms() - start);
            cost.restyled.push_back(style_changes.count);
            cost.at_reparent = style_changes.at_reparent;
            cost.widgets = manager.current_page()->findChildren<QWidget*>().size() + 1;
        };
        settle();
        go(QStringLiteral("Action"));
        const QStringList pages = qEnvironmentVariable("BENCH_PAGES").split(QLatin1Char(','), Qt::SkipEmptyParts);
        for (int round = 1; round <= rounds && !pages.isEmpty(); ++round) {
            for (const QString& page : pages) {
                go(page);
            }
        }
        for (int round = 1; round <= rounds && pages.isEmpty(); ++round) {
            go(QStringLiteral("Code_basic_validation"));
            go(QStringLiteral("Open_locker"));
            go(QStringLiteral("End"));
            if (round % 2 == 0) {
                go(QStringLiteral("Home"));
            }
            go(QStringLiteral("Action"));
        }
        const int pause_ms = qEnvironmentVariableIntValue("BENCH_PAUSE_SECONDS") * 1000;
        for (int pause = 0; pause < 3 && pause_ms > 0; ++pause) {
            go(QStringLiteral("Home"));
            QEventLoop loop;
            QTimer::singleShot(pause_ms, &loop, &QEventLoop::quit);
            loop.exec();
            go(QStringLiteral("Action"), QStringLiteral("Action/pause"));
        }
        std::printf(
            "Page switches, main thread processor time (%d rounds, language %s):\n", rounds, qPrintable(language));
        for (const auto& [page, page_costs] : costs) {
            print_spread("navigate_to", page, page_costs.switching);
            print_spread("to painted", page, page_costs.to_painted);
            QStringList marks;
            for (const int mark : page_costs.at_reparent) {
                marks << QString::number(mark);
            }
            std::printf("  %-22s widgets %lld; style changes of the last switch to it %.0f, by the page moves %s\n",
                qPrintable(page), qint64(page_costs.widgets), page_costs.restyled.back(), qPrintable(marks.join(',')));
        }
        std::fflush(stdout);
        QApplication::quit();
    });
}
