#pragma once

// The kiosk run from outside, as a customer and an installer meet it: the built program as a process on an X
// server of its own (Xvfb), its own database, the locker-service simulator as a process, and a pseudo-terminal in
// the place of the USB-serial scanner. What the kiosk does is read from outside only: the screen (grabbed from the
// X server), the log files, the simulator's record of requests and the database.

#include "tests/src/services/electronic_components/scanner/serial_peer.h"
#include "tests/support/test_database.h"

#include <QDateTime>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace kelta::e2e
{

using Clock = std::chrono::steady_clock;
// The clock the kiosk's log lines and the simulator's record are stamped with.
using WallClock = std::chrono::system_clock;
using std::chrono::milliseconds;

// How long the harness waits for anything the kiosk or its helpers do: generous, for a loaded machine running the
// sanitizer build; a wait ends as soon as its condition holds.
constexpr milliseconds PATIENCE { 60000 };

// Polls `condition` every millisecond until it holds or `timeout` has passed; true when it held.
bool wait_until(const std::function<bool()>& condition, milliseconds timeout);

class ScreenConnection;

// An X server of its own, the kiosk's screen, with a kiosk window manager that gives every window the whole screen
// without a frame, as the kiosk's session does. The display number is the first free one. The harness holds a
// connection of its own to the server: it taps through the server's input-faking extension and is told of every
// drawing on the screen, each stamped when it arrives.
class VirtualScreen
{
public:
    explicit VirtualScreen(QSize size);
    ~VirtualScreen();
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;

    QString display() const { return m_display; }
    QSize size() const { return m_size; }
    // What the screen shows, in RGB32.
    QImage grab() const;
    // A finger on the screen at `point`: pressed there and lifted a moment later. Returns the moment just before
    // the lift, which is what a button answers, went out to the server; returns once the server has taken it.
    WallClock::time_point tap(QPoint point) const;
    // The moment from which the drawings on the screen since `since` cover at least `share` of it (a page painted
    // whole), once they do within `timeout`.
    std::optional<WallClock::time_point> wait_for_painting(
        WallClock::time_point since, double share, std::chrono::milliseconds timeout) const;
    // Whether a window titled exactly `title` is mapped on the screen.
    bool shows_window(const QString& title) const;

private:
    QProcessEnvironment helper_environment() const;

    QProcess m_server;
    QProcess m_window_manager;
    QString m_display;
    QSize m_size;
    std::unique_ptr<ScreenConnection> m_connection;
};

// A line that a process wrote, with the moment the harness read it and, where the writer stamps its lines, the
// moment it gave.
struct TimedLine
{
    QString text;
    Clock::time_point at;
    std::optional<WallClock::time_point> stamp;
};

// The time a log line gives itself ("2024-05-02 14:03:07,125 - ...").
QDateTime logged_at(const QString& line);
// The same, on the wall clock.
WallClock::time_point logged_moment(const QString& line);

// A log file that the kiosk appends to, read as it grows.
class LogFile
{
public:
    explicit LogFile(QString path);
    // Every line written so far, each with the moment the harness first read it.
    const std::vector<TimedLine>& lines();
    int count(const QString& part);
    // The n-th line (from 1) that holds `part`, once there is one within `timeout`.
    std::optional<TimedLine> wait_for(const QString& part, int nth, milliseconds timeout);

private:
    // Where a looked-for text stands among the lines read so far.
    struct Matches
    {
        size_t read = 0;
        std::vector<size_t> at;
    };
    const Matches& matches_of(const QString& part);

    QString m_path;
    qint64 m_offset = 0;
    QByteArray m_pending;
    std::vector<TimedLine> m_lines;
    std::map<QString, Matches> m_matches;
};

// The locker-service simulator (tools/locker-service-sim) as a process on a free port of 127.0.0.1; its record is
// the line it prints for each request it answers, stamped with the moment it read the request. The record goes to a
// file, so that a simulator that nobody reads for a while never blocks on a full pipe.
class ServiceSimulator
{
public:
    ServiceSimulator();
    ~ServiceSimulator();
    ServiceSimulator(const ServiceSimulator&) = delete;
    ServiceSimulator& operator=(const ServiceSimulator&) = delete;

    int port() const { return m_port; }
    QString base_url() const;
    // Reads what the simulator printed since the last call.
    void collect();
    // The request lines so far ("POST /open -> 200 (cell 2 opened)"), without the simulator's prefix.
    std::vector<TimedLine> requests();

private:
    QTemporaryDir m_dir;
    QProcess m_process;
    LogFile m_output;
    size_t m_read = 0;
    std::vector<TimedLine> m_requests;
    int m_port = 0;
};

// How a kiosk run is set up; the rest of its settings are the README's run command's.
struct KioskOptions
{
    QSize screen { 1280, 800 };
    QString screen_res = QStringLiteral("1280");
    int idle_time = 60;
    int screen_lock_timer = 60;
    // Settings to add or override.
    std::map<QString, QString> extra;
    // The program to run; empty: the one built beside the tests.
    QString program;
};

// The built program with everything it meets in a kiosk: a fresh database loaded with db/demo_data.sql, the
// simulator, the scanner's pseudo-terminal and an X server. Everything is stopped when the object goes.
class Kiosk
{
public:
    explicit Kiosk(KioskOptions options = {});
    ~Kiosk();
    Kiosk(const Kiosk&) = delete;
    Kiosk& operator=(const Kiosk&) = delete;

    // Starts the program; its start moment is `started_at()`.
    void start();
    void stop();
    qint64 pid() const { return m_program.processId(); }
    Clock::time_point started_at() const { return m_started_at; }
    bool running() const { return m_program.state() == QProcess::Running; }

    test::TestDatabase& database() { return *m_database; }
    ServiceSimulator& simulator() { return m_simulator; }
    VirtualScreen& screen() { return *m_screen; }
    LogFile& main_log() { return m_main_log; }
    // The errors.log file's lines so far.
    QStringList error_lines() const;
    // What to look at when a run went wrong: the program's error output and the end of its main log.
    QString diagnostics();

    // Waits until the kiosk has shown `page` for the n-th time since it started (its log says so).
    std::optional<TimedLine> wait_for_page(const QString& page, int nth, milliseconds timeout = PATIENCE);
    // How many times the kiosk has shown `page`.
    int times_shown(const QString& page);
    // The name of the page shown last, from the log.
    QString page_shown();

    // Presents a code to the scanner, once a page of the kiosk reads it: the scanner sends the text and a line end.
    // Returns the moment the text went out, once the kiosk has logged its read; a line sent while the kiosk reopens
    // its port is discarded by the port, so it is sent again then.
    Clock::time_point scan(const QString& code);

private:
    QProcessEnvironment environment() const;

    KioskOptions m_options;
    QTemporaryDir m_dir;
    std::unique_ptr<test::TestDatabase> m_database;
    ServiceSimulator m_simulator;
    std::unique_ptr<VirtualScreen> m_screen;
    test::PtyScanner m_scanner;
    QString m_listing;
    QProcess m_program;
    LogFile m_main_log;
    Clock::time_point m_started_at;
};

// What a process has used so far: processor time (user and system) and its peak resident memory.
struct ProcessUsage
{
    double cpu_seconds = 0;
    qint64 peak_rss_kib = 0;
};
ProcessUsage usage_of(qint64 pid);

// A patch of one colour on the screen: its bounding box and how many pixels it has.
struct Region
{
    QRect box;
    int pixels = 0;
};

// The 4-connected patches of exactly `colour` in `image`, of at least `min_pixels` pixels, largest first.
std::vector<Region> regions_of(const QImage& image, QRgb colour, int min_pixels);

// The share of the pixels of `area` that are exactly `colour`, from 0 to 1.
double share_of(const QImage& image, QRgb colour, QRect area);

} // namespace kelta::e2e
