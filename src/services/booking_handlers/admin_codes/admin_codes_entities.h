#pragma once

#include "src/config/db_value.h"

#include <QString>

#include <optional>

namespace kelta
{

// One row of tarnelbkg_lockercell_admin: a support code bound to one cell.
struct AdminCode
{
    std::optional<qint64> tablekey;
    qint64 lockersystem;
    qint64 lockercell;
    QString code;

    // Throws TypeError naming the missing or unexpected column, or a NULL or mistyped one.
    static AdminCode from_row(const Row& row);

    bool operator==(const AdminCode&) const = default;
};

} // namespace kelta
