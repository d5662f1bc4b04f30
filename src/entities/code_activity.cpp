/*
 * Builds a CodeActivity from a database row, fits codes to the width of their column and turns the
 * safety level into the attempts left. Both width functions count through units_of_characters(),
 * so a code is cut exactly when it counts as too long.
 */
#include "src/entities/code_activity.h"

#include "src/entities/row_reader.h"

namespace kelta
{

CodeActivity CodeActivity::from_row(const Row& row)
{
    static const QStringList fields { QStringLiteral("tablekey"), QStringLiteral("reference"), QStringLiteral("code"),
        QStringLiteral("status_code"), QStringLiteral("event_date"), QStringLiteral("safety_level"),
        QStringLiteral("lockersystem"), QStringLiteral("cellnumber"), QStringLiteral("booking") };
    const RowReader r("CodeActivity", row, fields);
    // cellnumber and booking may be NULL, so an attempt that led to no cell can be read.
    return CodeActivity {
        .tablekey = r.optional_integer("tablekey"),
        .reference = r.text("reference"),
        .code = r.text("code"),
        .status_code = r.text("status_code"),
        .event_date = r.date_time("event_date"),
        .safety_level = r.integer("safety_level"),
        .lockersystem = r.integer("lockersystem"),
        .cellnumber = r.optional_integer("cellnumber"),
        .booking = r.optional_integer("booking"),
    };
}

namespace
{

// The UTF-16 length of the first `characters` code points of `text` (all of it when shorter).
qsizetype units_of_characters(const QString& text, qsizetype characters)
{
    qsizetype units = 0;
    for (qsizetype counted = 0; counted < characters && units < text.size(); ++counted) {
        // A surrogate pair is one character in two units; a lone surrogate counts as one. For
        // "a😀b", two characters give 1 + 2 = 3 units. The size check keeps at() inside the text
        // when it ends in a high surrogate.
        units += text.at(units).isHighSurrogate() && units + 1 < text.size() && text.at(units + 1).isLowSurrogate() ? 2
                                                                                                                    : 1;
    }
    return units;
}

} // namespace

bool CodeActivity::exceeds_code_column(const QString& code)
{
    // Comparing size() with 1024 would be wrong: 1024 emoji take 2048 units and still fit.
    return units_of_characters(code, CODE_COLUMN_WIDTH) < code.size();
}

QString CodeActivity::cut_to_code_column(const QString& code)
{
    // The cut falls between characters, so a pair is never split.
    return code.left(units_of_characters(code, CODE_COLUMN_WIDTH));
}

void CodeActivity::set_safety_level(qint64 value)
{
    safety_level = value;
}

int CodeActivity::remaining_attempts() const
{
    // Levels match exactly, with no rounding to a step: 99 gives 0, not 2.
    switch (safety_level) {
    case 100:
        return 3;
    case 80:
        return 2;
    case 40:
        return 1;
    default:
        return 0;
    }
}

} // namespace kelta
