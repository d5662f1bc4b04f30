#pragma once

namespace kelta
{

// Unsigned 128-bit integer for bit arithmetic that outgrows 64 bits (offline-code checksums).
// __extension__ keeps -Wpedantic quiet about the GNU type.
__extension__ typedef unsigned __int128 uint128;

} // namespace kelta
