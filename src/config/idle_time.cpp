/*
 * Reads IDLE_TIME from the environment at each call and checks only that it is a whole number;
 * zero and negative values come back unchanged.
 */
#include "src/config/idle_time.h"

#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"

namespace kelta
{

qint64 idle_time_setting()
{
    const QString text = qEnvironmentVariable("IDLE_TIME");
    const std::optional<qint64> seconds = parse_int(text);
    if (!seconds) {
        throw EnvironmentError(QStringLiteral("IDLE_TIME must be a whole number of seconds, got '%1'").arg(text));
    }
    return *seconds;
}

} // namespace kelta
