#pragma once

#include "src/entities/code_activity.h"
#include "src/utils/clock.h"

#include <QString>

#include <optional>
#include <vector>

namespace kelta
{

// The code attempts of tarnelbkg_code_activity, of the whole table (no lockersystem filter). Records are built
// from whole rows: a column set other than the record's fields throws TypeError.
class CodeActivityRepository
{
public:
    // The row written last (highest tablekey), whatever the dates say. Throws CodeActivityNotFound "No code
    // activity was found".
    static CodeActivity find_last_code_activity();
    // Of the rows written at most ten minutes of real time ago (event_date read as the kiosk's local time) or
    // dated later, the one with the highest tablekey; nothing when there is none.
    static std::optional<CodeActivity> find_last_recent_code_activity();
    // The openings ("A200", "A202") of the last 156 weeks (kiosk clock) whose code differs from `code` in
    // exactly one position by a symbol of the code alphabet, in the database's order.
    static std::vector<CodeActivity> find_successful_activities_with_similar_opening_code(const QString& code);
    // Writes every field but tablekey, which the database assigns, and commits.
    static void insert_code_activity(const CodeActivity& code_activity);
    // The instant a row was written, for times measured in real seconds: exact for the row this kiosk wrote
    // last; otherwise its event_date read with the time zone's rules, a time shown twice (the hour repeated when
    // summer time ends) as the latest showing not after `now`.
    static clock::Instant written_at(const CodeActivity& code_activity, clock::Instant now);
};

} // namespace kelta
