/* Descriptor listener: one thread waits in select() over up to 10 watched descriptors. */
#include "tarvex_internal.h"

#include <errno.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stddef.h>
#include <sys/eventfd.h>
#include <sys/select.h>
#include <unistd.h>

/* Runs a registered function when its descriptor becomes readable. The thread copies the table
   under the table lock, builds a select() set from it plus the wake descriptor, then calls the
   functions of the ready entries with no lock held. Adding an entry joins the thread and creates
   it again, while removal edits the table alone. The control lock stays held through the join. */
#define HAL_LISTEN_MAX 10
#define HAL_LISTEN_FREE                                                                                                \
    {                                                                                                                  \
        -1, NULL, NULL                                                                                                 \
    }

typedef struct
{
    int32_t iFd;
    hal_listen_fun_t fFun;
    void* pParam;
} hal_listen_entry_t;

/* The table, its last index and the highest descriptor, read by the listener thread. */
static pthread_mutex_t s_tListenLock = PTHREAD_MUTEX_INITIALIZER;
/* Used entries are packed from index 0 to s_cLastIndex in the order they were added; the rest hold
   descriptor -1. */
static hal_listen_entry_t s_atListenDev[HAL_LISTEN_MAX] = {
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
    HAL_LISTEN_FREE,
};
static int8_t s_cLastIndex = -1;
static int32_t s_iMaxFd = 0;

/*
 * Start and stop of the thread, one caller at a time; taken before s_tListenLock. The wake
 * descriptor sits in every select() set: writing it is how a stop reaches a thread that waits.
 */
static pthread_mutex_t s_tListenCtl = PTHREAD_MUTEX_INITIALIZER;
static bool s_bListenRunning = false;
static int s_iListenWakeFd = -1;
static atomic_bool s_bListenStop;

TARVEX_API pthread_t thread_listen;

static void* _hal_listen_files(void* arg)
{
    /* The descriptor travels inside the pointer value, because the thread may run before its
       creator has stored s_iListenWakeFd. */
    const int wake_fd = (int)(intptr_t)arg;
    hal_listen_entry_t entries[HAL_LISTEN_MAX];

    while (!atomic_load(&s_bListenStop)) {
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(wake_fd, &readable);
        int nfds = wake_fd + 1;

        /* Callbacks run from this copy, without the lock, so that they may remove entries. */
        pthread_mutex_lock(&s_tListenLock);
        const int count = s_cLastIndex + 1;
        for (int i = 0; i < count; i++) {
            entries[i] = s_atListenDev[i];
            FD_SET(entries[i].iFd, &readable);
        }
        /* select() needs one more than the highest descriptor: wake 5 and highest 9 give 10, while
           wake 7 and highest 3 stay at 8. */
        if (s_iMaxFd >= nfds) {
            nfds = s_iMaxFd + 1;
        }
        pthread_mutex_unlock(&s_tListenLock);

        if (select(nfds, &readable, NULL, NULL, NULL) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        /* The wake descriptor is written but not read, so it stays readable and a stop that comes
           just before select() still ends the wait. */
        if (FD_ISSET(wake_fd, &readable) || atomic_load(&s_bListenStop)) {
            break;
        }
        for (int i = 0; i < count; i++) {
            if (FD_ISSET(entries[i].iFd, &readable) && entries[i].fFun != NULL) {
                entries[i].fFun(entries[i].pParam);
            }
        }
    }
    return NULL;
}

/* With s_tListenCtl held. */
static int32_t _hal_listen_start(void)
{
    if (s_bListenRunning) {
        return 0;
    }
    const int wake_fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake_fd < 0) {
        return errno;
    }
    /* FD_SET on a descriptor this high would write outside the set. */
    if (wake_fd >= FD_SETSIZE) {
        close(wake_fd);
        return EMFILE;
    }
    /* Cleared before the thread exists; a value left true by the last stop would end the new
       thread at once. */
    atomic_store(&s_bListenStop, false);
    const int err = pthread_create(&thread_listen, NULL, _hal_listen_files, (void*)(intptr_t)wake_fd);
    if (err != 0) {
        close(wake_fd);
        return err;
    }
    s_iListenWakeFd = wake_fd;
    s_bListenRunning = true;
    return 0;
}

/* With s_tListenCtl held. The thread may already have ended on a select() error; joining still reaps it. */
static void _hal_listen_stop(void)
{
    if (!s_bListenRunning) {
        return;
    }
    atomic_store(&s_bListenStop, true);
    const uint64_t one = 1;
    while (write(s_iListenWakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
    /* Closing waits for the join, since the thread may still be using the wake descriptor in
       select(). */
    pthread_join(thread_listen, NULL);
    close(s_iListenWakeFd);
    s_iListenWakeFd = -1;
    s_bListenRunning = false;
}

TARVEX_API int32_t hal_listen_init(void)
{
    pthread_mutex_lock(&s_tListenCtl);
    const int32_t result = _hal_listen_start();
    pthread_mutex_unlock(&s_tListenCtl);
    return result;
}

TARVEX_API int32_t hal_listen_close(void)
{
    pthread_mutex_lock(&s_tListenCtl);
    _hal_listen_stop();
    pthread_mutex_lock(&s_tListenLock);
    for (int i = 0; i < HAL_LISTEN_MAX; i++) {
        s_atListenDev[i] = (hal_listen_entry_t)HAL_LISTEN_FREE;
    }
    s_cLastIndex = -1;
    s_iMaxFd = 0;
    pthread_mutex_unlock(&s_tListenLock);
    pthread_mutex_unlock(&s_tListenCtl);
    return 0;
}

TARVEX_API int32_t hal_add_listen_dev(int32_t fd, hal_listen_fun_t fun, void* param)
{
    /* select() cannot watch a descriptor at or above FD_SETSIZE. */
    if (fd < 0 || fd >= FD_SETSIZE) {
        errno = EINVAL;
        return -1;
    }
    pthread_mutex_lock(&s_tListenCtl);
    pthread_mutex_lock(&s_tListenLock);
    if (s_cLastIndex + 1 >= HAL_LISTEN_MAX) {
        pthread_mutex_unlock(&s_tListenLock);
        pthread_mutex_unlock(&s_tListenCtl);
        errno = ENOSPC;
        return -1;
    }
    s_cLastIndex++;
    s_atListenDev[s_cLastIndex] = (hal_listen_entry_t) { fd, fun, param };
    if (fd > s_iMaxFd) {
        s_iMaxFd = fd;
    }
    /* Released before the stop: the thread takes this lock on each pass, and joining it with the
       lock held could wait forever. */
    pthread_mutex_unlock(&s_tListenLock);

    /* A thread already waiting would not see the new entry: restart it. */
    _hal_listen_stop();
    /* A failed start comes back as a positive error number, with the new entry still in the table;
       -1 means the entry was refused. */
    const int32_t result = _hal_listen_start();
    pthread_mutex_unlock(&s_tListenCtl);
    return result;
}

TARVEX_API int32_t hal_sub_listen_dev(int32_t fd)
{
    if (fd < 0) {
        errno = EINVAL;
        return -1;
    }
    /* The control lock is not taken here: a callback may make this call while another thread holds
       that lock and waits to join the listener. */
    pthread_mutex_lock(&s_tListenLock);
    int found = -1;
    for (int i = 0; i <= s_cLastIndex; i++) {
        if (s_atListenDev[i].iFd == fd) {
            found = i;
            break;
        }
    }
    if (found < 0) {
        pthread_mutex_unlock(&s_tListenLock);
        errno = ENOENT;
        return -1;
    }
    /* Shifts later entries down to keep the table packed: 4, 7, 9 without 4 becomes 7, 9, -1. */
    for (int i = found; i < s_cLastIndex; i++) {
        s_atListenDev[i] = s_atListenDev[i + 1];
    }
    s_atListenDev[s_cLastIndex] = (hal_listen_entry_t)HAL_LISTEN_FREE;
    s_cLastIndex--;
    if (s_cLastIndex < 0) {
        s_iMaxFd = 0;
    } else if (fd == s_iMaxFd) {
        /* The highest is searched again only when its value was removed: 4, 9, 7 without 9 starts
           at 4 and ends at 7. */
        s_iMaxFd = s_atListenDev[0].iFd;
        for (int i = 1; i <= s_cLastIndex; i++) {
            if (s_atListenDev[i].iFd > s_iMaxFd) {
                s_iMaxFd = s_atListenDev[i].iFd;
            }
        }
    }
    pthread_mutex_unlock(&s_tListenLock);
    return 0;
}
