#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_booking with the cellnumber of its cell (so a booking row alone cannot make one).
// The keys, the state and the period are needed to open anything; the other columns may be
// NULL in the back office's rows (the code of a badge-only booking, the last action until first use).
struct Booking
{
    qint64 tablekey;
    qint64 lockersystem;
    qint64 lockercell;
    qint64 cellnumber;
    std::optional<QString> name;
    QString state;
    DateTime startdate;
    DateTime enddate;
    std::optional<qint64> user;
    std::optional<qint64> object;
    std::optional<QString> code;
    std::optional<DateTime> creation;
    std::optional<QString> lastaction;
    std::optional<DateTime> lastactiondate;
    std::optional<QString> tag;
    std::optional<bool> expirationnotified;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static Booking from_row(const Row& row);

    // Against kelta::clock::now(), read at each call; strictly later, no margin.
    bool has_started() const;
    bool is_expired() const;

    bool operator==(const Booking&) const = default;
};

} // namespace kelta
