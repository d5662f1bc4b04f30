#include "src/services/electronic_components/rfid/rfid_qtservice.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "src/services/electronic_components/rfid/rfid_service.h"
#include "src/utils/queued_hand_over.h"
#include "src/utils/secret_mask.h"

#include <exception>
#include <optional>
#include <utility>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("RFIDQTService"));
    return instance;
}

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

void RFIDQtService::start_reading(quint64 request)
{
    std::unique_lock lock(_mutex);
    ++m_requested;
    m_request = request;
    _condition.notify_all();
}

void RFIDQtService::stop_reading()
{
    std::unique_lock lock(_mutex);
    m_served = m_requested;
    ++m_stops;
    _card_reader.stop();
}

void RFIDQtService::shutdown()
{
    {
        std::unique_lock lock(_mutex);
        m_shutdown = true;
        m_served = m_requested;
        _card_reader.stop();
        _condition.notify_all();
    }
    // A thread cannot join itself: from a direct receiver the worker ends after this report, and the owner's
    // later call joins it.
    if (_thread.joinable() && !on_worker_thread()) {
        _thread.join();
    }
}

bool RFIDQtService::on_worker_thread() const
{
    return std::this_thread::get_id() == _thread.get_id();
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
        Outcome outcome = poll_card();
        std::optional<quint64> answered;
        {
            std::unique_lock lock(_mutex);
            if (m_shutdown) {
                return;
            }
            if (m_stops == stops_at_start) {
                // Starts made during the read are answered by it.
                m_served = m_requested;
                answered = m_request;
            } else if (m_requested == m_served) {
                // Stopped, and no start came after the stop.
                answered = m_request;
            }
            // Otherwise stopped and started again: the loop reads afresh for the newer start.
        }
        // Emitted without the lock, so that a direct receiver may call back into the service. A report of a
        // stopped read may leave after the stop: it carries the stopped request's number.
        if (answered) {
            report(std::move(outcome), *answered);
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

void RFIDQtService::report(Outcome outcome, quint64 request)
{
    // Nothing may leave the worker's loop. The receivers are on the GUI thread; the text goes with the emission.
    try {
        if (outcome.uid) {
            queued_hand_over::emit_across([this, request, uid = std::move(*outcome.uid)] {
                emit rfid_signal(QVariantMap { { QStringLiteral("uid"), uid } }, request);
            });
        } else if (outcome.error) {
            queued_hand_over::emit_across(
                [this, request, message = std::move(*outcome.error)] { emit error_signal(message, request); });
        }
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Badge report failed: %s", QString::fromUtf8(e.what()));
    } catch (...) {
        KLOG_ERROR(logger(), "Badge report failed: %s", UNKNOWN_EXCEPTION);
    }
}

} // namespace kelta
