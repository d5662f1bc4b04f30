#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// A cell with its latest booking activity and the object of the booking it holds (a joined query);
// the last four come from outer joins and are absent for a cell without activity or booking.
struct LockercellExtra
{
    qint64 tablekey;
    qint64 lockersystem;
    qint64 cellnumber;
    QString state;
    std::optional<qint64> bookingid;
    std::optional<QString> lastaction;
    std::optional<qint64> object;
    std::optional<QString> objectname;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static LockercellExtra from_row(const Row& row);

    bool operator==(const LockercellExtra&) const = default;
};

} // namespace kelta
