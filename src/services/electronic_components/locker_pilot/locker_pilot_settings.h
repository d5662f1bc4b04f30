#pragma once

#include "src/services/electronic_components/locker_pilot/http_client.h"

#include <QString>

#include <optional>

namespace kelta
{

// The locker pilot's settings that are read once, at load, and kept for the whole run.
struct LockerPilotSettings
{
    // LOCKERS_URL: address of the legacy opening service. Empty when unset: only an explicit "localhost"
    // skips the request, so a kiosk that forgot the setting does not report openings that never happened.
    QString lockers_url;
    std::optional<QString> stovane_lockerpilot_url; // STOVANE_LOCKER_PILOT_URL
    std::optional<QString> stovane_lockerpilot_apiKey; // STOVANE_LOCKER_PILOT_API_KEY, sent only as a header
    QString injection_lock = QStringLiteral("0"); // INJECTION_LOCK
    http::Timeouts timeouts;

    // Reads the four settings from the process environment, as they are now.
    static LockerPilotSettings from_environment();
};

// Reads the settings from the environment and keeps them; called once by the start-up, after the
// .env files. Logs a warning when legacy openings will not reach a service.
void load_locker_pilot_settings();

// The kept settings; loads them on first use.
LockerPilotSettings locker_pilot_settings();

// Replaces the kept settings (start-up wiring and tests).
void set_locker_pilot_settings(const LockerPilotSettings& settings);

} // namespace kelta
