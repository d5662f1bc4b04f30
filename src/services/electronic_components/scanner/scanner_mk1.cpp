#include "src/services/electronic_components/scanner/scanner_mk1.h"

#include "src/entities/code_activity.h"
#include "src/services/electronic_components/scanner/scanner_errors.h"
#include "src/utils/system_utils.h"

#include <cerrno>
#include <chrono>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace kelta
{

namespace
{

constexpr int BYTE_TIMEOUT_MS = 200;
// The bytes of a line that are kept: room for one character more than the code column holds, whatever their
// UTF-8 length, so that a longer line still reaches the submission too long (refused and recorded cut) while
// a device that never ends its line cannot grow the buffer without bound.
constexpr qsizetype MAX_LINE_BYTES = 4 * (CodeActivity::CODE_COLUMN_WIDTH + 1);

QString errno_text(int error_number)
{
    return QString::fromLocal8Bit(std::strerror(error_number));
}

// 9600 baud, 8 data bits, no parity, 1 stop bit, no flow control, raw; input already waiting is dropped.
int open_port(const QString& path)
{
    const QByteArray native = path.toLocal8Bit();
    const int fd = ::open(native.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        throw SerialPortError(QStringLiteral("could not open port %1: %2").arg(path, errno_text(errno)));
    }
    termios settings {};
    if (tcgetattr(fd, &settings) != 0) {
        const int error_number = errno;
        ::close(fd);
        throw SerialPortError(QStringLiteral("could not configure port %1: %2").arg(path, errno_text(error_number)));
    }
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~(CSIZE | PARENB | CSTOPB | CRTSCTS);
    settings.c_cflag |= CS8;
    settings.c_lflag &= ~(ICANON | ECHO | ECHOE | ECHOK | ECHONL | ISIG | IEXTEN);
    settings.c_oflag &= ~(OPOST | ONLCR | OCRNL);
    settings.c_iflag &= ~(INLCR | IGNCR | ICRNL | IGNBRK | BRKINT | PARMRK | INPCK | ISTRIP | IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    cfsetispeed(&settings, B9600);
    cfsetospeed(&settings, B9600);
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        const int error_number = errno;
        ::close(fd);
        throw SerialPortError(QStringLiteral("could not configure port %1: %2").arg(path, errno_text(error_number)));
    }
    // Some adapters (and pseudo-terminals) have no modem lines; that is no reason to refuse the port.
    const int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd, TIOCMBIS, &lines) != 0 && errno != EINVAL && errno != ENOTTY) {
        const int error_number = errno;
        ::close(fd);
        throw SerialPortError(
            QStringLiteral("could not set DTR and RTS on port %1: %2").arg(path, errno_text(error_number)));
    }
    tcflush(fd, TCIFLUSH);
    return fd;
}

} // namespace

ScannerMK1::ScannerMK1()
{
    _connect_scanner();
}

ScannerMK1::~ScannerMK1()
{
    close_port();
}

void ScannerMK1::_is_plugged()
{
    if (!get_device(QString::fromLatin1(_DEVICE_NAME))) {
        throw ScannerUnreachableError(QStringLiteral("The MK1 Scanner device is not connected."));
    }
}

void ScannerMK1::_connect_scanner()
{
    _is_plugged();
    const std::optional<Device> device = get_device(QString::fromLatin1(_DEVICE_NAME));
    if (!device) {
        throw ScannerUnreachableError(QStringLiteral("The MK1 Scanner device is unreachable."));
    }
    int fd = -1;
    try {
        fd = open_port(device->bus);
    } catch (const SerialPortError& e) {
        throw ScannerUnreachableError(
            QStringLiteral("The MK1 Scanner device is unreachable: ") + e.message() + QLatin1Char('.'));
    }
    close_port();
    _scanner = fd;
}

QString ScannerMK1::read(int timeout_in_seconds)
{
    // A monotonic clock, so that a change of the system time neither ends nor stretches the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(timeout_in_seconds);
    _connect_scanner();
    while (true) {
        const QByteArray line = read_line();
        if (timeout_in_seconds != -1 && std::chrono::steady_clock::now() > deadline) {
            close_port();
            throw ScannerTimeoutError(QStringLiteral("No value read by the MK1 Scanner."));
        }
        if (!line.isEmpty()) {
            const std::optional<QString> text = decode_scanned_text(line);
            if (!text) {
                throw ValueError(QStringLiteral("The line read from the MK1 Scanner is not valid UTF-8."));
            }
            close_port();
            return *text;
        }
    }
}

// Bytes up to and including a line feed, or what came before 0.2 second passed without a byte; past
// MAX_LINE_BYTES the rest of the line is read and dropped.
QByteArray ScannerMK1::read_line()
{
    QByteArray line;
    while (true) {
        pollfd waiting { _scanner, POLLIN, 0 };
        const int ready = ::poll(&waiting, 1, BYTE_TIMEOUT_MS);
        if (ready < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw SerialPortError(QStringLiteral("read failed: ") + errno_text(errno));
        }
        if (ready == 0) {
            return line;
        }
        if (waiting.revents & POLLNVAL) {
            throw SerialPortError(QStringLiteral("read failed: the port is not open"));
        }
        char byte = 0;
        const ssize_t count = ::read(_scanner, &byte, 1);
        if (count < 0) {
            if (errno == EINTR || errno == EAGAIN) {
                continue;
            }
            throw SerialPortError(QStringLiteral("read failed: ") + errno_text(errno));
        }
        if (count == 0) {
            throw SerialPortError(QStringLiteral("device reports readiness to read but returned no data (device "
                                                 "disconnected or multiple access on port?)"));
        }
        if (line.size() < MAX_LINE_BYTES || byte == '\n') {
            line.append(byte);
        }
        if (byte == '\n') {
            return line;
        }
    }
}

void ScannerMK1::close_port()
{
    if (_scanner >= 0) {
        ::close(_scanner);
        _scanner = -1;
    }
}

} // namespace kelta
