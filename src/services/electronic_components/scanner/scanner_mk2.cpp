/*
 * Reads codes from a scanner through a driver library opened at run time. Construction checks that
 * the device is listed, loads the library, resolves its entry points, sends one setting and leaves
 * the library stopped. A read then repeats bursts until a text arrives or its deadline passes. The
 * text comes in on the library's own thread, where the trampoline finds the object through
 * s_current and hands the bytes over; a lock and a completion flag carry the result to the polling
 * burst.
 */
#include "src/services/electronic_components/scanner/scanner_mk2.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/utils/system_utils.h"

#include <chrono>
#include <thread>

#include <dlfcn.h>

namespace kelta
{

namespace
{

// Deadlines are tested only after a sleep of this length, so a burst or a read can overrun its
// limit by about 0.2 seconds.
constexpr auto POLL_INTERVAL = std::chrono::milliseconds(200);
// The scanner's single-scan time: the largest value of its 8-bit argument, changed permanently.
constexpr std::uint8_t ONE_SCAN_TIME = 255;
constexpr std::uint8_t PERMANENT_CHANGE = 0;

// The library's callback carries no context: it reaches the one scanner object of the process here.
std::atomic<ScannerMK2*> s_current { nullptr };

log::Logger& logger()
{
    return log::get_logger(QStringLiteral("scanner_mk2"));
}

QString timeout_message()
{
    return QStringLiteral("No value read by the MK2 Scanner.");
}

} // namespace

ScannerMK2::ScannerMK2()
{
    _connect_scanner();
    // The first read starts without a pending result: a flag already set would end its first burst
    // at once.
    _scan_complete.store(false);
    _data.reset();
}

ScannerMK2::~ScannerMK2()
{
    // The exchange needs a variable to compare with. It clears the pointer only while it still
    // names this object, so a newer scanner that has taken the place stays reachable.
    ScannerMK2* self = this;
    s_current.compare_exchange_strong(self, nullptr);
}

double ScannerMK2::monotonic_seconds()
{
    // Monotonic, so that a change of the system time neither ends nor stretches a read.
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

void ScannerMK2::_is_plugged()
{
    if (!get_device(_DEVICE_NAME)) {
        throw ScannerUnreachableError(QStringLiteral("The MK2 Scanner device is not connected."));
    }
}

void* ScannerMK2::resolve(const char* symbol) const
{
    dlerror();
    void* found = dlsym(_dll.handle, symbol);
    if (found == nullptr) {
        throw EnvironmentError(QStringLiteral("The MK2 Scanner library %1 has no entry point %2.")
                                   .arg(_SCANNER_LIBRARY_PATH, QString::fromLatin1(symbol)));
    }
    return found;
}

void ScannerMK2::_connect_scanner()
{
    // Both settings are stored before the check below, because _is_plugged looks the device up by
    // _DEVICE_NAME.
    _DEVICE_NAME = settings::required("SCANNER_DEVICE_NAME");
    _SCANNER_LIBRARY_PATH = settings::required("SCANNER_LIBRARY_PATH");
    _is_plugged();

    const QByteArray path = _SCANNER_LIBRARY_PATH.toLocal8Bit();
    Library library;
    // RTLD_NOW makes a library with unresolved symbols of its own fail here and not at a later
    // call; RTLD_LOCAL keeps its symbols out of the lookups of libraries loaded afterwards.
    library.handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (library.handle == nullptr) {
        // The text is taken once and kept, because dlerror clears the pending error when it is
        // read.
        const QString error = QString::fromLocal8Bit(dlerror());
        KLOG_ERROR(logger(), "❌ Erreur chargement libtarvex.so : %s", error);
        throw EnvironmentError(QStringLiteral("The MK2 Scanner library could not be loaded: ") + error);
    }
    KLOG_INFO(logger(), "✅ libtarvex.so chargée avec succès");

    // resolve searches through _dll.handle, so the handle is set before the function pointers are
    // known. They gather in the local copy and reach _dll together; on a failure _dll is emptied,
    // so that it keeps no closed handle.
    _dll.handle = library.handle;
    try {
        // Every entry point is looked up now: a missing one fails here, not halfway through a read.
        library.ts_scan_get_data_fun_register = reinterpret_cast<RegisterFn>(resolve("ts_scan_get_data_fun_register"));
        library.ts_scan_init = reinterpret_cast<IntFn>(resolve("ts_scan_init"));
        library.ts_scan_set_one_scan_time = reinterpret_cast<ScanTimeFn>(resolve("ts_scan_set_one_scan_time"));
        library.ts_scan_decode_start = reinterpret_cast<IntFn>(resolve("ts_scan_decode_start"));
        library.ts_scan_deinit = reinterpret_cast<IntFn>(resolve("ts_scan_deinit"));
    } catch (const EnvironmentError&) {
        dlclose(library.handle);
        _dll = Library {};
        throw;
    }
    _dll = library;

    _callback = &ScannerMK2::callback_trampoline;
    // Stored after the last step that throws: a constructor that fails runs no destructor, and the
    // pointer would outlive the object.
    s_current.store(this);

    // The setting is sent between a start and a stop of the library; each burst starts it again
    // for itself.
    _dll.ts_scan_init();
    _dll.ts_scan_set_one_scan_time(ONE_SCAN_TIME, PERMANENT_CHANGE);
    _dll.ts_scan_deinit();
}

QString ScannerMK2::read(int timeout_in_seconds)
{
    const double start = monotonic_seconds();
    // A start at 1000.0 with a timeout of 30 gives a deadline of 1030.0; without a limit the -1 is
    // passed on to the burst as it is.
    const double deadline = timeout_in_seconds == -1 ? -1 : start + timeout_in_seconds;
    while (true) {
        // With a timeout of 25 and bursts of 10 seconds, two bursts run out and the third is cut
        // short by the deadline inside _burst_read.
        if (timeout_in_seconds != -1 && monotonic_seconds() > deadline) {
            throw ScannerTimeoutError(timeout_message());
        }
        try {
            return _burst_read(deadline);
        } catch (const BurstTimeoutError&) {
            // The next burst starts at once.
        }
    }
}

QString ScannerMK2::_burst_read(double hard_timeout_timestamp, int burst_timeout_in_seconds)
{
    // The callback is registered before decoding is switched on, so that the first code already
    // has a receiver.
    _dll.ts_scan_get_data_fun_register(_callback);
    _dll.ts_scan_init();
    _dll.ts_scan_decode_start();
    const double burst_end = monotonic_seconds() + burst_timeout_in_seconds;

    while (!_scan_complete.load(std::memory_order_acquire)) {
        std::this_thread::sleep_for(POLL_INTERVAL);
        const double now = monotonic_seconds();
        // When both limits have passed in the same poll, the burst's own error goes out first;
        // read then finds the deadline passed at the top of its loop and throws the timeout.
        if (now > burst_end) {
            _dll.ts_scan_deinit();
            throw BurstTimeoutError(QStringLiteral("Burst over without a read value."));
        }
        if (hard_timeout_timestamp != -1 && now > hard_timeout_timestamp) {
            _dll.ts_scan_deinit();
            throw ScannerTimeoutError(timeout_message());
        }
    }
    // Once the library is stopped no callback can change the text any more.
    _dll.ts_scan_deinit();
    std::lock_guard lock(m_data_lock);
    // Flag and text are cleared together for the next burst, which would otherwise return at once
    // with an empty text.
    _scan_complete.store(false, std::memory_order_relaxed);
    const QString text = _data.value_or(QString());
    _data.reset();
    return text;
}

int ScannerMK2::_scan_data_callback(const QByteArray& void_char, std::int32_t void_int)
{
    // The count is not used: the bytes run up to the zero byte the library puts after them.
    Q_UNUSED(void_int);
    const std::optional<QString> text = decode_scanned_text(void_char);
    // Bytes that give no text leave the flag unset, so the burst goes on waiting for another code.
    if (!text) {
        return 0;
    }
    std::lock_guard lock(m_data_lock);
    // A second code before the next poll replaces the first.
    _data = *text;
    _scan_complete.store(true, std::memory_order_release);
    return 0;
}

void* ScannerMK2::callback_trampoline(char* data, std::int32_t len)
{
    ScannerMK2* self = s_current.load();
    if (self == nullptr || data == nullptr) {
        return nullptr;
    }
    // Nothing may unwind into the library's thread.
    try {
        // The bytes are copied up to the first zero byte, so nothing refers to the library's
        // buffer after the return.
        self->_scan_data_callback(QByteArray(data), len);
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Scan data callback failed: %s", QString::fromUtf8(e.what()));
    } catch (...) {
        KLOG_ERROR(logger(), "Scan data callback failed.");
    }
    return nullptr;
}

} // namespace kelta
