#pragma once

#include "src/repositories/code_activity_repository.h"
#include "src/repositories/lockersystem_repository.h"
#include "src/services/loggers/activity_logger.h"
#include "src/utils/clock.h"
#include "src/utils/duration.h"

#include <QString>

#include <memory>
#include <optional>

namespace kelta
{

// The screen lock after a run of refused codes, and its unlock challenge. The lock is no state of the service:
// it is read at each call from the newest code activity (an error code at a safety level of 0 or less, younger
// than SCREEN_LOCK_TIMER seconds of real time, its local event_date read with the time zone's rules).
class LockingService
{
public:
    // Left out, each collaborator is one made on first use and shared by every service built without it.
    // Reads SCREEN_LOCK_TIMER (no default) and does nothing else.
    explicit LockingService(std::shared_ptr<ActivityLogger> activity_logger = nullptr,
        std::shared_ptr<CodeActivityRepository> code_activity_repository = nullptr,
        std::shared_ptr<LockersystemRepository> lockersystem_repository = nullptr);

    // SCREEN_LOCK_TIMER is read as a number only when the newest activity is a blocking one: unset, not a number
    // or too large for a duration, it throws EnvironmentError then.
    bool is_locked() const;
    // Never negative; zero when not locked. Throws as is_locked.
    Duration get_remaining_locked_time() const;
    // The instant the lock of the newest activity ends (it may lie in the past); none when that activity does not
    // block. One read, for pages that count the lock down themselves on clock::instant(). Throws as is_locked.
    std::optional<clock::Instant> get_lock_end() const;

    // A challenge of six digits, "000000" to "999999", every one equally likely, from the system's cryptographic
    // generator.
    static QString generate_nonce();
    // The six-digit answer to a challenge, from the shift amounts (UnlockCodeConfig) and this kiosk's cypher_key.
    // Throws ValueError for a challenge that is not a decimal integer, LockersystemNotFound, EnvironmentError for
    // a lockersystem without key or missing shift amounts.
    QString generate_unlocking_code(const QString& nonce) const;
    // Compares the answer with the expected code as text and records the attempt ("A210" or "A410"). Nothing is
    // recorded when the expected code cannot be computed.
    bool unlock(const QString& nonce, const QString& unlocking_code) const;
    // 3, 2, 1 or 0 from the newest activity's level; 3 when there is none.
    int get_remaining_attempts() const;

    std::optional<QString> screen_lock_timer;
    std::shared_ptr<ActivityLogger> logger;
    std::shared_ptr<CodeActivityRepository> code_activity_repository;
    std::shared_ptr<LockersystemRepository> lockersystem_repository;
};

} // namespace kelta
