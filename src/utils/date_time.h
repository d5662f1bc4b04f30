#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <compare>
#include <cstdint>
#include <optional>

namespace kelta
{

// A local date-time without time zone, to the microsecond, as stored in DATETIME(6) columns.
// QDateTime keeps only milliseconds, so stored times never go through it.
class DateTime
{
public:
    static constexpr qint64 USECS_PER_SECOND = 1000000;
    static constexpr qint64 USECS_PER_DAY = 86400LL * USECS_PER_SECOND;

    DateTime() = default;

    // Throws kelta::ValueError on an impossible date or time.
    static DateTime from_parts(
        int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int microsecond = 0);
    static DateTime from_date(const QDate& date);
    // Microseconds since 1970-01-01 00:00:00 of the same (naive) local calendar.
    static DateTime from_micros(qint64 micros) { return DateTime(micros); }
    // Accepts "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS" and "YYYY-MM-DDTHH:MM:SS", each with ".f" to ".ffffff".
    static std::optional<DateTime> parse(QStringView text);

    qint64 micros() const { return m_micros; }
    QDate date() const;
    int year() const { return date().year(); }
    int month() const { return date().month(); }
    int day() const { return date().day(); }
    int hour() const { return int(time_of_day() / (3600 * USECS_PER_SECOND)); }
    int minute() const { return int(time_of_day() / (60 * USECS_PER_SECOND) % 60); }
    int second() const { return int(time_of_day() / USECS_PER_SECOND % 60); }
    int microsecond() const { return int(time_of_day() % USECS_PER_SECOND); }
    // 0 = Monday ... 6 = Sunday
    int weekday() const { return date().dayOfWeek() - 1; }

    DateTime add_micros(qint64 delta) const { return DateTime(m_micros + delta); }
    DateTime add_seconds(qint64 delta) const { return add_micros(delta * USECS_PER_SECOND); }

    // "YYYY-MM-DD<sep>HH:MM:SS", followed by ".ffffff" only when the microseconds are not zero.
    QString isoformat(QChar sep = QLatin1Char('T')) const;
    // isoformat() in Latin-1 into `out`, which holds ISOFORMAT_MAX characters; returns the length written.
    static constexpr int ISOFORMAT_MAX = 32;
    int write_isoformat(char* out, char sep = 'T') const;
    // The text form used in messages and logs: isoformat with a blank.
    QString to_text() const { return isoformat(QLatin1Char(' ')); }

    auto operator<=>(const DateTime&) const = default;

private:
    explicit DateTime(qint64 micros)
        : m_micros(micros)
    {
    }
    qint64 time_of_day() const;

    qint64 m_micros = 0;
};

} // namespace kelta
