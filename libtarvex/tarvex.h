/*
 * libtarvex: driver of the USB-HID 2D code scanner (vendor 0xAF99, product 0x8004) on Linux.
 *
 * Plain C interface with C linkage and no handles: all state is static, one scanner per process.
 * Results are signed 32-bit unless a declaration says otherwise. Functions that refuse their
 * arguments also set errno (EINVAL, or as stated). The library allocates nothing the caller frees.
 */
#ifndef TARVEX_H
#define TARVEX_H

#include <pthread.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* ---------------------------------------------------------------------------------------------
 * Byte FIFO: a ring of bytes over a buffer the caller provides.
 *
 * The record and its buffer belong to the caller. The FIFO takes no lock: a FIFO shared by threads
 * is guarded by its owner. A null record, a null buffer or a zero count makes an operation do
 * nothing and return 0, unless stated otherwise.
 * ------------------------------------------------------------------------------------------- */

typedef struct bf_fifo_flow_t
{
    uint8_t* buffer; /* the caller's storage */
    uint32_t read_index; /* position of the oldest stored byte */
    uint32_t write_index; /* position where the next byte goes */
    uint32_t size; /* capacity in bytes */
    uint32_t free_len; /* bytes that can still be stored; empty when == size, full when 0 */
} bf_fifo_flow_t;

/* Sets the record over buffer[0..size), empty. 0, or -1 (EINVAL) for a null record or buffer or a zero size. */
int32_t bf_fifo_flow_init(bf_fifo_flow_t* fifo, uint8_t* buffer, uint32_t size);

/* Empties the FIFO. Null record: nothing. */
void bf_fifo_flow_set_empty(bf_fifo_flow_t* fifo);

/* Bytes that can still be stored (0 for a null record). */
uint32_t bf_fifo_flow_get_free_len(const bf_fifo_flow_t* fifo);

/* Bytes stored (0 for a null record). */
uint32_t bf_fifo_flow_get_data_len(const bf_fifo_flow_t* fifo);

/* Stores one byte: 1, or 0 when the FIFO is full or the record null. */
int32_t bf_fifo_flow_in(bf_fifo_flow_t* fifo, uint8_t byte);

/* Stores the first min(count, free) bytes of src in order and returns that number; the rest is dropped. */
uint32_t bf_fifo_flow_write(bf_fifo_flow_t* fifo, const uint8_t* src, uint32_t count);

/* Moves min(count, stored) bytes, oldest first, to dst and returns that number (0 when empty). */
uint32_t bf_fifo_flow_read(bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count);

/*
 * Reads until count bytes have been read or the time-out has run out, and returns the number read.
 * Between reads it pauses 1 ms and counts 2 per pause: timeout T allows ceil(T / 2) pauses; with
 * T = 0 exactly one read is made. It sleeps on the caller's thread.
 */
uint32_t bf_fifo_flow_read_timeout(bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count, uint16_t timeout);

/* ---------------------------------------------------------------------------------------------
 * Descriptor listener: one thread waits in select() until one of up to 10 descriptors is readable
 * and calls the callback registered for it, on the listener thread, in table order.
 *
 * A callback must return promptly and must not call hal_add_listen_dev() or hal_listen_close(),
 * which wait for the listener thread to end; it may call hal_sub_listen_dev().
 * ------------------------------------------------------------------------------------------- */

typedef void (*hal_listen_fun_t)(void* param);

/* Handle of the listener thread, valid while it runs. */
extern pthread_t thread_listen;

/* Starts the listener thread; the table is not touched. 0 (also when it already runs), or the error number. */
int32_t hal_listen_init(void);

/* Stops the listener thread, waits until it has ended and empties the table. Always 0. */
int32_t hal_listen_close(void);

/*
 * Watches fd: the callback gets param whenever fd is readable. The listener thread is restarted to
 * take it in. Returns hal_listen_init()'s result, or -1 when fd is negative or not below FD_SETSIZE
 * (EINVAL) or the table already holds 10 entries (ENOSPC); nothing changes then. The descriptor
 * stays the caller's: it is never closed here.
 */
int32_t hal_add_listen_dev(int32_t fd, hal_listen_fun_t fun, void* param);

/*
 * Stops watching fd (the first entry that holds it). 0, or -1 when fd is negative (EINVAL) or not
 * watched (ENOENT). The listener is not restarted: the change takes effect when it next wakes, so
 * a wait already in progress may still report fd once.
 */
int32_t hal_sub_listen_dev(int32_t fd);

/* ---------------------------------------------------------------------------------------------
 * HID transport: finds the device's hidraw node by vendor and product, follows plugging through
 * the kernel's device events, reads 64-byte input reports into a 64 KiB receive FIFO and writes
 * output bytes as 64-byte reports.
 *
 * Callbacks run without any transport lock held and must not call hid_class_init() or
 * hid_class_deinit().
 * ------------------------------------------------------------------------------------------- */

/* Told of every accepted input report, on the listener thread; data is valid only during the call. */
typedef void (*hid_class_rcv_data_fun_t)(const uint8_t* data, int32_t len);

/*
 * Told 1 when a device is opened, 0 when it is closed, with the parameter given at registration.
 * It runs on the thread that opened or closed the device: the caller of hid_class_init() or
 * hid_class_deinit(), or the hot-plug thread. Notifications never overlap and come in order.
 */
typedef void (*hid_class_state_fun_t)(void* param, uint8_t state);

/*
 * Starts the transport: the listener, the hot-plug thread (running once this returns), then a probe
 * of /dev/hidraw0..19 that opens the second node carrying vendor:product. When it opens one, the
 * state callback gets 1 on this thread before this returns. The third argument is not used.
 * 0 (also without a device, and when already started), or -1 when the hot-plug thread cannot be created.
 */
int32_t hid_class_init(uint16_t vendor, uint16_t product, uint16_t unused);

/*
 * Stops the hot-plug and listener threads and waits for them, then closes the device; when one was
 * connected the state callback gets 0 on this thread. Always 0.
 */
int32_t hid_class_deinit(void);

/* Stores the receive callback. 0, or -1 (EINVAL) for a null callback (the stored one stays). */
int32_t hid_class_rcv_data_fun_register(hid_class_rcv_data_fun_t fun);

/* Stores the state callback and its parameter. 0, or -1 (EINVAL) for a null callback (nothing stored). */
int32_t hid_class_state_fun_register(void* param, hid_class_state_fun_t fun);

/*
 * Writes len bytes as output reports of at most 56 payload bytes each. 0 once every report was
 * tried (write errors are not reported), or -1 for a null pointer or a count below 1 (EINVAL) or
 * when no device is open (ENODEV).
 */
int32_t hid_class_send(const uint8_t* data, int32_t len);

/*
 * Takes up to len received bytes into dst, waiting as bf_fifo_flow_read_timeout() does, and returns
 * the number taken; 0 at once when no device is open.
 */
int32_t hid_class_rcv(uint8_t* dst, int32_t len, uint16_t timeout);

/* Empties the receive FIFO. */
void hid_class_rcv_buf_clear(void);

/* Number of bytes in the receive FIFO. */
int32_t hid_class_rcv_buf_len(void);

/* ---------------------------------------------------------------------------------------------
 * Scanner: life cycle, host callbacks, commands and product information.
 *
 * ts_scan_init() starts the library's four threads (hot-plug, descriptor listener, protocol receive
 * and send) and opens a scanner present at that moment; ts_scan_deinit() stops them all. Results:
 * 0 done (a command: the scanner acknowledged it), -1 refused or failed (argument out of range or
 * null, frame not queued, no reply in time, negative acknowledgement, authentication required but
 * not achieved), -2 buffer too small; reads return the number of bytes copied, parameter reads the
 * parameter's value (0 to 255). Argument refusals also set errno to EINVAL.
 *
 * Commands queue one frame and then wait on the caller's thread, polling every 5 ms: up to 800 ms
 * for an acknowledgement, 2000 ms for voice data, as stated for replies. They share one awaited
 * reply: issue them from one thread at a time. Nothing is copied with a terminating zero unless
 * stated, and the library allocates nothing that the caller frees.
 * ------------------------------------------------------------------------------------------- */

/*
 * Data callback: a decoded code's bytes and their count. The byte after the last one is 0, so data
 * is also a zero-terminated text; it lies in the library's receive buffer and is valid only during
 * the call. It runs on the protocol receive thread, after the code's acknowledgement was queued;
 * no further frame is parsed until it returns, so it must return promptly, and it must not call
 * ts_scan_deinit(). Its result is ignored.
 */
typedef void* (*ts_scan_data_fun_t)(char* data, int32_t len);

/*
 * State callback: 1 when a scanner was opened and configured, 0 when the open scanner was closed.
 * It runs on the thread that opened or closed it: the caller of ts_scan_init() or ts_scan_deinit(),
 * or the hot-plug thread. Same rules as the data callback.
 */
typedef void (*ts_scan_state_fun_t)(int32_t state);

/* Head of the send queue; internal to the library, exported for its own reasons. */
extern struct ts_scan_send_list s_tSendDataListHeader;

/*
 * Starts the library. With a scanner present it returns only after the scanner was opened and
 * configured (up to 1.8 s when it does not answer) and the state callback was told 1.
 * 0 when started or already started; -1 when a protocol thread cannot be created (left stopped).
 */
int32_t ts_scan_init(void);

/*
 * Stops the library: restores the scanner's connection parameters (waiting up to 800 ms for the
 * acknowledgement), stops and joins every thread, drops queued frames, closes the scanner (state
 * callback 0 on this thread). Once it returns the data callback is not called again until the
 * next ts_scan_init(). Always 0.
 */
int32_t ts_scan_deinit(void);

/* The constant text "V1.4.0"; never freed. */
const char* ts_scan_get_version(void);

/* Always 0. */
int32_t ts_scan_get_product_type(void);

/* Store the callback (kept across stops). 0, or -1 for a null callback, the stored one staying. */
int32_t ts_scan_get_data_fun_register(ts_scan_data_fun_t fun);
int32_t ts_scan_state_fun_register(ts_scan_state_fun_t fun);

/* Writes the bytes to the scanner unframed. 0, or -1 for a null pointer, a count below 1, or no scanner open. */
int32_t ts_scan_send(const uint8_t* data, int32_t len);

/* Heartbeats received since the last connection or stop. */
uint32_t ts_scan_get_heartbeat_cnt(void);

/* Authentication: only the value 1 enables it; ts_scan_init() resets it to 0. Set returns 0. */
uint32_t ts_scan_get_en_sign(void);
int32_t ts_scan_set_en_sign(uint32_t value);

/* 1 once the scanner has accepted an authentication answer since ts_scan_init(), else 0. */
int32_t ts_scan_get_sign_auth_is_succ(void);

/*
 * Actions, each 0 once acknowledged, else -1. Decoding start and stop refuse (-1, nothing sent)
 * while authentication is enabled and has not succeeded. ts_scan_sw() waits for the acknowledgement
 * even when its frame could not be queued.
 */
int32_t ts_scan_decode_start(void);
int32_t ts_scan_decode_stop(void);
int32_t ts_scan_sw(uint8_t on);
int32_t ts_scan_beep_play(uint8_t value);
int32_t ts_scan_kbw_enable(uint8_t on);
/* Voice data, acknowledged within 2000 ms; -1 for a null pointer with a non-zero count. */
int32_t ts_scan_play_voice(const uint8_t* data, uint16_t count);
/* Writes the first min(count, 2048) bytes; -1 for a null pointer with a non-zero count. */
int32_t ts_scan_custom_data_write(const uint8_t* data, uint32_t count);
/* Bytes copied, min(capacity, bytes received), or -1 (null destination, negative capacity, no reply in 300 ms). */
int32_t ts_scan_custom_data_read(uint8_t* dst, int32_t capacity);
/* 0 when the scanner answered within 500 ms, else -1; the answer itself is not returned. */
int32_t ts_scan_get_device_state(void);
/* The answer's first byte (0 when it has none), or -1 without an answer within 300 ms. */
int32_t ts_scan_decode_status_request(void);
/* Bytes copied (at most 16), or -1 for a null destination, a capacity of 0 or nothing received in 200 ms. */
int32_t ts_scan_get_chip_id(uint8_t* dst, uint8_t capacity);

/*
 * Single-byte parameters. A set takes the value and a temporary flag (0: permanent change) and
 * returns 0 once acknowledged; -1, with nothing sent, for a value out of range: scan time 5-255,
 * trigger mode 0-6, communication mode 0-14, light mode 0-2, multi-code count 1-255 (need and
 * interval switches take any value). A get returns the value, or -1 without a matching answer in
 * 200 ms.
 */
int32_t ts_scan_set_one_scan_time(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_one_scan_time(void);
int32_t ts_scan_set_trigger_mode(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_trigger_mode(void);
int32_t ts_scan_set_comm_mode(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_comm_mode(void);
int32_t ts_scan_set_light_mode(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_light_mode(void);
int32_t ts_scan_set_multi_code_need(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_multi_code_need(void);
int32_t ts_scan_set_multi_code_num(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_multi_code_num(void);
int32_t ts_scan_set_en_multi_code_interval(uint8_t value, uint8_t temporary);
int32_t ts_scan_get_en_multi_code_interval(void);

/*
 * Short texts. A set takes the bytes, their count (prefix and suffix 1-10, interval 1-5) and the
 * temporary flag; -1, with nothing sent, for a null source or a count out of range. A get copies
 * at most capacity bytes of the answer and returns their number; -1 for a null destination, a
 * capacity of 0, no answer within 200 ms or an empty answer.
 */
int32_t ts_scan_set_Prefix(const uint8_t* src, uint8_t len, uint8_t temporary);
int32_t ts_scan_get_Prefix(uint8_t* dst, uint8_t capacity);
int32_t ts_scan_set_Suffix(const uint8_t* src, uint8_t len, uint8_t temporary);
int32_t ts_scan_get_Suffix(uint8_t* dst, uint8_t capacity);
int32_t ts_scan_set_multi_code_interval(const uint8_t* src, uint8_t len, uint8_t temporary);
int32_t ts_scan_get_multi_code_interval(uint8_t* dst, uint8_t capacity);

/*
 * Product information, read from the scanner at every connection; nothing is sent. Each copies
 * min(capacity, length) bytes of the field's text and returns that number; -1 before a reading
 * succeeded since ts_scan_init() or the scanner's removal, or for a null destination.
 */
int32_t ts_scan_get_product_name(char* dst, uint32_t capacity);
int32_t ts_scan_get_product_id(char* dst, uint32_t capacity);
int32_t ts_scan_get_product_date(char* dst, uint32_t capacity);
int32_t ts_scan_get_custom_name(char* dst, uint32_t capacity);
int32_t ts_scan_get_custom_id(char* dst, uint32_t capacity);
int32_t ts_scan_get_custom_date(char* dst, uint32_t capacity);
int32_t ts_scan_get_hardware_version(char* dst, uint32_t capacity);
int32_t ts_scan_get_firmware_version(char* dst, uint32_t capacity);

/*
 * Product name then product identifier, no separator (a text beginning with "NULL" counts as
 * empty); "NULL" when both are empty. Bytes copied, -1 before a reading (or null destination),
 * -2 when the capacity is too small.
 */
int32_t ts_scan_get_complex_sn(char* dst, uint32_t capacity);

#ifdef __cplusplus
}
#endif

#endif /* TARVEX_H */
