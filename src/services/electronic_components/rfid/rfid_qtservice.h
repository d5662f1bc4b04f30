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
// screen never waits. Each start_reading yields at most one report, which carries the number that
// start was given: a report of a read that was stopped may still arrive after stop_reading returns,
// and a receiver that waits for one start tells it apart by its number (the code manager does).
class RFIDQtService : public QObject
{
    Q_OBJECT

public:
    // Reads IDLE_TIME (whole seconds, required; each read waits IDLE_TIME - 2 seconds) and starts the
    // worker, which sleeps until the first start_reading. Throws EnvironmentError on a bad IDLE_TIME.
    RFIDQtService();
    // Shuts the worker down; see shutdown().
    ~RFIDQtService() override;

    // Asks for one read; its report carries `request`. During a read under way it starts no second
    // one: that read answers it, and its report carries the newest number. After a stop_reading it
    // starts a fresh read once the stopped one has ended. Returns at once.
    void start_reading(quint64 request = 0);
    // Withdraws the request and ends a read under way, which reports "Reading stopped" (with the
    // stopped request's number) unless a newer start_reading came since. Returns at once.
    // Invokable by name: the application object stops the badge reading it finds on the main window.
    Q_INVOKABLE void stop_reading();
    // Ends the worker thread: a read under way is stopped, nothing more is emitted once the call
    // returns, and the call returns once the thread has ended (from a direct receiver, the owner's
    // later call joins it). Later start_reading calls do nothing.
    void shutdown();

signals:
    // {"uid": UID text}; `request` is the number of the start it answers.
    void rfid_signal(const QVariantMap& data, quint64 request);
    void error_signal(const QString& message, quint64 request);

private:
    struct Outcome;

    void _run();
    Outcome poll_card();
    void report(Outcome outcome, quint64 request);
    bool on_worker_thread() const;

    CardReader _card_reader;
    // A plain thread rather than a QThread: it runs no event loop, and the thread sanitizer follows it.
    std::thread _thread;
    std::mutex _mutex;
    std::condition_variable _condition;
    double _timeout = 0;

    // Under _mutex. Starts are counted: the worker serves the newest one, and a stop marks every
    // start as served, so that the end of a stopped read can neither eat a later start nor be
    // reported when a start came after the stop.
    quint64 m_requested = 0;
    quint64 m_served = 0;
    quint64 m_stops = 0;
    // The number the newest start was given.
    quint64 m_request = 0;
    bool m_shutdown = false;
};

} // namespace kelta
