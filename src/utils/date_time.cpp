/*
 * Converts between calendar fields, ISO text and one signed count of microseconds since
 * 1970-01-01. parse and from_date both go through from_parts, which holds the range checks. On the
 * way back, floor_div splits the count into a day and a time of day, and write_isoformat turns
 * these into digits for isoformat.
 */
#include "src/utils/date_time.h"

#include "src/errors/base_errors.h"

#include <QRegularExpression>

namespace kelta
{

namespace
{

const qint64 EPOCH_JULIAN_DAY = QDate(1970, 1, 1).toJulianDay();

// C++ division truncates towards zero, so one is taken off when it is inexact and the signs
// differ. For -1 microsecond the day is -1, not 0, which puts it at the end of 1969-12-31.
qint64 floor_div(qint64 a, qint64 b)
{
    return a / b - ((a % b != 0) && ((a < 0) != (b < 0)));
}

} // namespace

DateTime DateTime::from_parts(int year, int month, int day, int hour, int minute, int second, int microsecond)
{
    const QDate d(year, month, day);
    // QDate also accepts negative years and years above 9999, hence the extra limits.
    if (!d.isValid() || year < 1 || year > 9999) {
        throw ValueError(QStringLiteral("invalid date"));
    }
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || microsecond < 0
        || microsecond > 999999) {
        throw ValueError(QStringLiteral("invalid time"));
    }
    const qint64 days = d.toJulianDay() - EPOCH_JULIAN_DAY;
    return DateTime(days * USECS_PER_DAY + ((hour * 60LL + minute) * 60 + second) * USECS_PER_SECOND + microsecond);
}

DateTime DateTime::from_date(const QDate& date)
{
    return from_parts(date.year(), date.month(), date.day());
}

std::optional<DateTime> DateTime::parse(QStringView text)
{
    static const QRegularExpression re(QRegularExpression::anchoredPattern(QStringLiteral(
        "([0-9]{4})-([0-9]{2})-([0-9]{2})(?:[ T]([0-9]{2}):([0-9]{2}):([0-9]{2})(?:\\.([0-9]{1,6}))?)?")));
    const auto m = re.match(text.toString());
    if (!m.hasMatch()) {
        return std::nullopt;
    }
    // The fraction is padded on the right, as "5" means 500000 microseconds. Groups that did not
    // match are empty and read as 0, so a date alone is midnight.
    QString frac = m.captured(7);
    while (!frac.isEmpty() && frac.size() < 6) {
        frac.append(QLatin1Char('0'));
    }
    // The pattern checks only the shape: "2023-02-30" matches and is refused by from_parts.
    try {
        return from_parts(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(),
            m.captured(5).toInt(), m.captured(6).toInt(), frac.isEmpty() ? 0 : frac.toInt());
    } catch (const ValueError&) {
        return std::nullopt;
    }
}

QDate DateTime::date() const
{
    return QDate::fromJulianDay(EPOCH_JULIAN_DAY + floor_div(m_micros, USECS_PER_DAY));
}

qint64 DateTime::time_of_day() const
{
    return m_micros - floor_div(m_micros, USECS_PER_DAY) * USECS_PER_DAY;
}

QString DateTime::isoformat(QChar sep) const
{
    char out[ISOFORMAT_MAX];
    const int n = write_isoformat(out, sep.toLatin1());
    QString text = QString::fromLatin1(out, n);
    // toLatin1 has no code for such a character and writes a zero byte, which is replaced here.
    if (sep.unicode() > 0xff) {
        // The separator stands three characters before the first colon.
        text[text.indexOf(QLatin1Char(':')) - 3] = sep;
    }
    return text;
}

int DateTime::write_isoformat(char* out, char sep) const
{
    // Fixed-width digits written in place: the bookings digest formats three date-times per active booking.
    int n = 0;
    // Fills the field from its right end with leading zeros. The value must not be negative, or
    // the remainders would give characters below '0'.
    const auto put = [&](qint64 value, int width) {
        for (int i = width - 1; i >= 0; --i) {
            out[n + i] = char('0' + value % 10);
            value /= 10;
        }
        n += width;
    };
    int year = 0;
    int month = 0;
    int day = 0;
    date().getDate(&year, &month, &day);
    if (year < 0) {
        out[n++] = '-';
        year = -year;
    }
    // Years above 9999 widen the field: 12345 takes five digits. The 64-bit count keeps years
    // within six digits, so the longest text has 29 characters.
    int year_width = 4;
    for (int rest = year / 10000; rest > 0; rest /= 10) {
        ++year_width;
    }
    const qint64 seconds = time_of_day() / USECS_PER_SECOND;
    put(year, year_width);
    out[n++] = '-';
    put(month, 2);
    out[n++] = '-';
    put(day, 2);
    out[n++] = sep;
    put(seconds / 3600, 2);
    out[n++] = ':';
    put(seconds / 60 % 60, 2);
    out[n++] = ':';
    put(seconds % 60, 2);
    if (microsecond() != 0) {
        out[n++] = '.';
        put(microsecond(), 6);
    }
    return n;
}

} // namespace kelta
