#pragma once

#include "src/entities/personal_code.h"

#include <QString>

namespace kelta
{

// The personal codes of tarnelbkg_personal_code, read only.
class PersonalCodeRepository
{
public:
    // The first row with this code (bound as given, compared by the database) whose expiration is NULL or
    // later than now. Throws PersonalCodeNotFound when no row has the code, PersonalCodeExpired when all have
    // expired; both messages show the code masked.
    static PersonalCode find_personal_code_by_code(const QString& code);
};

} // namespace kelta
