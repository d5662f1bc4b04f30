#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_code_activity: one code attempt and the safety level after it.
struct CodeActivity
{
    std::optional<qint64> tablekey;
    QString reference;
    QString code;
    QString status_code;
    DateTime event_date;
    qint64 safety_level;
    qint64 lockersystem;
    std::optional<qint64> cellnumber;
    std::optional<qint64> booking;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static CodeActivity from_row(const Row& row);

    // No range check.
    void set_safety_level(qint64 value);
    // 100 gives 3, 80 gives 2, 40 gives 1; every other level 0.
    int remaining_attempts() const;

    bool operator==(const CodeActivity&) const = default;
};

} // namespace kelta
