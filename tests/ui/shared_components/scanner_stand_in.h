#pragma once

#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/services/electronic_components/scanner/scanner_interface.h"
#include "ui/shared_components/qr_code_worker.h"

#include <QCoreApplication>
#include <QStringList>
#include <QTest>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>

namespace kelta::test
{

// A scanner that the test scripts: each read takes the next scripted outcome (a code, an empty text, or a
// failure); with none left it fails at once when `always_fails` is set, otherwise it waits until the test
// scripts one more or releases it. Reads are counted.
class ScannerStandIn : public ScannerInterface
{
public:
    QString read(int timeout_in_seconds = DEFAULT_READ_TIMEOUT) override
    {
        std::unique_lock lock(m_mutex);
        ++m_reads;
        m_timeouts.push_back(timeout_in_seconds);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return !m_outcomes.empty() || always_fails || m_released; });
        if (m_outcomes.empty()) {
            if (m_released) {
                throw ScannerTimeoutError(QStringLiteral("No value read by the MK1 Scanner."));
            }
            throw ScannerUnreachableError(QStringLiteral("No connected scanner was found."));
        }
        const std::optional<QString> outcome = m_outcomes.front();
        m_outcomes.pop_front();
        if (!outcome) {
            throw ScannerTimeoutError(QStringLiteral("No value read by the MK1 Scanner."));
        }
        return *outcome;
    }
    void _connect_scanner() override { }
    void _is_plugged() override { }

    // A code (or "" for an empty read); none for a failed read.
    void script(std::optional<QString> outcome)
    {
        std::lock_guard lock(m_mutex);
        m_outcomes.push_back(std::move(outcome));
        m_changed.notify_all();
    }
    // Every read from now on fails at once.
    void fail_always()
    {
        std::lock_guard lock(m_mutex);
        always_fails = true;
        m_changed.notify_all();
    }
    // A waiting read ends with a time-out, and so does every later read with nothing scripted.
    void release()
    {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int reads() const
    {
        std::lock_guard lock(m_mutex);
        return m_reads;
    }
    std::vector<int> timeouts() const
    {
        std::lock_guard lock(m_mutex);
        return m_timeouts;
    }
    // Waits (bounded) until at least `count` reads have begun.
    bool wait_for_reads(int count)
    {
        std::unique_lock lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [&] { return m_reads >= count; });
    }

private:
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::optional<QString>> m_outcomes;
    bool always_fails = false;
    bool m_released = false;
    int m_reads = 0;
    std::vector<int> m_timeouts;
};

// The worker's options over a stand-in that the test keeps.
inline Worker::Options reading_from(
    const std::shared_ptr<ScannerStandIn>& scanner, std::chrono::milliseconds first_pause = std::chrono::hours(1))
{
    Worker::Options options;
    options.make_service
        = [scanner] { return Worker::ReadFunction([scanner](int timeout) { return scanner->read(timeout); }); };
    options.first_pause = first_pause;
    options.longest_pause = std::chrono::hours(1);
    return options;
}

// Bounded wait, the thread's own state only (no events delivered).
inline bool wait_until_idle(const Worker& worker)
{
    return QTest::qWaitFor([&] { return !worker.isRunning(); }, 10000);
}

// The codes the worker emitted, as a receiver on the GUI thread gets them.
class CodeReceiver : public QObject
{
public:
    explicit CodeReceiver(Worker& worker)
    {
        connect(&worker, &Worker::qr_code_signal, this, [this](const QString& code) { codes << code; });
    }
    bool wait_for_codes(qsizetype count)
    {
        return QTest::qWaitFor([&] { return codes.size() >= count; }, 10000);
    }
    QStringList codes;
};

} // namespace kelta::test
