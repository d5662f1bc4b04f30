#pragma once

#include <memory>

namespace kelta
{

class LockerPilot;

// Refuses an opening while a cell door of the kiosk stands open, when PREVENT_SIMULTANEOUS_OPENINGS is exactly
// "1". It fails closed: an error while asking the door states refuses the opening.
class SimultaneousOpenings
{
public:
    // Builds its locker pilot and reads the switch; sends no request.
    SimultaneousOpenings();
    ~SimultaneousOpenings();
    SimultaneousOpenings(const SimultaneousOpenings&) = delete;
    SimultaneousOpenings& operator=(const SimultaneousOpenings&) = delete;

    // True when no door answers "OPENED" (or the rule is off); false on an open door or on any error, logged on
    // "SimultaneousOpening". Never throws.
    bool isAllowed();

    std::unique_ptr<LockerPilot> locker_pilot;
    const bool isFeatureActivated;
};

} // namespace kelta
