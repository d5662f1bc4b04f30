#include "src/services/security/locking_service.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/errors/code_activity_errors.h"
#include "src/services/security/shared_default.h"
#include "src/services/security/unlock_code_config.h"
#include "src/services/status_codes/status_codes.h"
#include "src/utils/clock.h"
#include "src/utils/number_parse.h"
#include "src/utils/rng_utils.h"
#include "src/utils/text_form.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <limits>

namespace kelta
{

namespace
{

// Signed, so that a negative key XORs as two's complement; wide enough for 64 bits plus both left shifts.
__extension__ typedef __int128 int128;

constexpr quint32 NONCE_RANGE = 1000000;
constexpr int CODE_DIGITS = 6;

QString six_digits(qint64 value)
{
    return QStringLiteral("%1").arg(value, CODE_DIGITS, 10, QLatin1Char('0'));
}

// A decimal number of seconds: blanks around it, a sign, digits with single underscores between them, a point,
// an exponent.
Duration lock_duration(const std::optional<QString>& setting)
{
    if (!setting) {
        throw EnvironmentError(QStringLiteral("SCREEN_LOCK_TIMER is not set"));
    }
    static const QRegularExpression number(QRegularExpression::anchoredPattern(
        QStringLiteral("[+-]?(\\d(_?\\d)*(\\.(\\d(_?\\d)*)?)?|\\.\\d(_?\\d)*)([eE][+-]?\\d(_?\\d)*)?")));
    const QString text = setting->trimmed();
    bool ok = number.match(text).hasMatch();
    const double seconds = ok ? QString(text).remove(QLatin1Char('_')).toDouble(&ok) : 0.0;
    // Half the range of a duration in microseconds, so that the remaining time cannot overflow.
    constexpr double max_seconds = double(std::numeric_limits<qint64>::max() / Duration::USECS_PER_SECOND / 2);
    if (!ok || !std::isfinite(seconds) || std::fabs(seconds) > max_seconds) {
        throw EnvironmentError(QStringLiteral("SCREEN_LOCK_TIMER is not a number of seconds: %1").arg(repr(*setting)));
    }
    // A negative delay would never lock the kiosk, whatever the failed codes.
    if (seconds < 0) {
        throw EnvironmentError(QStringLiteral("SCREEN_LOCK_TIMER must not be negative: %1").arg(repr(*setting)));
    }
    return Duration::from_micros(qint64(std::nearbyint(seconds * Duration::USECS_PER_SECOND)));
}

// The newest activity when it blocks the kiosk (error code, level 0 or less), none otherwise.
std::optional<CodeActivity> blocking_activity(const CodeActivityRepository& repository)
{
    std::optional<CodeActivity> last;
    try {
        last = repository.find_last_code_activity();
    } catch (const CodeActivityNotFound&) {
        return std::nullopt;
    }
    if (!StatusCodes::is_error_code(last->status_code) || last->safety_level > 0) {
        return std::nullopt;
    }
    return last;
}

// The end of the lock of the newest activity, in real time from the instant it was written, so that a change of
// summer time neither shortens nor stretches the lock.
std::optional<clock::Instant> lock_end_after(
    const CodeActivityRepository& repository, const std::optional<QString>& setting, clock::Instant now)
{
    const std::optional<CodeActivity> last = blocking_activity(repository);
    if (!last) {
        return std::nullopt;
    }
    return CodeActivityRepository::written_at(*last, now) + lock_duration(setting);
}

} // namespace

LockingService::LockingService(std::shared_ptr<ActivityLogger> activity_logger,
    std::shared_ptr<CodeActivityRepository> code_activity_repository,
    std::shared_ptr<LockersystemRepository> lockersystem_repository)
    : screen_lock_timer(settings::value("SCREEN_LOCK_TIMER"))
    , logger(activity_logger ? std::move(activity_logger) : shared_default<ActivityLogger>())
    , code_activity_repository(
          code_activity_repository ? std::move(code_activity_repository) : shared_default<CodeActivityRepository>())
    , lockersystem_repository(
          lockersystem_repository ? std::move(lockersystem_repository) : shared_default<LockersystemRepository>())
{
}

bool LockingService::is_locked() const
{
    const clock::Instant now = clock::instant();
    const std::optional<clock::Instant> end = lock_end_after(*code_activity_repository, screen_lock_timer, now);
    return end && now < *end;
}

Duration LockingService::get_remaining_locked_time() const
{
    const clock::Instant now = clock::instant();
    const std::optional<clock::Instant> end = lock_end_after(*code_activity_repository, screen_lock_timer, now);
    return end ? std::max(Duration(), *end - now) : Duration();
}

std::optional<clock::Instant> LockingService::get_lock_end() const
{
    return lock_end_after(*code_activity_repository, screen_lock_timer, clock::instant());
}

QString LockingService::generate_nonce()
{
    return six_digits(RNGUtils::secure_randbelow(NONCE_RANGE));
}

QString LockingService::generate_unlocking_code(const QString& nonce) const
{
    // The challenge is shown on the screen: it may appear in the message.
    const std::optional<qint64> read = parse_int(nonce);
    if (!read) {
        throw ValueError(QStringLiteral("The challenge is not a decimal integer: %1").arg(repr(nonce)));
    }
    const std::shared_ptr<const UnlockShifts> shifts = UnlockCodeConfig::shifts();
    int128 x = *read;
    x ^= x << shifts->s1;
    x ^= x >> shifts->s2;
    x ^= x << shifts->s3;

    const std::optional<qint64> cypher_key = lockersystem_repository->find_self_lockersystem().cypher_key;
    if (!cypher_key) {
        throw EnvironmentError(QStringLiteral("The lockersystem has no cypher_key"));
    }
    int128 remainder = (x ^ int128(*cypher_key)) % NONCE_RANGE;
    if (remainder < 0) {
        remainder += NONCE_RANGE;
    }
    return six_digits(qint64(remainder));
}

bool LockingService::unlock(const QString& nonce, const QString& unlocking_code) const
{
    if (unlocking_code == generate_unlocking_code(nonce)) {
        logger->log_unlocking_success(unlocking_code);
        return true;
    }
    logger->log_unlocking_failure(unlocking_code);
    return false;
}

int LockingService::get_remaining_attempts() const
{
    try {
        return code_activity_repository->find_last_code_activity().remaining_attempts();
    } catch (const CodeActivityNotFound&) {
        return 3;
    }
}

} // namespace kelta
