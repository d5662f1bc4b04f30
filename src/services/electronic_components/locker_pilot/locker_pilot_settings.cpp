/*
 * Keeps one process-wide copy of the locker pilot's settings behind a mutex. Loading reads the
 * environment, logs warnings about doubtful addresses and then stores the result; readers get a
 * copy, so a later replacement does not touch what they hold.
 */
#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"

#include "log/logger.h"
#include "src/config/settings.h"

#include <QUrl>

#include <mutex>

#include <arpa/inet.h>
#include <netinet/in.h>

namespace kelta
{

namespace
{

std::mutex g_mutex;
// Empty until the first load or set; nothing here empties it again.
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

// Needs the bare host: QUrl::host() gives an IPv6 address without its brackets, as inet_pton
// expects.
bool is_loopback_host(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        return true;
    }
    const QByteArray text = host.toLatin1();
    in_addr v4 {};
    if (inet_pton(AF_INET, text.constData(), &v4) == 1) {
        return (ntohl(v4.s_addr) >> 24) == 127;
    }
    in6_addr v6 {};
    return inet_pton(AF_INET6, text.constData(), &v6) == 1 && IN6_IS_ADDR_LOOPBACK(&v6);
}

// The API key travels in a header: over plain HTTP to another machine, whoever is on the way can read it.
void warn_about_key_in_clear(const LockerPilotSettings& settings)
{
    if (!settings.stovane_lockerpilot_apiKey || !settings.stovane_lockerpilot_url) {
        return;
    }
    const QUrl url(*settings.stovane_lockerpilot_url);
    // An address without a scheme or host gets no warning here.
    if (url.scheme().compare(QLatin1String("http"), Qt::CaseInsensitive) != 0 || url.host().isEmpty()
        || is_loopback_host(url.host())) {
        return;
    }
    KLOG_WARNING(log::get_logger(QStringLiteral("LockerPilot")),
        "STOVANE_LOCKER_PILOT_API_KEY part en clair (http://) vers l'hôte %s, qui n'est pas local : préférez https://",
        url.host());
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
    // Read and checked before the lock is taken, so the mutex is held only for the assignment.
    const LockerPilotSettings loaded = LockerPilotSettings::from_environment();
    warn_about_legacy_address(loaded);
    warn_about_key_in_clear(loaded);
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
    // Called with the lock released, because it takes the same non-recursive mutex and would
    // deadlock otherwise. Two threads arriving together may both load.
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
