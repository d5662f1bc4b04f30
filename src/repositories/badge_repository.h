#pragma once

#include "src/entities/badge.h"

#include <QString>

namespace kelta
{

// The RFID badges of tarnelbkg_badge, read only.
class BadgeRepository
{
public:
    // The first row with this identifier (bound as given, compared by the database) whose expiration is NULL
    // or later than now. Throws BadgeNotFound when no row has the identifier, BadgeExpired when all have
    // expired; both messages show the identifier masked.
    static Badge find_badge_by_rfid(const QString& rfid);
};

} // namespace kelta
