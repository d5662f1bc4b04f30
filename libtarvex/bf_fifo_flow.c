/* Byte FIFO over a caller's buffer. No lock, no allocation: its owner guards it. */
#include "tarvex_internal.h"

#include <errno.h>
#include <stddef.h>
#include <time.h>

/* Keeps bytes in first-in, first-out order in a ring laid over the buffer given at init. The two
   indexes are equal both when the ring is full and when it is empty, so the free count tells these
   states apart and the whole buffer can be used. Block writes go through the single-byte put, and
   the timed read repeats the plain read, holding an optional mutex for each attempt. */
static int _bf_fifo_flow_usable(const bf_fifo_flow_t* fifo)
{
    return fifo != NULL && fifo->buffer != NULL && fifo->size != 0;
}

static void _bf_fifo_flow_pause_1ms(void)
{
    /* nanosleep() writes the unslept time back into left, so a sleep cut short by a signal resumes
       with the remainder instead of a new millisecond. */
    struct timespec left = { 0, 1000000L };
    while (nanosleep(&left, &left) != 0 && errno == EINTR) { }
}

TARVEX_API int32_t bf_fifo_flow_init(bf_fifo_flow_t* fifo, uint8_t* buffer, uint32_t size)
{
    if (fifo == NULL || buffer == NULL || size == 0) {
        errno = EINVAL;
        return -1;
    }
    fifo->buffer = buffer;
    fifo->size = size;
    fifo->read_index = 0;
    fifo->write_index = 0;
    fifo->free_len = size;
    return 0;
}

TARVEX_API void bf_fifo_flow_set_empty(bf_fifo_flow_t* fifo)
{
    if (fifo == NULL) {
        return;
    }
    fifo->read_index = 0;
    fifo->write_index = 0;
    fifo->free_len = fifo->size;
}

TARVEX_API uint32_t bf_fifo_flow_get_free_len(const bf_fifo_flow_t* fifo)
{
    return fifo == NULL ? 0 : fifo->free_len;
}

TARVEX_API uint32_t bf_fifo_flow_get_data_len(const bf_fifo_flow_t* fifo)
{
    return fifo == NULL ? 0 : fifo->size - fifo->free_len;
}

TARVEX_API int32_t bf_fifo_flow_in(bf_fifo_flow_t* fifo, uint8_t byte)
{
    if (!_bf_fifo_flow_usable(fifo) || fifo->free_len == 0) {
        return 0;
    }
    fifo->buffer[fifo->write_index] = byte;
    /* Wraps at the end: with size 4, index 3 goes to 0. */
    fifo->write_index = fifo->write_index + 1 == fifo->size ? 0 : fifo->write_index + 1;
    fifo->free_len--;
    return 1;
}

TARVEX_API uint32_t bf_fifo_flow_write(bf_fifo_flow_t* fifo, const uint8_t* src, uint32_t count)
{
    if (!_bf_fifo_flow_usable(fifo) || src == NULL) {
        return 0;
    }
    uint32_t stored = 0;
    /* Stops when the ring is full: 5 bytes offered with 3 free store 3, and unread bytes are not
       overwritten. */
    while (stored < count && bf_fifo_flow_in(fifo, src[stored]) == 1) {
        stored++;
    }
    return stored;
}

TARVEX_API uint32_t bf_fifo_flow_read(bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count)
{
    if (!_bf_fifo_flow_usable(fifo) || dst == NULL) {
        return 0;
    }
    uint32_t taken = 0;
    while (taken < count && fifo->free_len < fifo->size) {
        dst[taken++] = fifo->buffer[fifo->read_index];
        fifo->read_index = fifo->read_index + 1 == fifo->size ? 0 : fifo->read_index + 1;
        fifo->free_len++;
    }
    return taken;
}

uint32_t _bf_fifo_flow_read_timeout_guarded(
    bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count, uint16_t timeout, pthread_mutex_t* lock)
{
    if (fifo == NULL || dst == NULL || count == 0) {
        return 0;
    }
    uint32_t taken = 0;
    uint32_t paused = 0;
    for (;;) {
        /* The lock is dropped before each pause, so that a writer using the same mutex can add
           bytes between attempts. */
        if (lock != NULL) {
            pthread_mutex_lock(lock);
        }
        taken += bf_fifo_flow_read(fifo, dst + taken, count - taken);
        if (lock != NULL) {
            pthread_mutex_unlock(lock);
        }
        if (taken == count) {
            return count;
        }
        /* Each 1 ms pause counts 2 towards the time-out, so T allows ceil(T / 2) pauses. */
        if (timeout != 0) {
            _bf_fifo_flow_pause_1ms();
            paused += 2;
        }
        /* A time-out of 0 ends after one attempt; 5 ends once the sum reaches 6, after three
           pauses. The bytes taken so far are returned. */
        if (paused >= timeout) {
            return taken;
        }
    }
}

TARVEX_API uint32_t bf_fifo_flow_read_timeout(bf_fifo_flow_t* fifo, uint8_t* dst, uint32_t count, uint16_t timeout)
{
    return _bf_fifo_flow_read_timeout_guarded(fifo, dst, count, timeout, NULL);
}
