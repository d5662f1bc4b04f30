/* Protocol engine, scanner commands, product information and the library's life cycle. */
#define _GNU_SOURCE
#include "tarvex_internal.h"

#include <errno.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stddef.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define TS_VENDOR_ID 0xAF99
#define TS_PRODUCT_ID 0x8004
/* Bounds the payload of a queued command as well as the receive and reply buffers, so a stored
   reply fits once its frame has fitted the receive buffer. */
#define TS_BUF_LEN 63488u

#define TS_SOURCE_HOST 4
#define TS_SOURCE_SCANNER 0
#define TS_STATUS_PERMANENT 0x08
#define TS_STATUS_NONE 0x00
/* Bytes before the payload of a short frame: length, opcode, source, status. The length byte
   counts these four and the payload, but not the two checksum bytes. */
#define TS_SHORT_HEAD 4
#define TS_SHORT_DATA_MAX 251
/* Bytes before the payload of a long frame: mark, opcode, two length bytes, the opcode again,
   source, status. The length counts these seven and the payload, without the checksum. */
#define TS_LONG_HEAD 7
#define TS_LONG_MARK 0xFF
#define TS_LONG_LEN_LIMIT 65534u
/* Number of parse steps in a row that may leave a frame incomplete without new bytes; the next
   such step gives up one byte. */
#define TS_IDLE_LIMIT 4

#define TS_PAUSE_MS 10
#define TS_POLL_MS 5
#define TS_ACK_MS 800
#define TS_VOICE_ACK_MS 2000
#define TS_DEVICE_STATE_MS 500
#define TS_CUSTOM_DATA_MS 300
#define TS_DECODE_STATUS_MS 300
#define TS_PARAM_MS 200
#define TS_PRODUCT_INFO_MS 1000

#define TS_CUSTOM_DATA_MAX 2048u
#define TS_CHIP_ID_MAX 16u
#define TS_TEXT_REPLY_MAX 64u
#define TS_PRODUCT_TEXT_LEN 4096u
#define TS_AUTH_LEN 16

/* Opcodes. */
#define TS_OP_ACK 0xD0
#define TS_OP_NAK 0xD1
#define TS_OP_HEARTBEAT 0x51
#define TS_OP_STATUS 0x50
#define TS_OP_AUTH 0x56
#define TS_OP_AUTH_REQUEST 0x57
#define TS_OP_CODE 0xF3
#define TS_OP_CODE_LONG 0xF4
#define TS_OP_DEVICE_STATE 0xA3
#define TS_OP_DEVICE_STATE_REPLY 0xA4
#define TS_OP_DECODE_STATUS 0xA9
#define TS_OP_DECODE_STATUS_REPLY 0xA8
#define TS_OP_PARAM 0xC6
#define TS_OP_PARAM_READ 0xC7
#define TS_OP_TEXT_READ 0xA0
#define TS_OP_TEXT_SET 0xA1
#define TS_OP_CUSTOM_DATA 0x97
#define TS_OP_CUSTOM_DATA_READ 0x98
#define TS_OP_VOICE 0x80
#define TS_OP_DECODE_START 0xE4
#define TS_OP_DECODE_STOP 0xE5
#define TS_OP_SCAN_ON 0xE9
#define TS_OP_SCAN_OFF 0xEA
#define TS_OP_BEEP 0xE6
#define TS_OP_KBW 0x54

/* Awaited-reply slot: nothing awaited, or the awaited reply has come. */
#define TS_WAIT_NONE 0xFF

/* The scanner's answer to a challenge is checked against these two words; they are what it expects. */
#define TS_AUTH_WORD_1 0x2C5A7E13u
#define TS_AUTH_WORD_2 0x9B04D6E1u

/* ---------------------------------------------------------------------------------------------
 * State
 * ------------------------------------------------------------------------------------------- */

typedef struct ts_scan_send_node
{
    uint32_t uiCmd;
    uint8_t ucStatus;
    /* Heap copy owned by the node, or NULL when usLen is 0; _hd_ts_free_node() releases it
       together with the node. */
    uint8_t* pucData;
    uint16_t usLen;
    struct ts_scan_send_node* ptNext;
} ts_scan_send_node_t;

/* Singly linked first-in, first-out queue. Both pointers are NULL when it is empty, and otherwise
   ptLast is the node whose ptNext is NULL. */
struct ts_scan_send_list
{
    ts_scan_send_node_t* ptFirst;
    ts_scan_send_node_t* ptLast;
};

/* A signal holding at most one pending mark; a stop of the protocol threads also ends a wait. */
typedef struct
{
    pthread_mutex_t tLock;
    pthread_cond_t tCond;
    /* Several gives before a wait collapse into this one mark, so a woken thread has to look for
       all pending work and not count wake-ups. */
    bool bMark;
} ts_wake_t;

typedef struct
{
    char acProductName[16];
    char acProductId[16];
    char acProductDate[11];
    char acCustomName[256];
    char acCustomId[256];
    char acCustomDate[256];
    char acHardwareVersion[16];
    char acFirmwareVersion[16];
    /* Set last after a reading, cleared first: the getters read without a lock. */
    _Atomic uint8_t ucValid;
} ts_product_info_t;

/* The text fields add up to 843 bytes (16 + 16 + 11 + 3 * 256 + 16 + 16) and the flag makes 844,
   so the record has no padding. */
_Static_assert(sizeof(ts_product_info_t) == 844, "product-information record layout");

/* 1 between a successful ts_scan_init() and the end of ts_scan_deinit(); read and written under
   s_tLifeLock. */
static uint32_t s_uiInitFinish;
static pthread_mutex_t s_tLifeLock = PTHREAD_MUTEX_INITIALIZER;
/* Atomic because an application thread may register a callback while the receive thread is loading
   it. */
static _Atomic(ts_scan_data_fun_t) s_fGetDataFun;
static _Atomic(ts_scan_state_fun_t) s_fStateFun;

static pthread_t s_tRcvThread;
static pthread_t s_tSendThread;
/* Set before both signals are broadcast and cleared before the threads are created; it ends the
   thread loops and their waits. */
static atomic_bool s_bThreadStop;
static ts_wake_t s_tRcvWake = { PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false };
static ts_wake_t s_tSendWake = { PTHREAD_MUTEX_INITIALIZER, PTHREAD_COND_INITIALIZER, false };

/* Access goes through s_tSendListLock, which is private to this file. */
TARVEX_API struct ts_scan_send_list s_tSendDataListHeader;
static pthread_mutex_t s_tSendListLock = PTHREAD_MUTEX_INITIALIZER;
/* Only the send thread builds frames here. */
static uint8_t s_ucTxBuf[TS_BUF_LEN + TS_LONG_HEAD + 2];

/* Receive buffer, fill length and idle counter: the receive thread's, reset by the connection handlers. */
static pthread_mutex_t s_tRxLock = PTHREAD_MUTEX_INITIALIZER;
static uint8_t s_ucRxProcessBuf[TS_BUF_LEN];
static uint32_t s_uiRxProcessLen;
/* Counts parse steps that found an incomplete frame since bytes last arrived. */
static int32_t s_iRxIdleCnt;

/* Written by the receive thread before it releases the slot; a waiting command copies under the same lock. */
static pthread_mutex_t s_tReplyLock = PTHREAD_MUTEX_INITIALIZER;
static uint8_t s_ucRxCmdData[TS_BUF_LEN];
static uint32_t s_uiRxCmdLen;
/* The single slot that links a waiting command to the receive thread. It holds the awaited opcode
   while the reply is pending, TS_WAIT_NONE once it has come, and TS_OP_NAK when an awaited ACK was
   refused. As there is one slot for all commands, exchanges have to run one after another. */
static atomic_uint s_eWaitReplyCmd = TS_WAIT_NONE;

static atomic_uint s_uiHeartbeatCnt;
static atomic_uint s_uiSignEnable;
/* 1 from the moment an answer to a challenge is queued until an ACK or NAK settles it. */
static atomic_uint s_uiSignWaitAck;
static atomic_uint s_uiSignSucc;

static ts_product_info_t s_tProductInfo;

/* ---------------------------------------------------------------------------------------------
 * Small helpers
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_pause_ms(long ms)
{
    /* Splits the time into whole seconds and nanoseconds: 5 ms gives { 0, 5000000 }. When a signal
       interrupts the sleep, nanosleep() writes the remaining time back into left, so the loop
       sleeps just the rest. */
    struct timespec left = { ms / 1000, (ms % 1000) * 1000000L };
    while (nanosleep(&left, &left) != 0 && errno == EINTR) { }
}

/* The setters' temporary argument works inversely to the frame's status byte: 0 yields the
   permanent mark 0x08, and other values yield 0x00. */
static uint8_t _hd_ts_status_of(uint8_t temporary)
{
    return temporary == 0 ? TS_STATUS_PERMANENT : TS_STATUS_NONE;
}

/* The mark is set under the lock, so a give that comes before the other thread starts to wait is
   kept and that wait returns at once. */
static void _hd_ts_wake_give(ts_wake_t* wake)
{
    pthread_mutex_lock(&wake->tLock);
    wake->bMark = true;
    pthread_cond_signal(&wake->tCond);
    pthread_mutex_unlock(&wake->tLock);
}

static void _hd_ts_wake_wait(ts_wake_t* wake)
{
    pthread_mutex_lock(&wake->tLock);
    /* The loop guards against spurious wake-ups. Testing the stop flag under the lock closes the
       gap between this test and the wait, because _hd_ts_wake_stop() broadcasts under the same
       lock after the flag is set. */
    while (!wake->bMark && !atomic_load(&s_bThreadStop)) {
        pthread_cond_wait(&wake->tCond, &wake->tLock);
    }
    /* Consumes the mark, so the next wait blocks until a new give or a stop. */
    wake->bMark = false;
    pthread_mutex_unlock(&wake->tLock);
}

/* Both creation and release leave the signal without a pending mark. */
static void _hd_ts_wake_reset(ts_wake_t* wake)
{
    pthread_mutex_lock(&wake->tLock);
    wake->bMark = false;
    pthread_mutex_unlock(&wake->tLock);
}

/* A stop is seen by a thread that waits on its signal as well as by one between waits. */
static void _hd_ts_wake_stop(ts_wake_t* wake)
{
    pthread_mutex_lock(&wake->tLock);
    pthread_cond_broadcast(&wake->tCond);
    pthread_mutex_unlock(&wake->tLock);
}

/* Negated 16-bit sum of the bytes, so that sum plus checksum is 0 modulo 65536. For the ACK frame
   04 D0 04 00 the sum is 0x00D8 and the checksum 0xFF28. */
static uint16_t _hd_ts_scan_checksum(const uint8_t* data, uint32_t len)
{
    uint16_t sum = 0;
    for (uint32_t i = 0; i < len; i++) {
        sum = (uint16_t)(sum + data[i]);
    }
    return (uint16_t)(0u - sum);
}

/* Chooses the form of outgoing frames. A received frame is recognised by its first byte instead.
   An opcode with payloads over 251 bytes must be listed here, or _hd_ts_scan_build_frame() refuses
   them. */
static bool _hd_ts_is_long_opcode(uint32_t cmd)
{
    return (cmd >= 0x60 && cmd <= 0x69) || (cmd >= 0x80 && cmd <= 0x86) || (cmd >= 0x91 && cmd <= 0x95) || cmd == 0x97
        || cmd == 0x98 || cmd == 0xB0 || cmd == 0xB1 || cmd == 0xF4 || cmd == 0xFC;
}

/* ---------------------------------------------------------------------------------------------
 * Send queue and send thread
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_free_node(ts_scan_send_node_t* node)
{
    free(node->pucData);
    free(node);
}

/* Detaches the whole chain under the lock and frees it afterwards, so other threads are not held
   up by the freeing. Calling it on an empty queue does nothing. */
void _hd_ts_send_list_clear(void)
{
    pthread_mutex_lock(&s_tSendListLock);
    ts_scan_send_node_t* node = s_tSendDataListHeader.ptFirst;
    s_tSendDataListHeader.ptFirst = NULL;
    s_tSendDataListHeader.ptLast = NULL;
    pthread_mutex_unlock(&s_tSendListLock);
    while (node != NULL) {
        ts_scan_send_node_t* next = node->ptNext;
        _hd_ts_free_node(node);
        node = next;
    }
}

/* Takes the oldest node, or returns NULL when the queue is empty. The caller then owns the node
   and has to pass it to _hd_ts_free_node(). */
static ts_scan_send_node_t* _hd_ts_send_list_pop(void)
{
    pthread_mutex_lock(&s_tSendListLock);
    ts_scan_send_node_t* node = s_tSendDataListHeader.ptFirst;
    if (node != NULL) {
        s_tSendDataListHeader.ptFirst = node->ptNext;
        /* Taking the last node must reset ptLast as well; otherwise the next append would write
           through a freed node. */
        if (s_tSendDataListHeader.ptFirst == NULL) {
            s_tSendDataListHeader.ptLast = NULL;
        }
    }
    pthread_mutex_unlock(&s_tSendListLock);
    return node;
}

/* Copies the payload into a new node, appends it and wakes the send thread, so the caller's buffer
   may go out of scope on return. A result of 0 means queued, not sent. Errors are a missing
   payload, one longer than TS_BUF_LEN, or a failed allocation. */
static int32_t _hd_ts_scan_send_cmd_list(uint32_t cmd, uint8_t status, const uint8_t* data, uint16_t len)
{
    if ((len != 0 && data == NULL) || len > TS_BUF_LEN) {
        errno = EINVAL;
        return -1;
    }
    ts_scan_send_node_t* node = malloc(sizeof *node);
    if (node == NULL) {
        return -1;
    }
    /* Stays NULL for a command without payload; free() accepts that later. */
    node->pucData = NULL;
    if (len != 0) {
        node->pucData = malloc(len);
        if (node->pucData == NULL) {
            goto free_node;
        }
        memcpy(node->pucData, data, len);
    }
    node->uiCmd = cmd;
    node->ucStatus = status;
    node->usLen = len;
    node->ptNext = NULL;

    pthread_mutex_lock(&s_tSendListLock);
    /* A NULL ptLast means an empty queue, so the node becomes the first one as well; otherwise it
       is linked behind the present last node. */
    if (s_tSendDataListHeader.ptLast == NULL) {
        s_tSendDataListHeader.ptFirst = node;
    } else {
        s_tSendDataListHeader.ptLast->ptNext = node;
    }
    s_tSendDataListHeader.ptLast = node;
    pthread_mutex_unlock(&s_tSendListLock);
    /* Given after the node is linked in, so the woken thread finds it. If the send thread is busy,
       the mark stays and its next wait returns at once. */
    _hd_ts_wake_give(&s_tSendWake);
    return 0;

free_node:
    free(node);
    return -1;
}

static int32_t _hd_ts_scan_send_cmd_ack(void)
{
    return _hd_ts_scan_send_cmd_list(TS_OP_ACK, TS_STATUS_NONE, NULL, 0);
}

/* Frames the bytes into out; the frame's length, or -1. out holds TS_BUF_LEN + 9 bytes. */
static int32_t _hd_ts_scan_build_frame(uint32_t cmd, uint8_t status, const uint8_t* data, uint32_t len, uint8_t* out)
{
    if ((len != 0 && data == NULL) || len > TS_BUF_LEN) {
        return -1;
    }
    uint32_t head;
    if (_hd_ts_is_long_opcode(cmd)) {
        /* A payload of 2048 bytes gives a total of 2055 = 0x0807, sent high byte first as 08 07. */
        const uint32_t total = len + TS_LONG_HEAD;
        out[0] = TS_LONG_MARK;
        out[1] = (uint8_t)cmd;
        out[2] = (uint8_t)(total >> 8);
        out[3] = (uint8_t)total;
        out[4] = (uint8_t)cmd;
        out[5] = TS_SOURCE_HOST;
        out[6] = status;
        head = TS_LONG_HEAD;
    } else {
        /* Above 251 the sum of payload and head would no longer fit the single length byte: 251 +
           4 = 255. */
        if (len > TS_SHORT_DATA_MAX) {
            return -1;
        }
        out[0] = (uint8_t)(len + TS_SHORT_HEAD);
        out[1] = (uint8_t)cmd;
        out[2] = TS_SOURCE_HOST;
        out[3] = status;
        head = TS_SHORT_HEAD;
    }
    if (len != 0) {
        memcpy(out + head, data, len);
    }
    const uint32_t total = head + len;
    /* The checksum covers head and payload and follows them, high byte first. An ACK without
       payload thus becomes the six bytes 04 D0 04 00 FF 28. */
    const uint16_t sum = _hd_ts_scan_checksum(out, total);
    out[total] = (uint8_t)(sum >> 8);
    out[total + 1] = (uint8_t)sum;
    return (int32_t)(total + 2);
}

/* Builds the frame in the shared transmit buffer, which has no lock, so it has to stay on the send
   thread. Both a refused frame and a failed write come back as -1. */
static int32_t _hd_ts_scan_send_cmd(uint32_t cmd, uint8_t status, const uint8_t* data, uint32_t len)
{
    const int32_t frame_len = _hd_ts_scan_build_frame(cmd, status, data, len, s_ucTxBuf);
    if (frame_len < 0) {
        return -1;
    }
    return ts_scan_send(s_ucTxBuf, frame_len) == 0 ? 0 : -1;
}

/* Empties the queue in order and then sleeps on its signal. The stop flag is tested between rounds
   and not inside the inner loop, so a round that has begun still sends what it finds queued. */
static void* _hd_ts_scan_send_data_process_thread(void* arg)
{
    (void)arg;
    while (!atomic_load(&s_bThreadStop)) {
        ts_scan_send_node_t* node = _hd_ts_send_list_pop();
        if (node == NULL) {
            /* A command queued between the empty pop and this wait has left its mark, so it is not
               overlooked. */
            _hd_ts_wake_wait(&s_tSendWake);
            _hd_ts_pause_ms(TS_PAUSE_MS);
            continue;
        }
        while (node != NULL) {
            /* A frame that cannot be written (no scanner open) is dropped. */
            (void)_hd_ts_scan_send_cmd(node->uiCmd, node->ucStatus, node->pucData, node->usLen);
            _hd_ts_free_node(node);
            node = _hd_ts_send_list_pop();
        }
        _hd_ts_pause_ms(TS_PAUSE_MS);
    }
    return NULL;
}

/* ---------------------------------------------------------------------------------------------
 * Replies
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_store_reply(const uint8_t* data, uint32_t len)
{
    pthread_mutex_lock(&s_tReplyLock);
    memcpy(s_ucRxCmdData, data, len);
    s_uiRxCmdLen = len;
    pthread_mutex_unlock(&s_tReplyLock);
}

/* Armed before the command's frame is queued, so that a quick reply cannot pass unnoticed. */
static void _hd_ts_wait_arm(uint32_t cmd)
{
    pthread_mutex_lock(&s_tReplyLock);
    /* Forgets the previous reply's length, so old bytes cannot be taken for the new answer. */
    s_uiRxCmdLen = 0;
    pthread_mutex_unlock(&s_tReplyLock);
    atomic_store_explicit(&s_eWaitReplyCmd, cmd, memory_order_release);
}

/* Has to follow a failed or expired exchange, so that a late reply finds nothing awaited. */
static void _hd_ts_wait_disarm(void)
{
    atomic_store_explicit(&s_eWaitReplyCmd, TS_WAIT_NONE, memory_order_release);
}

/* Polls the slot until the receive thread releases it. Returns the bytes copied, 0 if no data is
   wanted (capacity 0), or -1 on a refusal, timeout or missing dst. The slot must have been armed
   before; it is left disarmed on each way out. It must not run on the receive thread, which has to
   bring the reply. */
static int32_t _hd_ts_wait_reply(uint32_t cmd, uint8_t* dst, uint32_t capacity, uint32_t timeout_ms)
{
    (void)cmd;
    if (capacity != 0 && dst == NULL) {
        _hd_ts_wait_disarm();
        return -1;
    }
    /* Rounds up to whole polls of 5 ms: 800 ms gives 160 polls and 1 ms gives one. The 64-bit
       product keeps large timeouts from overflowing. */
    const uint32_t polls = (uint32_t)(((uint64_t)timeout_ms * 1000u + 4999u) / 5000u);
    for (uint32_t i = 0; i < polls; i++) {
        /* The acquire load pairs with the release exchange in _hd_ts_reply_match(), so whatever
           the receive thread wrote before releasing the slot is visible here. */
        const uint32_t slot = atomic_load_explicit(&s_eWaitReplyCmd, memory_order_acquire);
        if (slot == TS_WAIT_NONE) {
            if (capacity == 0) {
                return 0;
            }
            pthread_mutex_lock(&s_tReplyLock);
            /* A reply longer than the caller's buffer is cut without an error; the result is then
               capacity. */
            const uint32_t n = s_uiRxCmdLen < capacity ? s_uiRxCmdLen : capacity;
            memcpy(dst, s_ucRxCmdData, n);
            pthread_mutex_unlock(&s_tReplyLock);
            return (int32_t)n;
        }
        /* This value is set when an ACK was awaited. A NAK to a command that awaits data leaves
           the slot alone, and that command runs into its timeout. */
        if (slot == TS_OP_NAK) {
            _hd_ts_wait_disarm();
            return -1;
        }
        _hd_ts_pause_ms(TS_POLL_MS);
    }
    _hd_ts_wait_disarm();
    return -1;
}

static int32_t _hd_ts_wait_ack(void)
{
    return _hd_ts_wait_reply(TS_OP_ACK, NULL, 0, TS_ACK_MS);
}

/* Reads the answer to a parameter query: the echoed number bytes, then the value. For the number
   F2 02 a reply of F2 02 01 gives the value 1. count may be at most 2, as reply holds three bytes. */
static int32_t _hd_ts_wait_get_param(const uint8_t* number, uint32_t count, uint8_t* value)
{
    uint8_t reply[3] = { 0, 0, 0 };
    if (_hd_ts_wait_reply(TS_OP_PARAM, reply, sizeof reply, TS_PARAM_MS) < 0) {
        return -1;
    }
    /* An echo of another number means the answer belongs to a different parameter and is refused. */
    if (memcmp(reply, number, count) != 0) {
        return -1;
    }
    *value = reply[count];
    return 0;
}

/* Queues one frame and waits for the awaited answer: what _hd_ts_wait_reply() returns, -1 when not queued. */
static int32_t _hd_ts_exchange(uint32_t cmd, uint8_t status, const uint8_t* data, uint16_t len, uint32_t reply_cmd,
    uint8_t* dst, uint32_t capacity, uint32_t timeout_ms)
{
    /* The order of arming, queueing and waiting matters: a reply that comes before the slot is
       armed would match nothing, and the wait would time out. */
    _hd_ts_wait_arm(reply_cmd);
    if (_hd_ts_scan_send_cmd_list(cmd, status, data, len) != 0) {
        _hd_ts_wait_disarm();
        return -1;
    }
    return _hd_ts_wait_reply(reply_cmd, dst, capacity, timeout_ms);
}

static int32_t _hd_ts_exchange_ack(uint32_t cmd, uint8_t status, const uint8_t* data, uint16_t len)
{
    return _hd_ts_exchange(cmd, status, data, len, TS_OP_ACK, NULL, 0, TS_ACK_MS);
}

/* ---------------------------------------------------------------------------------------------
 * Receive thread
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_reply_match(uint8_t cmd)
{
    unsigned expected = cmd;
    if (atomic_compare_exchange_strong_explicit(
            &s_eWaitReplyCmd, &expected, TS_WAIT_NONE, memory_order_release, memory_order_relaxed)) {
        return;
    }
    if (cmd == TS_OP_NAK) {
        /* The failed exchange has overwritten expected with the slot's present value, so it is set
           anew. A NAK then replaces an awaited ACK, which ends that wait early with -1. */
        expected = TS_OP_ACK;
        atomic_compare_exchange_strong_explicit(
            &s_eWaitReplyCmd, &expected, TS_OP_NAK, memory_order_release, memory_order_relaxed);
    }
}

static void _hd_ts_answer_challenge(const uint8_t* data, uint32_t len)
{
    /* A challenge shorter than 16 bytes is padded with zeros, and a longer one is cut to 16. */
    uint8_t challenge[TS_AUTH_LEN] = { 0 };
    memcpy(challenge, data, len < TS_AUTH_LEN ? len : TS_AUTH_LEN);
    uint8_t answer[TS_AUTH_LEN];
    for (int w = 0; w < TS_AUTH_LEN / 4; w++) {
        const uint8_t* in = challenge + 4 * w;
        /* Words are assembled and written back least significant byte first by shifts, so the
           answer does not depend on the host's byte order. */
        uint32_t word = (uint32_t)in[0] | (uint32_t)in[1] << 8 | (uint32_t)in[2] << 16 | (uint32_t)in[3] << 24;
        word ^= TS_AUTH_WORD_1;
        word ^= TS_AUTH_WORD_2;
        for (int b = 0; b < 4; b++) {
            answer[4 * w + b] = (uint8_t)(word >> (8 * b));
        }
    }
    if (_hd_ts_scan_send_cmd_list(TS_OP_AUTH, TS_STATUS_NONE, answer, sizeof answer) == 0) {
        /* Set once the answer is queued; from then on an ACK marks the authentication as
           successful, and a NAK ends it without success. */
        atomic_store(&s_uiSignWaitAck, 1);
    }
}

/* The code's bytes lie at data[1..n); a zero is written after them, over the first checksum byte. */
static void _hd_ts_deliver_code(uint8_t* data, uint32_t n)
{
    /* The ACK is queued before the callback runs, so a slow callback does not hold it back. */
    _hd_ts_scan_send_cmd_ack();
    /* Makes the text zero-terminated in place. The checksum has been verified by now, so its first
       byte can be overwritten. */
    data[n] = 0;
    const ts_scan_data_fun_t fun = atomic_load(&s_fGetDataFun);
    if (fun == NULL) {
        return;
    }
    if (n == 0) {
        fun((char*)data, 0);
    } else {
        /* The first payload byte is left out: with n = 5 the callback gets four bytes. It runs on
           the receive thread with s_tRxLock held, so a command that waits for a reply would time
           out inside it. The pointer refers to the receive buffer, which is shifted after the
           callback; data needed later must be copied. */
        fun((char*)data + 1, (int32_t)(n - 1));
    }
}

/* Handles one verified short frame: keeps replies, answers heartbeats and challenges, follows the
   authentication and delivers codes. The matching at the end runs for each opcode, whether or not
   the switch acted on it. */
static void _hd_ts_scan_rcv_cmd_manage(uint8_t* frame)
{
    const uint8_t cmd = frame[1];
    uint8_t* data = frame + TS_SHORT_HEAD;
    /* Cannot wrap, since _hd_ts_scan_rcv_cmd_process() refuses length bytes below 4. A length byte
       of 6 means two payload bytes. */
    const uint32_t n = (uint32_t)frame[0] - TS_SHORT_HEAD;
    switch (cmd) {
    case TS_OP_DEVICE_STATE_REPLY:
    case TS_OP_DECODE_STATUS_REPLY:
        _hd_ts_store_reply(data, n);
        break;
    case TS_OP_HEARTBEAT:
        _hd_ts_scan_send_cmd_ack();
        atomic_fetch_add(&s_uiHeartbeatCnt, 1);
        break;
    case TS_OP_AUTH:
        if (atomic_load(&s_uiSignEnable) == 1) {
            _hd_ts_answer_challenge(data, n);
        }
        break;
    case TS_OP_ACK:
        /* ACKs arrive for ordinary commands too, so they count for the authentication just while
           an answer to a challenge is pending. */
        if (atomic_load(&s_uiSignEnable) == 1 && atomic_load(&s_uiSignWaitAck) == 1) {
            atomic_store(&s_uiSignSucc, 1);
            atomic_store(&s_uiSignWaitAck, 0);
        }
        break;
    case TS_OP_NAK:
        if (atomic_load(&s_uiSignEnable) == 1 && atomic_load(&s_uiSignWaitAck) == 1) {
            atomic_store(&s_uiSignWaitAck, 0);
        }
        break;
    case TS_OP_PARAM:
        /* Drops the leading byte, so that the stored reply starts with the number bytes that
           _hd_ts_wait_get_param() compares. An empty payload is stored as length 0 instead of
           wrapping around. */
        _hd_ts_store_reply(data + 1, n == 0 ? 0 : n - 1);
        break;
    case TS_OP_CODE:
        _hd_ts_deliver_code(data, n);
        break;
    default:
        /* 0x50 and every other opcode: nothing to do. */
        break;
    }
    _hd_ts_reply_match(cmd);
}

/* Counterpart of _hd_ts_scan_rcv_cmd_manage() for long frames. total counts head and payload, so
   the payload length is total - 7; the caller makes sure that total is at least 7. */
static void _hd_ts_scan_rcv_cmd_extend_manage(uint8_t* frame, uint32_t total)
{
    const uint8_t cmd = frame[1];
    uint8_t* data = frame + TS_LONG_HEAD;
    const uint32_t n = total - TS_LONG_HEAD;
    if (cmd == TS_OP_CUSTOM_DATA) {
        _hd_ts_store_reply(data, n);
    } else if (cmd == TS_OP_CODE_LONG) {
        _hd_ts_deliver_code(data, n);
    }
    _hd_ts_reply_match(cmd);
}

/* Compares the two bytes behind the frame, high byte first, with a newly computed checksum. The
   caller must already have total + 2 bytes in the buffer. */
static bool _hd_ts_checksum_ok(const uint8_t* frame, uint32_t total)
{
    const uint16_t sent = (uint16_t)((uint16_t)frame[total] << 8 | frame[total + 1]);
    return _hd_ts_scan_checksum(frame, total) == sent;
}

/* 0: not a long frame here; -1: incomplete; else the bytes the frame occupies (dispatched when sound). */
static int32_t _hd_ts_scan_rcv_cmd_extend_process(uint8_t* buf, uint32_t len)
{
    if (buf[0] != TS_LONG_MARK) {
        return 0;
    }
    /* The shortest long frame has 7 + 2 = 9 bytes. With fewer, the fields tested below might not
       have arrived yet. */
    if (len <= 8) {
        return -1;
    }
    /* The repeated opcode and the source byte tell a real frame start from a stray 0xFF in the
       stream. */
    if (buf[1] != buf[4] || buf[5] != TS_SOURCE_SCANNER) {
        return 0;
    }
    const uint32_t total = (uint32_t)buf[2] << 8 | buf[3];
    if (total >= TS_LONG_LEN_LIMIT) {
        return 0;
    }
    if (len < total + 2) {
        return -1;
    }
    /* A frame with a wrong checksum or a length below the head size is skipped as a whole and not
       dispatched. */
    if (total >= TS_LONG_HEAD && _hd_ts_checksum_ok(buf, total)) {
        _hd_ts_scan_rcv_cmd_extend_manage(buf, total);
    }
    return (int32_t)(total + 2);
}

/* Short-frame counterpart with the same results: 0 for no frame here, -1 for incomplete, otherwise
   the bytes to remove. The length byte counts at least the four head bytes, so 0 to 3 cannot start
   a frame. */
static int32_t _hd_ts_scan_rcv_cmd_process(uint8_t* buf, uint32_t len)
{
    if (buf[0] <= 3) {
        return 0;
    }
    /* The smallest short frame is the four head bytes plus two of checksum, six in all. */
    if (len <= 5) {
        return -1;
    }
    if (buf[2] != TS_SOURCE_SCANNER || buf[0] >= 254) {
        return 0;
    }
    const uint32_t total = buf[0];
    if (len < total + 2) {
        return -1;
    }
    if (_hd_ts_checksum_ok(buf, total)) {
        _hd_ts_scan_rcv_cmd_manage(buf);
    }
    return (int32_t)(total + 2);
}

/* With s_tRxLock held: one parse step over the buffer, got being the bytes that just arrived. */
static int32_t _hd_ts_scan_rcv_parse(uint32_t got)
{
    if (got > 0) {
        s_iRxIdleCnt = 0;
    }
    if (s_uiRxProcessLen == 0) {
        return 0;
    }
    /* The long form is tried first; a result of 0 passes the same bytes on to the short form. */
    int32_t used = _hd_ts_scan_rcv_cmd_extend_process(s_ucRxProcessBuf, s_uiRxProcessLen);
    if (used == 0) {
        used = _hd_ts_scan_rcv_cmd_process(s_ucRxProcessBuf, s_uiRxProcessLen);
    }
    if (used < 0) {
        /* With no new bytes, four steps return -1 and the fifth gives up the first byte, so a
           false start cannot block the buffer. The counter is not reset by that, so further
           incomplete starts lose a byte per step until new bytes arrive. */
        if (++s_iRxIdleCnt <= TS_IDLE_LIMIT) {
            return -1;
        }
        used = 1;
    } else if (used == 0) {
        /* Neither form fits at this position. Moving on by one byte searches for the next frame
           start. */
        used = 1;
    }
    s_uiRxProcessLen -= (uint32_t)used;
    /* The buffer's content has to start at index 0 for the next step; memmove() is needed because
       source and target overlap. */
    memmove(s_ucRxProcessBuf, s_ucRxProcessBuf + used, s_uiRxProcessLen);
    return (int32_t)s_uiRxProcessLen;
}

/* Reads what fits and makes one parse step, which handles at most one frame. Returns 0 for an
   empty buffer, -1 for a frame that needs more bytes, or the number of bytes left. The lock covers
   both parts, so a connection handler cannot reset the buffer between them. */
int32_t _hd_ts_scan_rcv_data_process(void)
{
    pthread_mutex_lock(&s_tRxLock);
    const uint32_t room = TS_BUF_LEN - s_uiRxProcessLen;
    int32_t got = 0;
    /* A full buffer skips the read but is still parsed. A frame longer than the buffer thus stays
       incomplete until the idle counter drops its first byte. */
    if (room > 0) {
        got = hid_class_rcv(s_ucRxProcessBuf + s_uiRxProcessLen, (int32_t)room, 0);
        if (got > 0) {
            s_uiRxProcessLen += (uint32_t)got;
        }
    }
    const int32_t result = _hd_ts_scan_rcv_parse(got > 0 ? (uint32_t)got : 0);
    pthread_mutex_unlock(&s_tRxLock);
    return result;
}

/* The result steers the loop: bytes left are parsed at once, an incomplete frame is looked at
   again after a short pause, and an empty buffer sends the thread to sleep until the data callback
   gives its signal. */
static void* _hd_ts_scan_rcv_data_process_thread(void* arg)
{
    (void)arg;
    while (!atomic_load(&s_bThreadStop)) {
        const int32_t left = _hd_ts_scan_rcv_data_process();
        if (left == 0) {
            _hd_ts_wake_wait(&s_tRcvWake);
        } else if (left < 0) {
            _hd_ts_pause_ms(TS_PAUSE_MS);
        }
    }
    return NULL;
}

/* Taking s_tRxLock makes this wait until a running parse step, including a code callback, is
   finished. */
static void _hd_ts_rx_reset(void)
{
    pthread_mutex_lock(&s_tRxLock);
    s_uiRxProcessLen = 0;
    s_iRxIdleCnt = 0;
    pthread_mutex_unlock(&s_tRxLock);
}

/* ---------------------------------------------------------------------------------------------
 * Product information
 * ------------------------------------------------------------------------------------------- */

typedef struct
{
    const char* pcLabel;
    size_t uiOffset;
    size_t uiWidth;
} ts_product_field_t;

/* sizeof does not evaluate its operand, so the null pointer here is not dereferenced. */
#define TS_FIELD(label, member)                                                                                        \
    {                                                                                                                  \
        label, offsetof(ts_product_info_t, member), sizeof(((ts_product_info_t*)0)->member)                            \
    }

static const ts_product_field_t s_atProductFields[] = {
    TS_FIELD("Product Name:", acProductName),
    TS_FIELD("Product ID:", acProductId),
    TS_FIELD("Product Date:", acProductDate),
    TS_FIELD("Custom Name:", acCustomName),
    TS_FIELD("Custom ID:", acCustomId),
    TS_FIELD("Custom Date:", acCustomDate),
    TS_FIELD("Hardware version:", acHardwareVersion),
    TS_FIELD("Firmware version:", acFirmwareVersion),
};

/* Indexes into s_atProductFields; the order has to stay the same as in that table, or the getters
   would return another field. */
enum
{
    TS_FIELD_PRODUCT_NAME,
    TS_FIELD_PRODUCT_ID,
    TS_FIELD_PRODUCT_DATE,
    TS_FIELD_CUSTOM_NAME,
    TS_FIELD_CUSTOM_ID,
    TS_FIELD_CUSTOM_DATE,
    TS_FIELD_HARDWARE_VERSION,
    TS_FIELD_FIRMWARE_VERSION,
};

static void _hd_ts_product_info_clear(void)
{
    /* The flag goes first, so a getter that starts now refuses instead of reading half-cleared
       text. memset() then stops just before the flag. */
    atomic_store(&s_tProductInfo.ucValid, 0);
    memset(&s_tProductInfo, 0, offsetof(ts_product_info_t, ucValid));
}

static char* _hd_ts_product_field(int field)
{
    return (char*)&s_tProductInfo + s_atProductFields[field].uiOffset;
}

/* Requests the product text, picks out the labelled lines and publishes the record by setting the
   flag last. When the exchange fails, it returns before touching the record. */
static void _hd_ts_get_product_all_info(void)
{
    static const uint8_t number[] = { 0xF4, 0x07 };
    char text[TS_PRODUCT_TEXT_LEN];
    memset(text, 0, sizeof text);
    const int32_t got = _hd_ts_exchange(TS_OP_PARAM_READ, TS_STATUS_NONE, number, sizeof number, TS_OP_PARAM,
        (uint8_t*)text, TS_PRODUCT_TEXT_LEN - 1, TS_PRODUCT_INFO_MS);
    if (got < 0) {
        return;
    }
    _hd_ts_product_info_clear();
    const char* end = text + got;
    for (size_t i = 0; i < sizeof s_atProductFields / sizeof s_atProductFields[0]; i++) {
        const ts_product_field_t* field = &s_atProductFields[i];
        const size_t label_len = strlen(field->pcLabel);
        /* The search covers the whole reply for each label, so the order of the lines and any
           bytes before the first label do not matter. */
        const char* label = memmem(text, (size_t)got, field->pcLabel, label_len);
        if (label == NULL) {
            continue;
        }
        const char* value = label + label_len;
        const char* line_end = memmem(value, (size_t)(end - value), "\r\n", 2);
        /* A value without a closing line break is taken as incomplete; its field stays empty while
           the others are still read. */
        if (line_end == NULL) {
            continue;
        }
        size_t len = (size_t)(line_end - value);
        /* Leaves at least one zero byte from the clearing at the end of the field. The 11-byte
           product date thus keeps at most ten characters. */
        if (len > field->uiWidth - 1) {
            len = field->uiWidth - 1;
        }
        memcpy(_hd_ts_product_field((int)i), value, len);
    }
    atomic_store(&s_tProductInfo.ucValid, 1);
}

/* Shared body of the text getters. Copies at most capacity bytes and returns their number; it
   writes no terminating zero, so the caller has to use the returned length. Without a valid
   reading the result is -1, even before dst is checked. */
static int32_t _hd_ts_product_get(int field, char* dst, uint32_t capacity)
{
    if (atomic_load(&s_tProductInfo.ucValid) == 0) {
        return -1;
    }
    if (dst == NULL) {
        errno = EINVAL;
        return -1;
    }
    const char* text = _hd_ts_product_field(field);
    size_t len = strnlen(text, s_atProductFields[field].uiWidth);
    if (len > capacity) {
        len = capacity;
    }
    memcpy(dst, text, len);
    return (int32_t)len;
}

/* ---------------------------------------------------------------------------------------------
 * Connection handlers
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_scan_dev_connect_init(void)
{
    static const uint8_t params[] = { 0xFF, 0xEE, 0x01, 0xF2, 0xCD, 0x02 };
    /* Old bytes are dropped in both buffers before the first command, since leftovers of an
       earlier connection could be parsed as its reply. */
    hid_class_rcv_buf_clear();
    _hd_ts_rx_reset();
    atomic_store(&s_uiHeartbeatCnt, 0);
    (void)_hd_ts_exchange_ack(TS_OP_PARAM, TS_STATUS_NONE, params, sizeof params);
    /* Waits for its own reply, as the command before it does, so this handler must not run on the
       receive thread. */
    _hd_ts_get_product_all_info();
    if (atomic_load(&s_uiSignEnable) != 0) {
        (void)_hd_ts_scan_send_cmd_list(TS_OP_AUTH_REQUEST, TS_STATUS_NONE, NULL, 0);
    }
}

/* Sends its last command through the queue and waits for the ACK, so both protocol threads must
   still be running. */
static void _hd_ts_scan_dev_connect_deinit(void)
{
    static const uint8_t params[] = { 0xFF, 0xEE, 0x00, 0xF2, 0xCD, 0x00 };
    atomic_store(&s_uiHeartbeatCnt, 0);
    (void)_hd_ts_exchange_ack(TS_OP_PARAM, TS_STATUS_NONE, params, sizeof params);
}

static void _hd_ts_notify_state(int32_t state)
{
    const ts_scan_state_fun_t fun = atomic_load(&s_fStateFun);
    if (fun != NULL) {
        fun(state);
    }
}

/* Ignores the passed bytes and just wakes the receive thread, which fetches the data itself
   through hid_class_rcv(). */
static void _hd_ts_hid_class_rcv_data_fun(const uint8_t* data, int32_t len)
{
    (void)data;
    (void)len;
    _hd_ts_wake_give(&s_tRcvWake);
}

static void _hd_ts_hid_class_state_change_cb(void* param, uint8_t state)
{
    (void)param;
    if (state == 1) {
        /* Runs before the application is told, so the attempt to read the product information is
           over when the state callback gets 1. */
        _hd_ts_scan_dev_connect_init();
        _hd_ts_notify_state(1);
        return;
    }
    hid_class_rcv_buf_clear();
    _hd_ts_rx_reset();
    /* Clearing the flag is enough to make the getters refuse; the text itself is wiped before the
       next reading is stored. */
    atomic_store(&s_tProductInfo.ucValid, 0);
    _hd_ts_notify_state(0);
}

/* ---------------------------------------------------------------------------------------------
 * Life cycle
 * ------------------------------------------------------------------------------------------- */

static void _hd_ts_threads_stop(bool rcv_running, bool send_running)
{
    atomic_store(&s_bThreadStop, true);
    _hd_ts_wake_stop(&s_tRcvWake);
    _hd_ts_wake_stop(&s_tSendWake);
    if (rcv_running) {
        pthread_join(s_tRcvThread, NULL);
    }
    if (send_running) {
        pthread_join(s_tSendThread, NULL);
    }
}

/* Resets the state, starts the two protocol threads and then opens the HID layer. A repeated call
   returns 0 without doing anything. If a thread cannot be created, whatever was started is stopped
   again and the result is -1. */
TARVEX_API int32_t ts_scan_init(void)
{
    pthread_mutex_lock(&s_tLifeLock);
    if (s_uiInitFinish == 1) {
        pthread_mutex_unlock(&s_tLifeLock);
        return 0;
    }
    _hd_ts_send_list_clear();
    _hd_ts_product_info_clear();
    atomic_store(&s_uiSignEnable, 0);
    atomic_store(&s_uiSignWaitAck, 0);
    atomic_store(&s_uiSignSucc, 0);
    _hd_ts_wake_reset(&s_tRcvWake);
    _hd_ts_wake_reset(&s_tSendWake);
    _hd_ts_rx_reset();

    /* Must be false before the threads start, because after an earlier stop it is still true and
       they would end at once. */
    atomic_store(&s_bThreadStop, false);
    if (pthread_create(&s_tRcvThread, NULL, _hd_ts_scan_rcv_data_process_thread, NULL) != 0) {
        goto release_wakes;
    }
    if (pthread_create(&s_tSendThread, NULL, _hd_ts_scan_send_data_process_thread, NULL) != 0) {
        goto stop_rcv_thread;
    }

    /* Threads and callbacks are in place before hid_class_init(), so a scanner reported during
       that call finds them ready. */
    hid_class_rcv_data_fun_register(_hd_ts_hid_class_rcv_data_fun);
    hid_class_state_fun_register(NULL, _hd_ts_hid_class_state_change_cb);
    (void)hid_class_init(TS_VENDOR_ID, TS_PRODUCT_ID, 0);
    /* The result of hid_class_init() does not enter into this, so 0 from here does not tell that a
       scanner is present. */
    s_uiInitFinish = 1;
    pthread_mutex_unlock(&s_tLifeLock);
    return 0;

stop_rcv_thread:
    _hd_ts_threads_stop(true, false);
release_wakes:
    _hd_ts_wake_reset(&s_tRcvWake);
    _hd_ts_wake_reset(&s_tSendWake);
    pthread_mutex_unlock(&s_tLifeLock);
    return -1;
}

/* Undoes ts_scan_init() in reverse and may be called again afterwards without effect. The life
   lock is held throughout, so a concurrent ts_scan_init() waits until everything is down. */
TARVEX_API int32_t ts_scan_deinit(void)
{
    pthread_mutex_lock(&s_tLifeLock);
    if (s_uiInitFinish == 0) {
        pthread_mutex_unlock(&s_tLifeLock);
        return 0;
    }
    /* Has to come before the threads are stopped, as they send this command and receive its ACK.
       Without a scanner it takes up to the ACK timeout. */
    _hd_ts_scan_dev_connect_deinit();
    _hd_ts_threads_stop(true, true);
    _hd_ts_send_list_clear();
    hid_class_deinit();
    /* A connection on the hot-plug thread may have queued frames after the threads stopped. */
    _hd_ts_send_list_clear();
    _hd_ts_wake_reset(&s_tRcvWake);
    _hd_ts_wake_reset(&s_tSendWake);
    s_uiInitFinish = 0;
    pthread_mutex_unlock(&s_tLifeLock);
    return 0;
}

TARVEX_API const char* ts_scan_get_version(void)
{
    return "V1.4.0";
}

TARVEX_API int32_t ts_scan_get_product_type(void)
{
    return 0;
}

TARVEX_API int32_t ts_scan_get_data_fun_register(ts_scan_data_fun_t fun)
{
    if (fun == NULL) {
        errno = EINVAL;
        return -1;
    }
    /* Replaces an earlier callback. Neither ts_scan_init() nor ts_scan_deinit() resets it, so it
       may be registered before initialisation and outlasts a restart. */
    atomic_store(&s_fGetDataFun, fun);
    return 0;
}

TARVEX_API int32_t ts_scan_state_fun_register(ts_scan_state_fun_t fun)
{
    if (fun == NULL) {
        errno = EINVAL;
        return -1;
    }
    atomic_store(&s_fStateFun, fun);
    return 0;
}

/* Bypasses the queue and adds neither head nor checksum, so the bytes must already form a complete
   frame. The send thread writes its finished frames through here as well. */
TARVEX_API int32_t ts_scan_send(const uint8_t* data, int32_t len)
{
    return hid_class_send(data, len);
}

/* Counts since the last connection; the connection handler and ts_scan_deinit() set it back to 0. */
TARVEX_API uint32_t ts_scan_get_heartbeat_cnt(void)
{
    return atomic_load(&s_uiHeartbeatCnt);
}

TARVEX_API uint32_t ts_scan_get_en_sign(void)
{
    return atomic_load(&s_uiSignEnable);
}

/* Just stores the value. ts_scan_init() resets it to 0, so it has to be set after that call, and
   the authentication request itself is sent by the connection handler at the next connection. */
TARVEX_API int32_t ts_scan_set_en_sign(uint32_t value)
{
    atomic_store(&s_uiSignEnable, value);
    return 0;
}

TARVEX_API int32_t ts_scan_get_sign_auth_is_succ(void)
{
    return atomic_load(&s_uiSignSucc) == 1 ? 1 : 0;
}

/* ---------------------------------------------------------------------------------------------
 * Action commands
 * ------------------------------------------------------------------------------------------- */

static bool _hd_ts_auth_blocks(void)
{
    return atomic_load(&s_uiSignEnable) == 1 && atomic_load(&s_uiSignSucc) != 1;
}

TARVEX_API int32_t ts_scan_decode_start(void)
{
    if (_hd_ts_auth_blocks()) {
        return -1;
    }
    return _hd_ts_exchange_ack(TS_OP_DECODE_START, TS_STATUS_NONE, NULL, 0);
}

TARVEX_API int32_t ts_scan_decode_stop(void)
{
    if (_hd_ts_auth_blocks()) {
        return -1;
    }
    return _hd_ts_exchange_ack(TS_OP_DECODE_STOP, TS_STATUS_NONE, NULL, 0);
}

TARVEX_API int32_t ts_scan_sw(uint8_t on)
{
    _hd_ts_wait_arm(TS_OP_ACK);
    (void)_hd_ts_scan_send_cmd_list(on != 0 ? TS_OP_SCAN_ON : TS_OP_SCAN_OFF, TS_STATUS_NONE, NULL, 0);
    return _hd_ts_wait_ack();
}

TARVEX_API int32_t ts_scan_beep_play(uint8_t value)
{
    /* The payload is inverted: a value of 0 sends 1, and other values send 0. */
    const uint8_t data = value == 0 ? 1 : 0;
    return _hd_ts_exchange_ack(TS_OP_BEEP, TS_STATUS_NONE, &data, 1);
}

TARVEX_API int32_t ts_scan_kbw_enable(uint8_t on)
{
    const uint8_t data = on != 0 ? 3 : 2;
    return _hd_ts_exchange_ack(TS_OP_KBW, TS_STATUS_NONE, &data, 1);
}

TARVEX_API int32_t ts_scan_play_voice(const uint8_t* data, uint16_t count)
{
    /* Has its own, longer ACK limit of 2000 ms. The opcode 0x80 uses the long form, so the data
       may exceed 251 bytes. */
    return _hd_ts_exchange(TS_OP_VOICE, TS_STATUS_NONE, data, count, TS_OP_ACK, NULL, 0, TS_VOICE_ACK_MS);
}

TARVEX_API int32_t ts_scan_custom_data_write(const uint8_t* data, uint32_t count)
{
    if (data == NULL && count != 0) {
        errno = EINVAL;
        return -1;
    }
    /* Longer data is cut to 2048 bytes without an error: a count of 3000 writes the first 2048 and
       can still return 0. */
    const uint16_t len = (uint16_t)(count < TS_CUSTOM_DATA_MAX ? count : TS_CUSTOM_DATA_MAX);
    return _hd_ts_exchange_ack(TS_OP_CUSTOM_DATA, TS_STATUS_NONE, data, len);
}

TARVEX_API int32_t ts_scan_custom_data_read(uint8_t* dst, int32_t capacity)
{
    if (dst == NULL || capacity < 0) {
        errno = EINVAL;
        return -1;
    }
    /* The scanner answers the read with the write opcode, hence the different awaited one. The
       result is the number of bytes copied, at most capacity. */
    return _hd_ts_exchange(
        TS_OP_CUSTOM_DATA_READ, TS_STATUS_NONE, NULL, 0, TS_OP_CUSTOM_DATA, dst, (uint32_t)capacity, TS_CUSTOM_DATA_MS);
}

/* Asks for no data (capacity 0), so the result tells just whether the scanner answered in time,
   not what it reported. */
TARVEX_API int32_t ts_scan_get_device_state(void)
{
    const int32_t got = _hd_ts_exchange(
        TS_OP_DEVICE_STATE, TS_STATUS_NONE, NULL, 0, TS_OP_DEVICE_STATE_REPLY, NULL, 0, TS_DEVICE_STATE_MS);
    return got < 0 ? -1 : 0;
}

TARVEX_API int32_t ts_scan_decode_status_request(void)
{
    /* Preset, because an empty reply also counts as an answer and leaves this byte untouched; the
       result is then 0. */
    uint8_t status = 0;
    const int32_t got = _hd_ts_exchange(
        TS_OP_DECODE_STATUS, TS_STATUS_NONE, NULL, 0, TS_OP_DECODE_STATUS_REPLY, &status, 1, TS_DECODE_STATUS_MS);
    return got < 0 ? -1 : status;
}

TARVEX_API int32_t ts_scan_get_chip_id(uint8_t* dst, uint8_t capacity)
{
    static const uint8_t number[] = { 0xF4, 0x0B };
    if (dst == NULL || capacity == 0) {
        errno = EINVAL;
        return -1;
    }
    uint8_t chip_id[TS_CHIP_ID_MAX];
    const int32_t got = _hd_ts_exchange(
        TS_OP_PARAM_READ, TS_STATUS_NONE, number, sizeof number, TS_OP_PARAM, chip_id, sizeof chip_id, TS_PARAM_MS);
    /* Unlike the status request, an empty reply is a failure here. */
    if (got <= 0) {
        return -1;
    }
    const int32_t n = got < capacity ? got : capacity;
    memcpy(dst, chip_id, (size_t)n);
    return n;
}

/* ---------------------------------------------------------------------------------------------
 * Single-byte parameters
 * ------------------------------------------------------------------------------------------- */

/* Library trigger mode to the engine's value; the index is the library's mode. */
static const uint8_t s_aucTriggerModeEngine[] = { 0, 2, 4, 9, 8, 10, 11 };

/* Looks the mode up by index: mode 3 becomes 9. A mode outside the table becomes 0. */
static uint8_t _hd_ts_trigger_mode_db_to_se955(uint8_t mode)
{
    return mode < sizeof s_aucTriggerModeEngine ? s_aucTriggerModeEngine[mode] : 0;
}

/* Searches the same table backwards: 9 becomes mode 3. A value the table does not contain is
   reported as mode 0, so it cannot be told apart from a real 0. */
static uint8_t _hd_ts_trigger_mode_se955_to_db(uint8_t engine)
{
    for (uint8_t mode = 0; mode < sizeof s_aucTriggerModeEngine; mode++) {
        if (s_aucTriggerModeEngine[mode] == engine) {
            return mode;
        }
    }
    return 0;
}

/* A 0xC6 frame: first the lead byte, then the number bytes and the value. */
static int32_t _hd_ts_param_set(uint8_t lead, const uint8_t* number, uint32_t count, uint8_t value, uint8_t temporary)
{
    /* Room for the lead byte, at most two number bytes and the value. Setting light mode 2
       permanently gives FF F2 02 02 with status 0x08, and the whole frame is 08 C6 04 08 FF F2 02
       02 FD 31. */
    uint8_t data[4];
    data[0] = lead;
    memcpy(data + 1, number, count);
    data[1 + count] = value;
    return _hd_ts_exchange_ack(TS_OP_PARAM, _hd_ts_status_of(temporary), data, (uint16_t)(count + 2));
}

/* Returns the value as 0 to 255, or -1 when the query could not be queued, was not answered in
   time or was answered for another number. */
static int32_t _hd_ts_param_get(const uint8_t* number, uint32_t count)
{
    _hd_ts_wait_arm(TS_OP_PARAM);
    if (_hd_ts_scan_send_cmd_list(TS_OP_PARAM_READ, TS_STATUS_NONE, number, (uint16_t)count) != 0) {
        _hd_ts_wait_disarm();
        return -1;
    }
    uint8_t value = 0;
    if (_hd_ts_wait_get_param(number, count, &value) != 0) {
        return -1;
    }
    return value;
}

static int32_t _hd_ts_refuse(void)
{
    errno = EINVAL;
    return -1;
}

/* Number bytes of the parameters. They are arrays even for one byte, so sizeof gives the count
   that is sent and later compared with the echo. */
static const uint8_t s_aucScanTime[] = { 0x88 };
static const uint8_t s_aucTriggerMode[] = { 0x8A };
static const uint8_t s_aucCommMode[] = { 0xF2, 0x01 };
static const uint8_t s_aucLightMode[] = { 0xF2, 0x02 };
static const uint8_t s_aucMultiCodeNeed[] = { 0xF6, 0x52 };
static const uint8_t s_aucMultiCodeNum[] = { 0xF6, 0x51 };
static const uint8_t s_aucEnMultiCodeInterval[] = { 0xF6, 0x72 };

TARVEX_API int32_t ts_scan_set_one_scan_time(uint8_t value, uint8_t temporary)
{
    /* Values from 5 up are accepted. This parameter is sent with the lead byte 0x00, the other
       single-byte ones with 0xFF. */
    if (value <= 4) {
        return _hd_ts_refuse();
    }
    return _hd_ts_param_set(0x00, s_aucScanTime, sizeof s_aucScanTime, value, temporary);
}

TARVEX_API int32_t ts_scan_get_one_scan_time(void)
{
    return _hd_ts_param_get(s_aucScanTime, sizeof s_aucScanTime);
}

TARVEX_API int32_t ts_scan_set_trigger_mode(uint8_t value, uint8_t temporary)
{
    /* The bound comes from the table's size, so a mode added there is accepted here without a
       further change. */
    if (value >= sizeof s_aucTriggerModeEngine) {
        return _hd_ts_refuse();
    }
    return _hd_ts_param_set(
        0xFF, s_aucTriggerMode, sizeof s_aucTriggerMode, _hd_ts_trigger_mode_db_to_se955(value), temporary);
}

TARVEX_API int32_t ts_scan_get_trigger_mode(void)
{
    const int32_t engine = _hd_ts_param_get(s_aucTriggerMode, sizeof s_aucTriggerMode);
    /* The error is tested before the conversion, which would otherwise turn -1 into the byte 0xFF
       and then into mode 0. */
    return engine < 0 ? -1 : _hd_ts_trigger_mode_se955_to_db((uint8_t)engine);
}

TARVEX_API int32_t ts_scan_set_comm_mode(uint8_t value, uint8_t temporary)
{
    /* Accepts 0 to 14. */
    if (value >= 15) {
        return _hd_ts_refuse();
    }
    return _hd_ts_param_set(0xFF, s_aucCommMode, sizeof s_aucCommMode, value, temporary);
}

TARVEX_API int32_t ts_scan_get_comm_mode(void)
{
    return _hd_ts_param_get(s_aucCommMode, sizeof s_aucCommMode);
}

TARVEX_API int32_t ts_scan_set_light_mode(uint8_t value, uint8_t temporary)
{
    /* Accepts 0, 1 and 2. */
    if (value >= 3) {
        return _hd_ts_refuse();
    }
    return _hd_ts_param_set(0xFF, s_aucLightMode, sizeof s_aucLightMode, value, temporary);
}

TARVEX_API int32_t ts_scan_get_light_mode(void)
{
    return _hd_ts_param_get(s_aucLightMode, sizeof s_aucLightMode);
}

TARVEX_API int32_t ts_scan_set_multi_code_need(uint8_t value, uint8_t temporary)
{
    /* Any nonzero value is sent as 1. */
    return _hd_ts_param_set(0xFF, s_aucMultiCodeNeed, sizeof s_aucMultiCodeNeed, value != 0 ? 1 : 0, temporary);
}

TARVEX_API int32_t ts_scan_get_multi_code_need(void)
{
    return _hd_ts_param_get(s_aucMultiCodeNeed, sizeof s_aucMultiCodeNeed);
}

TARVEX_API int32_t ts_scan_set_multi_code_num(uint8_t value, uint8_t temporary)
{
    if (value == 0) {
        return _hd_ts_refuse();
    }
    return _hd_ts_param_set(0xFF, s_aucMultiCodeNum, sizeof s_aucMultiCodeNum, value, temporary);
}

TARVEX_API int32_t ts_scan_get_multi_code_num(void)
{
    return _hd_ts_param_get(s_aucMultiCodeNum, sizeof s_aucMultiCodeNum);
}

TARVEX_API int32_t ts_scan_set_en_multi_code_interval(uint8_t value, uint8_t temporary)
{
    return _hd_ts_param_set(
        0xFF, s_aucEnMultiCodeInterval, sizeof s_aucEnMultiCodeInterval, value != 0 ? 1 : 0, temporary);
}

TARVEX_API int32_t ts_scan_get_en_multi_code_interval(void)
{
    return _hd_ts_param_get(s_aucEnMultiCodeInterval, sizeof s_aucEnMultiCodeInterval);
}

/* ---------------------------------------------------------------------------------------------
 * Text settings
 * ------------------------------------------------------------------------------------------- */

#define TS_TEXT_PREFIX 0x14
#define TS_TEXT_SUFFIX 0x15
#define TS_TEXT_MULTI_CODE_INTERVAL 0x1F
#define TS_TEXT_GROUP 0xF8

/* Builds 00, group, sub and text; the two bytes 41 42 as a prefix give 00 F8 14 41 42. An empty
   text is refused, so a setting cannot be cleared this way. */
static int32_t _hd_ts_text_set(uint8_t sub, const uint8_t* src, uint8_t len, uint8_t max_len, uint8_t temporary)
{
    if (src == NULL || len < 1 || len > max_len) {
        return _hd_ts_refuse();
    }
    /* Sized for ten text bytes; a caller must not pass a larger max_len, as the length is checked
       against that alone. */
    uint8_t data[3 + 10];
    data[0] = 0x00;
    data[1] = TS_TEXT_GROUP;
    data[2] = sub;
    memcpy(data + 3, src, len);
    return _hd_ts_exchange_ack(TS_OP_TEXT_SET, _hd_ts_status_of(temporary), data, (uint16_t)(3 + len));
}

/* Reads a text setting and returns its length without adding a terminating zero. The answer comes
   as a parameter reply, whose lead byte the receive thread has already removed. */
static int32_t _hd_ts_text_get(uint8_t sub, uint8_t* dst, uint8_t capacity)
{
    if (dst == NULL || capacity == 0) {
        return _hd_ts_refuse();
    }
    const uint8_t number[] = { TS_TEXT_GROUP, sub };
    uint8_t reply[TS_TEXT_REPLY_MAX];
    const int32_t got = _hd_ts_exchange(
        TS_OP_TEXT_READ, TS_STATUS_NONE, number, sizeof number, TS_OP_PARAM, reply, sizeof reply, TS_PARAM_MS);
    /* The first two bytes are not text, so a reply of two or fewer holds none and gives -1. */
    if (got <= 2) {
        return -1;
    }
    /* With 7 bytes received and a capacity of 4, five text bytes are available and four are
       copied. */
    const int32_t n = got - 2 < capacity ? got - 2 : capacity;
    memcpy(dst, reply + 2, (size_t)n);
    return n;
}

TARVEX_API int32_t ts_scan_set_Prefix(const uint8_t* src, uint8_t len, uint8_t temporary)
{
    return _hd_ts_text_set(TS_TEXT_PREFIX, src, len, 10, temporary);
}

TARVEX_API int32_t ts_scan_get_Prefix(uint8_t* dst, uint8_t capacity)
{
    return _hd_ts_text_get(TS_TEXT_PREFIX, dst, capacity);
}

TARVEX_API int32_t ts_scan_set_Suffix(const uint8_t* src, uint8_t len, uint8_t temporary)
{
    return _hd_ts_text_set(TS_TEXT_SUFFIX, src, len, 10, temporary);
}

TARVEX_API int32_t ts_scan_get_Suffix(uint8_t* dst, uint8_t capacity)
{
    return _hd_ts_text_get(TS_TEXT_SUFFIX, dst, capacity);
}

TARVEX_API int32_t ts_scan_set_multi_code_interval(const uint8_t* src, uint8_t len, uint8_t temporary)
{
    /* The interval takes at most 5 bytes, while prefix and suffix take 10. */
    return _hd_ts_text_set(TS_TEXT_MULTI_CODE_INTERVAL, src, len, 5, temporary);
}

TARVEX_API int32_t ts_scan_get_multi_code_interval(uint8_t* dst, uint8_t capacity)
{
    return _hd_ts_text_get(TS_TEXT_MULTI_CODE_INTERVAL, dst, capacity);
}

/* ---------------------------------------------------------------------------------------------
 * Product information getters
 * ------------------------------------------------------------------------------------------- */

TARVEX_API int32_t ts_scan_get_product_name(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_PRODUCT_NAME, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_product_id(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_PRODUCT_ID, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_product_date(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_PRODUCT_DATE, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_custom_name(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_CUSTOM_NAME, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_custom_id(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_CUSTOM_ID, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_custom_date(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_CUSTOM_DATE, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_hardware_version(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_HARDWARE_VERSION, dst, capacity);
}

TARVEX_API int32_t ts_scan_get_firmware_version(char* dst, uint32_t capacity)
{
    return _hd_ts_product_get(TS_FIELD_FIRMWARE_VERSION, dst, capacity);
}

/* A text that begins with "NULL" stands for none. */
static size_t _hd_ts_sn_part(int field, const char** text)
{
    *text = _hd_ts_product_field(field);
    /* Compares four characters, so a longer text that starts with "NULL" is left out as well. An
       empty field also ends up with length 0, through strnlen(). */
    if (strncmp(*text, "NULL", 4) == 0) {
        return 0;
    }
    return strnlen(*text, s_atProductFields[field].uiWidth);
}

/* Joins product name and product ID without a separator or terminating zero: "AB" and "123" give
   "AB123" and the result 5. A result of -1 means no valid reading or no dst, and -2 a buffer that
   is too small. */
TARVEX_API int32_t ts_scan_get_complex_sn(char* dst, uint32_t capacity)
{
    if (atomic_load(&s_tProductInfo.ucValid) == 0) {
        return -1;
    }
    if (dst == NULL) {
        return _hd_ts_refuse();
    }
    const char* name = NULL;
    const char* id = NULL;
    const size_t name_len = _hd_ts_sn_part(TS_FIELD_PRODUCT_NAME, &name);
    const size_t id_len = _hd_ts_sn_part(TS_FIELD_PRODUCT_ID, &id);
    /* Checked before anything is written; unlike the single-field getters, this one does not cut
       the text. For "AB123" a capacity of 4 gives -2. */
    if (capacity < name_len + id_len) {
        return -2;
    }
    if (name_len + id_len != 0) {
        memcpy(dst, name, name_len);
        memcpy(dst + name_len, id, id_len);
        return (int32_t)(name_len + id_len);
    }
    /* With both parts missing, the four characters "NULL" are returned instead, and they need
       their own size check because the one above has compared with 0. */
    if (capacity < 4) {
        return -2;
    }
    memcpy(dst, "NULL", 4);
    return 4;
}
