#pragma once

#include "src/errors/base_errors.h"

#include <QString>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace kelta
{

// A failure of the PC/SC service itself, such as a reader listing refused by a stopped pcscd.
// It is not a badge-read failure.
class PCSCError : public Error
{
public:
    using Error::Error;
};

// Reads the UID of a badge laid on the first PC/SC reader. No PC/SC context outlives one attempt,
// so creating a reader touches no device.
class CardReader
{
public:
    CardReader() = default;
    CardReader(const CardReader&) = delete;
    CardReader& operator=(const CardReader&) = delete;

    void start();
    // Ends a read in progress on another thread with ReadingError "Reading stopped".
    void stop();

    // Blocks until a badge answers. timeout: seconds, fractions allowed; none waits without limit.
    // Throws ReaderNotFound, ReadingError, ReadingTimeout, or PCSCError when the listing itself fails.
    QString read_card_uid(std::optional<double> timeout = std::nullopt);

private:
    static std::vector<std::string> _find_readers();
    // One attempt: the UID text, empty when the card gave no data; throws ReadingError.
    static QString _read_uid(const std::string& reader);
    void pause();

    std::atomic<bool> _running { true };
    // Lets stop() cut the pause between two attempts short.
    std::mutex m_pause_mutex;
    std::condition_variable m_pause_wake;
};

} // namespace kelta
