// Control side of the test-only hidraw interposer (hidraw_interposer.c), preloaded into libtarvex tests.
//
// The interposer stands in for the kernel around libtarvex, which itself runs unchanged:
// - open() of /dev/hidrawN: a plugged node gives the library one end of a SOCK_SEQPACKET socket
//   pair; the other end is the scanner's side, one 64-byte report per packet. Every other
//   /dev/hidrawN fails with ENOENT, so a test never reaches a real device.
// - ioctl(HIDIOCGRAWINFO) on such an end answers the node's bus, vendor and product (the kernel's
//   signed 16-bit fields); any other request on it fails with ENOTTY. Other descriptors pass through.
// - uevents: sent to the library's NETLINK_KOBJECT_UEVENT socket on its port (the process id)
//   from a netlink socket of the test. Where the kernel refuses that (no CAP_NET_ADMIN), or when
//   HIDRAW_STUB_NETLINK=fake, socket() hands the library a datagram socket pair instead and the
//   uevent goes down its other end; bind() on it succeeds without effect.
// - recv() and poll() on the library's uevent socket are watched, so that a test can wait until the
//   library has handled every uevent sent so far (hidraw_stub_uevent_flush).
// - nanosleep() is counted per thread, so that pauses can be checked without timing.
#ifndef KELTA_TESTS_LIBTARVEX_HIDRAW_INTERPOSER_H
#define KELTA_TESTS_LIBTARVEX_HIDRAW_INTERPOSER_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum
{
    HIDRAW_STUB_NODES = 64
};

// 1 when the interposer is the one answering open() (it is preloaded), else 0.
int hidraw_stub_active(void);

// Forgets every node, open and uevent socket, and closes every descriptor the stub holds.
void hidraw_stub_reset(void);

// Makes /dev/hidraw<node> openable with these identifiers. 0, or -1 for a node out of range.
int hidraw_stub_plug(int node, uint16_t vendor, uint16_t product);

// Later opens of the node fail; the scanner's end of its latest open is closed. 0 or -1.
int hidraw_stub_unplug(int node);

// Makes HIDIOCGRAWINFO on the node fail with EIO (fail != 0) or succeed again.
void hidraw_stub_fail_info(int node, int fail);

// Number of successful opens of the node since reset.
int hidraw_stub_open_count(int node);

// open() flags of the node's latest open, -1 when never opened.
int hidraw_stub_open_flags(int node);

// Scanner's end of the node's latest open, -1 when none. Owned by the stub.
int hidraw_stub_peer(int node);

// 1 while the library still holds the descriptor of the node's latest open, else 0.
int hidraw_stub_is_open(int node);

// Number of open() calls since reset, from any caller, whose path starts with "/dev/" and contains fragment.
int hidraw_stub_open_attempts(const char* fragment);

// Sends one uevent (len bytes, NUL-separated strings) to the library's hot-plug socket. 0, or -1 with errno.
int hidraw_stub_send_uevent(const char* text, size_t len);

// Makes the creation of uevent sockets fail with EACCES (fail != 0) or succeed again.
void hidraw_stub_fail_uevent_socket(int fail);

// Sends a marker uevent ("sync@<n>", which the library ignores) and waits, at most 20 s, until the
// library's hot-plug thread has taken it and waits for the next event: every uevent sent before
// has then been handled. 0, or -1 with errno.
int hidraw_stub_uevent_flush(void);

// 1 when uevents travel through the stand-in socket pair rather than netlink.
int hidraw_stub_netlink_faked(void);

// nanosleep() calls made by the calling thread since it started.
unsigned hidraw_stub_pauses(void);

#ifdef __cplusplus
}
#endif

#endif
