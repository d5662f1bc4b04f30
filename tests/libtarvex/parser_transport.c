/*
 * Keeps one byte ring in static storage and answers the transport's receive calls from it: the
 * feed functions append at the tail and hid_class_rcv takes from the head. Set-up and registration
 * calls report success and keep nothing, while sending fails with ENODEV. Nothing locks the ring,
 * so its callers must not feed and read at the same time.
 */
#include "parser_transport.h"

#include "libtarvex/tarvex.h"

#include <errno.h>
#include <string.h>

enum
{
    FIFO_LEN = 65536,
    REPORT_LEN = 64,
    REPORT_PAYLOAD_MAX = 62
};

static uint8_t s_fifo[FIFO_LEN];
static uint32_t s_head;
static uint32_t s_len;

void parser_transport_feed(const uint8_t* data, uint32_t len)
{
    for (uint32_t i = 0; i < len && s_len < FIFO_LEN; i++) {
        /* The tail is derived from head and length: head 65530 with 10 bytes stored puts the next
           byte at 65540 % 65536 = 4. */
        s_fifo[(s_head + s_len) % FIFO_LEN] = data[i];
        s_len++;
    }
}

void parser_transport_feed_report(const uint8_t* report)
{
    if (report[0] != 1) {
        return;
    }
    /* Clamping keeps the copy inside the 64-byte report: a length byte of 255 still reads only
       report[2] to report[63]. */
    const uint32_t len = report[1] > REPORT_PAYLOAD_MAX ? REPORT_PAYLOAD_MAX : report[1];
    parser_transport_feed(report + 2, len);
}

void parser_transport_reset(void)
{
    s_head = 0;
    s_len = 0;
}

int32_t hid_class_rcv(uint8_t* dst, int32_t len, uint16_t timeout)
{
    (void)timeout;
    int32_t got = 0;
    /* Returns at once with whatever is stored, up to len, so an empty ring gives 0 whatever the
       timeout. */
    while (got < len && s_len > 0) {
        dst[got++] = s_fifo[s_head];
        s_head = (s_head + 1) % FIFO_LEN;
        s_len--;
    }
    return got;
}

int32_t hid_class_send(const uint8_t* data, int32_t len)
{
    (void)data;
    (void)len;
    errno = ENODEV;
    return -1;
}

void hid_class_rcv_buf_clear(void)
{
    parser_transport_reset();
}

int32_t hid_class_rcv_buf_len(void)
{
    return (int32_t)s_len;
}

int32_t hid_class_init(uint16_t vendor, uint16_t product, uint16_t unused)
{
    (void)vendor;
    (void)product;
    (void)unused;
    return 0;
}

int32_t hid_class_deinit(void)
{
    return 0;
}

int32_t hid_class_rcv_data_fun_register(hid_class_rcv_data_fun_t fun)
{
    (void)fun;
    return 0;
}

int32_t hid_class_state_fun_register(void* param, hid_class_state_fun_t fun)
{
    (void)param;
    (void)fun;
    return 0;
}
