#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include <sys/types.h>

namespace kelta::test
{

// A pcscd of the test's own, started as root in a mount namespace (its /run/pcscd is a directory of
// this test process, where PCSCLITE_CSOCK_NAME points the client library) and a network namespace
// (the virtual reader's card port is reachable only from inside it). Several test runs can therefore
// run side by side, and a pcscd of the machine is never touched.
class PcscDaemon
{
public:
    enum class Readers
    {
        Virtual, // the vsmartcard-vpcd reader configuration that the package installs
        None,
    };

    explicit PcscDaemon(Readers readers = Readers::Virtual);
    ~PcscDaemon();
    PcscDaemon(const PcscDaemon&) = delete;
    PcscDaemon& operator=(const PcscDaemon&) = delete;

    // Points the client library at this process's socket directory; call before any PC/SC call.
    // Until a daemon runs, the library finds no service there.
    static void use_private_socket();

    pid_t pid() const;
    // The reader names as PC/SC lists them.
    QStringList readers() const;
    // Waits until pcscd reports a card on the reader (or none, with present false).
    bool wait_card_state(
        const QString& reader, bool present, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    bool has_ended();

    pid_t m_pid = -1;
};

// The port of the first virtual reader (vpcd's default) and of its second one.
inline constexpr int VPCD_PORT = 35963;

// A contactless card on a virtual reader, speaking the vpcd protocol: every message is a two-byte
// big-endian length and its bytes; a one-byte message is a control (0 power off, 1 power on,
// 2 reset, 4 get ATR, which is answered with the ATR); anything longer is an APDU, answered with the
// response APDU. Laid on the reader when constructed, removed by remove() or the destructor.
class VirtualCard
{
public:
    VirtualCard(const PcscDaemon& daemon, int port = VPCD_PORT);
    ~VirtualCard();
    VirtualCard(const VirtualCard&) = delete;
    VirtualCard& operator=(const VirtualCard&) = delete;

    // How the card answers the commands it gets from now on.
    void answer_uid(const QByteArray& uid); // the UID followed by 90 00
    void answer_status(unsigned char sw1, unsigned char sw2);
    void answer_short(); // one byte, no status word
    void answer_nothing(); // keeps the reader waiting until the card is removed

    void remove();

    // Every APDU received so far.
    std::vector<QByteArray> commands() const;
    bool wait_for_commands(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) const;

private:
    enum class Mode
    {
        Uid,
        Status,
        Short,
        Nothing,
    };

    void serve(pid_t daemon_pid, int port, std::promise<int>* connected);
    QByteArray answer(const QByteArray& command);

    mutable std::mutex m_mutex;
    mutable std::condition_variable m_changed;
    Mode m_mode = Mode::Status;
    QByteArray m_uid;
    unsigned char m_sw1 = 0x6A;
    unsigned char m_sw2 = 0x82;
    std::vector<QByteArray> m_commands;
    int m_socket = -1;
    std::thread m_thread;
};

} // namespace kelta::test
