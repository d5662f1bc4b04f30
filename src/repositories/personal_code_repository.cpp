/*
 * Finds a personal code in two steps, so that an unknown code and an expired one raise different
 * errors: the statement matches the code alone, and expiry is judged afterwards.
 */
#include "src/repositories/personal_code_repository.h"

#include "src/errors/personal_code_errors.h"
#include "src/repositories/repository_support.h"
#include "src/utils/secret_mask.h"

namespace kelta
{

namespace
{

const QString SELECT_PERSONAL_CODES_BY_CODE = QStringLiteral("SELECT * FROM tarnelbkg_personal_code WHERE code = ?");

} // namespace

PersonalCode PersonalCodeRepository::find_personal_code_by_code(const QString& code)
{
    const std::vector<Row> rows = repository::read_rows(SELECT_PERSONAL_CODES_BY_CODE, { code });
    if (rows.empty()) {
        throw PersonalCodeNotFound(QStringLiteral("No Personal Code '%1' was found").arg(mask_secret(code)));
    }
    // If the code has one expired row and one with a NULL expiration, the second remains and is
    // returned.
    const std::vector<Row> valid = repository::unexpired_rows(rows);
    if (valid.empty()) {
        throw PersonalCodeExpired(QStringLiteral("Personal Code '%1' has expired").arg(mask_secret(code)));
    }
    return PersonalCode::from_row(valid.front());
}

} // namespace kelta
