// Benchmark of the kiosk as a customer meets it, run through scripts/benchmark.sh (not a test). Every moment comes
// from the one who saw it: the kiosk's own log stamps (a page shown), the simulator's receive stamp (an opening
// request), the harness's clock when the scanner's line went out, just before a tap's lift went to the X server,
// and when the X server told it that the screen had been drawn over. Each figure stands beside its floor, measured
// in the same run on the same kind of X server:
// - a scanned code to the locker service receiving the opening request, and to the opening page shown, beside one
//   round trip to the locker service;
// - a tap to the next page painted on the screen, for each page of the default journey, beside a bare window
//   repainting once after a tap;
// - the kiosk's resident memory on Home, and its memory, descriptors and threads at the first and the last opening;
// - the picture files the kiosk opened after it showed Home (none once every picture is kept decoded);
// - processor time used while "Home" sits idle, beside the bare window idle for as long, and while "Screen_lock"
//   counts a lock down (with the database server's share).
// At a customer's pace, nobody touches the kiosk for --pause-seconds on Home before every --pause-every-th visit:
// the first tap after each pause is reported on a line of its own. The round is the default journey's; for another
// --company only the memory on Home and the picture files it opens are measured.
// Start-up and its peak memory are scripts/bench_startup.sh's, which benchmark.sh runs first. The kiosk's log
// stamps are whole milliseconds, cut down, so its figures may read up to 1 ms short.
// Needs the environment that scripts/benchmark.sh sets (KELTA_SOURCE_DIR, the test MariaDB's KELTA_TEST_DB_DIR and
// KELTA_TEST_SCHEMA). Options: --openings N (default 50), --idle-seconds N (default 60), --pause-seconds N (default
// none), --pause-every N (default 10), --company NAME (default "default").

#include "tests/bench/spread.h"
#include "tests/e2e/kiosk_harness.h"
#include "tests/support/picture_reads.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <httplib.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <map>
#include <stdexcept>
#include <thread>

#include <fcntl.h>

namespace
{

using namespace kelta::e2e;

struct Options
{
    int openings = 50;
    int idle_seconds = 60;
    int pause_seconds = 0;
    int pause_every = 10;
    QString company = QStringLiteral("default");
};

using kelta::test::PictureReads;

// The kiosk's picture folder (ui/assets/img beside the program): only the kiosk reads it during a run.
QString kiosk_pictures()
{
    return QFileInfo(QStringLiteral(KELTA_PROGRAM)).absolutePath() + QStringLiteral("/ui/assets/img");
}

void print_picture_reads(const std::map<QString, int>& opened)
{
    int total = 0;
    QStringList names;
    for (const auto& [name, times] : opened) {
        total += times;
        names << QStringLiteral("%1 (%2)").arg(name).arg(times);
    }
    std::printf("  %-44s %d%s%s\n", "picture files opened after Home was shown", total, total ? ": " : "",
        qPrintable(names.join(QStringLiteral(", "))));
}

double ms_between(WallClock::time_point from, WallClock::time_point to)
{
    return std::chrono::duration<double, std::milli>(to - from).count();
}

// A moment of the harness's steady clock on the wall clock.
WallClock::time_point on_wall_clock(Clock::time_point moment)
{
    return WallClock::now() - std::chrono::duration_cast<WallClock::duration>(Clock::now() - moment);
}

void print_figure(const char* what, const std::vector<double>& values)
{
    const kelta::bench::Spread spread = kelta::bench::spread_of(values);
    std::printf("  %-44s median %7.1f  p95 %7.1f  max %7.1f ms  (%zu)\n", what, spread.median, spread.p95, spread.max,
        values.size());
}

// What the kiosk holds at a moment: resident memory, open descriptors, threads.
struct Holdings
{
    qint64 rss_kib = 0;
    qsizetype descriptors = 0;
    int threads = 0;
};

Holdings holdings_of(qint64 pid)
{
    Holdings holdings;
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmRSS:")) {
                holdings.rss_kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            } else if (line.startsWith("Threads:")) {
                holdings.threads = line.mid(8).trimmed().toInt();
            }
        }
    }
    holdings.descriptors = QDir(QStringLiteral("/proc/%1/fd").arg(pid)).entryList(QDir::Files | QDir::System).size();
    return holdings;
}

void print_holdings(const char* when, const Holdings& holdings)
{
    std::printf("  %-44s %7.1f MiB resident, %lld descriptors, %d threads\n", when, double(holdings.rss_kib) / 1024,
        qint64(holdings.descriptors), holdings.threads);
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

// A page counts as painted once the drawings since the tap cover this much of the screen: the pressed button's own
// repaint never does.
constexpr double PAGE_PAINTED = 0.9;

// `times` taps on the bare window, each to the end of the painting it causes, in ms.
std::vector<double> bare_window_repaints(int times)
{
    VirtualScreen screen(QSize(1280, 800));
    QProcess bare;
    start_bare_window(screen, bare);
    std::vector<double> repaints;
    for (int i = 0; i < times; ++i) {
        const WallClock::time_point tapped = screen.tap(QPoint(screen.size().width() / 2, screen.size().height() / 2));
        const std::optional<WallClock::time_point> painted
            = screen.wait_for_painting(tapped, PAGE_PAINTED, milliseconds(20000));
        if (!painted) {
            give_up("the bare window did not repaint after a tap");
        }
        repaints.push_back(ms_between(tapped, *painted));
    }
    bare.kill();
    bare.waitForFinished();
    return repaints;
}

constexpr QRgb WHITE = 0xffffffff;
constexpr QRgb PRIMARY = 0xff09002e;

// Taps at `point` and waits for the kiosk to show `page` once more and for the screen to be painted again; the time
// from the lift to that painting, in ms.
double tap_to_page(Kiosk& kiosk, QPoint point, const QString& page)
{
    const int nth = kiosk.times_shown(page) + 1;
    const WallClock::time_point tapped = kiosk.screen().tap(point);
    if (!kiosk.wait_for_page(page, nth)) {
        give_up(qPrintable(QStringLiteral("a tap did not lead to ") + page));
    }
    const std::optional<WallClock::time_point> painted
        = kiosk.screen().wait_for_painting(tapped, PAGE_PAINTED, milliseconds(20000));
    if (!painted) {
        give_up(qPrintable(page + QStringLiteral(" was not painted after a tap")));
    }
    return ms_between(tapped, *painted);
}

// What the kiosk holds on Home after it painted it, for a company whose journey the round does not walk.
void home_only(Kiosk& kiosk, PictureReads& pictures, const Options& options)
{
    const std::optional<WallClock::time_point> painted
        = kiosk.screen().wait_for_painting(WallClock::now() - milliseconds(60000), PAGE_PAINTED, milliseconds(20000));
    if (!painted) {
        give_up("Home was not painted");
    }
    std::this_thread::sleep_for(milliseconds(2000));
    const Holdings at_home = holdings_of(kiosk.pid());
    pictures.take();
    std::this_thread::sleep_for(milliseconds(options.pause_seconds * 1000));
    std::printf(
        "COMPANY=%s: the round walks the default journey, so only Home is measured\n", qPrintable(options.company));
    std::printf("What the kiosk holds:\n");
    print_holdings("on Home after start-up", at_home);
    if (options.pause_seconds > 0) {
        print_holdings(
            qPrintable(QStringLiteral("on Home %1 s later").arg(options.pause_seconds)), holdings_of(kiosk.pid()));
    }
    print_picture_reads(pictures.take());
}

void openings(const Options& options)
{
    // No return home for inactivity in the middle of the run, even when a scanned line must be sent again or a
    // pause is long.
    KioskOptions settings;
    settings.idle_time = 3600 + options.pause_seconds;
    settings.extra[QStringLiteral("COMPANY")] = options.company;
    PictureReads pictures(kiosk_pictures());
    Kiosk kiosk(settings);
    const Watch watch { kiosk };
    kiosk.start();
    if (!kiosk.wait_for_page(QStringLiteral("Home"), 1)) {
        give_up("the kiosk did not show Home");
    }
    if (options.company != QStringLiteral("default")) {
        home_only(kiosk, pictures, options);
        return;
    }
    // The way round: Home, Action (collection), the code page; the opening page, its confirmation, the end page;
    // then "open another locker" back to Action, or every other time "back home" and the start button again. A
    // visit before a pause always ends on Home, where the kiosk then waits untouched.
    const QRect start = button_on_screen(kiosk, WHITE, [&](const QRect& box) {
        return box.width() == kiosk.screen().size().width() && box.bottom() == kiosk.screen().size().height() - 1;
    });
    const Holdings at_home = holdings_of(kiosk.pid());
    const std::map<QString, int> at_start_up = pictures.take();
    std::map<QString, std::vector<double>> taps;
    std::vector<double> after_pause;
    taps[QStringLiteral("Action")].push_back(tap_to_page(kiosk, start.center(), QStringLiteral("Action")));
    const QRect collect = button_on_screen(kiosk, PRIMARY, [](const QRect& box) { return box.x() > 640; });

    std::vector<double> to_service;
    std::vector<double> to_page;
    Holdings first;
    Holdings last;
    std::vector<std::pair<int, qint64>> memory_trace;
    const int trace_every = std::max(1, options.openings / 10);
    QRect confirm;
    QRect again;
    QRect home;
    for (int opening = 1; opening <= options.openings; ++opening) {
        taps[QStringLiteral("Code_basic_validation")].push_back(
            tap_to_page(kiosk, collect.center(), QStringLiteral("Code_basic_validation")));
        const size_t requests = kiosk.simulator().requests().size();
        const int shown_before = kiosk.times_shown(QStringLiteral("Open_locker"));
        const WallClock::time_point scanned = on_wall_clock(kiosk.scan(QStringLiteral("24KLT1")));
        std::optional<TimedLine> shown;
        std::optional<WallClock::time_point> received;
        wait_until(
            [&] {
                const auto lines = kiosk.simulator().requests();
                for (size_t i = requests; i < lines.size() && !received; ++i) {
                    if (lines[i].text.contains(QStringLiteral("POST /open -> 200"))) {
                        received = lines[i].stamp;
                    }
                }
                if (!shown) {
                    shown = kiosk.wait_for_page(QStringLiteral("Open_locker"), shown_before + 1, milliseconds(0));
                }
                return received && shown;
            },
            milliseconds(20000));
        if (!received || !shown) {
            give_up("an opening did not reach the locker service or the opening page");
        }
        to_service.push_back(ms_between(scanned, *received));
        to_page.push_back(ms_between(scanned, logged_moment(shown->text)));
        if (opening == 1) {
            first = holdings_of(kiosk.pid());
            confirm = button_on_screen(kiosk, PRIMARY, [](const QRect& box) { return box.height() == 70; });
        }
        if (opening == options.openings) {
            last = holdings_of(kiosk.pid());
        }
        if (opening % trace_every == 0) {
            memory_trace.emplace_back(opening, holdings_of(kiosk.pid()).rss_kib);
        }
        taps[QStringLiteral("End")].push_back(tap_to_page(kiosk, confirm.center(), QStringLiteral("End")));
        if (opening == 1) {
            again = button_on_screen(kiosk, WHITE, [](const QRect& box) { return box.y() > 500 && box.x() > 640; });
            home = button_on_screen(kiosk, WHITE, [](const QRect& box) { return box.y() > 500 && box.right() < 640; });
        }
        const bool pause = options.pause_seconds > 0 && opening % options.pause_every == 0;
        if (opening % 2 == 1 && !pause) {
            taps[QStringLiteral("Action")].push_back(tap_to_page(kiosk, again.center(), QStringLiteral("Action")));
        } else {
            taps[QStringLiteral("Home")].push_back(tap_to_page(kiosk, home.center(), QStringLiteral("Home")));
            if (pause) {
                std::this_thread::sleep_for(milliseconds(options.pause_seconds * 1000));
                after_pause.push_back(tap_to_page(kiosk, start.center(), QStringLiteral("Action")));
            } else {
                taps[QStringLiteral("Action")].push_back(tap_to_page(kiosk, start.center(), QStringLiteral("Action")));
            }
        }
    }
    const std::map<QString, int> after_start_up = pictures.take();

    // The floors: opening requests straight to the same locker service from this process, and a bare window on a
    // screen of its own repainting after a tap. A request that fails is counted, not the end of the run.
    httplib::Client client("127.0.0.1", kiosk.simulator().port());
    std::vector<double> round_trips;
    int failed = 0;
    const int floor_samples = std::min(options.openings, 200);
    for (int i = 0; i < floor_samples; ++i) {
        const WallClock::time_point sent = WallClock::now();
        const auto answer = client.Post("/open", R"({"locker-number": 2})", "application/json");
        if (!answer || answer->status != 200) {
            ++failed;
            continue;
        }
        round_trips.push_back(ms_between(sent, WallClock::now()));
    }
    const std::vector<double> repaints = bare_window_repaints(floor_samples);

    std::printf("Openings (%d), from the kiosk's log stamps and the simulator's receive stamps:\n", options.openings);
    print_figure("scanned code to opening request received", to_service);
    print_figure("scanned code to opening page shown", to_page);
    print_figure("floor: one locker-service round trip", round_trips);
    if (failed > 0) {
        std::printf("  (%d of the floor's %d requests failed)\n", failed, floor_samples);
    }
    std::printf("Taps, from the lift sent to the next page painted on the screen:\n");
    for (const auto& [page, values] : taps) {
        print_figure(qPrintable(QStringLiteral("tap to ") + page), values);
    }
    if (!after_pause.empty()) {
        print_figure(qPrintable(QStringLiteral("tap to Action, first after %1 s on Home").arg(options.pause_seconds)),
            after_pause);
    }
    print_figure("floor: a bare window repainting after a tap", repaints);
    std::printf("What the kiosk holds:\n");
    print_holdings("on Home after start-up", at_home);
    print_holdings("at the first opening", first);
    print_holdings(qPrintable(QStringLiteral("at opening %1").arg(options.openings)), last);
    QStringList trace;
    for (const auto& [opening, rss_kib] : memory_trace) {
        trace << QStringLiteral("%1: %2").arg(opening).arg(double(rss_kib) / 1024, 0, 'f', 1);
    }
    std::printf("  resident MiB by opening  %s\n", qPrintable(trace.join(QStringLiteral(", "))));
    int start_up_reads = 0;
    for (const auto& [name, times] : at_start_up) {
        start_up_reads += times;
    }
    std::printf("  %-44s %d\n", "picture files opened up to Home shown", start_up_reads);
    print_picture_reads(after_start_up);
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
        if (name == "--company") {
            options.company = QString::fromLocal8Bit(argv[i + 1]);
        } else if (value <= 0) {
            std::fputs("bench_kiosk: options take a positive whole number\n", stderr);
            return 2;
        } else if (name == "--openings") {
            options.openings = value;
        } else if (name == "--idle-seconds") {
            options.idle_seconds = value;
        } else if (name == "--pause-seconds") {
            options.pause_seconds = value;
        } else if (name == "--pause-every") {
            options.pause_every = value;
        } else {
            std::fputs("bench_kiosk: unknown option\n", stderr);
            return 2;
        }
    }
    try {
        openings(options);
        if (options.company == QStringLiteral("default")) {
            idle_processor(options);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "bench_kiosk: %s\n", e.what());
        return 1;
    }
    return 0;
}
