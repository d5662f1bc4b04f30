/*
 * Maps each status code to its name and text, and sorts the codes into groups. A member holds only
 * an index, which selects its row in a constant table; the group queries go the other way,
 * comparing a given text with the value of each code in the group. The class definition, the
 * table, the list of members and the groups are separate lists that must be changed together when
 * a code is added.
 */
#include "src/services/status_codes/status_codes.h"

#include <algorithm>

namespace kelta
{

namespace
{

// Rows are found by position, so a new code's row belongs at the index given in its definition. A
// table one row short would still compile, leaving null pointers in the last entry.
struct Entry
{
    const char* name;
    const char* value;
};

// In the order of the members' indexes.
constexpr std::array<Entry, StatusCodes::COUNT> CODES { {
    { "OPENED_AS_REPLICATION", "A200" },
    { "OPENED_AS_LOCKERCELL_CODE", "A201" },
    { "OPENED_AS_ZERO_FAILURE", "A202" },
    { "OPENED_AS_OMT", "A203" },
    { "PERSONAL_CODE_FOUND", "A204" },
    { "BADGE_FOUND", "A205" },
    { "LOCKERSYSTEM_UNLOCKED", "A210" },
    { "BLOCKED", "A300" },
    { "BAD_CODE_LENGTH", "A400" },
    { "BAD_CODE_FORMAT", "A401" },
    { "BAD_ACTION", "A402" },
    { "NO_ACTION", "A403" },
    { "NOT_FOUND", "A404" },
    { "PERSONAL_CODE_NOT_FOUND", "A405" },
    { "BADGE_NOT_FOUND", "A406" },
    { "ZERO_DEFAULT_UNACCEPTABLE", "A407" },
    { "BAD_UNLOCKING_CODE", "A410" },
    { "FORBIDDEN_CODE", "A500" },
    { "EXPIRED_CODE", "A501" },
    { "NON_STARTED_CODE", "A502" },
    { "PERSONAL_CODE_EXPIRED", "A503" },
    { "BADGE_EXPIRED", "A504" },
    { "CANNOT_OPEN_LOCKERCELL", "A600" },
    { "UNEXPECTED_ERROR", "A601" },
    { "NO_AVAILABLE_LOCKERCELL", "A602" },
    { "ZERO_DEFAULT_INCOMPATIBLE", "A603" },
} };

// Kept in index order, as members() promises the order of definition. Here a short list does not
// compile, because StatusCodes has no default constructor.
const std::array<StatusCodes, StatusCodes::COUNT> ALL_CODES {
    StatusCodes::OPENED_AS_REPLICATION,
    StatusCodes::OPENED_AS_LOCKERCELL_CODE,
    StatusCodes::OPENED_AS_ZERO_FAILURE,
    StatusCodes::OPENED_AS_OMT,
    StatusCodes::PERSONAL_CODE_FOUND,
    StatusCodes::BADGE_FOUND,
    StatusCodes::LOCKERSYSTEM_UNLOCKED,
    StatusCodes::BLOCKED,
    StatusCodes::BAD_CODE_LENGTH,
    StatusCodes::BAD_CODE_FORMAT,
    StatusCodes::BAD_ACTION,
    StatusCodes::NO_ACTION,
    StatusCodes::NOT_FOUND,
    StatusCodes::PERSONAL_CODE_NOT_FOUND,
    StatusCodes::BADGE_NOT_FOUND,
    StatusCodes::ZERO_DEFAULT_UNACCEPTABLE,
    StatusCodes::BAD_UNLOCKING_CODE,
    StatusCodes::FORBIDDEN_CODE,
    StatusCodes::EXPIRED_CODE,
    StatusCodes::NON_STARTED_CODE,
    StatusCodes::PERSONAL_CODE_EXPIRED,
    StatusCodes::BADGE_EXPIRED,
    StatusCodes::CANNOT_OPEN_LOCKERCELL,
    StatusCodes::UNEXPECTED_ERROR,
    StatusCodes::NO_AVAILABLE_LOCKERCELL,
    StatusCodes::ZERO_DEFAULT_INCOMPATIBLE,
};

// Together with the 18 errors and the single security code, these 7 cover all 26 codes, each
// exactly once. A new code left out of every group would make all four is_..._code() queries
// answer false.
const std::array<StatusCodes, 7> SUCCESS_CODES {
    StatusCodes::OPENED_AS_REPLICATION,
    StatusCodes::OPENED_AS_LOCKERCELL_CODE,
    StatusCodes::OPENED_AS_ZERO_FAILURE,
    StatusCodes::LOCKERSYSTEM_UNLOCKED,
    StatusCodes::OPENED_AS_OMT,
    StatusCodes::PERSONAL_CODE_FOUND,
    StatusCodes::BADGE_FOUND,
};

// Includes the four internal errors, so "A600" is both an error and an internal error.
const std::array<StatusCodes, 18> ERROR_CODES {
    StatusCodes::BAD_CODE_LENGTH,
    StatusCodes::BAD_CODE_FORMAT,
    StatusCodes::BAD_ACTION,
    StatusCodes::NO_ACTION,
    StatusCodes::NOT_FOUND,
    StatusCodes::FORBIDDEN_CODE,
    StatusCodes::EXPIRED_CODE,
    StatusCodes::NON_STARTED_CODE,
    StatusCodes::CANNOT_OPEN_LOCKERCELL,
    StatusCodes::ZERO_DEFAULT_UNACCEPTABLE,
    StatusCodes::BAD_UNLOCKING_CODE,
    StatusCodes::NO_AVAILABLE_LOCKERCELL,
    StatusCodes::UNEXPECTED_ERROR,
    StatusCodes::PERSONAL_CODE_NOT_FOUND,
    StatusCodes::PERSONAL_CODE_EXPIRED,
    StatusCodes::BADGE_NOT_FOUND,
    StatusCodes::BADGE_EXPIRED,
    StatusCodes::ZERO_DEFAULT_INCOMPATIBLE,
};

// Nothing derives this list from ERROR_CODES: a code added here must be added there too, to remain
// an error as well.
const std::array<StatusCodes, 4> INTERNAL_ERROR_CODES {
    StatusCodes::CANNOT_OPEN_LOCKERCELL,
    StatusCodes::NO_AVAILABLE_LOCKERCELL,
    StatusCodes::UNEXPECTED_ERROR,
    StatusCodes::ZERO_DEFAULT_INCOMPATIBLE,
};

// BLOCKED is neither a success nor an error, so a caller testing only those two groups gets false
// twice for "A300".
const std::array<StatusCodes, 1> SECURITY_CODES { StatusCodes::BLOCKED };

const std::array<StatusCodeTypes, 4> ALL_GROUPS {
    StatusCodeTypes::SUCCESS,
    StatusCodeTypes::ERROR,
    StatusCodeTypes::INTERNAL_ERROR,
    StatusCodeTypes::SECURITY,
};

// Indexed by a group's m_index, so the order must follow the definitions of StatusCodeTypes.
constexpr std::array<const char*, 4> GROUP_NAMES { "SUCCESS", "ERROR", "INTERNAL_ERROR", "SECURITY" };

// Compares texts, case included: "A404" is found among the errors, "a404" is not.
bool in_group(StatusCodeTypes group, const QString& status_code)
{
    const std::span<const StatusCodes> codes = group.value();
    return std::any_of(
        codes.begin(), codes.end(), [&](const StatusCodes& code) { return code.value() == status_code; });
}

} // namespace

std::span<const StatusCodes> StatusCodes::members()
{
    return ALL_CODES;
}

// Index 12, for example, selects the row of NOT_FOUND and gives "A404". No range check is needed,
// as the private constructor leaves only the defined members and their copies.
QString StatusCodes::value() const
{
    return QString::fromLatin1(CODES[std::size_t(m_index)].value);
}

QString StatusCodes::name() const
{
    return QString::fromLatin1(CODES[std::size_t(m_index)].name);
}

bool StatusCodes::is_success_code(const QString& status_code)
{
    return in_group(StatusCodeTypes::SUCCESS, status_code);
}

bool StatusCodes::is_error_code(const QString& status_code)
{
    return in_group(StatusCodeTypes::ERROR, status_code);
}

bool StatusCodes::is_internal_error_code(const QString& status_code)
{
    return in_group(StatusCodeTypes::INTERNAL_ERROR, status_code);
}

bool StatusCodes::is_security_code(const QString& status_code)
{
    return in_group(StatusCodeTypes::SECURITY, status_code);
}

std::span<const StatusCodeTypes> StatusCodeTypes::members()
{
    return ALL_GROUPS;
}

// The spans point at arrays that live as long as the program, so callers may keep them.
std::span<const StatusCodes> StatusCodeTypes::value() const
{
    switch (m_index) {
    case 0:
        return SUCCESS_CODES;
    case 1:
        return ERROR_CODES;
    case 2:
        return INTERNAL_ERROR_CODES;
    // Stands for index 3, SECURITY. A fifth group needs a case of its own, or it would silently
    // return the security codes.
    default:
        return SECURITY_CODES;
    }
}

QString StatusCodeTypes::name() const
{
    return QString::fromLatin1(GROUP_NAMES[std::size_t(m_index)]);
}

// Uses the name rather than the value, so the "A..." text does not appear in it.
QString to_text(StatusCodes code)
{
    return QStringLiteral("StatusCodes.") + code.name();
}

QString to_text(StatusCodeTypes group)
{
    return QStringLiteral("StatusCodeTypes.") + group.name();
}

} // namespace kelta
