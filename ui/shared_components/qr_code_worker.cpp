/*
 * Waits for scanner codes on a RunThread and emits each one as a signal. The public methods mostly
 * forward to the RunThread, which calls Reading::run once per run. That function builds the
 * service if needed, reads until a code arrives or the run is stopped, marks the run as ending and
 * then emits. What a run needs lives in Reading, shared by the worker and the thread, so a thread
 * left in a read never depends on the worker's memory.
 */
#include "ui/shared_components/qr_code_worker.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/electronic_components/scanner/code_scanner_service.h"
#include "src/utils/secret_mask.h"
#include "ui/error_report.h"

#include <algorithm>
#include <exception>
#include <limits>
#include <utility>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("QRCODE_WORKER"));
}

// An idle time of 60 gives a time-out of 90000 seconds, or 25 hours.
int read_idle_time()
{
    // IDLE_TIME x 1500 seconds, as written; no read can be given a longer wait than an int holds.
    return int(std::min<qint64>(settings::idle_time_seconds() * 1500, std::numeric_limits<int>::max()));
}

Worker::ReadFunction make_code_scanner_service()
{
    // The lambda shares ownership because std::function needs a copyable target; the service lives
    // as long as the last copy.
    auto service = std::make_shared<CodeScannerService>();
    return [service](int timeout_in_seconds) { return service->read(timeout_in_seconds); };
}

std::unique_ptr<Worker>& single_instance()
{
    static std::unique_ptr<Worker> instance;
    return instance;
}

} // namespace

std::chrono::milliseconds back_off_pause(
    int failures, std::chrono::milliseconds first, std::chrono::milliseconds longest)
{
    std::chrono::milliseconds pause = first;
    // With 250 ms and 8000 ms, the first failure gives 250, the second 500 and the sixth 8000.
    // Doubling stops once the limit is reached, so a long series of failures cannot overflow; the
    // final min trims a last step that went past it.
    for (int i = 1; i < failures && pause < longest; ++i) {
        pause *= 2;
    }
    return std::min(pause, longest);
}

struct Worker::Reading
{
    // Followed only inside the emission, which is dropped once shutdown has closed emissions.
    Worker* owner = nullptr;
    Options options;
    // When QRCODE is not set this is empty, which differs from "0", so scanning is on.
    std::optional<QString> qrcode_activated;
    int idle_time = 0;
    // Used by the worker thread only once it runs (and by the constructor before).
    ReadFunction qrcode;
    QString code;

    void build_service()
    {
        // If the factory throws, qrcode stays empty, and that is what makes the next run try
        // again.
        qrcode = options.make_service ? options.make_service() : make_code_scanner_service();
        KLOG_INFO(logger(), "QR code service initialisé avec succès");
    }

    void run(RunThread::Control& control);
};

void Worker::Reading::run(RunThread::Control& control)
{
    if (qrcode_activated == QStringLiteral("0")) {
        control.mark_ending();
        KLOG_INFO(logger(), "QR code désactivé, thread en attente");
        return;
    }
    if (!qrcode) {
        try {
            build_service();
        } catch (const std::exception& e) {
            // Nothing leaves the thread; the next start tries again.
            control.mark_ending();
            KLOG_ERROR(logger(), "Erreur lors de l'initialisation du QR code service: %s", error_text(e));
            return;
        }
    } else {
        KLOG_INFO(logger(), "QR code service déjà initialisé");
    }
    KLOG_INFO(logger(), "Starting qrcode thread...");

    int failures = 0;
    while (control.pass_may_go_on()) {
        // The flag tested twice is kept on purpose: a stop that lands between the two tests is the one that
        // writes the line below, which the worker's log has always carried.
        if (!control.pass_may_go_on()) {
            KLOG_INFO(logger(), "Worker arrêté, sortie de la boucle");
            return;
        }
        try {
            // Tells shutdown that the thread may be blocked in the device, so that it detaches the
            // thread instead of joining it.
            control.enter_read();
            code = qrcode(idle_time);
            control.leave_read();
        } catch (const std::exception& e) {
            // The mark must go on the failure path too, or a shutdown during the pause below would
            // detach a thread it could have joined.
            control.leave_read();
            KLOG_ERROR(logger(), "Erreur lors de la lecture QR (tentative du %s)", error_text(e));
            ++failures;
            control.pause(back_off_pause(failures, options.first_pause, options.longest_pause));
            continue;
        }
        // A read that returns without a code also ends the series of failures, and the loop reads
        // again with no pause.
        failures = 0;
        if (code.isEmpty()) {
            KLOG_INFO(logger(), "Aucun code lu...");
            continue;
        }
        // From here a start request asks for a new run.
        control.mark_ending();
        KLOG_INFO(logger(), "Code QR lu avec succès: %s", mask_secret(code));
        control.emit_unless_shut_down([this, read = std::move(code)] { emit owner->qr_code_signal(read); });
        return;
    }
}

Worker::Worker(QObject* parent)
    : Worker(Options {}, parent)
{
}

Worker::Worker(Options options, QObject* parent)
    : QObject(parent)
    , m_reading(std::make_shared<Reading>())
{
    Reading& r = *m_reading;
    r.owner = this;
    r.options = std::move(options);
    r.qrcode_activated = settings::value("QRCODE");
    r.idle_time = read_idle_time();
    if (r.qrcode_activated != QStringLiteral("0")) {
        try {
            r.build_service();
        } catch (const std::exception& e) {
            KLOG_ERROR(logger(), "Erreur lors de l'initialisation du QR code service: %s", error_text(e));
            r.qrcode = nullptr;
        }
    }
    // Comes last because the RunThread starts its thread at once, and Reading must be filled in by
    // then. The lambda's copy of the pointer keeps Reading alive for as long as the thread needs
    // it.
    m_thread
        = std::make_unique<RunThread>([reading = m_reading](RunThread::Control& control) { reading->run(control); });
}

Worker::~Worker()
{
    shutdown();
}

void Worker::start_worker()
{
    // The flag goes up before the request; the other way round, a run could find it still cleared
    // at its first pass and end.
    m_thread->set_running();
    m_thread->start();
    KLOG_INFO(logger(), "QRCODE worker started...");
}

void Worker::stop()
{
    // True only when the flag was set, so repeated stops log once.
    if (m_thread->clear_running()) {
        KLOG_INFO(logger(), "QRCODE stopped");
    }
}

void Worker::start()
{
    // After stop() the flag is still cleared, so a run started this way ends at its first pass
    // without reading.
    m_thread->start();
}

bool Worker::isRunning() const
{
    return m_thread->is_alive();
}

void Worker::shutdown()
{
    m_thread->shutdown();
}

int Worker::idle_time() const
{
    return m_reading->idle_time;
}

bool Worker::is_running() const
{
    // This is the flag, not the thread's activity: a new worker returns true here before any run,
    // and after a stop during a read this is false while isRunning() is still true.
    return m_thread->is_running();
}

void create_qr_code_worker(Worker::Options options)
{
    if (!single_instance()) {
        single_instance() = std::make_unique<Worker>(std::move(options));
    }
}

Worker* qr_code_worker()
{
    return single_instance().get();
}

} // namespace kelta
