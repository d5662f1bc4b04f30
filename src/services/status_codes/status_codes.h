#pragma once

#include <QString>

#include <array>
#include <span>

namespace kelta
{

// The closed table of status codes that code processing reports and every code activity stores. A member is
// not its text: it never compares equal to one, and value() gives the text that is handed on and stored.
class StatusCodes
{
public:
    static const StatusCodes OPENED_AS_REPLICATION;
    static const StatusCodes OPENED_AS_LOCKERCELL_CODE;
    static const StatusCodes OPENED_AS_ZERO_FAILURE;
    static const StatusCodes OPENED_AS_OMT;
    static const StatusCodes PERSONAL_CODE_FOUND;
    static const StatusCodes BADGE_FOUND;
    static const StatusCodes LOCKERSYSTEM_UNLOCKED;
    static const StatusCodes BLOCKED;
    static const StatusCodes BAD_CODE_LENGTH;
    static const StatusCodes BAD_CODE_FORMAT;
    static const StatusCodes BAD_ACTION;
    static const StatusCodes NO_ACTION;
    static const StatusCodes NOT_FOUND;
    static const StatusCodes PERSONAL_CODE_NOT_FOUND;
    static const StatusCodes BADGE_NOT_FOUND;
    static const StatusCodes ZERO_DEFAULT_UNACCEPTABLE;
    static const StatusCodes BAD_UNLOCKING_CODE;
    static const StatusCodes FORBIDDEN_CODE;
    static const StatusCodes EXPIRED_CODE;
    static const StatusCodes NON_STARTED_CODE;
    static const StatusCodes PERSONAL_CODE_EXPIRED;
    static const StatusCodes BADGE_EXPIRED;
    static const StatusCodes CANNOT_OPEN_LOCKERCELL;
    static const StatusCodes UNEXPECTED_ERROR;
    static const StatusCodes NO_AVAILABLE_LOCKERCELL;
    static const StatusCodes ZERO_DEFAULT_INCOMPATIBLE;

    static constexpr int COUNT = 26;

    // Every member, in the order of definition.
    static std::span<const StatusCodes> members();

    // "A404" and the like.
    QString value() const;
    // "NOT_FOUND" and the like.
    QString name() const;

    // Exact text comparison with the values of a group; any other text, the empty one included, gives false.
    static bool is_success_code(const QString& status_code);
    static bool is_error_code(const QString& status_code);
    static bool is_internal_error_code(const QString& status_code);
    static bool is_security_code(const QString& status_code);

    constexpr bool operator==(const StatusCodes&) const = default;

private:
    constexpr explicit StatusCodes(int index)
        : m_index(index)
    {
    }

    int m_index;
};

inline constexpr StatusCodes StatusCodes::OPENED_AS_REPLICATION { 0 };
inline constexpr StatusCodes StatusCodes::OPENED_AS_LOCKERCELL_CODE { 1 };
inline constexpr StatusCodes StatusCodes::OPENED_AS_ZERO_FAILURE { 2 };
inline constexpr StatusCodes StatusCodes::OPENED_AS_OMT { 3 };
inline constexpr StatusCodes StatusCodes::PERSONAL_CODE_FOUND { 4 };
inline constexpr StatusCodes StatusCodes::BADGE_FOUND { 5 };
inline constexpr StatusCodes StatusCodes::LOCKERSYSTEM_UNLOCKED { 6 };
inline constexpr StatusCodes StatusCodes::BLOCKED { 7 };
inline constexpr StatusCodes StatusCodes::BAD_CODE_LENGTH { 8 };
inline constexpr StatusCodes StatusCodes::BAD_CODE_FORMAT { 9 };
inline constexpr StatusCodes StatusCodes::BAD_ACTION { 10 };
inline constexpr StatusCodes StatusCodes::NO_ACTION { 11 };
inline constexpr StatusCodes StatusCodes::NOT_FOUND { 12 };
inline constexpr StatusCodes StatusCodes::PERSONAL_CODE_NOT_FOUND { 13 };
inline constexpr StatusCodes StatusCodes::BADGE_NOT_FOUND { 14 };
inline constexpr StatusCodes StatusCodes::ZERO_DEFAULT_UNACCEPTABLE { 15 };
inline constexpr StatusCodes StatusCodes::BAD_UNLOCKING_CODE { 16 };
inline constexpr StatusCodes StatusCodes::FORBIDDEN_CODE { 17 };
inline constexpr StatusCodes StatusCodes::EXPIRED_CODE { 18 };
inline constexpr StatusCodes StatusCodes::NON_STARTED_CODE { 19 };
inline constexpr StatusCodes StatusCodes::PERSONAL_CODE_EXPIRED { 20 };
inline constexpr StatusCodes StatusCodes::BADGE_EXPIRED { 21 };
inline constexpr StatusCodes StatusCodes::CANNOT_OPEN_LOCKERCELL { 22 };
inline constexpr StatusCodes StatusCodes::UNEXPECTED_ERROR { 23 };
inline constexpr StatusCodes StatusCodes::NO_AVAILABLE_LOCKERCELL { 24 };
inline constexpr StatusCodes StatusCodes::ZERO_DEFAULT_INCOMPATIBLE { 25 };

// The four groups of status codes. A code may sit in two: the internal errors are errors as well.
class StatusCodeTypes
{
public:
    static const StatusCodeTypes SUCCESS;
    static const StatusCodeTypes ERROR;
    static const StatusCodeTypes INTERNAL_ERROR;
    static const StatusCodeTypes SECURITY;

    // Every group, in the order of definition.
    static std::span<const StatusCodeTypes> members();

    // The group's codes; only membership means anything, not their order.
    std::span<const StatusCodes> value() const;
    QString name() const;

    constexpr bool operator==(const StatusCodeTypes&) const = default;

private:
    constexpr explicit StatusCodeTypes(int index)
        : m_index(index)
    {
    }

    int m_index;
};

inline constexpr StatusCodeTypes StatusCodeTypes::SUCCESS { 0 };
inline constexpr StatusCodeTypes StatusCodeTypes::ERROR { 1 };
inline constexpr StatusCodeTypes StatusCodeTypes::INTERNAL_ERROR { 2 };
inline constexpr StatusCodeTypes StatusCodeTypes::SECURITY { 3 };

// "StatusCodes.NOT_FOUND", "StatusCodeTypes.ERROR": how a member shows in a message.
QString to_text(StatusCodes code);
QString to_text(StatusCodeTypes group);

} // namespace kelta
