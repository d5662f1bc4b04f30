#include "tests/e2e/kiosk_harness.h"

#include <QDir>
#include <QFile>
#include <QRegion>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryFile>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <stdexcept>
#include <thread>

#include <poll.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>
#include <xcb/xtest.h>

namespace kelta::e2e
{

namespace
{

// These texts have to match the kiosk's log output to the letter, since pages, scans and the state
// of the reading thread are recognised by them. The navigation text ends at an opening quote
// because the page name follows it directly, and its accented letter is why it is decoded as
// UTF-8.
constexpr auto kNavigated = "Page_Manager - INFO - Navigation réussie vers la page '";
constexpr auto kCodeRead = "Code QR lu avec succès";
constexpr auto kWorkerStarted = "QRCODE_WORKER - INFO - Starting qrcode thread...";
constexpr auto kWorkerStopped = "QRCODE_WORKER - INFO - QRCODE stopped";

// Throws, so it unwinds to the caller's test. Inside a constructor this means that the destructor
// of the object being built does not run, which is why the constructors below end their child
// processes by hand before calling it.
[[noreturn]] void fail(const QString& what)
{
    throw std::runtime_error(what.toStdString());
}

QString tool(const char* name)
{
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(name));
    if (path.isEmpty()) {
        fail(QStringLiteral("%1 not found: scripts/deps.sh installs it").arg(QString::fromLatin1(name)));
    }
    return path;
}

// Runs a short helper to its end; its standard error in the failure.
void run_helper(const QString& program, const QStringList& args, const QProcessEnvironment& env)
{
    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.start(program, args);
    // The three tests cover a helper that hangs or never started, one that crashed, and one that
    // reported an error. A helper still running after 20 seconds is killed when the local QProcess
    // goes out of scope.
    if (!helper.waitForFinished(20000) || helper.exitStatus() != QProcess::NormalExit || helper.exitCode() != 0) {
        fail(QStringLiteral("%1 %2 failed: %3")
                 .arg(program, args.join(QLatin1Char(' ')), QString::fromLocal8Bit(helper.readAllStandardError())));
    }
}

// Splits the complete lines off `pending`, each stamped with the present moment.
void take_lines(QByteArray& pending, std::vector<TimedLine>& into)
{
    // One stamp serves all lines taken in this call: it tells when the harness saw them, not when
    // they were written, so its precision depends on how often the caller polls.
    const Clock::time_point now = Clock::now();
    qsizetype end = 0;
    // A tail without its newline stays in `pending` for the next call: "ab\ncd" yields "ab" and
    // leaves "cd". Decoding whole lines also keeps a UTF-8 character from being split between two
    // reads.
    while ((end = pending.indexOf('\n')) >= 0) {
        QByteArray line = pending.left(end);
        pending.remove(0, end + 1);
        if (line.endsWith('\r')) {
            line.chop(1);
        }
        into.push_back({ QString::fromUtf8(line), now, std::nullopt });
    }
}

// Ends a child: politely, then firmly.
void end_process(QProcess& process)
{
    // Returns at once for a child that never started or has already ended, so it can be called
    // repeatedly. Otherwise it can block for up to 15 seconds: 10 for the polite request, 5 after
    // the kill.
    if (process.state() == QProcess::NotRunning) {
        return;
    }
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

// Settings the harness passes through from its own environment.
QProcessEnvironment base_environment(const QString& home)
{
    // Starts from an empty environment and copies just the listed names, so that other settings of
    // the developer's session do not change how the children behave. Names absent outside stay
    // absent, not empty.
    const QProcessEnvironment outer = QProcessEnvironment::systemEnvironment();
    QProcessEnvironment env;
    for (const char* name : { "PATH", "LSAN_OPTIONS", "ASAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" }) {
        const QString key = QString::fromLatin1(name);
        if (outer.contains(key)) {
            env.insert(key, outer.value(key));
        }
    }
    env.insert(QStringLiteral("HOME"), home);
    return env;
}

// Whether the scanner's reading thread was started last, rather than stopped.
bool reading_thread_runs(const std::vector<TimedLine>& lines)
{
    // Searches from the newest line backwards, so the first marker met is the latest one and
    // decides. A log with neither marker counts as not running.
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        if (it->text.contains(QLatin1String(kWorkerStopped))) {
            return false;
        }
        if (it->text.contains(QString::fromUtf8(kWorkerStarted))) {
            return true;
        }
    }
    return false;
}

} // namespace

// Polls about every millisecond. The condition is tested before the clock, so it runs at least
// once even with a zero timeout, and a slow condition can carry the wait past its deadline.
// Conditions here may have side effects, such as storing the result they found.
bool wait_until(const std::function<bool()>& condition, milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    while (!condition()) {
        if (Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(milliseconds(1));
    }
    return true;
}

// The harness's own connection to the X server: fakes the finger through the input-faking extension, and, from
// a thread of its own, stamps every drawing that the damage extension reports on the root window (which takes in
// every window drawn on this screen) as it arrives.
class ScreenConnection
{
public:
    static constexpr milliseconds HOLD { 20 };

    explicit ScreenConnection(const QString& display)
    {
        m_connection = xcb_connect(display.toLatin1().constData(), nullptr);
        // xcb_connect hands back a connection object even when it fails, so the error has to be
        // asked for and the object still has to be released.
        if (xcb_connection_has_error(m_connection)) {
            xcb_disconnect(m_connection);
            fail(QStringLiteral("cannot connect to the X server ") + display);
        }
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
        const xcb_query_extension_reply_t* damage = xcb_get_extension_data(m_connection, &xcb_damage_id);
        const xcb_query_extension_reply_t* xtest = xcb_get_extension_data(m_connection, &xcb_test_id);
        if (!damage || !damage->present || !xtest || !xtest->present) {
            xcb_disconnect(m_connection);
            fail(QStringLiteral("the X server lacks the damage or the input-faking extension"));
        }
        // The server assigns extension event numbers at run time, so the number to compare with is
        // the extension's base plus the offset of its notify event.
        m_damage_event = damage->first_event + XCB_DAMAGE_NOTIFY;
        // The extension answers nothing before its version is agreed.
        free(xcb_damage_query_version_reply(m_connection,
            xcb_damage_query_version(m_connection, XCB_DAMAGE_MAJOR_VERSION, XCB_DAMAGE_MINOR_VERSION), nullptr));
        // At the raw level each damaged rectangle is reported as it happens, with no need to
        // acknowledge earlier damage before later drawings are reported.
        const xcb_damage_damage_t watch = xcb_generate_id(m_connection);
        xcb_damage_create(m_connection, watch, m_root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
        // Waits until the server has set up the watch, so that drawings made after the constructor
        // returns are reported. The thread starts last, when nothing further can throw: a running
        // std::thread left behind by a failed constructor would end the program.
        sync();
        m_reader = std::thread([this] { read_events(); });
    }

    ~ScreenConnection()
    {
        // The order matters: the reader uses the connection until it leaves its loop, so it is
        // told to stop and joined before the connection goes. It notices the flag within about 50
        // ms, the timeout of its poll.
        m_stop = true;
        m_reader.join();
        xcb_disconnect(m_connection);
    }

    ScreenConnection(const ScreenConnection&) = delete;
    ScreenConnection& operator=(const ScreenConnection&) = delete;

    // Blocks the caller for at least HOLD and returns the moment of the release, the natural
    // starting point for painted().
    WallClock::time_point tap(QPoint point)
    {
        // The pointer has to be at the point before the button goes down, since the press lands
        // where the pointer is. Detail 0 makes the motion absolute rather than relative, and
        // detail 1 is the first mouse button.
        fake(XCB_MOTION_NOTIFY, 0, point);
        fake(XCB_BUTTON_PRESS, 1, point);
        sync();
        // A finger rests on the glass a moment: a press and a release in the same instant are not always a click.
        std::this_thread::sleep_for(HOLD);
        // Taken before the release is sent, so a drawing that the release causes cannot carry an
        // earlier stamp than the tap itself.
        const WallClock::time_point released = WallClock::now();
        fake(XCB_BUTTON_RELEASE, 1, point);
        sync();
        return released;
    }

    // Adds up the drawings stamped at or after `since` and gives the stamp of the one that brought
    // the covered area to `pixels`, or nothing if they do not reach it yet. The area is a union,
    // so repainting counts once: two drawings of the same 100x100 square cover 10000 pixels, not
    // 20000.
    std::optional<WallClock::time_point> painted(WallClock::time_point since, qint64 pixels)
    {
        const std::lock_guard lock(m_mutex);
        QRegion covered;
        for (const auto& [at, area] : m_drawings) {
            if (at < since) {
                continue;
            }
            covered += area;
            // The rectangles of a QRegion do not overlap, so their plain sum is the covered area.
            // It is computed afresh each time because a new drawing may overlap older ones partly
            // or wholly.
            qint64 total = 0;
            for (const QRect& rect : covered) {
                total += qint64(rect.width()) * rect.height();
            }
            if (total >= pixels) {
                return at;
            }
        }
        return std::nullopt;
    }

private:
    void fake(uint8_t type, uint8_t detail, QPoint point)
    {
        // The time argument of a faked event is a delay, and XCB_CURRENT_TIME is zero, so the
        // event takes effect without waiting. The point is in root window coordinates.
        xcb_test_fake_input(
            m_connection, type, detail, XCB_CURRENT_TIME, m_root, int16_t(point.x()), int16_t(point.y()), XCB_NONE);
    }

    // Returns once the server has handled everything sent before.
    void sync() { free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    void read_events()
    {
        pollfd watched { xcb_get_file_descriptor(m_connection), POLLIN, 0 };
        while (!m_stop) {
            // The timeout bounds how long a stop request goes unnoticed. The queue is drained
            // whether or not the descriptor became readable, because sync() on another thread may
            // already have taken events off the socket while waiting for its reply.
            poll(&watched, 1, 50);
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const WallClock::time_point now = WallClock::now();
                // The top bit marks events that another client sent artificially; masking it off
                // leaves the event number itself.
                if ((event->response_type & 0x7f) == m_damage_event) {
                    const auto* damage = reinterpret_cast<const xcb_damage_notify_event_t*>(event);
                    const std::lock_guard lock(m_mutex);
                    m_drawings.emplace_back(
                        now, QRect(damage->area.x, damage->area.y, damage->area.width, damage->area.height));
                    // Only the latest drawings are ever asked about.
                    if (m_drawings.size() > 100000) {
                        // Drops the older half in one go instead of one entry per event, so the
                        // costly shifting of the vector is rare: at 100001 entries the first 50000
                        // leave and 50001 remain.
                        m_drawings.erase(m_drawings.begin(), m_drawings.begin() + 50000);
                    }
                }
                free(event);
            }
        }
    }

    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    uint8_t m_damage_event = 0;
    std::thread m_reader;
    std::atomic<bool> m_stop { false };
    std::mutex m_mutex;
    // Drawings in order of arrival, appended by the reader thread and read by painted(); both hold
    // m_mutex while they touch it.
    std::vector<std::pair<WallClock::time_point, QRect>> m_drawings;
};

// Brings up the server, then the window manager, then the harness's own connection, each needing
// the one before. A stage that times out or cannot connect ends the processes already started, as
// the destructor will not run for a half-built object.
VirtualScreen::VirtualScreen(QSize size)
    : m_size(size)
{
    // -displayfd: the server takes the first free display and writes its number on the given descriptor.
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.start(tool("Xvfb"),
        { QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
            QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
            QStringLiteral("tcp"), QStringLiteral("-noreset") });
    QByteArray out;
    const bool named = wait_until(
        [&] {
            // The short wait lets QProcess take in the child's output, which may arrive in pieces,
            // hence the appending to `out`. A server that exits early ends the wait at once
            // instead of using up the whole patience.
            m_server.waitForReadyRead(5);
            out += m_server.readAllStandardOutput();
            return out.contains('\n') || m_server.state() == QProcess::NotRunning;
        },
        PATIENCE);
    const QByteArray number = out.trimmed();
    // Both tests are needed: a server that died without a word satisfies the wait but leaves no
    // number. A reply of "7\n" becomes the display ":7".
    if (!named || number.isEmpty()) {
        const QByteArray errors = m_server.readAllStandardError();
        end_process(m_server);
        fail(QStringLiteral("Xvfb did not start: ") + QString::fromLocal8Bit(errors));
    }
    m_display = QStringLiteral(":") + QString::fromLatin1(number);

    m_window_manager.setProcessEnvironment(helper_environment());
    m_window_manager.start(tool("matchbox-window-manager"),
        { QStringLiteral("-use_titlebar"), QStringLiteral("no"), QStringLiteral("-use_cursor"), QStringLiteral("no") });
    // The manager is in charge once it has published its desktop count on the root window.
    const bool managed = wait_until(
        [&] {
            QProcess probe;
            probe.setProcessEnvironment(helper_environment());
            probe.start(tool("xdotool"), { QStringLiteral("get_num_desktops") });
            return probe.waitForFinished(5000) && probe.exitStatus() == QProcess::NormalExit && probe.exitCode() == 0;
        },
        PATIENCE);
    if (!managed) {
        end_process(m_window_manager);
        end_process(m_server);
        fail(QStringLiteral("the window manager did not start on ") + m_display);
    }
    try {
        m_connection = std::make_unique<ScreenConnection>(m_display);
    } catch (...) {
        end_process(m_window_manager);
        end_process(m_server);
        throw;
    }
}

VirtualScreen::~VirtualScreen()
{
    // Clients leave before the server does: the connection with its reader thread first, then the
    // window manager, and the server they both depend on last.
    m_connection.reset();
    end_process(m_window_manager);
    end_process(m_server);
}

QProcessEnvironment VirtualScreen::helper_environment() const
{
    QProcessEnvironment env = base_environment(QDir::tempPath());
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    return env;
}

// Has a separate helper program save the screen to a temporary file, which is removed when this
// method returns. The result is brought to 32-bit RGB whatever format the picture had, so later
// colour comparisons see one layout.
QImage VirtualScreen::grab() const
{
    QTemporaryFile file(QDir::tempPath() + QStringLiteral("/kelta-screen-XXXXXX.png"));
    if (!file.open()) {
        fail(QStringLiteral("cannot create a file for the screen"));
    }
    QProcessEnvironment env = helper_environment();
    // The helper's own leaks at exit are Qt's and no concern of the kiosk.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
    run_helper(QStringLiteral(KELTA_SCREEN_GRAB), { file.fileName() }, env);
    QImage image(file.fileName());
    if (image.isNull()) {
        fail(QStringLiteral("the screen grab is not a picture"));
    }
    return image.convertToFormat(QImage::Format_RGB32);
}

WallClock::time_point VirtualScreen::tap(QPoint point) const
{
    return m_connection->tap(point);
}

std::optional<WallClock::time_point> VirtualScreen::wait_for_painting(
    WallClock::time_point since, double share, milliseconds timeout) const
{
    // The share becomes a pixel count: 0.5 of an 800x600 screen is 240000 pixels. The product is
    // formed in 64 bits, and a fraction of a pixel is cut off.
    const auto pixels = qint64(share * double(qint64(m_size.width()) * m_size.height()));
    std::optional<WallClock::time_point> at;
    // Each try looks again at all stored drawings since `since`, so painting that happened before
    // this call counts too. The last answer stays in `at`, which is empty if the time ran out.
    wait_until([&] { return (at = m_connection->painted(since, pixels)).has_value(); }, timeout);
    return at;
}

bool VirtualScreen::shows_window(const QString& title) const
{
    // The title is escaped and anchored at both ends, so "Menu" does not match a window called
    // "Menu 2". The search exits with an error when no visible window matches, which reads as
    // false here.
    QProcess search;
    search.setProcessEnvironment(helper_environment());
    search.start(tool("xdotool"),
        { QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"),
            QLatin1Char('^') + QRegularExpression::escape(title) + QLatin1Char('$') });
    return search.waitForFinished(5000) && search.exitStatus() == QProcess::NormalExit && search.exitCode() == 0;
}

ServiceSimulator::ServiceSimulator()
    : m_output(m_dir.filePath(QStringLiteral("requests.log")))
{
    if (!m_dir.isValid()) {
        fail(QStringLiteral("cannot create the simulator's directory"));
    }
    // The output goes to a file so that the LogFile on the same path can follow it. Port 0 lets
    // the system choose a free port, and the simulator's first line tells which one it got.
    m_process.setStandardOutputFile(m_dir.filePath(QStringLiteral("requests.log")));
    // Doors close again quickly, as a customer closes them, so that the next opening finds them closed.
    m_process.start(QStringLiteral(KELTA_SIM_PROGRAM),
        { QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--auto-close-ms"), QStringLiteral("200"),
            QStringLiteral("--stamps") });
    static const QRegularExpression listening(QStringLiteral("listening on http://127\\.0\\.0\\.1:(\\d+)"));
    QRegularExpressionMatch match;
    wait_until(
        [&] {
            const std::vector<TimedLine>& lines = m_output.lines();
            if (!lines.empty()) {
                // Whatever the first complete line says, it ends the wait: if it does not name a
                // port, the failure below comes at once.
                match = listening.match(lines.front().text);
                return true;
            }
            return m_process.state() == QProcess::NotRunning;
        },
        PATIENCE);
    if (!match.hasMatch()) {
        const QByteArray errors = m_process.readAllStandardError();
        end_process(m_process);
        fail(QStringLiteral("locker-service-sim did not start: ") + QString::fromLocal8Bit(errors));
    }
    m_port = match.captured(1).toInt();
    m_read = 1;
}

ServiceSimulator::~ServiceSimulator()
{
    end_process(m_process);
}

QString ServiceSimulator::base_url() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

// Moves the cursor m_read over the new lines, so each is examined once, and lines of another form
// are passed over. A request keeps two times: `at`, when the harness saw the line, and the
// simulator's own stamp, when it wrote it. The text kept starts after the stamp, for example "POST
// /open -> 200 (cell 2 opened)".
void ServiceSimulator::collect()
{
    // "[locker-service-sim] @<microseconds since the epoch> POST /open -> 200 (cell 2 opened)"
    static const QRegularExpression stamped(QStringLiteral("\\[locker-service-sim\\] @(\\d+) (.*)"));
    const std::vector<TimedLine>& lines = m_output.lines();
    for (; m_read < lines.size(); ++m_read) {
        const QRegularExpressionMatch match = stamped.match(lines[m_read].text);
        if (match.hasMatch()) {
            m_requests.push_back({ match.captured(2), lines[m_read].at,
                WallClock::time_point(std::chrono::microseconds(match.captured(1).toLongLong())) });
        }
    }
}

std::vector<TimedLine> ServiceSimulator::requests()
{
    collect();
    return m_requests;
}

QDateTime logged_at(const QString& line)
{
    // The pattern is exactly 23 characters long, milliseconds included. The time is taken as local
    // time, and a line that does not begin with a stamp gives an invalid QDateTime.
    return QDateTime::fromString(line.left(23), QStringLiteral("yyyy-MM-dd hh:mm:ss,zzz"));
}

WallClock::time_point logged_moment(const QString& line)
{
    return WallClock::time_point(milliseconds(logged_at(line).toMSecsSinceEpoch()));
}

LogFile::LogFile(QString path)
    : m_path(std::move(path))
{
}

// Reads on from the byte where the last call stopped, so the file is expected only to grow. A file
// that does not exist yet simply adds nothing, which lets callers wait for a log before its
// program has made it. The returned vector grows with later calls, so references to its elements
// must not be kept across them.
const std::vector<TimedLine>& LogFile::lines()
{
    QFile file(m_path);
    if (file.open(QIODevice::ReadOnly) && file.size() > m_offset) {
        file.seek(m_offset);
        const QByteArray added = file.readAll();
        m_offset += added.size();
        m_pending += added;
        take_lines(m_pending, m_lines);
    }
    return m_lines;
}

// Each look reads only the lines added since the last look for the same text: reading the whole log again every
// millisecond took more processor time than the kiosk being waited for, on the same cores.
const LogFile::Matches& LogFile::matches_of(const QString& part)
{
    const std::vector<TimedLine>& all = lines();
    // Each text has its own cursor and its own list of hits. The hits are stored as line indexes,
    // which stay valid when m_lines grows and moves its elements.
    Matches& matches = m_matches[part];
    for (; matches.read < all.size(); ++matches.read) {
        if (all[matches.read].text.contains(part)) {
            matches.at.push_back(matches.read);
        }
    }
    return matches;
}

int LogFile::count(const QString& part)
{
    return int(matches_of(part).at.size());
}

// `nth` counts from 1 and from the start of the log, not from this call: with two matches already
// there, waiting for a new one means asking for the third. A match that already exists returns at
// once, and an `nth` below 1 waits out the timeout and returns nothing.
std::optional<TimedLine> LogFile::wait_for(const QString& part, int nth, milliseconds timeout)
{
    std::optional<TimedLine> found;
    wait_until(
        [&] {
            const Matches& matches = matches_of(part);
            if (nth < 1 || matches.at.size() < size_t(nth)) {
                return false;
            }
            found = m_lines[matches.at[size_t(nth) - 1]];
            return true;
        },
        timeout);
    return found;
}

// Prepares all the surroundings but leaves the program to start(). The log path is set before the
// log exists, which LogFile allows.
Kiosk::Kiosk(KioskOptions options)
    : m_options(std::move(options))
    , m_main_log(m_dir.filePath(QStringLiteral("log/main.log")))
{
    if (!m_dir.isValid()) {
        fail(QStringLiteral("cannot create the kiosk's directory"));
    }
    QDir(m_dir.path()).mkpath(QStringLiteral("runtime"));
    // A runtime directory is expected to be open to its owner alone, so the rights are set
    // explicitly instead of being left to the umask.
    QFile::setPermissions(m_dir.filePath(QStringLiteral("runtime")),
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    m_database = std::make_unique<test::TestDatabase>();
    // KELTA_SOURCE_DIR has to be set in the harness's own environment; without it the path begins
    // at the file system root and the constructor fails here.
    QFile demo(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/db/demo_data.sql"));
    if (!demo.open(QIODevice::ReadOnly)) {
        fail(QStringLiteral("cannot read ") + demo.fileName());
    }
    m_database->execute_script(QString::fromUtf8(demo.readAll()));

    // The device listing names the pseudo-terminal as the USB-serial scanner's port.
    m_listing = m_dir.filePath(QStringLiteral("list_device_ports.sh"));
    QFile listing(m_listing);
    if (!listing.open(QIODevice::WriteOnly)) {
        fail(QStringLiteral("cannot write ") + m_listing);
    }
    // The line is wrapped in single quotes for the shell, so it must not contain one itself.
    listing.write(
        "#!/bin/sh\necho '" + QFile::encodeName(test::listing_line(m_scanner.slave_path(), test::MK1_NAME)) + "'\n");
    // Closing writes out what is still buffered, so the script is complete before the kiosk can
    // run it.
    listing.close();
    QFile::setPermissions(m_listing, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    m_screen = std::make_unique<VirtualScreen>(m_options.screen);
}

Kiosk::~Kiosk()
{
    // The program ends here while its surroundings still stand, because the members are destroyed
    // after this body. Otherwise it could lose its screen, database or locker service while still
    // running.
    stop();
}

// Built in three layers, where a later one replaces an earlier value of the same name: the few
// variables passed through, the settings below, then the test's own extras.
QProcessEnvironment Kiosk::environment() const
{
    QProcessEnvironment env = base_environment(m_dir.path());
    const test::TestServer& server = m_database->server();
    const std::map<QString, QString> settings {
        { QStringLiteral("XDG_RUNTIME_DIR"), m_dir.filePath(QStringLiteral("runtime")) },
        { QStringLiteral("DISPLAY"), m_screen->display() },
        { QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb") },
        { QStringLiteral("COMPANY"), QStringLiteral("default") },
        { QStringLiteral("LANGUAGES"), QStringLiteral("fr,Français;en,English") },
        { QStringLiteral("SCREEN_RES"), m_options.screen_res },
        { QStringLiteral("IDLE_TIME"), QString::number(m_options.idle_time) },
        { QStringLiteral("SCREEN_LOCK_TIMER"), QString::number(m_options.screen_lock_timer) },
        { QStringLiteral("MIN_CODE_LENGTH"), QStringLiteral("6") },
        { QStringLiteral("QRCODE"), QStringLiteral("1") },
        { QStringLiteral("SCANNER_MODEL"), QStringLiteral("mk1") },
        { QStringLiteral("LIST_DEVICE_PORTS_SCRIPT"), m_listing },
        { QStringLiteral("USERDB"), server.user },
        { QStringLiteral("PASSWORDDB"), server.password },
        { QStringLiteral("HOSTDB"), server.host },
        { QStringLiteral("DATABASE"), m_database->name() },
        { QStringLiteral("LOG_PATH"), m_dir.filePath(QStringLiteral("log")) },
        { QStringLiteral("LOCKERS_URL"), m_simulator.base_url() + QStringLiteral("/open") },
        { QStringLiteral("STOVANE_LOCKER_PILOT_URL"), m_simulator.base_url() },
        { QStringLiteral("STOVANE_WORKER_URL"), m_simulator.base_url() },
        { QStringLiteral("KELTA_JOURNEYS_DIR"),
            qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys") },
    };
    for (const auto& [name, value] : settings) {
        env.insert(name, value);
    }
    // Comes last so that a test can override any setting above, not only add new ones.
    for (const auto& [name, value] : m_options.extra) {
        env.insert(name, value);
    }
    return env;
}

void Kiosk::start()
{
    m_program.setProcessEnvironment(environment());
    m_program.setWorkingDirectory(m_dir.path());
    m_program.setStandardOutputFile(m_dir.filePath(QStringLiteral("stdout.log")));
    m_program.setStandardErrorFile(m_dir.filePath(QStringLiteral("stderr.log")));
    // Taken before the launch, so that times measured from it include the start of the process
    // itself.
    m_started_at = Clock::now();
    m_program.start(m_options.program.isEmpty() ? QStringLiteral(KELTA_PROGRAM) : m_options.program, {});
    if (!m_program.waitForStarted(10000)) {
        fail(QStringLiteral("the program did not start: ") + m_program.errorString());
    }
}

void Kiosk::stop()
{
    end_process(m_program);
}

QStringList Kiosk::error_lines() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/errors.log")));
    // A log that was never created gives the same empty list as one without errors.
    if (!file.open(QIODevice::ReadOnly)) {
        return {};
    }
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Gathers what a failed test needs to show: the state of the program, the last 4000 bytes of its
// standard error and the last 60 lines of its main log.
QString Kiosk::diagnostics()
{
    QString text = QStringLiteral("--- program %1, exit status %2\n")
                       .arg(running() ? QStringLiteral("running") : QStringLiteral("ended"))
                       .arg(m_program.exitCode());
    QFile err(m_dir.filePath(QStringLiteral("stderr.log")));
    if (err.open(QIODevice::ReadOnly)) {
        text += QStringLiteral("--- standard error\n") + QString::fromUtf8(err.readAll().right(4000));
    }
    text += QStringLiteral("--- main.log (end)\n");
    const std::vector<TimedLine>& lines = m_main_log.lines();
    // The comparison keeps the unsigned subtraction from wrapping round in a short log: 200 lines
    // start at 140, 45 lines start at 0.
    for (size_t i = lines.size() > 60 ? lines.size() - 60 : 0; i < lines.size(); ++i) {
        text += lines[i].text + QLatin1Char('\n');
    }
    return text;
}

std::optional<TimedLine> Kiosk::wait_for_page(const QString& page, int nth, milliseconds timeout)
{
    // The closing quote is part of the search, so that a page whose name merely begins with `page`
    // does not match. times_shown() builds the same text, so its count plus one is the `nth` of
    // the next showing.
    return m_main_log.wait_for(QString::fromUtf8(kNavigated) + page + QLatin1Char('\''), nth, timeout);
}

int Kiosk::times_shown(const QString& page)
{
    return m_main_log.count(QString::fromUtf8(kNavigated) + page + QLatin1Char('\''));
}

// Takes the latest navigation in the log as the present page, and gives an empty string before the
// first one.
QString Kiosk::page_shown()
{
    const QString marker = QString::fromUtf8(kNavigated);
    const std::vector<TimedLine>& lines = m_main_log.lines();
    for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
        const qsizetype at = it->text.indexOf(marker);
        if (at >= 0) {
            // What follows the marker runs up to the closing quote: "Home'" gives "Home". The
            // marker's length is taken from the decoded string, since its accented letter is one
            // character but two bytes.
            const QString rest = it->text.mid(at + marker.size());
            return rest.left(rest.indexOf(QLatin1Char('\'')));
        }
    }
    return QString();
}

// Sends a code as the scanner would and returns the moment of sending for the attempt after which
// the log showed a read. It blocks until then, and throws when no page is reading or three
// attempts bring nothing.
Clock::time_point Kiosk::scan(const QString& code)
{
    const QString read_line = QString::fromUtf8(kCodeRead);
    // Noted before sending, so that only a read logged after this point counts; earlier scans in
    // the same log would otherwise satisfy the wait.
    const int reads = m_main_log.count(read_line);
    // The kiosk reads its scanner from a thread that a code page starts when it is shown and again after each code;
    // a code sent while the thread is stopped or starting may go to a reader that is on its way out.
    if (!wait_until([&] { return reading_thread_runs(m_main_log.lines()); }, PATIENCE)) {
        fail(QStringLiteral("no page of the kiosk reads the scanner"));
    }
    // The reader flushes its port when it opens it, just after it logs its start: a line sent before is discarded,
    // and a discarded line costs the long wait below. Send once the port has stayed unopened for a moment.
    const auto quiet_by = Clock::now() + PATIENCE;
    // Goes round again as long as the port is opened within 300 ms. Past the deadline it sends
    // anyway and leaves it to the repeated attempts below.
    while (m_scanner.wait_for_opening(milliseconds(300)) && Clock::now() < quiet_by) { }
    for (int attempt = 0; attempt < 3; ++attempt) {
        // A flush shows on the pseudo-terminal's master side; a line that was read shows in the log.
        m_scanner.forget_openings();
        const Clock::time_point sent = Clock::now();
        m_scanner.send(code.toUtf8() + "\r\n");
        // The input empties both when the kiosk reads the line and when it flushes it, so this
        // alone does not prove a read; the checks that follow tell the two apart.
        if (!wait_until([&] { return m_scanner.waiting_input() == 0; }, PATIENCE)) {
            fail(QStringLiteral("the kiosk does not read its scanner"));
        }
        const bool flushed = m_scanner.wait_for_opening(milliseconds(100));
        // A line that was neither discarded nor logged after the whole patience is lost: it is sent again too.
        if (m_main_log.wait_for(read_line, reads + 1, flushed ? milliseconds(15000) : PATIENCE)) {
            return sent;
        }
    }
    fail(QStringLiteral("the kiosk read no code from the scanner"));
}

// Reads processor time and peak memory from /proc. A process that is gone leaves the fields as
// ProcessUsage sets them, with no error raised.
ProcessUsage usage_of(qint64 pid)
{
    ProcessUsage usage;
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (stat.open(QIODevice::ReadOnly)) {
        // The fields after the command name, which is in parentheses and may hold blanks: utime and stime are
        // the 14th and 15th fields of the line.
        const QByteArray line = stat.readAll();
        // The cut after the last parenthesis and its blank makes fields[0] the third field of the
        // line, so field n is fields[n - 3]: 14 and 15 become 11 and 12. Both are in clock ticks:
        // at 100 ticks a second, 150 + 50 ticks make 2 seconds.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 12) {
            const double ticks = double(sysconf(_SC_CLK_TCK));
            usage.cpu_seconds = (fields[11].toDouble() + fields[12].toDouble()) / ticks;
        }
    }
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (status.open(QIODevice::ReadOnly)) {
        for (const QByteArray& line : status.readAll().split('\n')) {
            if (line.startsWith("VmHWM:")) {
                // The value follows the six characters of the label and ends in a unit: "51200 kB"
                // gives 51200.
                usage.peak_rss_kib = line.mid(6).trimmed().split(' ').value(0).toLongLong();
            }
        }
    }
    return usage;
}

// Finds the connected areas of exactly one colour by flood fill, largest first. Pixels connect
// through their sides, so two areas touching at a corner stay separate. `box` is the bounding
// rectangle and may take in other colours, while `pixels` counts just the matching ones.
std::vector<Region> regions_of(const QImage& image, QRgb colour, int min_pixels)
{
    const int width = image.width();
    const int height = image.height();
    // Opacity is forced on both sides of each comparison, so the alpha of `colour` and of the
    // image makes no difference.
    const QRgb wanted = colour | 0xff000000u;
    std::vector<char> seen(size_t(width) * size_t(height), 0);
    std::vector<Region> found;
    std::vector<QPoint> stack;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t index = size_t(y) * size_t(width) + size_t(x);
            if (seen[index] || (image.pixel(x, y) | 0xff000000u) != wanted) {
                continue;
            }
            Region region { QRect(x, y, 1, 1), 0 };
            // A pixel is marked when it is pushed, not when it is popped, so it enters the stack
            // once even if several neighbours reach it. The explicit stack also spares the call
            // stack, which recursion over a full-screen area could exhaust.
            seen[index] = 1;
            stack.push_back(QPoint(x, y));
            while (!stack.empty()) {
                const QPoint p = stack.back();
                stack.pop_back();
                ++region.pixels;
                region.box |= QRect(p, QSize(1, 1));
                for (const QPoint step : { QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1) }) {
                    const QPoint q = p + step;
                    // Has to come before the index is formed: an x of -1 would otherwise land on
                    // the last pixel of the row above.
                    if (q.x() < 0 || q.y() < 0 || q.x() >= width || q.y() >= height) {
                        continue;
                    }
                    const size_t next = size_t(q.y()) * size_t(width) + size_t(q.x());
                    if (!seen[next] && (image.pixel(q) | 0xff000000u) == wanted) {
                        seen[next] = 1;
                        stack.push_back(q);
                    }
                }
            }
            if (region.pixels >= min_pixels) {
                found.push_back(region);
            }
        }
    }
    // Areas of equal size come in no particular order, so callers should not rely on one.
    std::sort(found.begin(), found.end(), [](const Region& a, const Region& b) { return a.pixels > b.pixels; });
    return found;
}

double share_of(const QImage& image, QRgb colour, QRect area)
{
    // The share refers to the part of the area inside the image: if half of a 100x100 area lies
    // outside, the divisor is 5000. Nothing left inside gives 0 and avoids a division by zero.
    area &= image.rect();
    if (area.isEmpty()) {
        return 0;
    }
    const QRgb wanted = colour | 0xff000000u;
    qint64 matching = 0;
    // QRect's bottom and right are the last row and column inside the rectangle, hence the
    // inclusive comparisons.
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            matching += (image.pixel(x, y) | 0xff000000u) == wanted ? 1 : 0;
        }
    }
    return double(matching) / double(qint64(area.width()) * area.height());
}

} // namespace kelta::e2e
