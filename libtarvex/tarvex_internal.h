/* What the library's sources share; nothing here is exported. */
#ifndef TARVEX_INTERNAL_H
#define TARVEX_INTERNAL_H

#include "tarvex.h"

#include <pthread.h>
#include <stdint.h>

/* Marks the written exports; the library is built with hidden visibility. */
#define TARVEX_API __attribute__((visibility("default")))

/*
 * bf_fifo_flow_read_timeout() for a FIFO guarded by lock: the lock is held only while bytes are
 * taken, never during the pauses.
 */
uint32_t _bf_fifo_flow_read_timeout_guarded(
    bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count, uint16_t timeout, pthread_mutex_t* lock);

/*
 * One parse step of the protocol receive thread over the bytes the transport holds: 0 when the
 * receive buffer is empty, -1 when it holds an incomplete frame, else the bytes that remain.
 */
int32_t _hd_ts_scan_rcv_data_process(void);

/* Frees every frame waiting in the send queue. */
void _hd_ts_send_list_clear(void);

#endif /* TARVEX_INTERNAL_H */
