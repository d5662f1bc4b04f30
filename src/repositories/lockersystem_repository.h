#pragma once

#include "src/entities/lockersystem.h"

namespace kelta
{

// The kiosk's own row of tarnelbkg_lockersystem, read anew at every call. Objects carry nothing; callers that
// are handed one call the operation through it.
class LockersystemRepository
{
public:
    // The first row that the database returns (the kiosk's database holds one). Throws LockersystemNotFound
    // "No lockersystem was found" when the table is empty, TypeError when the row's columns are not exactly
    // the record's.
    static Lockersystem find_self_lockersystem();
};

} // namespace kelta
