#pragma once

#include "ui/shared_components/run_thread.h"

#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace kelta
{

// The pause after `failures` failed reads in a row: `first`, doubled at each further failure, never longer than
// `longest`. A scanner that is switched off or unplugged fails at once; without it the loop would spin.
std::chrono::milliseconds back_off_pause(
    int failures, std::chrono::milliseconds first, std::chrono::milliseconds longest);

// The thread that waits on the code scanner and hands each code it reads to the GUI thread as qr_code_signal.
// Each run delivers at most one code and then ends; start_worker starts a new run, also when it comes while a
// run that delivered its code is ending. A read that fails is followed by a pause that grows while the failures
// go on (a switched-off or unplugged scanner fails at once), cut short by stop.
class Worker : public QObject
{
    Q_OBJECT

public:
    // Reads one code within the given number of seconds (the code scanner service's read).
    using ReadFunction = std::function<QString(int timeout_in_seconds)>;
    // Makes what the worker reads from; throws when the scanner cannot be reached.
    using ServiceFactory = std::function<ReadFunction()>;

    struct Options
    {
        // The code scanner service of SCANNER_MODEL when empty.
        ServiceFactory make_service;
        std::chrono::milliseconds first_pause { 250 };
        std::chrono::milliseconds longest_pause { 8000 };
    };

    // Reads QRCODE and IDLE_TIME (whole seconds, required: EnvironmentError otherwise) and builds the scanner
    // service unless QRCODE is "0"; a service that cannot be built is logged and tried again by the next run.
    explicit Worker(QObject* parent = nullptr);
    explicit Worker(Options options, QObject* parent = nullptr);
    // Ends the thread (see shutdown).
    ~Worker() override;
    Worker(const Worker&) = delete;
    Worker& operator=(const Worker&) = delete;

    // Sets the run flag and starts a run unless one is going on; a run that already delivered its code and is
    // ending is followed by a new one.
    void start_worker();
    // Clears the run flag: the run ends at its next pass, or at once while it pauses after a failed read. A read
    // in progress goes on; a code it returns is still emitted.
    void stop();
    // Starts a run unless one is going on, without touching the run flag.
    void start();
    // A run is going on.
    bool isRunning() const;
    // Ends the thread: an idle thread or a pause ends at once and is joined; a thread blocked in the scanner's
    // read is left to end with the process and emits nothing more. Later starts do nothing.
    void shutdown();

    // The read time-out in seconds: IDLE_TIME times 1500.
    int idle_time() const;
    bool is_running() const;

signals:
    void qr_code_signal(const QString& code);

private:
    struct Reading;

    // Shared with the thread, which may outlive the worker when it is left in a read at shutdown.
    std::shared_ptr<Reading> m_reading;
    std::unique_ptr<RunThread> m_thread;
};

// The single worker of the program, built by create_qr_code_worker() at start-up, over `options` (by default the
// code scanner service of SCANNER_MODEL); a second call changes nothing.
void create_qr_code_worker(Worker::Options options = {});
// The single worker; null before create_qr_code_worker().
Worker* qr_code_worker();

} // namespace kelta
