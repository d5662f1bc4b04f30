// Benchmark of the kiosk as a customer meets it, run by hand through scripts/benchmark.sh (not a test). Each figure
// stands beside its floor, measured in the same run on the same X server:
// - from a scanned code to the locker service receiving the opening request, and to the next page shown (median
//   and 95th percentile over the openings), beside one round trip to the locker service;
// - processor time used while "Home" sits idle, beside the bare window idle for as long, and while "Screen_lock"
//   counts a lock down (with the database server's share).
// Start-up and its peak memory are scripts/bench_startup.sh's, which benchmark.sh runs first.
// Needs the environment that scripts/benchmark.sh sets (KELTA_SOURCE_DIR, the test MariaDB's KELTA_TEST_DB_DIR and
// KELTA_TEST_SCHEMA). Options: --openings N (default 50), --idle-seconds N (default 60).

#include "tests/e2e/kiosk_harness.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <thread>

namespace
{

using namespace kelta::e2e;

struct Options
{
    int openings = 50;
    int idle_seconds = 60;
};

double ms_between(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

struct Spread
{
    double median = 0;
    double p95 = 0;
};

Spread spread_of(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    if (values.empty()) {
        return {};
    }
    const auto at = [&](double share) {
        return values[std::min(values.size() - 1, size_t(share * double(values.size() - 1) + 0.5))];
    };
    return { at(0.5), at(0.95) };
}

// Says, when a run gives up, what the kiosk being measured printed and logged last.
struct Watch
{
    Kiosk& kiosk;
    ~Watch()
    {
        if (std::uncaught_exceptions() > 0) {
            std::fputs(qUtf8Printable(kiosk.diagnostics()), stderr);
        }
    }
};

// Ends the run: its kiosks and helpers stop as the stack unwinds.
[[noreturn]] void give_up(const char* what)
{
    throw std::runtime_error(what);
}

// The page's buttons, found on the screen once it shows them; the first patch of `colour` that `pick` accepts.
QRect button_on_screen(Kiosk& kiosk, QRgb colour, const std::function<bool(const QRect&)>& pick)
{
    std::optional<QRect> found;
    wait_until(
        [&] {
            const QImage screen = kiosk.screen().grab();
            for (const Region& region : regions_of(screen, colour, 2000)) {
                if (pick(region.box)) {
                    found = region.box;
                    return true;
                }
            }
            return false;
        },
        milliseconds(15000));
    if (!found) {
        give_up("a button was not found on the screen");
    }
    return *found;
}

// The bare window on `screen`, once it shows.
void start_bare_window(const VirtualScreen& screen, QProcess& bare)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), screen.display());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    bare.setProcessEnvironment(env);
    bare.start(QStringLiteral(KELTA_BARE_WINDOW), {});
    if (!wait_until([&] { return screen.shows_window(QStringLiteral("bare")); }, milliseconds(20000))) {
        give_up("the bare window did not show");
    }
}

constexpr QRgb WHITE = 0xffffffff;
constexpr QRgb PRIMARY = 0xff09002e;

void openings(const Options& options)
{
    // No return home for inactivity in the middle of the run, even when a scanned line must be sent again.
    KioskOptions settings;
    settings.idle_time = 3600;
    Kiosk kiosk(settings);
    const Watch watch { kiosk };
    kiosk.start();
    if (!kiosk.wait_for_page(QStringLiteral("Home"), 1)) {
        give_up("the kiosk did not show Home");
    }
    // The way round: Home, Action (collection), the code page; the opening page, its confirmation, the end page and
    // its "open another locker", which leads to Action again.
    const QRect start = button_on_screen(kiosk, WHITE, [&](const QRect& box) {
        return box.width() == kiosk.screen().size().width() && box.bottom() == kiosk.screen().size().height() - 1;
    });
    kiosk.screen().tap(start.center());
    if (!kiosk.wait_for_page(QStringLiteral("Action"), 1)) {
        give_up("no Action page");
    }
    const QRect collect = button_on_screen(kiosk, PRIMARY, [](const QRect& box) { return box.x() > 640; });

    std::vector<double> to_service;
    std::vector<double> to_page;
    QRect confirm;
    QRect again;
    for (int opening = 1; opening <= options.openings; ++opening) {
        kiosk.screen().tap(collect.center());
        if (!kiosk.wait_for_page(QStringLiteral("Code_basic_validation"), opening)) {
            give_up("no code page");
        }
        const size_t requests = kiosk.simulator().requests().size();
        const Clock::time_point scanned = kiosk.scan(QStringLiteral("24KLT1"));
        std::optional<TimedLine> shown;
        std::optional<Clock::time_point> received;
        wait_until(
            [&] {
                kiosk.simulator().collect();
                const auto lines = kiosk.simulator().requests();
                for (size_t i = requests; i < lines.size() && !received; ++i) {
                    if (lines[i].text.contains(QStringLiteral("POST /open -> 200"))) {
                        received = lines[i].at;
                    }
                }
                if (!shown) {
                    shown = kiosk.wait_for_page(QStringLiteral("Open_locker"), opening, milliseconds(0));
                }
                return received && shown;
            },
            milliseconds(20000));
        if (!received || !shown) {
            give_up("an opening did not reach the locker service or the opening page");
        }
        to_service.push_back(ms_between(scanned, *received));
        to_page.push_back(ms_between(scanned, shown->at));
        if (opening == 1) {
            confirm = button_on_screen(kiosk, PRIMARY, [](const QRect& box) { return box.height() == 70; });
        }
        kiosk.screen().tap(confirm.center());
        if (!kiosk.wait_for_page(QStringLiteral("End"), opening)) {
            give_up("no End page");
        }
        if (opening == 1) {
            again = button_on_screen(kiosk, WHITE, [](const QRect& box) { return box.y() > 500 && box.x() > 640; });
        }
        kiosk.screen().tap(again.center());
        if (!kiosk.wait_for_page(QStringLiteral("Action"), opening + 1)) {
            give_up("End did not lead back to Action");
        }
    }

    // The floor: one opening request straight to the same locker service, from this process.
    httplib::Client client("127.0.0.1", kiosk.simulator().port());
    std::vector<double> round_trips;
    for (int i = 0; i < options.openings; ++i) {
        const Clock::time_point sent = Clock::now();
        const auto answer = client.Post("/open", R"({"locker-number": 2})", "application/json");
        if (!answer || answer->status != 200) {
            give_up("the locker service did not answer");
        }
        round_trips.push_back(ms_between(sent, Clock::now()));
    }
    const Spread service = spread_of(to_service);
    const Spread page = spread_of(to_page);
    const Spread trip = spread_of(round_trips);
    std::printf("scanned code to opening request received (%d openings): median %.1f ms, p95 %.1f ms\n",
        options.openings, service.median, service.p95);
    std::printf("scanned code to opening page shown: median %.1f ms, p95 %.1f ms\n", page.median, page.p95);
    std::printf("one locker-service round trip: median %.2f ms, p95 %.2f ms\n", trip.median, trip.p95);
    if (!kiosk.error_lines().isEmpty()) {
        std::printf("(the kiosk logged %lld error lines)\n", qint64(kiosk.error_lines().size()));
    }
}

qint64 database_server_pid()
{
    QFile pid(qEnvironmentVariable("KELTA_TEST_DB_DIR") + QStringLiteral("/mariadbd.pid"));
    return pid.open(QIODevice::ReadOnly) ? pid.readAll().trimmed().toLongLong() : 0;
}

void idle_processor(const Options& options)
{
    const auto window = milliseconds(options.idle_seconds * 1000);
    {
        KioskOptions settings;
        settings.idle_time = options.idle_seconds * 10 + 600;
        settings.screen_lock_timer = options.idle_seconds * 3;
        Kiosk kiosk(settings);
        const Watch watch { kiosk };
        kiosk.start();
        if (!kiosk.wait_for_page(QStringLiteral("Home"), 1)) {
            give_up("the kiosk did not show Home");
        }
        std::this_thread::sleep_for(milliseconds(2000));
        const double before = usage_of(kiosk.pid()).cpu_seconds;
        std::this_thread::sleep_for(window);
        const double home = usage_of(kiosk.pid()).cpu_seconds - before;

        // Locked: three wrong codes from the code page.
        const QRect start = button_on_screen(
            kiosk, WHITE, [&](const QRect& box) { return box.width() == kiosk.screen().size().width(); });
        kiosk.screen().tap(start.center());
        kiosk.wait_for_page(QStringLiteral("Action"), 1);
        const QRect collect = button_on_screen(kiosk, PRIMARY, [](const QRect& box) { return box.x() > 640; });
        kiosk.screen().tap(collect.center());
        kiosk.wait_for_page(QStringLiteral("Code_basic_validation"), 1);
        for (int attempt = 0; attempt < 3; ++attempt) {
            kiosk.scan(QStringLiteral("99ZZZ9"));
        }
        if (!kiosk.wait_for_page(QStringLiteral("Screen_lock"), 1)) {
            give_up("the kiosk did not lock");
        }
        const qint64 server = database_server_pid();
        const double locked_before = usage_of(kiosk.pid()).cpu_seconds;
        const double server_before = server ? usage_of(server).cpu_seconds : 0;
        std::this_thread::sleep_for(window);
        const double locked = usage_of(kiosk.pid()).cpu_seconds - locked_before;
        const double server_locked = server ? usage_of(server).cpu_seconds - server_before : 0;
        std::printf("processor time over %d s: kiosk on Home %.2f s (%.2f %%), on Screen_lock %.2f s (%.2f %%), "
                    "database server meanwhile %.2f s\n",
            options.idle_seconds, home, 100 * home / options.idle_seconds, locked, 100 * locked / options.idle_seconds,
            server_locked);
    }
    {
        VirtualScreen screen(QSize(1280, 800));
        QProcess bare;
        start_bare_window(screen, bare);
        std::this_thread::sleep_for(milliseconds(2000));
        const double before = usage_of(bare.processId()).cpu_seconds;
        std::this_thread::sleep_for(window);
        const double idle = usage_of(bare.processId()).cpu_seconds - before;
        std::printf("processor time over %d s: bare window idle %.2f s (%.2f %%)\n", options.idle_seconds, idle,
            100 * idle / options.idle_seconds);
        bare.kill();
        bare.waitForFinished();
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Options options;
    for (int i = 1; i + 1 < argc; i += 2) {
        const QByteArray name = argv[i];
        const int value = QByteArray(argv[i + 1]).toInt();
        if (value <= 0) {
            std::fputs("bench_kiosk: options take a positive whole number\n", stderr);
            return 2;
        }
        if (name == "--openings") {
            options.openings = value;
        } else if (name == "--idle-seconds") {
            options.idle_seconds = value;
        } else {
            std::fputs("bench_kiosk: unknown option\n", stderr);
            return 2;
        }
    }
    try {
        openings(options);
        idle_processor(options);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_kiosk: %s\n", e.what());
        return 1;
    }
    return 0;
}
