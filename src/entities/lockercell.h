#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_lockercell. A free cell holds no booking; the inside columns are only carried.
struct Lockercell
{
    qint64 tablekey;
    qint64 lockersystem;
    qint64 cellnumber;
    QString state;
    std::optional<qint64> bookingid;
    std::optional<QString> inside;
    std::optional<QString> insideconfirmation;
    std::optional<qint64> insideconfirmationchecked;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static Lockercell from_row(const Row& row);

    bool operator==(const Lockercell&) const = default;
};

} // namespace kelta
