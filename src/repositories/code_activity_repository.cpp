#include "src/repositories/code_activity_repository.h"

#include "src/errors/code_activity_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/clock.h"

namespace kelta
{

namespace
{

// The newest row by its key: event_date is the kiosk's local time, which may go back (an hour in autumn), and a
// row written after it would then not come first.
const QString SELECT_LAST = QStringLiteral("SELECT * FROM tarnelbkg_code_activity ORDER BY tablekey DESC LIMIT 1");
const QString SELECT_RECENT
    = QStringLiteral("SELECT * FROM tarnelbkg_code_activity WHERE event_date >= ? ORDER BY tablekey DESC");
const QString SELECT_SIMILAR_SUCCESSES = QStringLiteral("SELECT * FROM tarnelbkg_code_activity WHERE event_date >= ? "
                                                        "AND status_code IN ('A200', 'A202') AND code IN (%1)");
const QString INSERT_CODE_ACTIVITY
    = QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, safety_level, "
                     "lockersystem, cellnumber, booking) VALUES (?, ?, ?, ?, ?, ?, ?, ?)");

// The window of the attempts that count for the next safety level. It is measured on the kiosk's clock, the
// clock that wrote every event_date, so that a server in another time zone cannot stretch or empty it.
constexpr qint64 RECENT_WINDOW_SECONDS = 10 * 60;
// Codes older than this may be issued again.
constexpr qint64 SIMILAR_CODE_WINDOW_DAYS = 156 * 7;

std::vector<CodeActivity> to_code_activities(const std::vector<Row>& rows)
{
    std::vector<CodeActivity> activities;
    activities.reserve(rows.size());
    for (const Row& row : rows) {
        activities.push_back(CodeActivity::from_row(row));
    }
    return activities;
}

} // namespace

CodeActivity CodeActivityRepository::find_last_code_activity()
{
    const std::vector<Row> rows = repository::read_rows(SELECT_LAST);
    if (rows.empty()) {
        throw CodeActivityNotFound(QStringLiteral("No code activity was found"));
    }
    return CodeActivity::from_row(rows.front());
}

std::optional<CodeActivity> CodeActivityRepository::find_last_recent_code_activity()
{
    const DateTime window_start = clock::now().add_seconds(-RECENT_WINDOW_SECONDS);
    const std::vector<Row> rows = repository::read_rows(SELECT_RECENT, { window_start });
    if (rows.empty()) {
        return std::nullopt;
    }
    return CodeActivity::from_row(rows.front());
}

std::vector<CodeActivity> CodeActivityRepository::find_successful_activities_with_similar_opening_code(
    const QString& code)
{
    const DateTime window_start = clock::now().add_micros(-SIMILAR_CODE_WINDOW_DAYS * DateTime::USECS_PER_DAY);
    std::vector<DbValue> params { window_start };
    const QString placeholders = repository::bind_similar_codes(code, params);
    return to_code_activities(repository::read_rows(SELECT_SIMILAR_SUCCESSES.arg(placeholders), params));
}

void CodeActivityRepository::insert_code_activity(const CodeActivity& code_activity)
{
    repository::write(INSERT_CODE_ACTIVITY,
        { code_activity.reference, code_activity.code, code_activity.status_code, code_activity.event_date,
            code_activity.safety_level, code_activity.lockersystem, repository::bind_value(code_activity.cellnumber),
            repository::bind_value(code_activity.booking) });
}

} // namespace kelta
