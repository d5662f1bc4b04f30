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

    // Characters the code column holds (VARCHAR(1024)): a longer code cannot be a code of the kiosk.
    static constexpr qsizetype CODE_COLUMN_WIDTH = 1024;
    // Whether `code` has more characters (code points, as the column counts them) than the column holds.
    static bool exceeds_code_column(const QString& code);
    // The first CODE_COLUMN_WIDTH characters of `code`.
    static QString cut_to_code_column(const QString& code);

    // No range check.
    void set_safety_level(qint64 value);
    // 100 gives 3, 80 gives 2, 40 gives 1; every other level 0.
    int remaining_attempts() const;

    bool operator==(const CodeActivity&) const = default;
};

} // namespace kelta
