#pragma once

#include "src/utils/date_time.h"
#include "src/utils/duration.h"

#include <memory>
#include <optional>

namespace kelta
{

// The minimum interval between two openings; only minutes and seconds come from the setting.
struct OpeningInterval
{
    qint64 days = 0;
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;

    Duration duration() const { return Duration::from_parts(days, hours, minutes, seconds); }
};

struct SuccessiveOpeningsStatus
{
    bool isAllowed = true;
    // The first moment from which an opening is allowed; none when the rule is off or nothing was recorded.
    std::optional<DateTime> allowed_opening_date;
};

// Keeps a minimum interval between two openings at the kiosk, from the moment of the last one a caller recorded.
// One instance per process (instance()); the state lives in memory only.
//
// Settings, read once by the construction that succeeds, neither with a default:
// - BLOCK_SUCCESSIVE_OPENINGS: "1" on, "0" off (the interval is then not read); anything else fails.
// - SUCCESSIVE_OPENINGS_INTERVAL: "minutes:seconds", each an integer from 0 to 59, blanks and a sign allowed.
class SuccessiveOpenings
{
public:
    // Reads the settings; throws ValueError after its error log lines on "SuccessiveOpenings".
    SuccessiveOpenings();

    // The process's instance, constructed by the first call that succeeds. A failed construction keeps nothing,
    // so the next call reads the settings again.
    static std::shared_ptr<SuccessiveOpenings> instance();

    // Records an opening now. With the rule off, logs and throws SecurityError
    // "BLOCK_SUCCESSIVE_OPENING feature not activated in env".
    void registerOpening();
    // Never throws; reads no setting and does no I/O.
    SuccessiveOpeningsStatus status() const;

    bool is_block_successive_openings_activated = false;
    std::optional<DateTime> last_opening_date;
    OpeningInterval opening_interval;
};

} // namespace kelta
