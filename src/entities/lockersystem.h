#pragma once

#include "src/config/db_value.h"
#include "src/utils/date_time.h"

#include <QString>

#include <optional>

namespace kelta
{

// The row of tarnelbkg_lockersystem; the first row is this kiosk. Only the key is needed; the other
// columns may be NULL. cypher_key is a secret: never log it.
struct Lockersystem
{
    qint64 tablekey;
    std::optional<QString> reference;
    std::optional<QString> systemname;
    std::optional<qint64> locker_port;
    std::optional<QString> locker_ip;
    std::optional<qint64> screen_width;
    std::optional<qint64> screen_height;
    std::optional<qint64> cypher_key;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static Lockersystem from_row(const Row& row);

    bool operator==(const Lockersystem&) const = default;
};

} // namespace kelta
