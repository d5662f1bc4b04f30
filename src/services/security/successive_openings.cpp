/*
 * Enforces a pause between openings: construction turns two settings into a switch and an
 * interval, registerOpening() stamps the current time, and status() adds the interval to that
 * stamp and compares the sum with the clock. The stamp is state of the object, so callers that
 * must see each other's openings have to share the one from instance(). Until a first
 * registerOpening(), status() allows an opening.
 */
#include "src/services/security/successive_openings.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/errors/security_errors.h"
#include "src/utils/clock.h"
#include "src/utils/number_parse.h"
#include "src/utils/singleton.h"

#include <QStringList>

namespace kelta
{

namespace
{

const QString INVALID_INTERVAL = QStringLiteral("Invalid SUCCESSIVE_OPENING_INTERVAL env variable value");

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("SuccessiveOpenings"));
    return instance;
}

// Being noreturn, it lets the constructor dereference its optionals right after a failed check.
[[noreturn]] void fail(const QString& text)
{
    KLOG_ERROR(logger(), "%s", text);
    throw ValueError(text);
}

// One part of the interval, 0 to 59; an integer out of range has a log line of its own, naming the part.
std::optional<qint64> interval_part(const QString& text, const char* part)
{
    const std::optional<qint64> value = parse_int(text);
    // Text that is no integer skips this branch and comes back as none without a log line here;
    // "75" is logged with its part's name, then also gives none.
    if (value && (*value < 0 || *value > 59)) {
        KLOG_ERROR(logger(), "Invalid env value for SUCCESSIVE_OPENINGS_INTERVAL %s", part);
        return std::nullopt;
    }
    return value;
}

} // namespace

SuccessiveOpenings::SuccessiveOpenings()
{
    const std::optional<QString> switch_value = settings::value("BLOCK_SUCCESSIVE_OPENINGS");
    if (switch_value == QStringLiteral("0")) {
        return;
    }
    // An unset switch equals neither text, so it ends here and is reported as "None".
    if (switch_value != QStringLiteral("1")) {
        fail(QStringLiteral("Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, %1 received")
                 .arg(switch_value.value_or(QStringLiteral("None"))));
    }
    is_block_successive_openings_activated = true;

    const std::optional<QString> interval = settings::value("SUCCESSIVE_OPENINGS_INTERVAL");
    if (!interval || interval->isEmpty()) {
        fail(INVALID_INTERVAL);
    }
    const QStringList parts = interval->split(QLatin1Char(':'));
    // "5" splits into one part and "1:2:3" into three; both are refused.
    if (parts.size() != 2) {
        fail(INVALID_INTERVAL);
    }
    const std::optional<qint64> minutes = interval_part(parts[0], "minutes");
    if (!minutes) {
        fail(INVALID_INTERVAL);
    }
    const std::optional<qint64> seconds = interval_part(parts[1], "seconds");
    if (!seconds) {
        fail(INVALID_INTERVAL);
    }
    opening_interval.minutes = *minutes;
    opening_interval.seconds = *seconds;
}

std::shared_ptr<SuccessiveOpenings> SuccessiveOpenings::instance()
{
    return singleton<SuccessiveOpenings>::get_instance();
}

void SuccessiveOpenings::registerOpening()
{
    if (!is_block_successive_openings_activated) {
        const QString text = QStringLiteral("BLOCK_SUCCESSIVE_OPENING feature not activated in env");
        KLOG_ERROR(logger(), "%s", text);
        throw SecurityError(text);
    }
    last_opening_date = clock::now();
}

SuccessiveOpeningsStatus SuccessiveOpenings::status() const
{
    // The second test also protects the dereference below.
    if (!is_block_successive_openings_activated || !last_opening_date) {
        return SuccessiveOpeningsStatus { true, std::nullopt };
    }
    const DateTime allowed = *last_opening_date + opening_interval.duration();
    // With "1:30", an opening recorded at 10:00:00 gives 10:01:30, and that exact moment is
    // already allowed. The date is returned even once it has passed.
    return SuccessiveOpeningsStatus { allowed <= clock::now(), allowed };
}

} // namespace kelta
