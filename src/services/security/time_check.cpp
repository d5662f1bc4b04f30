/*
 * Decides from the kiosk's clock whether the open-all button may be used. Construction parses and
 * checks the settings, throwing at the first bad one, so an object that exists holds a usable
 * window and day list. isAllowedButtonOpenAll() then reads only those fields and the current time,
 * testing the day before the hour.
 */
#include "src/services/security/time_check.h"

#include "src/config/settings.h"
#include "src/utils/clock.h"
#include "src/utils/number_parse.h"
#include "src/utils/text_form.h"

#include <algorithm>
#include <cstdio>

#include <optional>

namespace kelta
{

namespace
{

// "hour:minute" with the hour in 0..23 and the minute in 0..59; none otherwise.
std::optional<TimeOfDay> time_of_day(const std::optional<QString>& setting)
{
    if (!setting || setting->isEmpty()) {
        return std::nullopt;
    }
    const QStringList parts = setting->split(QLatin1Char(':'));
    if (parts.size() != 2) {
        return std::nullopt;
    }
    const std::optional<qint64> hour = parse_int(parts[0]);
    const std::optional<qint64> minute = parse_int(parts[1]);
    if (!hour || !minute || *hour < 0 || *hour > 23 || *minute < 0 || *minute > 59) {
        return std::nullopt;
    }
    return TimeOfDay { int(*hour), int(*minute), 0, 0 };
}

// Unset, empty and malformed values all end in the same error, which names the setting.
TimeOfDay required_time(const char* name)
{
    const std::optional<TimeOfDay> value = time_of_day(settings::value(name));
    if (!value) {
        throw ValueError(QStringLiteral("invalid %1 env value").arg(QLatin1String(name)));
    }
    return *value;
}

} // namespace

// The message is built inside the base initializer, before m_texts exists, so the lambda works on
// the parameter.
ValueErrorTexts::ValueErrorTexts(const QStringList& texts)
    : ValueError([&texts] {
        QStringList quoted;
        for (const QString& text : texts) {
            quoted << repr(text);
        }
        return QLatin1Char('(') + quoted.join(QStringLiteral(", ")) + QLatin1Char(')');
    }())
    , m_texts(texts)
{
}

TimeCheck::TimeCheck()
{
    const std::optional<QString> switch_value = settings::value("TIME_CHECK");
    if (switch_value == QStringLiteral("0")) {
        return;
    }
    if (switch_value != QStringLiteral("1")) {
        throw ValueError(QStringLiteral("invalid TIME_CHECK value"));
    }
    is_time_check_activated = true;
    const TimeOfDay start = required_time("TIME_CHECK_START_TIME");
    const TimeOfDay end = required_time("TIME_CHECK_END_TIME");
    // The window must lie within one day: "22:00" to "06:00" is refused, as are equal times.
    if (start >= end) {
        throw ValueError(QStringLiteral(
            "invalid TIME_CHECK start and end time values, start time cannot be superior or equal to end time"));
    }
    allow_start_time = start;
    allow_end_time = end;

    const std::optional<QString> week_days = settings::value("TIME_CHECK_ALLOWED_WEEK_DAYS");
    // Leaving here keeps the default list of all seven days.
    if (!week_days || week_days->isEmpty()) {
        return;
    }
    std::vector<int> days;
    // split() keeps empty parts, so "0,1," yields a third, empty entry that validate_week_day()
    // refuses. Duplicates do no harm, since the list is only searched.
    for (const QString& entry : week_days->split(QLatin1Char(','))) {
        try {
            days.push_back(validate_week_day(entry));
        } catch (const ValueError& e) {
            throw ValueErrorTexts({ QStringLiteral("invalid TIME_CHECK_ALLOWED_WEEK_DAYS env value"), e.message() });
        }
    }
    allow_week_days = std::move(days);
}

bool TimeCheck::isAllowedButtonOpenAll() const
{
    if (!is_time_check_activated) {
        std::fputs("UserWarning: TIME_CHECK feature is not activated in env\n", stderr);
        std::fflush(stderr);
        return true;
    }
    // One reading serves both tests, so midnight cannot fall between the day and the time.
    const DateTime now = clock::now();
    if (std::find(allow_week_days.begin(), allow_week_days.end(), now.weekday()) == allow_week_days.end()) {
        return false;
    }
    const TimeOfDay time { now.hour(), now.minute(), now.second(), now.microsecond() };
    // Settings carry no seconds, so an end of "18:30" still allows 18:30:00.000000 but refuses one
    // microsecond later.
    return allow_start_time <= time && time <= allow_end_time;
}

int TimeCheck::validate_week_day(const QString& digit)
{
    const std::optional<qint64> day = parse_int(digit);
    if (day && *day >= 0 && *day <= 6) {
        return int(*day);
    }
    // Only the wording differs for an empty entry; "7" and "x" get the general text below.
    if (digit.isEmpty()) {
        throw ValueError(QStringLiteral("empty string is invalid value for day of the week check for trailing coma"));
    }
    throw ValueError(digit + QStringLiteral(" is invalid value for day of the week "));
}

} // namespace kelta
