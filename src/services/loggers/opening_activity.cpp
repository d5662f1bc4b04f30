/*
 * Hands the extras to the merge only when the state knows an opening activity; without one,
 * nothing is touched.
 */
#include "src/services/loggers/opening_activity.h"

#include "src/services/loggers/activity_extra_logger.h"
#include "ui/app_state.h"

namespace kelta
{

bool add_extras_to_opening_activity(const AppState& state, const JsonValue& metadata)
{
    const std::optional<QString>& activity = state.opening_activity();
    if (!activity) {
        return false;
    }
    return ActivityExtraLogger::merge_extras(*activity, metadata);
}

} // namespace kelta
