#include "src/repositories/code_activity_repository.h"

#include "src/errors/code_activity_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/clock.h"

#include <QMutex>

#include <algorithm>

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
// clock that wrote every event_date, so that a server in another time zone cannot stretch or empty it, and in
// real time, so that a change of summer time does neither.
constexpr qint64 RECENT_WINDOW_SECONDS = 10 * 60;
// Codes older than this may be issued again.
constexpr qint64 SIMILAR_CODE_WINDOW_DAYS = 156 * 7;

// The row this kiosk wrote last and when: its local event_date alone cannot tell the two showings of the hour
// repeated when summer time ends.
struct Written
{
    QString reference;
    DateTime event_date;
    clock::Instant at;
};
QMutex g_written_mutex;
std::optional<Written> g_last_written;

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
    const clock::Instant now = clock::instant();
    const clock::Instant window_start = now - Duration::from_parts(0, 0, 0, RECENT_WINDOW_SECONDS);
    // The local times written in the window start at its start's, or earlier by the hour the clock went back
    // inside it; the rows are then kept by real time.
    const DateTime bound = std::min(clock::local_time(window_start), clock::now().add_seconds(-RECENT_WINDOW_SECONDS));
    for (const Row& row : repository::read_rows(SELECT_RECENT, { bound })) {
        CodeActivity activity = CodeActivity::from_row(row);
        if (written_at(activity, now) >= window_start) {
            return activity;
        }
    }
    return std::nullopt;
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
    // Written just now: of the instants that show its date, the latest not after now.
    const clock::Instant at = clock::to_instant(code_activity.event_date, clock::instant());
    QMutexLocker lock(&g_written_mutex);
    g_last_written = Written { code_activity.reference, code_activity.event_date, at };
}

clock::Instant CodeActivityRepository::written_at(const CodeActivity& code_activity, clock::Instant now)
{
    {
        QMutexLocker lock(&g_written_mutex);
        if (g_last_written && g_last_written->reference == code_activity.reference
            && g_last_written->event_date == code_activity.event_date) {
            return g_last_written->at;
        }
    }
    // A time of the repeated autumn hour is the latest showing not after now: the row was written in the past.
    return clock::to_instant(code_activity.event_date, now);
}

} // namespace kelta
