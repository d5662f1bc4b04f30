#pragma once

#include "src/entities/lockercell.h"
#include "src/errors/base_errors.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>
#include <vector>

namespace kelta
{

// One broken rule of a record: the field it concerns (none for a rule of the whole record) and its message.
struct RecordValidationEntry
{
    std::optional<QString> field;
    QString message;

    bool operator==(const RecordValidationEntry&) const = default;
};

// A record refused at construction. Its text is "<record>: <field>: <message>" for each entry, joined by "; ",
// the field left out for a rule of the whole record.
class RecordValidationError : public ValueError
{
public:
    RecordValidationError(const QString& record_name, const std::vector<RecordValidationEntry>& entries);

    const QString& record_name() const { return m_record_name; }
    const std::vector<RecordValidationEntry>& entries() const { return m_entries; }

private:
    QString m_record_name;
    std::vector<RecordValidationEntry> m_entries;
};

namespace detail
{

// The fields, record rules and clock questions that the bookings of both versions share; each version
// brings its own time grid.
class ZeroDefaultBookingRecord
{
public:
    const DateTime& startdate() const { return m_startdate; }
    const DateTime& enddate() const { return m_enddate; }
    const Lockercell& lockercell() const { return m_lockercell; }

    // Against kelta::clock::now(), read at each call; strictly later.
    bool is_expired() const;
    bool has_started() const;

protected:
    using DateRule = DateTime (*)(const DateTime&);

    // Runs the field rule on both dates (every failure reported), then the record rules (first failure only).
    ZeroDefaultBookingRecord(const QString& record_name, DateRule validate_dates, const DateTime& startdate,
        const DateTime& enddate, const Lockercell& lockercell);

    bool operator==(const ZeroDefaultBookingRecord&) const = default;

private:
    DateTime m_startdate;
    DateTime m_enddate;
    Lockercell m_lockercell;
};

} // namespace detail

// The booking a version 1 offline code carries: whole hours, at most a year long.
class ZeroDefaultBooking : public detail::ZeroDefaultBookingRecord
{
public:
    // Throws RecordValidationError.
    ZeroDefaultBooking(const DateTime& startdate, const DateTime& enddate, const Lockercell& lockercell);

    // The field rule: returns the date when it is a whole hour, else throws ValueError.
    static DateTime validate_dates(const DateTime& value);

    bool operator==(const ZeroDefaultBooking&) const = default;
};

// The booking a version 2 offline code carries: five-minute steps, at most a year long.
class ZeroDefaultBookingV2 : public detail::ZeroDefaultBookingRecord
{
public:
    // Throws RecordValidationError.
    ZeroDefaultBookingV2(const DateTime& startdate, const DateTime& enddate, const Lockercell& lockercell);

    // The field rule: returns the date when it lies on a five-minute step, else throws ValueError.
    static DateTime validate_dates(const DateTime& value);

    bool operator==(const ZeroDefaultBookingV2&) const = default;
};

} // namespace kelta
