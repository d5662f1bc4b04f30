#include "utils/fetch_hash_server.h"

#include "log/logger.h"
#include "src/services/security/hash_service.h"
#include "ui/app_state.h"

#include <exception>

namespace kelta
{

namespace
{

const log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("fetch_hash_server"));
    return instance;
}

} // namespace

std::optional<QString> fetch_server_hash(const ServerHashFetch& fetch, const ServerHashStore& store)
{
    std::optional<QString> result;
    try {
        result = fetch();
    } catch (const std::exception& e) {
        KLOG_WARNING(logger(), "Server hash fetch failed: %s", QString::fromUtf8(e.what()));
    } catch (...) {
        KLOG_WARNING(logger(), "Server hash fetch failed: %s", QStringLiteral("unknown error"));
    }
    store(result);
    return result;
}

std::optional<QString> fetch_server_hash(AppState& app_state)
{
    // The service is built inside the fetch, so that a failure to build it is absorbed too. Only the state's
    // inline setter is used: the back end needs nothing of the page library to link.
    return fetch_server_hash([] { return HashService().fetch_server_hash(); },
        [&app_state](const std::optional<QString>& hash) { app_state.set_server_hash(hash); });
}

} // namespace kelta
