#pragma once

#include "src/entities/code_activity.h"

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
    // Of the rows whose event_date is at or after the kiosk's present minus ten minutes, the one with the
    // highest tablekey; nothing when there is none.
    static std::optional<CodeActivity> find_last_recent_code_activity();
    // The openings ("A200", "A202") of the last 156 weeks (kiosk clock) whose code differs from `code` in
    // exactly one position by a symbol of the code alphabet, in the database's order.
    static std::vector<CodeActivity> find_successful_activities_with_similar_opening_code(const QString& code);
    // Writes every field but tablekey, which the database assigns, and commits.
    static void insert_code_activity(const CodeActivity& code_activity);
};

} // namespace kelta
