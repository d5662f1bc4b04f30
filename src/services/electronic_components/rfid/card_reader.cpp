/*
 * Polls the first listed PC/SC reader until a card gives its UID, a time limit passes or another
 * thread stops the wait. read_card_uid lists the readers once, then alternates single attempts
 * with short pauses. The two small classes at the top tie each context and connection to a scope,
 * so an attempt releases both however it ends. Failures inside an attempt become ReadingError and
 * lead to a retry, while those of the listing go to the caller. The running flag, shared between
 * threads, is tested before each attempt and during each pause.
 */
#include "src/services/electronic_components/rfid/card_reader.h"

#include "log/logger.h"
#include "src/services/electronic_components/rfid/rfid_errors.h"
#include "src/utils/secret_mask.h"

#include <PCSC/winscard.h>
#include <PCSC/wintypes.h>

#include <chrono>

namespace kelta
{

namespace
{

// Get Data, PC/SC part 3: CLA FF, INS CA, P1 00 (UID), P2 00, Le 00 (every byte).
constexpr BYTE GET_UID[] = { 0xFF, 0xCA, 0x00, 0x00, 0x00 };
constexpr auto ATTEMPT_PAUSE = std::chrono::milliseconds(100);

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("CARD_READER"));
    return instance;
}

QString pcsc_failure(const char* operation, LONG rv)
{
    return QStringLiteral("%1 failed: %2").arg(QLatin1String(operation), QString::fromUtf8(pcsc_stringify_error(rv)));
}

// A PC/SC context for one listing or one attempt.
class Context
{
public:
    Context()
    {
        // When this fails the constructor throws, the destructor does not run, and no handle that
        // was never established is released.
        const LONG rv = SCardEstablishContext(SCARD_SCOPE_USER, nullptr, nullptr, &m_handle);
        if (rv != SCARD_S_SUCCESS) {
            throw PCSCError(pcsc_failure("SCardEstablishContext", rv));
        }
    }
    ~Context() { SCardReleaseContext(m_handle); }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;

    SCARDCONTEXT handle() const { return m_handle; }

private:
    SCARDCONTEXT m_handle = 0;
};

// A shared-mode connection to the card on a reader, unpowered when the attempt ends.
class Connection
{
public:
    Connection(const Context& context, const std::string& reader)
    {
        // Both protocols are offered; the one agreed with the card lands in m_protocol, which
        // pci() needs later.
        const LONG rv = SCardConnect(context.handle(), reader.c_str(), SCARD_SHARE_SHARED,
            SCARD_PROTOCOL_T0 | SCARD_PROTOCOL_T1, &m_handle, &m_protocol);
        if (rv != SCARD_S_SUCCESS) {
            throw PCSCError(pcsc_failure("SCardConnect", rv));
        }
    }
    ~Connection() { SCardDisconnect(m_handle, SCARD_UNPOWER_CARD); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    SCARDHANDLE handle() const { return m_handle; }
    // The request header given to SCardTransmit has to match the protocol chosen at connection.
    const SCARD_IO_REQUEST* pci() const { return m_protocol == SCARD_PROTOCOL_T0 ? SCARD_PCI_T0 : SCARD_PCI_T1; }

private:
    SCARDHANDLE m_handle = 0;
    DWORD m_protocol = 0;
};

QString uid_text(const BYTE* data, DWORD length)
{
    QStringList bytes;
    for (DWORD i = 0; i < length; ++i) {
        // Padded to two digits so that byte borders stay readable: 0x04 0xA3 gives "04 A3", not "4
        // A3".
        bytes.append(QStringLiteral("%1").arg(data[i], 2, 16, QLatin1Char('0')).toUpper());
    }
    return bytes.join(QLatin1Char(' '));
}

} // namespace

void CardReader::start()
{
    // A stop lasts until this call: without it, every later read_card_uid throws "Reading
    // stopped".
    _running = true;
}

void CardReader::stop()
{
    _running = false;
    {
        // Taken so that a reader between its flag test and its wait cannot miss the wake-up.
        std::lock_guard lock(m_pause_mutex);
    }
    m_pause_wake.notify_all();
}

QString CardReader::read_card_uid(std::optional<double> timeout)
{
    const std::vector<std::string> readers = _find_readers();
    // _find_readers throws rather than return an empty list, so front() has an element. The list
    // is not refreshed during the wait.
    const std::string& reader = readers.front();
    // A monotonic clock, so that a change of the system time neither ends nor stretches the wait.
    const auto start_time = std::chrono::steady_clock::now();

    while (true) {
        if (!_running) {
            throw ReadingError(QStringLiteral("Reading stopped"));
        }
        QString uid;
        try {
            uid = _read_uid(reader);
        } catch (const ReadingError&) {
            // No card yet, or a card that refused: try again after the pause.
        }
        // Empty when the card answered with a status word alone; that counts as no read, and the
        // loop goes on.
        if (!uid.isEmpty()) {
            KLOG_INFO(logger(), "Lecture réussie: %s", mask_secret(uid));
            return uid;
        }
        // Tested after the attempt, so even a limit of 0 gives the card one try. With 0.25 and
        // attempts that take no time, tries fall at about 0, 0.1, 0.2 and 0.3 second, and the last
        // one ends in the time-out.
        if (timeout) {
            const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_time;
            if (elapsed.count() > *timeout) {
                KLOG_ERROR(logger(), "Reading timed out");
                throw ReadingTimeout(QStringLiteral("Reading timed out"));
            }
        }
        pause();
    }
}

std::vector<std::string> CardReader::_find_readers()
{
    std::vector<std::string> readers;
    {
        Context context;
        DWORD size = 0;
        // Without a buffer the call only reports the size needed; the second call fills the names
        // and updates size.
        LONG rv = SCardListReaders(context.handle(), nullptr, nullptr, &size);
        if (rv == SCARD_S_SUCCESS) {
            std::string names(size, '\0');
            rv = SCardListReaders(context.handle(), nullptr, names.data(), &size);
            if (rv == SCARD_S_SUCCESS) {
                // A sequence of zero-terminated names, ended by an empty one.
                names.resize(size);
                // For "A", zero, "B", zero, zero: pos goes 0, 2, 4, and the zero at 4 ends the
                // loop with two names.
                for (std::size_t pos = 0; pos < names.size() && names[pos] != '\0';) {
                    const std::size_t end = names.find('\0', pos);
                    readers.push_back(names.substr(pos, end - pos));
                    pos = end + 1;
                }
            }
        }
        // Having no reader is let through here, so that it ends below as ReaderNotFound and not as
        // a PC/SC failure.
        if (rv != SCARD_S_SUCCESS && rv != SCARD_E_NO_READERS_AVAILABLE) {
            throw PCSCError(pcsc_failure("SCardListReaders", rv));
        }
    }
    if (readers.empty()) {
        KLOG_ERROR(logger(), "No RFID reader found");
        throw ReaderNotFound(QStringLiteral("No RFID reader found."));
    }
    return readers;
}

QString CardReader::_read_uid(const std::string& reader)
{
    try {
        Context context;
        // Declared after the context, hence destroyed before it: the card is disconnected while
        // its context still exists.
        Connection card(context, reader);
        BYTE answer[258]; // up to 256 data bytes and the two status bytes
        DWORD length = sizeof(answer);
        const LONG rv = SCardTransmit(card.handle(), card.pci(), GET_UID, sizeof(GET_UID), nullptr, answer, &length);
        if (rv != SCARD_S_SUCCESS) {
            throw PCSCError(pcsc_failure("SCardTransmit", rv));
        }
        // DWORD is unsigned, so without this test length - 2 would wrap round and index far
        // outside the answer.
        if (length < 2) {
            throw PCSCError(QStringLiteral("Answer of %1 byte(s) holds no status word").arg(length));
        }
        const BYTE sw1 = answer[length - 2];
        const BYTE sw2 = answer[length - 1];
        if (sw1 != 0x90 || sw2 != 0x00) {
            throw PCSCError(QStringLiteral("Error while reading the UID : SW1=%1 SW2=%2").arg(sw1).arg(sw2));
        }
        // The status word is left out: 04 A3 1F 90 00 has length 5 and gives "04 A3 1F".
        return uid_text(answer, length - 2);
    } catch (const Error& e) {
        // PCSCError is no ReadingError: unconverted, it would escape the retry loop at the first
        // attempt made without a card.
        throw ReadingError(QStringLiteral("Error : ") + e.message());
    }
}

void CardReader::pause()
{
    std::unique_lock lock(m_pause_mutex);
    // The predicate keeps a spurious wake-up from shortening the pause, and returns at once when
    // the stop came before the wait.
    m_pause_wake.wait_for(lock, ATTEMPT_PAUSE, [this] { return !_running; });
}

} // namespace kelta
