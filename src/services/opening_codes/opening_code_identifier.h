#pragma once

#include <QString>

#include <vector>

namespace kelta
{

// The kinds of opening code. A member compares equal to its own value text and to nothing else; the value
// text of REPLICATION_CODE_EMBEDDED_ACTION is "REPLICATION_CODES_EMBEDDED_ACTION".
class OpeningCodeType
{
public:
    static const OpeningCodeType REPLICATION_CODE;
    static const OpeningCodeType REPLICATION_CODE_EMBEDDED_ACTION;
    static const OpeningCodeType LOCKERCELL_ADMIN_CODE;
    static const OpeningCodeType ZERO_DEFAULT_CODE;
    static const OpeningCodeType ZERO_DEFAULT_CODE_V2;
    static const OpeningCodeType UNKNOWN_CODE;

    QString value() const;
    // The kind's pattern as written, "^...$"; identify matches it on the whole text, with ASCII classes.
    QString get_regex() const;
    // The five known kinds, UNKNOWN_CODE left out, in the order identify tries them.
    static std::vector<OpeningCodeType> get_valid_code_types();

    constexpr bool operator==(const OpeningCodeType&) const = default;
    bool operator==(const QString& text) const { return value() == text; }

private:
    friend class OpeningCodeIdentifier;

    constexpr explicit OpeningCodeType(int index)
        : m_index(index)
    {
    }

    int m_index;
};

inline constexpr OpeningCodeType OpeningCodeType::REPLICATION_CODE { 0 };
inline constexpr OpeningCodeType OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION { 1 };
inline constexpr OpeningCodeType OpeningCodeType::LOCKERCELL_ADMIN_CODE { 2 };
inline constexpr OpeningCodeType OpeningCodeType::ZERO_DEFAULT_CODE { 3 };
inline constexpr OpeningCodeType OpeningCodeType::ZERO_DEFAULT_CODE_V2 { 4 };
inline constexpr OpeningCodeType OpeningCodeType::UNKNOWN_CODE { 5 };

inline QString to_text(OpeningCodeType type)
{
    return type.value();
}

// Sorts a presented code into its kind by its shape. Holds nothing; callers may keep an instance.
class OpeningCodeIdentifier
{
public:
    // The first known kind whose pattern matches the whole code, as given: no trimming, no case change, so a
    // trailing line break fits no kind. No match: UNKNOWN_CODE, or with throws_exception
    // UnknownOpeningCodeFormat("The provided code <code masked> does not match any known format.").
    static OpeningCodeType identify(const QString& opening_code, bool throws_exception = false);
};

} // namespace kelta
