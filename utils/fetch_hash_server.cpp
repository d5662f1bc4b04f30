#include "utils/fetch_hash_server.h"

#include "log/logger.h"

#include <exception>

namespace kelta {

namespace {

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

} // namespace kelta
