#include "ui/shared_components/rfid_worker.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/process/process_controller.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "src/services/electronic_components/rfid/rfid_service.h"
#include "ui/error_report.h"

#include <exception>
#include <optional>
#include <utility>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("RFID_WORKER"));
}

// How long one wait on the reader lasts before the run flag is looked at again: the reader service cannot be
// interrupted, and a read without limit would keep stop() waiting for a badge.
constexpr double READ_SLICE_SECONDS = 0.5;

std::unique_ptr<RFIDWorker>& single_instance()
{
    static std::unique_ptr<RFIDWorker> instance;
    return instance;
}

UidDatas error_map(const QString& text)
{
    UidDatas map;
    map.insert_or_assign(QStringLiteral("error"), text);
    return map;
}

} // namespace

struct RFIDWorker::Reading
{
    RFIDWorker* owner = nullptr;
    std::optional<QString> rfid_activated;
    qint64 idle_time = 0;
    UidDatas uid;
    std::unique_ptr<ProcessController> process;
    ReadFunction rfid;

    void run(RunThread::Control& control);
    // Waits for a badge while the run may go on; none when it was stopped.
    std::optional<QString> read_badge(RunThread::Control& control);
};

std::optional<QString> RFIDWorker::Reading::read_badge(RunThread::Control& control)
{
    // Not marked as a device read: the slices end soon enough for shutdown to wait for the thread, which then
    // never looks a badge up after the program let it go.
    while (control.pass_may_go_on()) {
        try {
            return rfid();
        } catch (const ReadingTimeout&) {
            // Only a slice of the wait ended.
        }
    }
    return std::nullopt;
}

void RFIDWorker::Reading::run(RunThread::Control& control)
{
    if (rfid_activated == QStringLiteral("0")) {
        control.mark_ending();
        return;
    }
    KLOG_INFO(logger(), "Starting RFID thread...");
    std::optional<UidDatas> result;
    try {
        while (true) {
            if (!control.pass_may_go_on()) {
                KLOG_INFO(logger(), "RFID thread stopped...");
                return;
            }
            const std::optional<QString> read = read_badge(control);
            if (!read) {
                KLOG_INFO(logger(), "RFID thread stopped...");
                return;
            }
            uid = process->submit_uid(*read);
            if (!uid.empty()) {
                // The emission takes the look-up's answer over.
                result = std::move(uid);
                break;
            }
        }
    } catch (const RFIDError& e) {
        result = error_map(e.message());
    } catch (const std::exception& e) {
        result = error_map(QStringLiteral("Unexpected error: ") + error_text(e));
    }
    control.mark_ending();
    control.emit_unless_shut_down([this, data = std::move(*result)] { emit owner->rfid_signal(data); });
}

RFIDWorker::RFIDWorker(QObject* parent, ReadFunction read_uid)
    : QObject(parent)
    , m_reading(std::make_shared<Reading>())
{
    Reading& r = *m_reading;
    r.owner = this;
    r.rfid_activated = settings::value("RFID");
    r.idle_time = settings::idle_time_seconds();
    r.process = std::make_unique<ProcessController>();
    if (read_uid) {
        r.rfid = std::move(read_uid);
    } else if (r.rfid_activated != QStringLiteral("0")) {
        auto service = std::make_shared<RFIDService>();
        r.rfid = [service] { return service->read_card_uid(READ_SLICE_SECONDS); };
    }
    m_thread
        = std::make_unique<RunThread>([reading = m_reading](RunThread::Control& control) { reading->run(control); });
}

RFIDWorker::~RFIDWorker()
{
    m_thread->shutdown();
}

void RFIDWorker::start_worker()
{
    m_thread->set_running();
    m_thread->start();
    KLOG_INFO(logger(), "RFID worker started...");
}

void RFIDWorker::stop()
{
    if (!m_thread->clear_running()) {
        return;
    }
    // Each pass of the run looks at the flag within one read slice.
    m_thread->wait_until_idle();
    KLOG_INFO(logger(), "RFID stopped");
}

bool RFIDWorker::isRunning() const
{
    return m_thread->is_alive();
}

bool RFIDWorker::is_running() const
{
    return m_thread->is_running();
}

void create_rfid_worker()
{
    if (!single_instance()) {
        single_instance() = std::make_unique<RFIDWorker>();
    }
}

RFIDWorker* rfid_worker()
{
    return single_instance().get();
}

} // namespace kelta
