/*
 * Decides whether a new opening may go ahead by asking the locker pilot for the state of the cells
 * and refusing if one is open. With the feature switched off it allows the opening without asking.
 * A failed request counts as a refusal, so an unknown state never passes for closed cells.
 */
#include "src/services/security/simultaneous_openings.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

#include <exception>

namespace kelta
{

namespace
{

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("SimultaneousOpening"));
    return instance;
}

} // namespace

// The switch is read once, so a changed setting takes effect only in a newly built object.
SimultaneousOpenings::SimultaneousOpenings()
    : locker_pilot(std::make_unique<LockerPilot>())
    , isFeatureActivated(settings::switch_on("PREVENT_SIMULTANEOUS_OPENINGS"))
{
}

// Defined here, where LockerPilot is a complete type, as the unique_ptr needs to delete it.
SimultaneousOpenings::~SimultaneousOpenings() = default;

bool SimultaneousOpenings::isAllowed()
{
    if (!isFeatureActivated) {
        KLOG_WARNING(logger(), "feature is not activated in .env but service is called");
        return true;
    }
    try {
        const GetAllLockerCellsResponse response = locker_pilot->get_all_lockercells_state();
        KLOG_DEBUG(logger(), "Lockercells states %s", to_text(to_json_value(response.json)));
        // Stops at the first cell whose state is exactly "OPENED"; other texts do not refuse, and
        // neither does an empty list.
        for (const auto& [cell, state] : response.states()) {
            if (state == QLatin1String("OPENED")) {
                KLOG_WARNING(logger(), "Simultaneous Opening returns isAllowed : False");
                return false;
            }
        }
        return true;
    } catch (const LockerPilotError& e) {
        KLOG_ERROR(logger(), "%s", e.message());
        return false;
    } catch (const Error& e) {
        KLOG_ERROR(logger(), "Unexpected Error : %s", e.message());
        return false;
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Unexpected Error : %s", QString::fromUtf8(e.what()));
        return false;
    } catch (...) {
        // Also catches thrown values that are not std::exception, so they too end in a refusal.
        KLOG_ERROR(logger(), "Unexpected Error : %s", QStringLiteral("unknown error"));
        return false;
    }
}

} // namespace kelta
