/*
 * Lists serial devices by running an external script and parsing what it prints.
 * list_device_ports() passes the script's path to run_script(), which spawns it with a pipe as
 * standard output, collects the output until a deadline and reaps the process; the bytes are then
 * decoded strictly and parsed line by line. One deadline covers both reading and waiting for the
 * exit. A failed or late script ends in an exception that carries the output read so far, while a
 * line of another form is just skipped.
 */
#include "src/utils/system_utils.h"

#include "src/config/settings.h"
#include "src/errors/os_error.h"
#include "src/utils/text_form.h"

#include <QStringList>

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace kelta
{

namespace
{

using Clock = std::chrono::steady_clock;

QByteArray script_path()
{
    // Read at every call; a variable set but empty is used as it is.
    return settings::raw("LIST_DEVICE_PORTS_SCRIPT")
        .value_or(QByteArray(settings::row("LIST_DEVICE_PORTS_SCRIPT").fallback));
}

// Owns one file descriptor and closes it on destruction; -1 means none. Copying is forbidden
// because two owners would close the same number twice, the second time perhaps hitting a
// descriptor opened since.
class Fd
{
public:
    explicit Fd(int fd = -1)
        : m_fd(fd)
    {
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    int get() const { return m_fd; }
    void reset()
    {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
        m_fd = -1;
    }

private:
    int m_fd;
};

int remaining_ms(Clock::time_point deadline)
{
    // Rounded up, so that 0.3 ms left gives 1 and not 0, which collect() takes as the deadline
    // having passed.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left <= 0 ? 0 : int(std::min<qint64>(left, 60000));
}

// The script's whole environment: the search path and the language of the program's own, nothing else (the
// program's holds the database password and the locker service's key).
std::vector<QByteArray> script_environment()
{
    std::vector<QByteArray> entries;
    for (const char* name : { "PATH", "LANG" }) {
        // A variable that is not set is left out rather than passed on empty.
        if (const std::optional<QString> value = settings::environment_variable(QLatin1String(name))) {
            entries.push_back(QByteArray(name) + '=' + value->toUtf8());
        }
    }
    return entries;
}

// Starts the script and returns its process id, which the caller must reap. Standard input and
// standard error are not redirected.
pid_t spawn(const QByteArray& path, int stdout_fd)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The duplicate on standard output does not inherit the close-on-exec flag, so it stays open
    // in the script while the pipe's own descriptors close.
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, STDOUT_FILENO);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own, so that a hung script is killed with whatever it started.
    sigset_t no_signals;
    // Blocked and ignored signals both survive an exec. The script therefore starts with nothing
    // blocked and with SIGPIPE at its default, whatever this program has set.
    sigemptyset(&no_signals);
    sigset_t default_signals;
    sigemptyset(&default_signals);
    sigaddset(&default_signals, SIGPIPE);
    // Group 0 means a new group numbered like the child's pid; the kill(-pid) calls in
    // run_script() rely on it.
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setsigmask(&attr, &no_signals);
    posix_spawnattr_setsigdefault(&attr, &default_signals);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    QByteArray arg0 = path;
    char* argv[] = { arg0.data(), nullptr };
    std::vector<QByteArray> environment = script_environment();
    std::vector<char*> envp;
    // envp points into the arrays held by environment, which must stay alive and unchanged until
    // the spawn call has returned.
    for (QByteArray& entry : environment) {
        envp.push_back(entry.data());
    }
    envp.push_back(nullptr);
    pid_t pid = -1;
    // posix_spawnp: a name without a slash is looked up on the program's PATH; never a shell.
    const int rc = posix_spawnp(&pid, path.constData(), &actions, &attr, argv, envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    // posix_spawnp() returns the error number instead of setting errno, so rc is what gets
    // reported.
    if (rc != 0) {
        throw os_error(rc, QString::fromLocal8Bit(path));
    }
    return pid;
}

// Reads the whole standard output and the exit status; false when the deadline came first.
bool collect(pid_t pid, int out_fd, Clock::time_point deadline, QByteArray& output, int& status)
{
    char buf[4096];
    for (;;) {
        // Waiting in poll() first keeps read() from blocking past the deadline.
        pollfd p { out_fd, POLLIN, 0 };
        const int ready = ::poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            throw EnvironmentError(QStringLiteral("poll: %1").arg(qt_error_string(errno)));
        }
        if (ready == 0) {
            return false;
        }
        // End of file comes once the last copy of the write end is closed, so a background process
        // that inherited the script's output keeps this loop going until the deadline.
        const ssize_t n = ::read(out_fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            break;
        }
        output.append(buf, n);
    }
    // The output is closed; the script normally ends at the same moment.
    for (;;) {
        // WNOHANG keeps the deadline in force for a script that closes its output and runs on;
        // between checks the loop sleeps for at most 10 ms.
        const pid_t done = ::waitpid(pid, &status, WNOHANG);
        if (done == pid) {
            return true;
        }
        if (done < 0 && errno != EINTR) {
            throw EnvironmentError(QStringLiteral("waitpid: %1").arg(qt_error_string(errno)));
        }
        const int left = remaining_ms(deadline);
        if (left == 0) {
            return false;
        }
        ::poll(nullptr, 0, std::min(left, 10));
    }
}

QByteArray run_script(const QByteArray& path, std::chrono::milliseconds timeout)
{
    int fds[2];
    // Close-on-exec keeps the pipe out of other programs started meanwhile, whose copy of the
    // write end would hold back the end of file.
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        throw EnvironmentError(QStringLiteral("pipe: %1").arg(qt_error_string(errno)));
    }
    Fd read_end(fds[0]);
    Fd write_end(fds[1]);
    const Clock::time_point deadline = Clock::now() + timeout;
    const pid_t pid = spawn(path, write_end.get());
    // The parent's own write end must go before reading starts: while it is open, read() sees no
    // end of file and every run would last until the deadline.
    write_end.reset();

    QByteArray output;
    int status = 0;
    bool finished = false;
    // Whatever collect() throws, the script's group is killed and the script reaped, so that
    // neither a running process nor a zombie is left.
    try {
        finished = collect(pid, read_end.get(), deadline, output, status);
    } catch (...) {
        ::kill(-pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        throw;
    }
    const QString command = QString::fromLocal8Bit(path);
    if (!finished) {
        ::kill(-pid, SIGKILL);
        // SIGKILL cannot be caught, so this blocking wait is short; it is repeated when a signal
        // interrupts it.
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
        throw TimeoutExpired(command, timeout, output);
    }
    // Tested first because WEXITSTATUS() has a meaning only after a normal exit. A script ended by
    // signal 9 is reported as -9.
    if (WIFSIGNALED(status)) {
        throw CalledProcessError(command, -WTERMSIG(status), output);
    }
    if (WEXITSTATUS(status) != 0) {
        throw CalledProcessError(command, WEXITSTATUS(status), output);
    }
    return output;
}

// Strict UTF-8: no overlong forms, surrogates or code points above U+10FFFF.
QString decode_utf8(const QByteArray& bytes)
{
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = s[i];
        int length = 1;
        // Bounds of the second byte; later bytes take the full range 0x80 to 0xbf. The narrower
        // bounds below shut out E0 80 80 (overlong), ED A0 80 (the surrogate U+D800) and F4 90 80
        // 80 (above U+10FFFF).
        unsigned char low = 0x80;
        unsigned char high = 0xbf;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xc2 && b <= 0xdf) {
            length = 2;
        } else if (b >= 0xe0 && b <= 0xef) {
            length = 3;
            low = b == 0xe0 ? 0xa0 : 0x80;
            high = b == 0xed ? 0x9f : 0xbf;
        } else if (b >= 0xf0 && b <= 0xf4) {
            length = 4;
            low = b == 0xf0 ? 0x90 : 0x80;
            high = b == 0xf4 ? 0x8f : 0xbf;
        } else {
            length = 0;
        }
        QString reason;
        if (length == 0) {
            reason = QStringLiteral("invalid start byte");
        }
        for (int k = 1; reason.isEmpty() && k < length; ++k) {
            if (i + k >= n) {
                reason = QStringLiteral("unexpected end of data");
            } else if (s[i + k] < (k == 1 ? low : 0x80) || s[i + k] > (k == 1 ? high : 0xbf)) {
                reason = QStringLiteral("invalid continuation byte");
            }
        }
        if (!reason.isEmpty()) {
            // The byte and position named are those of the sequence's start, not of the byte that
            // broke it: C3 28 reports 0xc3 in position 0.
            throw ValueError(QStringLiteral("'utf-8' codec can't decode byte 0x%1 in position %2: %3")
                                 .arg(int(b), 2, 16, QLatin1Char('0'))
                                 .arg(i)
                                 .arg(reason));
        }
        i += length;
    }
    return QString::fromUtf8(bytes);
}

// White space as the original's pattern matched it (Unicode white space).
bool is_space(char32_t c)
{
    return (c >= 0x09 && c <= 0x0d) || (c >= 0x1c && c <= 0x20) || c == 0x85 || c == 0xa0 || c == 0x1680
        || (c >= 0x2000 && c <= 0x200a) || c == 0x2028 || c == 0x2029 || c == 0x202f || c == 0x205f || c == 0x3000;
}

// "/dev/" in any case and non-blank characters (the bus), one white space, "-", one white space,
// non-blank characters to the end (the name).
std::optional<Device> parse_line(const QString& line)
{
    std::u32string text;
    for (const uint c : line.toUcs4()) {
        text.push_back(char32_t(c));
    }
    static const std::u32string_view prefix = U"/dev/";
    if (text.size() < prefix.size()) {
        return std::nullopt;
    }
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        // Folds ASCII letters alone, and just for the comparison: the returned bus keeps its case.
        const char32_t c = text[i] >= U'A' && text[i] <= U'Z' ? text[i] + (U'a' - U'A') : text[i];
        if (c != prefix[i]) {
            return std::nullopt;
        }
    }
    std::size_t sep = prefix.size();
    while (sep < text.size() && !is_space(text[sep])) {
        ++sep;
    }
    // In "/dev/ttyUSB0 - scanner" sep is 12, the dash is at 13 and the name starts at 15. The
    // length test comes first so that the indexes exist; it lets an empty name through.
    if (sep + 3 > text.size() || text[sep + 1] != U'-' || !is_space(text[sep + 2])) {
        return std::nullopt;
    }
    const std::u32string name = text.substr(sep + 3);
    // A trailing carriage return counts as white space too, so a line ending in CR LF is not taken
    // as a device.
    for (const char32_t c : name) {
        if (is_space(c)) {
            return std::nullopt;
        }
    }
    return Device { QString::fromUcs4(name.data(), qsizetype(name.size())),
        QString::fromUcs4(text.data(), qsizetype(sep)) };
}

} // namespace

SubprocessError::SubprocessError(const QString& message, const QString& command, const QByteArray& output)
    : Error(message)
    , m_command(command)
    , m_output(output)
{
}

// The sign picks the wording: -9 reads "died with <Signals.SIGKILL: 9>", 2 reads "returned
// non-zero exit status 2".
CalledProcessError::CalledProcessError(const QString& command, int returncode, const QByteArray& output)
    : SubprocessError(returncode < 0
            ? QStringLiteral("Command '%1' died with <Signals.SIG%2: %3>.")
                  .arg(command, QString::fromLatin1(sigabbrev_np(-returncode)))
                  .arg(-returncode)
            : QStringLiteral("Command '%1' returned non-zero exit status %2.").arg(command).arg(returncode),
        command, output)
    , m_returncode(returncode)
{
}

TimeoutExpired::TimeoutExpired(const QString& command, std::chrono::milliseconds timeout, const QByteArray& output)
    : SubprocessError(QStringLiteral("Command '%1' timed out after %2 seconds")
                          .arg(command, to_text(double(timeout.count()) / 1000.0)),
        command, output)
{
}

std::vector<Device> list_device_ports(std::chrono::milliseconds timeout)
{
    const QString text = decode_utf8(run_script(script_path(), timeout));
    std::vector<Device> devices;
    for (const QString& line : text.split(QLatin1Char('\n'))) {
        if (line.isEmpty()) {
            continue;
        }
        if (auto device = parse_line(line)) {
            devices.push_back(std::move(*device));
        }
    }
    return devices;
}

// Runs the script anew at each call, so it can block for the whole timeout and throws whatever
// list_device_ports() throws.
std::optional<Device> get_device(const QString& device_name, std::chrono::milliseconds timeout)
{
    for (const Device& device : list_device_ports(timeout)) {
        if (device.name == device_name) {
            return device;
        }
    }
    return std::nullopt;
}

} // namespace kelta
