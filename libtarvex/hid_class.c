/* HID transport: hidraw discovery, 64-byte reports, and hot-plug through the kernel's device events. */
#include "tarvex_internal.h"

#include <errno.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/netlink.h>
#include <poll.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <string.h>
#include <sys/eventfd.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#define HID_REPORT_LEN 64
#define HID_REPORT_ID 1
#define HID_OUT_PAYLOAD_MAX 56
#define HID_IN_PAYLOAD_MAX 62
#define HID_PROBE_NODES 20
#define HID_PATH_MAX 64
#define HID_NODE_DIGITS_MAX 10
#define HID_RCV_FIFO_LEN 65536
#define HID_UEVENT_LEN 4096
#define HID_UEVENT_RCVBUF 1024
#define HID_UEVENT_GROUP 1

/* Identifiers given to hid_class_init(); set before the hot-plug thread starts. */
static uint16_t s_usVendorId;
static uint16_t s_usProductId;

/* The open node. Its descriptor changes only under s_tIoLock; any thread may read the flags. */
static _Atomic int32_t s_iDevFd = -1;
static atomic_uint s_uiFound;
static atomic_uchar s_ucConnected;
static char s_acDevPath[HID_PATH_MAX];

/*
 * Opening and closing the device, each with its state notification, happen one at a time under
 * s_tConnLock, so that notifications come in order. Lock order: s_tConnLock, then s_tIoLock, then
 * s_tRcvLock. s_tIoLock covers every read, write and close of the descriptor, so that no report
 * reaches a descriptor that is being closed or has been reused.
 */
static pthread_mutex_t s_tConnLock = PTHREAD_MUTEX_INITIALIZER;
static pthread_mutex_t s_tIoLock = PTHREAD_MUTEX_INITIALIZER;

static pthread_mutex_t s_tRcvLock = PTHREAD_MUTEX_INITIALIZER;
static uint8_t s_aucRcvBuf[HID_RCV_FIFO_LEN];
static bf_fifo_flow_t s_tRcvFifo;

static _Atomic(hid_class_rcv_data_fun_t) s_fRcvDataFun;
/* With its parameter, under s_tConnLock. */
static hid_class_state_fun_t s_fStateFun;
static void* s_pStateParam;

typedef struct
{
    pthread_t tThread;
    pthread_mutex_t tLock;
    pthread_cond_t tCond;
    bool bReady; /* the thread has its socket, or has given up; under tLock */
    bool bRunning; /* created and not yet joined; caller's thread only */
    atomic_bool bStop;
    int iWakeFd;
} hid_hotplug_t;

static hid_hotplug_t s_tHotplug = {
    .tLock = PTHREAD_MUTEX_INITIALIZER,
    .tCond = PTHREAD_COND_INITIALIZER,
    .iWakeFd = -1,
};

/* With s_tConnLock held. */
static void _hid_notify_state(uint8_t state)
{
    if (s_fStateFun != NULL) {
        s_fStateFun(s_pStateParam, state);
    }
}

/* Listener callback: one input report from the device into the receive FIFO. */
static void _hid_pthread_read(void* param)
{
    (void)param;
    uint8_t report[HID_REPORT_LEN];
    memset(report, 0, sizeof report);
    ssize_t got = -1;

    pthread_mutex_lock(&s_tIoLock);
    const int fd = atomic_load(&s_iDevFd);
    if (fd >= 0) {
        do {
            got = read(fd, report, sizeof report);
        } while (got < 0 && errno == EINTR);
    }
    pthread_mutex_unlock(&s_tIoLock);

    /* A failed read (as from an unplugged node) leaves the report zero: not id 1, ignored. */
    if (report[0] != HID_REPORT_ID) {
        return;
    }
    int32_t len = report[1] > HID_IN_PAYLOAD_MAX ? HID_IN_PAYLOAD_MAX : report[1];
    /* The length byte may claim more than a short report carried. */
    if (len > got - 2) {
        len = got > 2 ? (int32_t)got - 2 : 0;
    }

    pthread_mutex_lock(&s_tRcvLock);
    bf_fifo_flow_write(&s_tRcvFifo, report + 2, (uint32_t)len);
    pthread_mutex_unlock(&s_tRcvLock);

    const hid_class_rcv_data_fun_t fun = atomic_load(&s_fRcvDataFun);
    if (fun != NULL) {
        fun(report + 2, len);
    }
}

/*
 * Opens a node and confirms with HIDIOCGRAWINFO that it carries the wanted identifiers.
 * The descriptor, or -1 when the node cannot be opened, is not hidraw or is another device.
 */
static int _hid_open_matching_node(const char* path)
{
    const int fd = open(path, O_RDWR | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        return -1;
    }
    struct hidraw_devinfo info;
    memset(&info, 0, sizeof info);
    /* The kernel's vendor and product fields are signed 16-bit: compare their bit patterns. */
    if (ioctl(fd, HIDIOCGRAWINFO, &info) == 0 && (uint16_t)info.vendor == s_usVendorId
        && (uint16_t)info.product == s_usProductId) {
        return fd;
    }
    close(fd);
    return -1;
}

/* With s_tConnLock held: fd becomes the device, is watched, and the connection is announced. */
static void _hid_take_device(int fd, const char* path)
{
    pthread_mutex_lock(&s_tIoLock);
    atomic_store(&s_iDevFd, fd);
    pthread_mutex_unlock(&s_tIoLock);
    snprintf(s_acDevPath, sizeof s_acDevPath, "%s", path);
    atomic_store(&s_uiFound, 1);
    hid_class_rcv_buf_clear();

    if (hal_add_listen_dev(fd, _hid_pthread_read, NULL) == -1) {
        /* Not watchable (listener table full or descriptor beyond select()): not a device then. */
        atomic_store(&s_uiFound, 0);
        pthread_mutex_lock(&s_tIoLock);
        atomic_store(&s_iDevFd, -1);
        close(fd);
        pthread_mutex_unlock(&s_tIoLock);
        s_acDevPath[0] = '\0';
        return;
    }
    if (atomic_exchange(&s_ucConnected, 1) == 0) {
        _hid_notify_state(1);
    }
}

/* With s_tConnLock held. */
static void _hid_class_close_usb_device(void)
{
    atomic_store(&s_uiFound, 0);
    const int fd = atomic_load(&s_iDevFd);
    if (fd == -1) {
        return;
    }
    hal_sub_listen_dev(fd);
    pthread_mutex_lock(&s_tIoLock);
    atomic_store(&s_iDevFd, -1);
    close(fd);
    pthread_mutex_unlock(&s_tIoLock);
    s_acDevPath[0] = '\0';
    if (atomic_exchange(&s_ucConnected, 0) == 1) {
        _hid_notify_state(0);
    }
}

/* The scanner shows two HID interfaces under the same identifiers; the second hidraw node is the one that speaks. */
static void _hid_probe(void)
{
    pthread_mutex_lock(&s_tConnLock);
    int matches = 0;
    for (int node = 0; node < HID_PROBE_NODES && atomic_load(&s_iDevFd) == -1; node++) {
        char path[HID_PATH_MAX];
        snprintf(path, sizeof path, "/dev/hidraw%d", node);
        const int fd = _hid_open_matching_node(path);
        if (fd < 0) {
            continue;
        }
        if (++matches == 2) {
            _hid_take_device(fd, path);
        } else {
            close(fd);
        }
    }
    pthread_mutex_unlock(&s_tConnLock);
}

/* A node name from kernel text is accepted only as "hidraw" followed by decimal digits. */
static bool _hid_node_name_ok(const char* name)
{
    static const char prefix[] = "hidraw";
    if (strncmp(name, prefix, sizeof prefix - 1) != 0) {
        return false;
    }
    const char* digits = name + sizeof prefix - 1;
    const size_t count = strspn(digits, "0123456789");
    return count > 0 && count <= HID_NODE_DIGITS_MAX && digits[count] == '\0';
}

/* Hot-plug thread: an add event for a hidraw node of the device, name as it followed the event's '/'. */
static void _hid_hotplug_add(const char* name, int32_t* add_count)
{
    pthread_mutex_lock(&s_tConnLock);
    if (atomic_load(&s_iDevFd) == -1) {
        /* The first such event is the first interface; the second is the one to speak to. */
        (*add_count)++;
        if (*add_count >= 2 && _hid_node_name_ok(name)) {
            char path[HID_PATH_MAX];
            snprintf(path, sizeof path, "/dev/%s", name);
            const int fd = _hid_open_matching_node(path);
            if (fd >= 0) {
                _hid_take_device(fd, path);
            }
        }
    }
    pthread_mutex_unlock(&s_tConnLock);
}

/* Any remove event naming the device closes it, whichever of its nodes or interfaces it names. */
static void _hid_hotplug_remove(int32_t* add_count)
{
    pthread_mutex_lock(&s_tConnLock);
    if (atomic_load(&s_iDevFd) != -1) {
        *add_count = 0;
        _hid_class_close_usb_device();
    }
    pthread_mutex_unlock(&s_tConnLock);
}

/*
 * One uevent. Only its first string, "action@devpath", is examined; the KEY=value strings after
 * it are not needed. The text is the kernel's (or any privileged sender's): every field is checked.
 */
static void _hid_hotplug_event(const char* msg, const char* id_text, int32_t* add_count)
{
    char text[HID_UEVENT_LEN + 1];
    const size_t len = strnlen(msg, HID_UEVENT_LEN);
    memcpy(text, msg, len);
    text[len] = '\0';

    char* save = NULL;
    const char* action = strtok_r(text, "@", &save);
    const char* devpath = strtok_r(NULL, "", &save);
    if (action != text || devpath == NULL || devpath[0] != '/' || strstr(devpath, "usb") == NULL) {
        return;
    }
    const char* id = strstr(devpath, id_text);
    if (id == NULL) {
        return;
    }
    if (strcmp(action, "add") == 0) {
        const char* hidraw = strstr(id + strlen(id_text), "hidraw");
        const char* slash = hidraw == NULL ? NULL : strchr(hidraw + strlen("hidraw"), '/');
        if (slash != NULL) {
            _hid_hotplug_add(slash + 1, add_count);
        }
    } else if (strcmp(action, "remove") == 0) {
        _hid_hotplug_remove(add_count);
    }
}

/*
 * Kernel event socket. The port id is the process id, so only one such socket can be bound in the
 * process at a time: the hot-plug thread closes it whenever it stops.
 */
static int _hid_init_hotplug_sock(void)
{
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (sock < 0) {
        return -1;
    }
    const int rcvbuf = HID_UEVENT_RCVBUF;
    /* The size is a request; the kernel keeps a minimum of its own. */
    (void)setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);

    struct sockaddr_nl addr;
    memset(&addr, 0, sizeof addr);
    addr.nl_family = AF_NETLINK;
    addr.nl_pid = (uint32_t)getpid();
    addr.nl_groups = HID_UEVENT_GROUP;
    if (bind(sock, (const struct sockaddr*)&addr, sizeof addr) != 0) {
        goto close_sock;
    }
    return sock;

close_sock:
    close(sock);
    return -1;
}

static void* _hid_pthread_socket(void* arg)
{
    (void)arg;
    const int sock = _hid_init_hotplug_sock();
    pthread_mutex_lock(&s_tHotplug.tLock);
    s_tHotplug.bReady = true;
    pthread_cond_broadcast(&s_tHotplug.tCond);
    pthread_mutex_unlock(&s_tHotplug.tLock);
    if (sock < 0) {
        /* Hot-plug stays unfollowed until the next start; nothing to wait on. */
        return NULL;
    }

    char id_text[16];
    snprintf(id_text, sizeof id_text, "%X:%X", (unsigned)s_usVendorId, (unsigned)s_usProductId);
    int32_t add_count = 0;
    char msg[HID_UEVENT_LEN + 1];
    struct pollfd fds[2] = { { sock, POLLIN, 0 }, { s_tHotplug.iWakeFd, POLLIN, 0 } };

    while (!atomic_load(&s_tHotplug.bStop)) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            break;
        }
        if (fds[1].revents != 0) {
            break;
        }
        if (fds[0].revents == 0) {
            continue;
        }
        const ssize_t got = recv(sock, msg, HID_UEVENT_LEN, MSG_DONTWAIT);
        if (got < 0) {
            /* ENOBUFS: events were lost to a full socket; later ones still count. */
            if (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK || errno == ENOBUFS) {
                continue;
            }
            break;
        }
        if (got == 0) {
            if ((fds[0].revents & POLLHUP) != 0) {
                break;
            }
            continue;
        }
        msg[got] = '\0';
        _hid_hotplug_event(msg, id_text, &add_count);
    }
    close(sock);
    return NULL;
}

/* Returns once the thread has its socket (or has given up on it), so no event after this is missed. */
static int32_t _hid_hotplug_start(void)
{
    s_tHotplug.iWakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (s_tHotplug.iWakeFd < 0) {
        return -1;
    }
    atomic_store(&s_tHotplug.bStop, false);
    s_tHotplug.bReady = false;
    if (pthread_create(&s_tHotplug.tThread, NULL, _hid_pthread_socket, NULL) != 0) {
        goto close_wake;
    }
    s_tHotplug.bRunning = true;
    pthread_mutex_lock(&s_tHotplug.tLock);
    while (!s_tHotplug.bReady) {
        pthread_cond_wait(&s_tHotplug.tCond, &s_tHotplug.tLock);
    }
    pthread_mutex_unlock(&s_tHotplug.tLock);
    return 0;

close_wake:
    close(s_tHotplug.iWakeFd);
    s_tHotplug.iWakeFd = -1;
    return -1;
}

static void _hid_hotplug_stop(void)
{
    if (!s_tHotplug.bRunning) {
        return;
    }
    atomic_store(&s_tHotplug.bStop, true);
    const uint64_t one = 1;
    while (write(s_tHotplug.iWakeFd, &one, sizeof one) < 0 && errno == EINTR) { }
    pthread_join(s_tHotplug.tThread, NULL);
    close(s_tHotplug.iWakeFd);
    s_tHotplug.iWakeFd = -1;
    s_tHotplug.bRunning = false;
}

TARVEX_API int32_t hid_class_init(uint16_t vendor, uint16_t product, uint16_t unused)
{
    (void)unused;
    /* A second start would leave a hot-plug thread behind that nothing stops. */
    if (s_tHotplug.bRunning) {
        return 0;
    }
    s_usVendorId = vendor;
    s_usProductId = product;
    pthread_mutex_lock(&s_tRcvLock);
    bf_fifo_flow_init(&s_tRcvFifo, s_aucRcvBuf, sizeof s_aucRcvBuf);
    pthread_mutex_unlock(&s_tRcvLock);

    hal_listen_init();
    if (_hid_hotplug_start() != 0) {
        return -1;
    }
    _hid_probe();
    return 0;
}

TARVEX_API int32_t hid_class_deinit(void)
{
    _hid_hotplug_stop();
    hal_listen_close();
    pthread_mutex_lock(&s_tConnLock);
    _hid_class_close_usb_device();
    pthread_mutex_unlock(&s_tConnLock);
    return 0;
}

TARVEX_API int32_t hid_class_rcv_data_fun_register(hid_class_rcv_data_fun_t fun)
{
    if (fun == NULL) {
        errno = EINVAL;
        return -1;
    }
    atomic_store(&s_fRcvDataFun, fun);
    return 0;
}

TARVEX_API int32_t hid_class_state_fun_register(void* param, hid_class_state_fun_t fun)
{
    if (fun == NULL) {
        errno = EINVAL;
        return -1;
    }
    pthread_mutex_lock(&s_tConnLock);
    s_fStateFun = fun;
    s_pStateParam = param;
    pthread_mutex_unlock(&s_tConnLock);
    return 0;
}

TARVEX_API int32_t hid_class_send(const uint8_t* data, int32_t len)
{
    if (data == NULL || len <= 0) {
        errno = EINVAL;
        return -1;
    }
    pthread_mutex_lock(&s_tIoLock);
    const int fd = atomic_load(&s_iDevFd);
    if (fd == -1) {
        pthread_mutex_unlock(&s_tIoLock);
        errno = ENODEV;
        return -1;
    }
    int32_t sent = 0;
    while (sent < len) {
        const int32_t chunk = len - sent > HID_OUT_PAYLOAD_MAX ? HID_OUT_PAYLOAD_MAX : len - sent;
        uint8_t report[HID_REPORT_LEN];
        memset(report, 0, sizeof report);
        report[0] = HID_REPORT_ID;
        report[1] = (uint8_t)chunk;
        memcpy(report + 2, data + sent, (size_t)chunk);
        sent += chunk;
        /* Set on every report of a write but its last. */
        report[HID_REPORT_LEN - 1] = sent < len ? 1 : 0;
        /* Write errors are not reported: the protocol above notices a missing reply. */
        while (write(fd, report, sizeof report) < 0 && errno == EINTR) { }
    }
    pthread_mutex_unlock(&s_tIoLock);
    return 0;
}

TARVEX_API int32_t hid_class_rcv(uint8_t* dst, int32_t len, uint16_t timeout)
{
    if (atomic_load(&s_uiFound) == 0) {
        return 0;
    }
    if (dst == NULL || len <= 0) {
        errno = EINVAL;
        return 0;
    }
    return (int32_t)_bf_fifo_flow_read_timeout_guarded(&s_tRcvFifo, dst, (uint32_t)len, timeout, &s_tRcvLock);
}

TARVEX_API void hid_class_rcv_buf_clear(void)
{
    pthread_mutex_lock(&s_tRcvLock);
    bf_fifo_flow_set_empty(&s_tRcvFifo);
    pthread_mutex_unlock(&s_tRcvLock);
}

TARVEX_API int32_t hid_class_rcv_buf_len(void)
{
    pthread_mutex_lock(&s_tRcvLock);
    const uint32_t len = bf_fifo_flow_get_data_len(&s_tRcvFifo);
    pthread_mutex_unlock(&s_tRcvLock);
    return (int32_t)len;
}
