/*
 * Runs a private pcscd and plays the contactless card behind its virtual reader, so that PC/SC
 * code can be tested without hardware. The daemon is spawned into its own mount and network
 * namespaces and polled through the client library until it answers. A card then starts a thread
 * that enters the daemon's network namespace, connects to the reader's port and serves messages
 * until the socket is shut down. Test threads choose the answers and inspect the received commands
 * under one mutex shared with that thread. The socket directory must be set up before the first
 * PC/SC call, and a card needs a running daemon.
 */
#include "tests/src/services/electronic_components/rfid/pcsc_peer.h"

#include "tests/support/env_scope.h"

#include <QDir>

#include <PCSC/winscard.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kelta::test
{

namespace
{

using namespace std::chrono_literals;

// Bounds the daemon's start, its orderly end and the card's connection alike.
constexpr auto START_TIMEOUT = 15s;
constexpr auto RETRY_PAUSE = 20ms;

// The answer to reset of a contactless storage card behind a PC/SC reader.
const QByteArray CARD_ATR = QByteArray::fromHex("3B8F8001804F0CA000000306030001000000006A");

// Inside the new mount namespace: the test's directory becomes /run/pcscd, and the drivers directory
// keeps only the serial drivers, so that pcscd serves no USB reader of the machine. Then pcscd runs.
const char* const START_SCRIPT
    = "private=$1; shift; PATH=/usr/sbin:/sbin:$PATH; drivers=/usr/lib/pcsc/drivers; mkdir -p /run/pcscd && "
      "mount --bind \"$private/run\" /run/pcscd && "
      "mount --bind \"$drivers/serial\" \"$private/serial-drivers\" && "
      "mount -t tmpfs -o size=1m kelta-pcsc-drivers \"$drivers\" && mkdir \"$drivers/serial\" && "
      "mount --bind \"$private/serial-drivers\" \"$drivers/serial\" && "
      "exec pcscd --foreground \"$@\"";

// Lives as a function-local static, so every daemon of this process uses the same socket
// directory, one after the other. The directory goes when the static is destroyed at process exit.
struct PrivateDirectory
{
    QString path;
    kelta::test::EnvScope env;

    PrivateDirectory()
    {
        // mkdtemp writes the final name into this buffer, so it must be a writable array and not a
        // pointer to a literal.
        char name[] = "/tmp/kelta-pcscd-XXXXXX";
        if (!mkdtemp(name)) {
            throw std::runtime_error("cannot create the pcscd test directory");
        }
        path = QString::fromLocal8Bit(name);
        QDir(path).mkpath(QStringLiteral("run"));
        QDir(path).mkpath(QStringLiteral("no-readers"));
        QDir(path).mkpath(QStringLiteral("serial-drivers"));
        // The client library looks for the socket here, outside the mount namespace. The daemon
        // creates it as /run/pcscd/pcscd.comm, which its bind mount maps to the same directory.
        env.set("PCSCLITE_CSOCK_NAME", QDir(path).filePath(QStringLiteral("run/pcscd.comm")).toLocal8Bit());
    }
    ~PrivateDirectory() { QDir(path).removeRecursively(); }
};

const PrivateDirectory& private_directory()
{
    static const PrivateDirectory directory;
    return directory;
}

// Owns one PC/SC context for the length of a scope. It cannot be copied, because two owners would
// release the same handle twice.
class Context
{
public:
    Context() { m_rv = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &m_handle); }
    ~Context()
    {
        if (ok()) {
            SCardReleaseContext(m_handle);
        }
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    bool ok() const { return m_rv == SCARD_S_SUCCESS; }
    SCARDCONTEXT handle() const { return m_handle; }

private:
    SCARDCONTEXT m_handle = 0;
    LONG m_rv = 0;
};

// Asks twice: the first call, without a buffer, gives the size and the second fills it. A failure
// of either gives an empty list, so callers cannot tell it from a service without readers.
QStringList list_readers(const Context& context)
{
    DWORD size = 0;
    if (SCardListReaders(context.handle(), nullptr, nullptr, &size) != SCARD_S_SUCCESS) {
        return {};
    }
    QByteArray names(int(size), '\0');
    if (SCardListReaders(context.handle(), nullptr, names.data(), &size) != SCARD_S_SUCCESS) {
        return {};
    }
    QStringList readers;
    // The names come as one buffer with a zero after each and one more at the end. "A\0B\0\0"
    // splits into "A", "B" and two empty pieces, which are dropped.
    for (const QByteArray& name : names.split('\0')) {
        if (!name.isEmpty()) {
            readers << QString::fromUtf8(name);
        }
    }
    return readers;
}

// The calling thread joins the network namespace of the process and brings its loopback up.
void enter_network_namespace(pid_t pid)
{
    const QByteArray path = QStringLiteral("/proc/%1/ns/net").arg(pid).toLocal8Bit();
    const int ns = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    // setns moves only the calling thread, so this must run on a thread that needs nothing from
    // the machine's network afterwards. A socket stays in the namespace it was created in,
    // whichever thread uses it later.
    if (ns < 0 || setns(ns, CLONE_NEWNET) != 0) {
        // Saved before close, which may overwrite errno.
        const int error_number = errno;
        if (ns >= 0) {
            ::close(ns);
        }
        throw std::runtime_error(
            std::string("cannot enter the network namespace of pcscd: ") + std::strerror(error_number));
    }
    ::close(ns);
    const int s = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    ifreq request {};
    std::strcpy(request.ifr_name, "lo");
    // A new network namespace starts with its loopback down. The current flags are read first, so
    // that IFF_UP is added to them rather than replacing them; the comma operator sets the bit
    // just before the second ioctl.
    const bool up = s >= 0 && ioctl(s, SIOCGIFFLAGS, &request) == 0
        && (request.ifr_flags |= IFF_UP, ioctl(s, SIOCSIFFLAGS, &request) == 0);
    if (s >= 0) {
        ::close(s);
    }
    if (!up) {
        throw std::runtime_error("cannot bring the loopback of the pcscd namespace up");
    }
}

// Repeats until the reader listens on the port. The deadline is checked after a failed attempt, so
// at least one connection is tried.
int connect_loopback(int port)
{
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (true) {
        // Each attempt takes a fresh socket, since the state of a socket after a failed connect is
        // unspecified.
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_port = htons(uint16_t(port));
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (fd >= 0 && ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return fd;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("the virtual reader does not accept the card");
        }
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}

// Moves the whole buffer through recv or send; false once the peer is gone.
template <typename Transfer> bool transfer_all(char* data, std::size_t size, Transfer transfer)
{
    // One call may move fewer bytes than asked, so the pointer and the rest advance by what was
    // moved. An interrupted call is repeated; a count of 0 from recv means that the peer closed
    // the connection.
    while (size > 0) {
        const ssize_t count = transfer(data, size);
        if (count < 0 && errno == EINTR) {
            continue;
        }
        if (count <= 0) {
            return false;
        }
        data += count;
        size -= std::size_t(count);
    }
    return true;
}

bool receive_all(int fd, char* data, std::size_t size)
{
    return transfer_all(data, size, [fd](char* d, std::size_t n) { return ::recv(fd, d, n, 0); });
}

// Puts the length in front, high byte first: a 6-byte response goes out as 00 06 and its bytes,
// one of 300 bytes starts with 01 2C. Two bytes limit a message to 65535 bytes.
bool send_message(int fd, const QByteArray& message)
{
    QByteArray framed;
    framed.append(char((message.size() >> 8) & 0xFF));
    framed.append(char(message.size() & 0xFF));
    framed.append(message);
    // MSG_NOSIGNAL turns a write to a closed connection into an error return; otherwise SIGPIPE
    // could end the whole test process.
    return transfer_all(framed.data(), std::size_t(framed.size()),
        [fd](char* d, std::size_t n) { return ::send(fd, d, n, MSG_NOSIGNAL); });
}

} // namespace

void PcscDaemon::use_private_socket()
{
    // The first call creates the directory and sets the environment variable; later calls change
    // nothing.
    private_directory();
}

// Returns only once pcscd serves clients. By then the namespaces exist, which is what lets a card
// enter the network namespace through pid().
PcscDaemon::PcscDaemon(Readers readers)
{
    const QDir directory(private_directory().path);
    // setpriv: pcscd goes with the test, even when the test dies. posix_spawn rather than QProcess,
    // whose child set-up runs in the parent's memory and blinds the thread sanitizer.
    QStringList arguments { QStringLiteral("setpriv"), QStringLiteral("--pdeathsig"), QStringLiteral("TERM"),
        QStringLiteral("unshare"), QStringLiteral("--mount"), QStringLiteral("--net"), QStringLiteral("--propagation"),
        QStringLiteral("private"), QStringLiteral("--"), QStringLiteral("/bin/sh"), QStringLiteral("-c"),
        QString::fromLatin1(START_SCRIPT), QStringLiteral("sh"), directory.path() };
    if (readers == Readers::None) {
        // The directory is empty, so pcscd finds no reader configuration in it.
        arguments << QStringLiteral("--config") << directory.filePath(QStringLiteral("no-readers"));
    }
    // argv points into these arrays, so all of them are stored before the first pointer is taken,
    // and they stay alive through the spawn.
    std::vector<QByteArray> storage;
    std::vector<char*> argv;
    for (const QString& argument : arguments) {
        storage.push_back(argument.toLocal8Bit());
    }
    for (QByteArray& argument : storage) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    // Reports failure by its return value and not through errno.
    const int error_number = posix_spawnp(&m_pid, argv.front(), nullptr, nullptr, argv.data(), environ);
    if (error_number != 0) {
        m_pid = -1;
        throw std::runtime_error(std::string("cannot start pcscd: ") + std::strerror(error_number));
    }

    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (true) {
        if (has_ended()) {
            throw std::runtime_error("pcscd ended at start (the PC/SC tests need root, unshare and pcscd)");
        }
        {
            Context context;
            // Without readers an established context is enough. With the virtual reader the list
            // must be filled too, because the service may answer before its readers are
            // registered.
            if (context.ok() && (readers == Readers::None || !list_readers(context).isEmpty())) {
                return;
            }
        }
        if (std::chrono::steady_clock::now() > deadline) {
            throw std::runtime_error("pcscd did not become ready");
        }
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}

// Asks pcscd to end, polls for that, and kills it once the deadline has passed. The last waitpid
// blocks so that no zombie stays behind.
PcscDaemon::~PcscDaemon()
{
    if (m_pid <= 0 || has_ended()) {
        return;
    }
    ::kill(m_pid, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + START_TIMEOUT;
    while (!has_ended()) {
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(RETRY_PAUSE);
    }
}

// Collects the exit status without blocking. Setting m_pid to -1 then keeps later calls from
// signalling a process that has been given the same number.
bool PcscDaemon::has_ended()
{
    if (m_pid <= 0) {
        return true;
    }
    if (::waitpid(m_pid, nullptr, WNOHANG) == m_pid) {
        m_pid = -1;
        return true;
    }
    return false;
}

pid_t PcscDaemon::pid() const
{
    return m_pid;
}

QStringList PcscDaemon::readers() const
{
    Context context;
    return context.ok() ? list_readers(context) : QStringList();
}

bool PcscDaemon::wait_card_state(const QString& reader, bool present, std::chrono::milliseconds timeout) const
{
    Context context;
    if (!context.ok()) {
        return false;
    }
    // state.szReader only points to these bytes, so they must live as long as the loop.
    const QByteArray name = reader.toUtf8();
    SCARD_READERSTATE state {};
    state.szReader = name.constData();
    // With this state the first call returns at once with the present state, so a card that
    // already lies there is noticed.
    state.dwCurrentState = SCARD_STATE_UNAWARE;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (true) {
        // Recomputed on every round, so that unrelated state changes do not extend the total wait.
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() < 0) {
            return false;
        }
        const LONG rv = SCardGetStatusChange(context.handle(), DWORD(left.count()), &state, 1);
        if (rv != SCARD_S_SUCCESS) {
            return false;
        }
        if (bool(state.dwEventState & SCARD_STATE_PRESENT) == present) {
            return true;
        }
        // Feeding the reported state back makes the next call block until something differs from
        // it.
        state.dwCurrentState = state.dwEventState & ~SCARD_STATE_CHANGED;
    }
}

VirtualCard::VirtualCard(const PcscDaemon& daemon, int port)
{
    // Lives on this stack frame, so serve may touch it only to report its one result, a socket or
    // an exception.
    std::promise<int> connected;
    std::future<int> socket = connected.get_future();
    m_thread = std::thread(&VirtualCard::serve, this, daemon.pid(), port, &connected);
    try {
        m_socket = socket.get();
    } catch (...) {
        // A std::thread destroyed while joinable ends the program, and the destructor does not run
        // for an object whose constructor throws.
        m_thread.join();
        throw;
    }
}

VirtualCard::~VirtualCard()
{
    remove();
}

// Takes effect with the next command. An empty UID gives a response of the status word 90 00
// alone.
void VirtualCard::answer_uid(const QByteArray& uid)
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Uid;
    m_uid = uid;
}

void VirtualCard::answer_status(unsigned char sw1, unsigned char sw2)
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Status;
    m_sw1 = sw1;
    m_sw2 = sw2;
}

void VirtualCard::answer_short()
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Short;
}

void VirtualCard::answer_nothing()
{
    std::lock_guard lock(m_mutex);
    m_mode = Mode::Nothing;
}

// The order matters: shutdown wakes the thread blocked in recv, join waits for it, and only then
// is the descriptor closed, so its number cannot be reused while serve still holds it. A second
// call finds -1 and does nothing.
void VirtualCard::remove()
{
    if (m_socket >= 0) {
        ::shutdown(m_socket, SHUT_RDWR);
        m_thread.join();
        ::close(m_socket);
        m_socket = -1;
    }
}

std::vector<QByteArray> VirtualCard::commands() const
{
    std::lock_guard lock(m_mutex);
    return m_commands;
}

// Counts from the card's construction and not from this call, so a caller that wants new commands
// adds the number already received.
bool VirtualCard::wait_for_commands(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(m_mutex);
    return m_changed.wait_for(lock, timeout, [&] { return m_commands.size() >= count; });
}

void VirtualCard::serve(pid_t daemon_pid, int port, std::promise<int>* connected)
{
    int fd = -1;
    try {
        enter_network_namespace(daemon_pid);
        fd = connect_loopback(port);
    } catch (...) {
        connected->set_exception(std::current_exception());
        return;
    }
    connected->set_value(fd);

    while (true) {
        char header[2];
        if (!receive_all(fd, header, sizeof(header))) {
            return;
        }
        // The casts keep bytes from 0x80 up from being sign-extended. 00 05 gives 5, and 01 2C
        // gives 300.
        const int size = (int(static_cast<unsigned char>(header[0])) << 8) | int(static_cast<unsigned char>(header[1]));
        QByteArray message(size, '\0');
        if (!receive_all(fd, message.data(), std::size_t(size))) {
            return;
        }
        if (size == 1) {
            if (message.at(0) == 4 && !send_message(fd, CARD_ATR)) {
                return;
            }
            continue; // power off, power on and reset need no answer
        }
        const QByteArray response = answer(message);
        // Tests for null and not for empty. A null response sends nothing, and the loop goes back
        // to waiting while the reader still waits for its answer.
        if (!response.isNull() && !send_message(fd, response)) {
            return;
        }
    }
}

// A null array: no answer at all.
QByteArray VirtualCard::answer(const QByteArray& command)
{
    // The command is recorded and its answer composed under one lock. A test woken by
    // wait_for_commands can therefore change only the answer to a later command, not to the one it
    // was woken by.
    std::lock_guard lock(m_mutex);
    m_commands.push_back(command);
    m_changed.notify_all();
    switch (m_mode) {
    case Mode::Uid:
        return m_uid + QByteArray::fromHex("9000");
    case Mode::Status:
        // Starting from an empty array makes + append; two chars alone would be added as numbers.
        return QByteArray {} + char(m_sw1) + char(m_sw2);
    case Mode::Short:
        return QByteArray(1, char(0x90));
    case Mode::Nothing:
        break;
    }
    return {};
}

} // namespace kelta::test
