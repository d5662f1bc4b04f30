/*
 * Builds the bookings of both offline-code versions and refuses wrong ones at construction. Each
 * public constructor gives the shared base its record name and its time-grid rule; the base checks
 * the two dates one by one, then the record as a whole. The rules throw ValueError, which the base
 * turns into a RecordValidationError, so callers meet one error type for a broken rule.
 */
#include "src/services/opening_codes/zero_default/schemas/zero_default_booking.h"

#include "src/utils/clock.h"
#include "src/utils/duration.h"
#include "src/utils/time_utils.h"

#include <QStringList>

namespace kelta
{

namespace
{

// An entry without a field gives, for example, "ZeroDefaultBooking: endDate cannot precede
// startDate."
QString validation_text(const QString& record_name, const std::vector<RecordValidationEntry>& entries)
{
    QStringList parts;
    for (const RecordValidationEntry& entry : entries) {
        parts << (entry.field ? *entry.field + QStringLiteral(": ") + entry.message : entry.message);
    }
    return record_name + QStringLiteral(": ") + parts.join(QStringLiteral("; "));
}

void validate_dates_integrity(const DateTime& startdate, const DateTime& enddate)
{
    // Equal dates pass, so a booking of zero length is accepted.
    if (startdate > enddate) {
        throw ValueError(QStringLiteral("endDate cannot precede startDate."));
    }
}

// A year, or a leap year when a 29 February lies on one of the days from the start's to the end's.
void validate_duration(const DateTime& startdate, const DateTime& enddate)
{
    // From 1 March 2023 10:00 to 1 March 2024 10:00 is 366 days and passes, as 29 February 2024
    // lies between. From 1 March 2022 the limit is 365 days, which ends at 1 March 2023 10:00.
    // Exactly the limit is accepted; one microsecond more is refused.
    const qint64 limit_days = TimeUtils::period_contains_leap_day(startdate.date(), enddate.date()) ? 366 : 365;
    if ((enddate - startdate).total_micros() > limit_days * DateTime::USECS_PER_DAY) {
        throw ValueError(QStringLiteral("Booking duration is longer than a year"));
    }
}

} // namespace

RecordValidationError::RecordValidationError(
    const QString& record_name, const std::vector<RecordValidationEntry>& entries)
    : ValueError(validation_text(record_name, entries))
    , m_record_name(record_name)
    , m_entries(entries)
{
}

namespace detail
{

ZeroDefaultBookingRecord::ZeroDefaultBookingRecord(const QString& record_name, DateRule validate_dates,
    const DateTime& startdate, const DateTime& enddate, const Lockercell& lockercell)
    : m_startdate(startdate)
    , m_enddate(enddate)
    , m_lockercell(lockercell)
{
    std::vector<RecordValidationEntry> entries;
    for (const auto& [field, value] :
        { std::pair { QStringLiteral("startdate"), startdate }, std::pair { QStringLiteral("enddate"), enddate } }) {
        // The try sits inside the loop so that a bad start doesn't hide a bad end: both go into
        // one error.
        try {
            // The rule comes in as a function pointer because a virtual call from this constructor
            // would not reach the derived class. Its returned date is ignored; the members keep
            // the dates as given.
            validate_dates(value);
        } catch (const ValueError& e) {
            entries.push_back({ field, e.message() });
        }
    }
    // Stops here on a bad date, so the record rules run only on dates that lie on the version's
    // grid.
    if (!entries.empty()) {
        throw RecordValidationError(record_name, entries);
    }
    try {
        // The order comes first: with reversed dates the difference would be negative and pass the
        // duration check unnoticed.
        validate_dates_integrity(startdate, enddate);
        validate_duration(startdate, enddate);
    } catch (const ValueError& e) {
        throw RecordValidationError(record_name, { { std::nullopt, e.message() } });
    }
}

bool ZeroDefaultBookingRecord::is_expired() const
{
    return clock::now() > m_enddate;
}

bool ZeroDefaultBookingRecord::has_started() const
{
    return clock::now() > m_startdate;
}

} // namespace detail

ZeroDefaultBooking::ZeroDefaultBooking(const DateTime& startdate, const DateTime& enddate, const Lockercell& lockercell)
    : ZeroDefaultBookingRecord(
        QStringLiteral("ZeroDefaultBooking"), &ZeroDefaultBooking::validate_dates, startdate, enddate, lockercell)
{
}

DateTime ZeroDefaultBooking::validate_dates(const DateTime& value)
{
    // 14:00:00 passes; 14:05:00 and 14:00:01 don't.
    if (value.minute() != 0 || value.second() != 0 || value.microsecond() != 0) {
        throw ValueError(QStringLiteral("Remnant minutes, seconds, or microseconds found in startDate"));
    }
    return value;
}

ZeroDefaultBookingV2::ZeroDefaultBookingV2(
    const DateTime& startdate, const DateTime& enddate, const Lockercell& lockercell)
    : ZeroDefaultBookingRecord(
        QStringLiteral("ZeroDefaultBookingV2"), &ZeroDefaultBookingV2::validate_dates, startdate, enddate, lockercell)
{
}

DateTime ZeroDefaultBookingV2::validate_dates(const DateTime& value)
{
    // 14:35 leaves no remainder and passes, 14:37 leaves 2 and fails. Minutes are checked first,
    // so 14:37:20 reports only the minutes.
    if (value.minute() % 5 != 0) {
        throw ValueError(QStringLiteral("Minutes not multiple of five."));
    }
    if (value.second() != 0 || value.microsecond() != 0) {
        throw ValueError(QStringLiteral("Remnant seconds or microseconds found in startDate"));
    }
    return value;
}

} // namespace kelta
