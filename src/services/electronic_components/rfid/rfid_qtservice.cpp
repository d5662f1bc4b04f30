#include "src/services/electronic_components/rfid/rfid_qtservice.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "src/services/electronic_components/rfid/rfid_service.h"
#include "src/utils/secret_mask.h"

#include <exception>
#include <optional>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("RFIDQTService"));
    return instance;
}

// The service whose worker is emitting on this thread, with its _mutex held: a receiver connected
// directly runs there, and its calls back into the service must not lock again.
thread_local const RFIDQtService* t_emitting = nullptr;

// The text of an exception that is no std::exception: the worker stops it like any other.
const QString UNKNOWN_EXCEPTION = QStringLiteral("exception of unknown type");

} // namespace

// What one read gives: a UID, an error text, or neither (an empty UID).
struct RFIDQtService::Outcome
{
    std::optional<QString> uid;
    std::optional<QString> error;
};

RFIDQtService::RFIDQtService()
    : QObject(nullptr)
    , _timeout(double(settings::idle_time_seconds()) - 2.0)
{
    _thread = std::thread([this] { _run(); });
}

RFIDQtService::~RFIDQtService()
{
    shutdown();
}

void RFIDQtService::start_reading()
{
    if (t_emitting == this) {
        request_locked();
        return;
    }
    std::unique_lock lock(_mutex);
    request_locked();
}

void RFIDQtService::stop_reading()
{
    if (t_emitting == this) {
        stop_locked();
        return;
    }
    // Waits for a report under way: once this returns, nothing of the stopped read can be emitted.
    std::unique_lock lock(_mutex);
    stop_locked();
}

void RFIDQtService::shutdown()
{
    if (t_emitting == this) {
        // A thread cannot join itself: the worker ends after this report, the owner's call joins it.
        shutdown_locked();
        return;
    }
    {
        std::unique_lock lock(_mutex);
        shutdown_locked();
    }
    if (_thread.joinable()) {
        _thread.join();
    }
}

void RFIDQtService::request_locked()
{
    ++m_requested;
    _condition.notify_all();
}

void RFIDQtService::stop_locked()
{
    m_served = m_requested;
    ++m_stops;
    _card_reader.stop();
}

void RFIDQtService::shutdown_locked()
{
    m_shutdown = true;
    m_served = m_requested;
    _card_reader.stop();
    _condition.notify_all();
}

void RFIDQtService::_run()
{
    while (true) {
        quint64 stops_at_start = 0;
        {
            std::unique_lock lock(_mutex);
            while (m_requested == m_served && !m_shutdown) {
                _condition.wait(lock);
            }
            if (m_shutdown) {
                return;
            }
            m_served = m_requested;
            stops_at_start = m_stops;
            // Started here rather than by start_reading: a start right after a stop must not revive
            // the stopped read, whose result belongs to the page that stopped it.
            _card_reader.start();
        }
        const Outcome outcome = poll_card();
        std::unique_lock lock(_mutex);
        if (m_shutdown) {
            return;
        }
        bool wanted = false;
        if (m_stops == stops_at_start) {
            // Starts made during the read are answered by it.
            m_served = m_requested;
            wanted = true;
        } else {
            // Stopped: report only if no start came after the stop; otherwise read afresh.
            wanted = m_requested == m_served;
        }
        if (wanted) {
            // Emitted under the lock, so that a stop or start made meanwhile waits for it and a stopped
            // request's result cannot reach the next page. Receivers are queued to the GUI thread.
            report(outcome);
        }
    }
}

RFIDQtService::Outcome RFIDQtService::poll_card()
{
    try {
        const auto development_uid = development_badge_uid();
        const QString uid = development_uid ? *development_uid : _card_reader.read_card_uid(_timeout);
        if (uid.isEmpty()) {
            return {};
        }
        KLOG_INFO(logger(), "Lecture réussie: %s", mask_secret(uid));
        return { uid, std::nullopt };
    } catch (const RFIDError& e) {
        return { std::nullopt, e.message() };
    } catch (const Error& e) {
        return { std::nullopt, QStringLiteral("Unexpected error: ") + e.message() };
    } catch (const std::exception& e) {
        return { std::nullopt, QStringLiteral("Unexpected error: ") + QString::fromUtf8(e.what()) };
    } catch (...) {
        return { std::nullopt, QStringLiteral("Unexpected error: ") + UNKNOWN_EXCEPTION };
    }
}

void RFIDQtService::report(const Outcome& outcome)
{
    // Nothing may leave the worker's loop.
    t_emitting = this;
    try {
        if (outcome.uid) {
            emit rfid_signal(QVariantMap { { QStringLiteral("uid"), *outcome.uid } });
        } else if (outcome.error) {
            emit error_signal(*outcome.error);
        }
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Badge report failed: %s", QString::fromUtf8(e.what()));
    } catch (...) {
        KLOG_ERROR(logger(), "Badge report failed: %s", UNKNOWN_EXCEPTION);
    }
    t_emitting = nullptr;
}

} // namespace kelta
