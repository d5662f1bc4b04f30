#pragma once

#include <QString>

#include <functional>
#include <optional>

namespace kelta
{

class AppState;

// The digest service's fetch of the worker service's bookings digest (text or null).
using ServerHashFetch = std::function<std::optional<QString>()>;
// Stores a digest (or null) as the application state's server_hash.
using ServerHashStore = std::function<void(const std::optional<QString>&)>;

// Fetches the bookings digest, stores it and returns it. Any failure of the fetch is logged at
// warning level with its reason and gives null, which is stored too: a failed fetch clears the
// digest held before.
std::optional<QString> fetch_server_hash(const ServerHashFetch& fetch, const ServerHashStore& store);

// The same with a new digest service (HashService) and the application state's server_hash.
std::optional<QString> fetch_server_hash(AppState& app_state);

} // namespace kelta
