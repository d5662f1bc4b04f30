/*
 * libFuzzer target: the protocol receive parser takes any sequence of 64-byte input reports without
 * crashing, hanging or reading out of bounds. Each report is handed over as the transport would, then
 * the parser runs as its thread does, idle passes included, until it waits for more bytes.
 */
#include "tests/libtarvex/parser_transport.h"

#include "libtarvex/tarvex.h"

#include <stddef.h>
#include <stdint.h>
#include <string.h>

enum
{
    REPORT_LEN = 64,
    IDLE_PASSES = 5
};

static void* fuzz_code(char* data, int32_t len)
{
    /* The code and the zero byte after it must be readable. */
    volatile char sink = 0;
    for (int32_t i = 0; i <= len; i++) {
        sink ^= data[i];
    }
    (void)sink;
    return NULL;
}

/* Runs the parser until it waits: for bytes (0), or after the idle passes a thread would make (-1). */
static void drain(void)
{
    int idle = 0;
    for (;;) {
        const int32_t left = _hd_ts_scan_rcv_data_process();
        if (left == 0) {
            return;
        }
        if (left < 0 && ++idle > IDLE_PASSES) {
            return;
        }
    }
}

int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static int registered = 0;
    if (!registered) {
        ts_scan_get_data_fun_register(fuzz_code);
        registered = 1;
    }
    for (size_t at = 0; at < size; at += REPORT_LEN) {
        uint8_t report[REPORT_LEN] = { 0 };
        const size_t n = size - at < REPORT_LEN ? size - at : REPORT_LEN;
        memcpy(report, data + at, n);
        parser_transport_feed_report(report);
        drain();
    }
    /* Leave nothing for the next input: bytes still buffered are dropped by the idle rule. */
    for (int32_t left = _hd_ts_scan_rcv_data_process(); left != 0; left = _hd_ts_scan_rcv_data_process()) { }
    _hd_ts_send_list_clear();
    return 0;
}
