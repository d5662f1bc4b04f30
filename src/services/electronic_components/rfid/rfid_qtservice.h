#pragma once

#include "src/services/electronic_components/rfid/card_reader.h"

#include <QObject>
#include <QString>
#include <QVariantMap>

#include <condition_variable>
#include <mutex>
#include <thread>

namespace kelta
{

// Reads badges on a worker thread of its own and reports through queued signals, so that the
// screen never waits. Each start_reading yields at most one report. A report is emitted while the
// service is locked: once stop_reading returns, nothing of the stopped read is emitted any more.
// Receivers are queued or direct; a blocking queued receiver would hold a stop for ever.
class RFIDQtService : public QObject
{
    Q_OBJECT

public:
    // Reads IDLE_TIME (whole seconds, required; each read waits IDLE_TIME - 2 seconds) and starts the
    // worker, which sleeps until the first start_reading. Throws EnvironmentError on a bad IDLE_TIME.
    RFIDQtService();
    // Shuts the worker down; see shutdown().
    ~RFIDQtService() override;

    // Asks for one read. During a read under way it starts no second one; after a stop_reading it
    // starts a fresh read once the stopped one has ended. Returns at once.
    void start_reading();
    // Withdraws the request and ends a read under way, which reports "Reading stopped" unless a
    // newer start_reading came since. Returns at once, or once a report under way has been emitted.
    // Invokable by name: the application object stops the badge reading it finds on the main window.
    Q_INVOKABLE void stop_reading();
    // Ends the worker thread: a read under way is stopped, nothing more is emitted, and the call
    // returns once the thread has ended (from a direct receiver, the owner's later call joins it).
    // Later start_reading calls do nothing.
    void shutdown();

signals:
    // {"uid": UID text}
    void rfid_signal(const QVariantMap& data);
    void error_signal(const QString& message);

private:
    struct Outcome;

    void _run();
    Outcome poll_card();
    // Called with _mutex held.
    void report(const Outcome& outcome);
    void request_locked();
    void stop_locked();
    void shutdown_locked();

    CardReader _card_reader;
    // A plain thread rather than a QThread: it runs no event loop, and the thread sanitizer follows it.
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _condition;
    double _timeout = 0;

    // Under _mutex. Requests are numbered: the worker serves the newest one, and a stop marks every
    // request as served, so that the end of a stopped read can neither eat a later start nor be
    // reported to the page that made it.
    quint64 m_requested = 0;
    quint64 m_served = 0;
    quint64 m_stops = 0;
    bool m_shutdown = false;
};

} // namespace kelta
