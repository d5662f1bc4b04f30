#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"

#include "log/logger.h"
#include "src/config/settings.h"

#include <mutex>

namespace kelta
{

namespace
{

std::mutex g_mutex;
std::optional<LockerPilotSettings> g_settings;

void warn_about_legacy_address(const LockerPilotSettings& settings)
{
    const log::Logger& logger = log::get_logger(QStringLiteral("LockerPilot"));
    if (settings.lockers_url.isEmpty()) {
        KLOG_WARNING(logger, "LOCKERS_URL est vide ou non défini : les ouvertures en mode legacy échoueront");
    } else if (settings.lockers_url == QLatin1String("localhost")) {
        KLOG_WARNING(logger,
            "LOCKERS_URL vaut 'localhost' : les ouvertures en mode legacy ne sont envoyées à "
            "aucun service et réussissent toujours");
    }
}

} // namespace

LockerPilotSettings LockerPilotSettings::from_environment()
{
    LockerPilotSettings settings;
    settings.lockers_url = kelta::settings::value("LOCKERS_URL").value_or(QString());
    settings.stovane_lockerpilot_url = kelta::settings::value("STOVANE_LOCKER_PILOT_URL");
    settings.stovane_lockerpilot_apiKey = kelta::settings::value("STOVANE_LOCKER_PILOT_API_KEY");
    settings.injection_lock = kelta::settings::required("INJECTION_LOCK");
    return settings;
}

void load_locker_pilot_settings()
{
    const LockerPilotSettings loaded = LockerPilotSettings::from_environment();
    warn_about_legacy_address(loaded);
    std::lock_guard lock(g_mutex);
    g_settings = loaded;
}

LockerPilotSettings locker_pilot_settings()
{
    {
        std::lock_guard lock(g_mutex);
        if (g_settings) {
            return *g_settings;
        }
    }
    load_locker_pilot_settings();
    std::lock_guard lock(g_mutex);
    return *g_settings;
}

void set_locker_pilot_settings(const LockerPilotSettings& settings)
{
    std::lock_guard lock(g_mutex);
    g_settings = settings;
}

} // namespace kelta
