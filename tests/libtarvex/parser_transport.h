/*
 * A stand-in for the HID transport under the protocol engine, for tests and the fuzz target that run
 * the receive parser in-process (C_hidpos_so.c linked without hid_class.c): bytes fed here are what
 * the parser reads next; nothing is ever open for writing.
 */
#ifndef KELTA_TESTS_LIBTARVEX_PARSER_TRANSPORT_H
#define KELTA_TESTS_LIBTARVEX_PARSER_TRANSPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Appends bytes for the parser; what does not fit the 64 KiB stand-in FIFO is dropped. */
void parser_transport_feed(const uint8_t* data, uint32_t len);

/* Feeds one 64-byte input report as the transport takes it in: report id 1, then at most 62 payload bytes. */
void parser_transport_feed_report(const uint8_t* report);

/* Forgets every byte not yet read. */
void parser_transport_reset(void);

/* The engine's own operations that these callers drive (see tarvex_internal.h). */
int32_t _hd_ts_scan_rcv_data_process(void);
void _hd_ts_send_list_clear(void);

#ifdef __cplusplus
}
#endif

#endif
