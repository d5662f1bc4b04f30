/*
 * Test-only LD_PRELOAD interposer that stands in for hidraw nodes and the uevent socket around
 * libtarvex; see hidraw_interposer.h. It is built without sanitizer instrumentation: it runs
 * inside the sanitizers' own interceptors (ASan is preloaded ahead of it).
 */
#undef _FORTIFY_SOURCE
/* Not _GNU_SOURCE: it turns the socket address parameters into transparent unions. */
#define _DEFAULT_SOURCE
#define _LARGEFILE64_SOURCE

#include "hidraw_interposer.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/hidraw.h>
#include <linux/input.h>
#include <linux/netlink.h>
#include <poll.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdatomic.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#ifndef RTLD_NEXT
#define RTLD_NEXT ((void*)-1l) /* glibc's value, declared only under _GNU_SOURCE */
#endif
#ifndef O_TMPFILE
#define O_TMPFILE (020000000 | O_DIRECTORY)
#endif

/* Default visibility exports the symbol, so that the dynamic linker can bind the library's calls
   to it. */
#define STUB_API __attribute__((visibility("default")))
/* The log keeps the latest 64 paths, each cut to 127 characters and a NUL. */
#define STUB_ATTEMPTS 64
#define STUB_ATTEMPT_LEN 128
/* First port that bound_netlink_socket tries; its 64 tries reach up to 0x7ffff03f. */
#define STUB_SENDER_PORT_BASE 0x7ffff000u

/* One end of a socket, known by number and inode. The number alone is not enough: once the library
   closes it, the same number can be given to an unrelated file. */
typedef struct
{
    int fd;
    ino_t ino;
} stub_end;

typedef struct
{
    bool plugged;
    bool fail_info;
    uint16_t vendor;
    uint16_t product;
    int opens;
    int flags;
    stub_end lib; /* library's end of the latest open */
    int peer; /* scanner's end of the latest open */
} stub_node;

/* How uevents travel. UNKNOWN lasts only until netlink_mode_locked decides; the decision then
   holds for the process, resets included. */
enum
{
    NETLINK_UNKNOWN,
    NETLINK_REAL,
    NETLINK_FAKE
};

/* Guards the nodes, the attempt log and the uevent state. It is not recursive: functions named
   _locked expect it held, and while it is held socket() and bind() must be called through REAL,
   since this file's own versions would lock it again. */
static pthread_mutex_t g_lock = PTHREAD_MUTEX_INITIALIZER;
static stub_node g_nodes[HIDRAW_STUB_NODES];
static char g_attempts[STUB_ATTEMPTS][STUB_ATTEMPT_LEN];
/* Counts on past 64; the slot written is this number modulo STUB_ATTEMPTS. */
static int g_attempt_count;
static int g_netlink_mode = NETLINK_UNKNOWN;
/* The library's uevent socket: the stand-in pair's end, or the real netlink socket it created. */
static stub_end g_uevent_lib = { -1, 0 };
static bool g_uevent_lib_fake = false;
static bool g_uevent_socket_fails = false;
static int g_fake_uevent_sender = -1;
static int g_real_uevent_sender = -1;
/* Per thread, so it needs no lock; a reset leaves it alone, and tests have to compare two
   readings. */
static __thread unsigned g_pauses;
static atomic_uint g_open_calls;

/* Flush markers: the last one the library received, and its waits for events since then. */
static pthread_cond_t g_uevent_seen = PTHREAD_COND_INITIALIZER;
/* Markers are numbered from 1, so a received value of 0 means that none has arrived. */
static unsigned g_sync_sent;
static unsigned g_sync_received;
/* Calls of poll() on the uevent socket since the last marker was received; recv() sets it back to
   0. */
static unsigned g_waits_since_sync;

typedef void (*any_fn)(void);

/* Calls the next definition with the type of the function named, looked up again at each use. */
#define REAL(name) ((__typeof__(&name))real_symbol(#name))

/* The next definition after this file's: the sanitizer's interceptor or the C library's own. */
static any_fn real_symbol(const char* name)
{
    void* found = dlsym(RTLD_NEXT, name);
    if (found == NULL) {
        fprintf(stderr, "hidraw_interposer: no next %s\n", name);
        abort();
    }
    any_fn fn;
    /* Copied bytewise because ISO C defines no conversion from an object pointer to a function
       pointer. */
    memcpy(&fn, &found, sizeof fn);
    return fn;
}

/* Storing -1 after the close keeps a second call from closing a number that has since been reused. */
static void close_quietly(int* fd)
{
    if (*fd >= 0) {
        close(*fd);
        *fd = -1;
    }
}

/* Tells whether the descriptor still is the socket that was handed out. If 7 was given out with
   inode 5001, then closed and reused for a file with inode 5002, the answer is false. */
static bool end_alive(const stub_end* end)
{
    struct stat st;
    return end->fd >= 0 && fstat(end->fd, &st) == 0 && st.st_ino == end->ino;
}

static stub_end end_of(int fd)
{
    stub_end end = { fd, 0 };
    struct stat st;
    if (fstat(fd, &st) == 0) {
        end.ino = st.st_ino;
    }
    return end;
}

/* Zeroed memory would not do as the initial state, because 0 is a valid descriptor; unused ends
   must hold -1. It acts once per process, and every entry that touches the nodes calls it first. */
static void init_nodes_locked(void)
{
    static bool done = false;
    if (done) {
        return;
    }
    for (int i = 0; i < HIDRAW_STUB_NODES; i++) {
        g_nodes[i] = (stub_node) { .lib = { -1, 0 }, .peer = -1, .flags = -1 };
    }
    done = true;
}

/* Node number of "/dev/hidraw<digits>", -2 for another hidraw path form, -1 for any other path. */
static int hidraw_node_of(const char* path)
{
    static const char prefix[] = "/dev/hidraw";
    if (path == NULL || strncmp(path, prefix, sizeof prefix - 1) != 0) {
        return -1;
    }
    const char* digits = path + sizeof prefix - 1;
    /* "/dev/hidraw12" gives 12, "/dev/hidraw" and "/dev/hidraw1x" give -2, "/dev/null" gives -1. */
    const size_t count = strspn(digits, "0123456789");
    /* At most six digits, so that atoi cannot overflow. */
    if (count == 0 || count > 6 || digits[count] != '\0') {
        return -2;
    }
    return atoi(digits);
}

/* Logs a path before the outcome of its open is known, so failed opens count as well. It takes
   g_lock itself and must be called without it. */
static void note_attempt(const char* path)
{
    if (path == NULL || strncmp(path, "/dev/", 5) != 0) {
        return;
    }
    pthread_mutex_lock(&g_lock);
    /* The 65th attempt finds a count of 64 and overwrites slot 0, the oldest. */
    snprintf(g_attempts[g_attempt_count % STUB_ATTEMPTS], STUB_ATTEMPT_LEN, "%s", path);
    g_attempt_count++;
    pthread_mutex_unlock(&g_lock);
}

/* Open of a hidraw path: -1 with errno, or the library's end of a new pair. */
static int stub_open(int node, int flags)
{
    pthread_mutex_lock(&g_lock);
    init_nodes_locked();
    /* Also catches the -2 of odd hidraw paths, which therefore fail here instead of reaching the
       real open. */
    if (node < 0 || node >= HIDRAW_STUB_NODES || !g_nodes[node].plugged) {
        pthread_mutex_unlock(&g_lock);
        errno = ENOENT;
        return -1;
    }
    int sv[2];
    /* SEQPACKET keeps packet boundaries, so one written report is read as one report. Both ends
       start close-on-exec. */
    if (socketpair(AF_UNIX, SOCK_SEQPACKET | SOCK_CLOEXEC, 0, sv) != 0) {
        pthread_mutex_unlock(&g_lock);
        return -1;
    }
    /* Only the library's end follows the flags of the open; the scanner's end stays close-on-exec
       and blocking. */
    if ((flags & O_CLOEXEC) == 0) {
        fcntl(sv[0], F_SETFD, 0);
    }
    if ((flags & O_NONBLOCK) != 0) {
        fcntl(sv[0], F_SETFL, O_NONBLOCK);
    }
    stub_node* n = &g_nodes[node];
    /* Only the latest open has a scanner's end. A descriptor the library still holds from an
       earlier open of this node loses its peer here. */
    close_quietly(&n->peer);
    n->peer = sv[1];
    n->lib = end_of(sv[0]);
    n->opens++;
    n->flags = flags;
    pthread_mutex_unlock(&g_lock);
    return sv[0];
}

/* Whether the caller passed a mode; reading one that was not passed is undefined. O_TMPFILE
   includes the O_DIRECTORY bit, hence the comparison with the full value: O_DIRECTORY alone
   carries no mode. */
static bool needs_mode(int flags)
{
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

/* Shared body of the variadic opens, a macro because va_start must stand in the variadic function
   itself. `real_call` is an expression that is evaluated only for paths outside hidraw. The mode
   is fetched as int, the type it is promoted to as a variadic argument. */
#define STUB_OPEN_BODY(real_call)                                                                                      \
    mode_t mode = 0;                                                                                                   \
    if (needs_mode(flags)) {                                                                                           \
        va_list ap;                                                                                                    \
        va_start(ap, flags);                                                                                           \
        mode = (mode_t)va_arg(ap, int);                                                                                \
        va_end(ap);                                                                                                    \
    }                                                                                                                  \
    atomic_fetch_add(&g_open_calls, 1);                                                                                \
    note_attempt(path);                                                                                                \
    const int node = hidraw_node_of(path);                                                                             \
    if (node != -1) {                                                                                                  \
        return stub_open(node, flags);                                                                                 \
    }                                                                                                                  \
    return real_call

STUB_API int open(const char* path, int flags, ...)
{
    STUB_OPEN_BODY(REAL(open)(path, flags, mode));
}

STUB_API int open64(const char* path, int flags, ...)
{
    STUB_OPEN_BODY(REAL(open64)(path, flags, mode));
}

/* `dirfd` plays no part in the match: the node paths are absolute, for which openat ignores it. */
STUB_API int openat(int dirfd, const char* path, int flags, ...)
{
    STUB_OPEN_BODY(REAL(openat)(dirfd, path, flags, mode));
}

STUB_API int openat64(int dirfd, const char* path, int flags, ...)
{
    STUB_OPEN_BODY(REAL(openat64)(dirfd, path, flags, mode));
}

/* Entry points that glibc's fortified headers use for opens without a mode argument; declared here
   to give the definitions below a prototype. */
int __open_2(const char* path, int flags);
int __open64_2(const char* path, int flags);

STUB_API int __open_2(const char* path, int flags)
{
    note_attempt(path);
    const int node = hidraw_node_of(path);
    return node != -1 ? stub_open(node, flags) : REAL(__open_2)(path, flags);
}

STUB_API int __open64_2(const char* path, int flags)
{
    note_attempt(path);
    const int node = hidraw_node_of(path);
    return node != -1 ? stub_open(node, flags) : REAL(__open64_2)(path, flags);
}

/* Node whose latest open handed out fd, or -1. */
static int node_of_lib_fd_locked(int fd)
{
    init_nodes_locked();
    for (int i = 0; i < HIDRAW_STUB_NODES; i++) {
        /* The inode check keeps a reused number from being taken for a node. */
        if (g_nodes[i].lib.fd == fd && end_alive(&g_nodes[i].lib)) {
            return i;
        }
    }
    return -1;
}

/* Fetches one pointer-sized argument whatever the request is, and passes it on unchanged for
   descriptors that are not a node's. */
STUB_API int ioctl(int fd, unsigned long request, ...)
{
    va_list ap;
    va_start(ap, request);
    void* arg = va_arg(ap, void*);
    va_end(ap);

    pthread_mutex_lock(&g_lock);
    const int node = node_of_lib_fd_locked(fd);
    if (node < 0) {
        pthread_mutex_unlock(&g_lock);
        return REAL(ioctl)(fd, request, arg);
    }
    /* Works on a copy, so that the answer is consistent without holding the lock. */
    const stub_node n = g_nodes[node];
    pthread_mutex_unlock(&g_lock);

    /* Tested before fail_info, so other requests give ENOTTY even on a node set to fail. */
    if (request != HIDIOCGRAWINFO) {
        errno = ENOTTY;
        return -1;
    }
    if (n.fail_info) {
        errno = EIO;
        return -1;
    }
    struct hidraw_devinfo* info = arg;
    info->bustype = BUS_USB;
    /* As the kernel gives them: signed 16-bit, so 0xAF99 reads as a negative number. */
    info->vendor = (__s16)n.vendor;
    info->product = (__s16)n.product;
    return 0;
}

/* Netlink socket bound to a port that is not the process id (the library's port). */
static int bound_netlink_socket(void)
{
    /* Through REAL because callers hold g_lock, which this file's socket() would take again. */
    const int sock = REAL(socket)(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    if (sock < 0) {
        return -1;
    }
    /* A port already in use makes bind fail and the next one is tried: while the probe's receiver
       holds 0x7ffff000, its sender can get 0x7ffff001. */
    for (uint32_t k = 0; k < 64; k++) {
        struct sockaddr_nl addr = { .nl_family = AF_NETLINK, .nl_pid = STUB_SENDER_PORT_BASE + k };
        if (REAL(bind)(sock, (const struct sockaddr*)&addr, sizeof addr) == 0) {
            return sock;
        }
    }
    close(sock);
    return -1;
}

/* Whether this process may send uevents to a netlink port: the kernel allows it only with CAP_NET_ADMIN. */
static int netlink_mode_locked(void)
{
    if (g_netlink_mode != NETLINK_UNKNOWN) {
        return g_netlink_mode;
    }
    /* The environment can force either mode; with any other value, or none, the probe below
       decides. */
    const char* forced = getenv("HIDRAW_STUB_NETLINK");
    if (forced != NULL && strcmp(forced, "fake") == 0) {
        return g_netlink_mode = NETLINK_FAKE;
    }
    if (forced != NULL && strcmp(forced, "real") == 0) {
        return g_netlink_mode = NETLINK_REAL;
    }
    g_netlink_mode = NETLINK_FAKE;
    int receiver = bound_netlink_socket();
    int sender = bound_netlink_socket();
    struct sockaddr_nl to = { .nl_family = AF_NETLINK };
    socklen_t len = sizeof to;
    /* getsockname fills in the port the receiver got, which is the address the probe is sent to. */
    if (receiver >= 0 && sender >= 0 && getsockname(receiver, (struct sockaddr*)&to, &len) == 0) {
        static const char probe[] = "probe";
        /* The kernel's acceptance of the send is the whole test; the probe is never read. */
        if (sendto(sender, probe, sizeof probe, 0, (const struct sockaddr*)&to, sizeof to) == (ssize_t)sizeof probe) {
            g_netlink_mode = NETLINK_REAL;
        }
    }
    close_quietly(&receiver);
    close_quietly(&sender);
    return g_netlink_mode;
}

/* Only uevent sockets are treated specially. Whichever kind is handed out is recorded in
   g_uevent_lib, by which bind(), recv() and poll() recognise it later. */
STUB_API int socket(int domain, int type, int protocol)
{
    if (domain != AF_NETLINK || protocol != NETLINK_KOBJECT_UEVENT) {
        return REAL(socket)(domain, type, protocol);
    }
    pthread_mutex_lock(&g_lock);
    /* Comes before the choice of mode, so the forced failure works the same in both. */
    if (g_uevent_socket_fails) {
        pthread_mutex_unlock(&g_lock);
        errno = EACCES;
        return -1;
    }
    if (netlink_mode_locked() == NETLINK_REAL) {
        const int fd = REAL(socket)(domain, type, protocol);
        if (fd >= 0) {
            g_uevent_lib = end_of(fd);
            g_uevent_lib_fake = false;
        }
        pthread_mutex_unlock(&g_lock);
        return fd;
    }
    int sv[2];
    /* Datagrams keep each uevent a separate message, as netlink does; the close-on-exec and
       non-blocking flags asked for are carried over to the pair. */
    if (socketpair(AF_UNIX, SOCK_DGRAM | (type & (SOCK_CLOEXEC | SOCK_NONBLOCK)), 0, sv) != 0) {
        pthread_mutex_unlock(&g_lock);
        return -1;
    }
    close_quietly(&g_fake_uevent_sender);
    g_fake_uevent_sender = sv[1];
    g_uevent_lib = end_of(sv[0]);
    g_uevent_lib_fake = true;
    pthread_mutex_unlock(&g_lock);
    return sv[0];
}

STUB_API int bind(int fd, const struct sockaddr* addr, socklen_t len)
{
    pthread_mutex_lock(&g_lock);
    const bool fake = g_uevent_lib_fake && g_uevent_lib.fd == fd && end_alive(&g_uevent_lib);
    pthread_mutex_unlock(&g_lock);
    return fake ? 0 : REAL(bind)(fd, addr, len);
}

static bool is_uevent_lib_locked(int fd)
{
    return fd >= 0 && g_uevent_lib.fd == fd && end_alive(&g_uevent_lib);
}

static const char g_sync_prefix[] = "sync@";

/* Passes the result and the data on unchanged, and only notes flush markers on their way to the
   library. */
STUB_API ssize_t recv(int fd, void* buf, size_t len, int flags)
{
    const ssize_t got = REAL(recv)(fd, buf, len, flags);
    /* The signed comparison sends errors (-1) and messages of up to 5 bytes back before memcmp
       reads the buffer. */
    if (got <= (ssize_t)(sizeof g_sync_prefix - 1) || memcmp(buf, g_sync_prefix, sizeof g_sync_prefix - 1) != 0) {
        return got;
    }
    pthread_mutex_lock(&g_lock);
    /* The same text received on another socket is no marker. */
    if (is_uevent_lib_locked(fd)) {
        char digits[16] = { 0 };
        /* Copies at most 15 bytes, so the zeroed array stays terminated. For "sync@12" with its
           NUL, 8 bytes arrive and 3 are copied, which strtoul reads as 12. */
        memcpy(digits, (const char*)buf + sizeof g_sync_prefix - 1,
            (size_t)got - (sizeof g_sync_prefix - 1) < sizeof digits - 1 ? (size_t)got - (sizeof g_sync_prefix - 1)
                                                                         : sizeof digits - 1);
        g_sync_received = (unsigned)strtoul(digits, NULL, 10);
        /* From here on only waits that begin after the marker was taken count. */
        g_waits_since_sync = 0;
    }
    pthread_mutex_unlock(&g_lock);
    return got;
}

/* The library's hot-plug thread waits here between events: a wait after a marker means the marker is handled. */
STUB_API int poll(struct pollfd* fds, nfds_t count, int timeout)
{
    pthread_mutex_lock(&g_lock);
    for (nfds_t i = 0; i < count; i++) {
        if (is_uevent_lib_locked(fds[i].fd)) {
            /* Counted before the real call, which may block until another event comes; counting
               afterwards would leave the flush waiting. */
            g_waits_since_sync++;
            pthread_cond_broadcast(&g_uevent_seen);
            /* One call counts as one wait, however many entries name the socket. */
            break;
        }
    }
    pthread_mutex_unlock(&g_lock);
    /* The lock is released first; otherwise a sleeping poll would block the very sender that is to
       wake it. */
    return REAL(poll)(fds, count, timeout);
}

STUB_API int nanosleep(const struct timespec* req, struct timespec* rem)
{
    g_pauses++;
    return REAL(nanosleep)(req, rem);
}

STUB_API int hidraw_stub_active(void)
{
    /* Through the global symbol, as the library calls it: it reaches this file only when interposed. */
    const unsigned before = atomic_load(&g_open_calls);
    /* /dev/null goes on to the real open, so only the counter tells whether the call came through
       this file. An open by another thread that moves the counter proves the same. */
    const int fd = open("/dev/null", O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        close(fd);
    }
    return atomic_load(&g_open_calls) != before ? 1 : 0;
}

/* Descriptors held by the library are forgotten but stay open, and a later ioctl on one goes to
   the real function. The netlink mode and the pause counts survive. */
STUB_API void hidraw_stub_reset(void)
{
    pthread_mutex_lock(&g_lock);
    init_nodes_locked();
    for (int i = 0; i < HIDRAW_STUB_NODES; i++) {
        close_quietly(&g_nodes[i].peer);
        g_nodes[i] = (stub_node) { .lib = { -1, 0 }, .peer = -1, .flags = -1 };
    }
    g_attempt_count = 0;
    close_quietly(&g_fake_uevent_sender);
    close_quietly(&g_real_uevent_sender);
    g_uevent_lib = (stub_end) { -1, 0 };
    g_uevent_lib_fake = false;
    g_uevent_socket_fails = false;
    g_sync_sent = 0;
    g_sync_received = 0;
    g_waits_since_sync = 0;
    pthread_mutex_unlock(&g_lock);
}

/* Keeps the open count, flags and fail_info, so a node can be unplugged and plugged again within
   one test. New identifiers also show through a descriptor that is already open. */
STUB_API int hidraw_stub_plug(int node, uint16_t vendor, uint16_t product)
{
    if (node < 0 || node >= HIDRAW_STUB_NODES) {
        return -1;
    }
    pthread_mutex_lock(&g_lock);
    init_nodes_locked();
    g_nodes[node].plugged = true;
    g_nodes[node].vendor = vendor;
    g_nodes[node].product = product;
    pthread_mutex_unlock(&g_lock);
    return 0;
}

STUB_API int hidraw_stub_unplug(int node)
{
    if (node < 0 || node >= HIDRAW_STUB_NODES) {
        return -1;
    }
    pthread_mutex_lock(&g_lock);
    init_nodes_locked();
    g_nodes[node].plugged = false;
    /* The library's descriptor stays open but has lost its peer, which it can notice as a hang-up.
       `lib` is kept, so hidraw_stub_is_open still tells when the library lets go. */
    close_quietly(&g_nodes[node].peer);
    pthread_mutex_unlock(&g_lock);
    return 0;
}

/* Independent of plugging: it may be set before the node is plugged and lasts until changed or
   reset. */
STUB_API void hidraw_stub_fail_info(int node, int fail)
{
    if (node < 0 || node >= HIDRAW_STUB_NODES) {
        return;
    }
    pthread_mutex_lock(&g_lock);
    init_nodes_locked();
    g_nodes[node].fail_info = fail != 0;
    pthread_mutex_unlock(&g_lock);
}

/* Defines a getter that evaluates `expr` under the lock, with `node` already checked, and returns
   `none` for a node out of range. */
#define STUB_NODE_GETTER(name, expr, none)                                                                             \
    STUB_API int name(int node)                                                                                        \
    {                                                                                                                  \
        if (node < 0 || node >= HIDRAW_STUB_NODES) {                                                                   \
            return none;                                                                                               \
        }                                                                                                              \
        pthread_mutex_lock(&g_lock);                                                                                   \
        init_nodes_locked();                                                                                           \
        const int result = (expr);                                                                                     \
        pthread_mutex_unlock(&g_lock);                                                                                 \
        return result;                                                                                                 \
    }

STUB_NODE_GETTER(hidraw_stub_open_count, g_nodes[node].opens, 0)
STUB_NODE_GETTER(hidraw_stub_open_flags, g_nodes[node].flags, -1)
STUB_NODE_GETTER(hidraw_stub_peer, g_nodes[node].peer, -1)
STUB_NODE_GETTER(hidraw_stub_is_open, end_alive(&g_nodes[node].lib) ? 1 : 0, 0)

STUB_API int hidraw_stub_open_attempts(const char* fragment)
{
    pthread_mutex_lock(&g_lock);
    /* After 70 attempts all 64 slots are in use and the oldest six paths are gone. */
    const int kept = g_attempt_count < STUB_ATTEMPTS ? g_attempt_count : STUB_ATTEMPTS;
    int found = 0;
    for (int i = 0; i < kept; i++) {
        if (strstr(g_attempts[i], fragment) != NULL) {
            found++;
        }
    }
    pthread_mutex_unlock(&g_lock);
    return found;
}

STUB_API int hidraw_stub_send_uevent(const char* text, size_t len)
{
    pthread_mutex_lock(&g_lock);
    if (netlink_mode_locked() == NETLINK_FAKE) {
        /* Copied so that the lock is not held during the send, which may block until the library
           reads, and its recv() needs the lock. */
        const int sender = g_fake_uevent_sender;
        pthread_mutex_unlock(&g_lock);
        if (sender < 0) {
            /* The library has not created a uevent socket since the last reset, so there is nobody
               to send to. */
            errno = ECONNREFUSED;
            return -1;
        }
        return send(sender, text, len, 0) == (ssize_t)len ? 0 : -1;
    }
    /* Made at the first send and reused by later ones; if that fails, the next send tries again. */
    if (g_real_uevent_sender < 0) {
        g_real_uevent_sender = bound_netlink_socket();
    }
    const int sender = g_real_uevent_sender;
    pthread_mutex_unlock(&g_lock);
    if (sender < 0) {
        return -1;
    }
    struct sockaddr_nl to = { .nl_family = AF_NETLINK, .nl_pid = (uint32_t)getpid() };
    return sendto(sender, text, len, 0, (const struct sockaddr*)&to, sizeof to) == (ssize_t)len ? 0 : -1;
}

STUB_API void hidraw_stub_fail_uevent_socket(int fail)
{
    pthread_mutex_lock(&g_lock);
    g_uevent_socket_fails = fail != 0;
    pthread_mutex_unlock(&g_lock);
}

/* Works because the socket delivers in order: once the marker has been taken, everything sent
   before it has been too. Call it without g_lock, which the send takes. */
STUB_API int hidraw_stub_uevent_flush(void)
{
    pthread_mutex_lock(&g_lock);
    const unsigned marker = ++g_sync_sent;
    pthread_mutex_unlock(&g_lock);

    char text[32];
    const int len = snprintf(text, sizeof text, "%s%u", g_sync_prefix, marker);
    /* Sends the terminating NUL as well, as uevent strings have one. */
    if (hidraw_stub_send_uevent(text, (size_t)len + 1) != 0) {
        return -1;
    }
    struct timespec deadline;
    /* pthread_cond_timedwait measures against CLOCK_REALTIME by default, so the deadline must use
       that clock. */
    clock_gettime(CLOCK_REALTIME, &deadline);
    deadline.tv_sec += 20;
    pthread_mutex_lock(&g_lock);
    int err = 0;
    /* Receipt alone shows only that the marker was taken; the next poll() shows that the thread is
       done with it. For marker 3, recv() sets received to 3 and waits to 0, then poll() raises
       waits to 1 and wakes this loop. A late marker from an earlier flush does not match. */
    while (!(g_sync_received == marker && g_waits_since_sync > 0) && err == 0) {
        err = pthread_cond_timedwait(&g_uevent_seen, &g_lock, &deadline);
    }
    /* Checked again because the state may have been reached just as the wait timed out. */
    const bool done = g_sync_received == marker && g_waits_since_sync > 0;
    pthread_mutex_unlock(&g_lock);
    if (!done) {
        errno = ETIMEDOUT;
        return -1;
    }
    return 0;
}

/* Settles the mode if nothing has yet, which may run the probe. */
STUB_API int hidraw_stub_netlink_faked(void)
{
    pthread_mutex_lock(&g_lock);
    const int mode = netlink_mode_locked();
    pthread_mutex_unlock(&g_lock);
    return mode == NETLINK_FAKE ? 1 : 0;
}

STUB_API unsigned hidraw_stub_pauses(void)
{
    return g_pauses;
}
