/*
 * Checks administrator codes, finds the cell they open and replaces a code with a fresh one.
 * Replacement draws random codes until one matches none of those stored, then has the repository
 * write it over the old one. The code length is read once, in the constructor, so a bad setting
 * throws there.
 */
#include "src/services/booking_handlers/admin_codes/admin_codes_service.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"
#include "src/utils/rng_utils.h"
#include "src/utils/text_form.h"

namespace kelta
{

namespace
{

const QString LETTERS = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
const QString DIGITS = QStringLiteral("0123456789");

int configured_length()
{
    const QString text = settings::required("ADMIN_CODE_LENGTH");
    const std::optional<qint64> length = parse_int(text);
    if (!length) {
        throw ValueError(QStringLiteral("ADMIN_CODE_LENGTH must be a whole number, not %1").arg(repr(text)));
    }
    if (*length != 6 && *length != 7) {
        throw ValueError(QStringLiteral("Length for admin codes must be either 6 or 7"));
    }
    return int(*length);
}

QChar draw_from(const QString& set)
{
    // The index must lie below the size of the set: 0 to 25 for letters, 0 to 9 for digits.
    return set.at(qsizetype(RNGUtils::secure_randbelow(quint32(set.size()))));
}

} // namespace

AdminCodesService::AdminCodesService()
    : _admin_code_repository()
    , _length(configured_length())
{
}

// The answer lies in the exception: a normal return means the code exists, and AdminCodeNotFound
// passes through otherwise.
void AdminCodesService::is_usable_admin_code(const QString& admin_code)
{
    _admin_code_repository.find_admin_code(admin_code);
}

Lockercell AdminCodesService::get_lockercell(const QString& admin_code)
{
    return _admin_code_repository.find_lockercell_by_admin_code(admin_code);
}

void AdminCodesService::consume_admin_code(const QString& admin_code)
{
    // The old code is still stored at this point and counts as taken, so the new one differs from
    // it.
    const QString new_admin_code = _generate_unique_admin_code();
    _admin_code_repository.update_admin_code(admin_code, new_admin_code);
}

QString AdminCodesService::_generate_unique_admin_code()
{
    const QStringList taken = _admin_code_repository.fetch_all_admin_codes();
    QString code = _generate_random_admin_code();
    // The database compares codes without regard to case, so a code that differs only in case from another
    // row's would open that row's cell as well.
    while (taken.contains(code, Qt::CaseInsensitive)) {
        code = _generate_random_admin_code();
    }
    return code;
}

// Two letters, three digits and a letter, as in "QT407B", which allows 26^3 * 10^3 = 17,576,000
// codes. Length 7 adds a final digit, as in "QT407B5", for ten times as many.
QString AdminCodesService::_generate_random_admin_code()
{
    QString code;
    code.reserve(_length);
    code += draw_from(LETTERS);
    code += draw_from(LETTERS);
    code += draw_from(DIGITS);
    code += draw_from(DIGITS);
    code += draw_from(DIGITS);
    code += draw_from(LETTERS);
    if (_length == 7) {
        code += draw_from(DIGITS);
    }
    return code;
}

} // namespace kelta
