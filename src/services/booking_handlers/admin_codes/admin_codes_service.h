#pragma once

#include "src/entities/lockercell.h"
#include "src/services/booking_handlers/admin_codes/admin_codes_repository.h"

#include <QString>

namespace kelta
{

// The rules of the administrator codes: a code that exists opens its cell, once; it is then replaced by a new
// random code that no row held. Built for the handling of one code.
class AdminCodesService
{
public:
    // Reads ADMIN_CODE_LENGTH (6 when unset; blanks and a sign allowed), after the services .env was loaded once.
    // Throws ValueError "Length for admin codes must be either 6 or 7" for another number, and ValueError naming
    // the setting when it is no whole number.
    AdminCodesService();
    virtual ~AdminCodesService() = default;

    // Returns when the code exists; throws AdminCodeNotFound otherwise.
    void is_usable_admin_code(const QString& admin_code);
    // The cell bound to the code; throws AdminCodeNotFound when the code or its cell is missing.
    Lockercell get_lockercell(const QString& admin_code);
    // Replaces the used code by a new one that no row carried; throws AdminCodeNotFound (after reading the codes,
    // writing nothing) when the code does not exist. The new code is neither returned nor logged.
    void consume_admin_code(const QString& admin_code);

    int length() const { return _length; }

protected:
    QString _generate_unique_admin_code();
    // Two letters, three digits, a letter and, at length 7, a digit; capitals only, each character drawn
    // uniformly from the system's cryptographic generator.
    virtual QString _generate_random_admin_code();

private:
    AdminCodeRepository _admin_code_repository;
    int _length;
};

} // namespace kelta
