#pragma once

#include "src/services/electronic_components/scanner/scanner_interface.h"

#include <QByteArray>
#include <QString>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <optional>

namespace kelta
{

// The USB-HID 2D code scanner, driven through the scanner driver library (libtarvex) loaded at run
// time from SCANNER_LIBRARY_PATH. A read runs bursts of 10 seconds: the library is started with the
// data callback, decoding is switched on, a completion flag is polled every 0.2 seconds, and the
// library is stopped again at the end of every burst. The library stays loaded for the life of the
// process. One object per process: the library keeps one callback and no context with it.
class ScannerMK2 : public ScannerInterface
{
public:
    static constexpr auto DEFAULT_DEVICE_NAME = "Quenmar_QNM2D_PRODUCT_DEFHID+KBW_APP-000000000";
    static constexpr auto DEFAULT_SCANNER_LIBRARY_PATH = "/usr/local/bin/libtarvex.so";
    static constexpr int DEFAULT_BURST_TIMEOUT = 10;

    // The library's data callback: the code's bytes (a zero byte after them) and their count.
    using DataCallback = void* (*)(char* data, std::int32_t len);

    // Connects; throws what _connect_scanner throws.
    ScannerMK2();
    ~ScannerMK2() override;

    // timeout_in_seconds: -1 waits without limit. Throws ScannerTimeoutError.
    QString read(int timeout_in_seconds = DEFAULT_READ_TIMEOUT) override;
    // One burst. hard_timeout_timestamp is the read's deadline in seconds of the monotonic clock
    // (monotonic_seconds()), or -1. Throws BurstTimeoutError when the burst ends without a code and
    // ScannerTimeoutError when the deadline passes.
    QString _burst_read(double hard_timeout_timestamp, int burst_timeout_in_seconds = DEFAULT_BURST_TIMEOUT);
    // The body of the data callback, on the library's receive thread. Returns 0.
    int _scan_data_callback(const QByteArray& void_char, std::int32_t void_int);
    // Checks the device listing, loads and prepares the library. Throws ScannerUnreachableError when
    // the scanner is not listed, EnvironmentError when the library or one of its entry points cannot
    // be loaded; the device listing's own errors pass unchanged.
    void _connect_scanner() override;
    // Throws ScannerUnreachableError when the device listing does not report the scanner.
    void _is_plugged() override;

    static double monotonic_seconds();

private:
    using IntFn = int (*)();
    using RegisterFn = std::int32_t (*)(DataCallback);
    using ScanTimeFn = std::int32_t (*)(std::uint8_t, std::uint8_t);

    struct Library
    {
        void* handle = nullptr;
        RegisterFn ts_scan_get_data_fun_register = nullptr;
        IntFn ts_scan_init = nullptr;
        ScanTimeFn ts_scan_set_one_scan_time = nullptr;
        IntFn ts_scan_decode_start = nullptr;
        IntFn ts_scan_deinit = nullptr;
    };

    static void* callback_trampoline(char* data, std::int32_t len);
    void* resolve(const char* symbol) const;

    QString _DEVICE_NAME;
    QString _SCANNER_LIBRARY_PATH;
    Library _dll;
    DataCallback _callback = nullptr;
    // The callback stores _data under the lock, then sets the flag with release ordering.
    std::mutex m_data_lock;
    std::atomic<bool> _scan_complete { false };
    std::optional<QString> _data;
};

} // namespace kelta
