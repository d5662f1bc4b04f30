#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_personal_code; unlike Badge, expiration has no default.
struct PersonalCode
{
    qint64 tablekey;
    QString code;
    qint64 lockersystem;
    qint64 user;
    std::optional<DateTime> expiration;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static PersonalCode from_row(const Row& row);

    bool operator==(const PersonalCode&) const = default;
};

} // namespace kelta
