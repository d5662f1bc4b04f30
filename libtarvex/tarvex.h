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
    uint8_t* buffer;      /* the caller's storage */
    uint32_t read_index;  /* position of the oldest stored byte */
    uint32_t write_index; /* position where the next byte goes */
    uint32_t size;        /* capacity in bytes */
    uint32_t free_len;    /* bytes that can still be stored; empty when == size, full when 0 */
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

#ifdef __cplusplus
}
#endif

#endif /* TARVEX_H */
