#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_badge. rfid holds the badge UID as text (UIDs are text, e.g. hex digits);
// an integer column is read as its decimal digits.
struct Badge
{
    qint64 tablekey;
    QString rfid;
    qint64 lockersystem;
    qint64 user;
    std::optional<DateTime> expiration = std::nullopt;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static Badge from_row(const Row& row);

    bool operator==(const Badge&) const = default;
};

} // namespace kelta
