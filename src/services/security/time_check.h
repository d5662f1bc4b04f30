#pragma once

#include "src/errors/base_errors.h"

#include <QString>
#include <QStringList>

#include <compare>
#include <vector>

namespace kelta
{

// An invalid-value error that carries several texts; its message is them in the original's tuple form,
// "('first', 'second')".
class ValueErrorTexts : public ValueError
{
public:
    explicit ValueErrorTexts(const QStringList& texts);
    const QStringList& texts() const { return m_texts; }

private:
    QStringList m_texts;
};

// A time of day to the microsecond.
struct TimeOfDay
{
    int hour = 0;
    int minute = 0;
    int second = 0;
    int microsecond = 0;

    auto operator<=>(const TimeOfDay&) const = default;
};

// Whether the button that opens every cell may be used now: on allowed days of the week (0 Monday to 6 Sunday),
// inside a daily window, bounds included. Settings, read at every construction, compared as exact texts:
// TIME_CHECK ("1" on, "0" off, anything else fails), TIME_CHECK_START_TIME and TIME_CHECK_END_TIME ("hour:minute",
// required when on), TIME_CHECK_ALLOWED_WEEK_DAYS (digits joined by ",", every day when unset or empty).
class TimeCheck
{
public:
    // The first construction of the process loads the .env files first. Throws ValueError (ValueErrorTexts for
    // the week days) at the first bad setting.
    TimeCheck();

    // Never throws. With the rule off, warns on standard error and answers true.
    bool isAllowedButtonOpenAll() const;
    // One entry of the week-day setting, 0 to 6; throws ValueError otherwise.
    static int validate_week_day(const QString& digit);

    bool is_time_check_activated = false;
    TimeOfDay allow_start_time { 0, 0, 0, 0 };
    TimeOfDay allow_end_time { 23, 59, 59, 0 };
    std::vector<int> allow_week_days { 0, 1, 2, 3, 4, 5, 6 };
};

} // namespace kelta
