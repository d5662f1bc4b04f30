/*
 * Sorts a code by trying one regular expression after another. A type is just an index into KINDS,
 * and the same index picks the compiled matcher, so the table, the matchers and the header's
 * constants must keep one order.
 */
#include "src/services/opening_codes/opening_code_identifier.h"

#include "src/services/opening_codes/exceptions/opening_codes_exceptions.h"
#include "src/utils/secret_mask.h"

#include <QRegularExpression>

#include <array>

namespace kelta
{

namespace
{

struct Kind
{
    const char* value;
    const char* pattern;
};

// The known patterns don't overlap: they differ in length or, at six and seven characters, in
// starting with a digit or a letter. A new pattern that overlaps one of them would make the order
// of trial decide the kind.
constexpr std::array<Kind, 6> KINDS { {
    { "REPLICATION_CODE", R"(^\d{2}[a-zA-Z]{3}\d{1}$)" },
    { "REPLICATION_CODES_EMBEDDED_ACTION", R"(^\d{2}[a-zA-Z]{3}\d{1}[cCdD]$)" },
    { "LOCKERCELL_ADMIN_CODE", R"(^[a-zA-Z]{2}\d{3}[a-zA-Z]\d?$)" },
    { "ZERO_DEFAULT_CODE", R"(^[a-hA-Hj-nJ-Np-zP-Z2-9]{10}$)" },
    { "ZERO_DEFAULT_CODE_V2", R"(^[a-hA-Hj-nJ-Np-zP-Z2-9]{12}$)" },
    { "UNKNOWN_CODE", R"(^.*$)" },
} };

// Matchers are built for the first five rows only, so the catch-all row has to stay last.
constexpr std::size_t KNOWN_KINDS = 5;

// The written pattern as the matcher applies it: "$" would also match before a final line break and "\d"
// could take other scripts' digits, so the body is anchored on the whole text with ASCII digits.
QRegularExpression whole_text_matcher(const QString& pattern)
{
    // Cuts one character off each end, so a pattern must begin with "^" and end with "$". The
    // replacement below is plain text: "\d{2}" becomes "[0-9]{2}", but a "\d" inside brackets
    // would end up as nested brackets.
    QString body = pattern.mid(1, pattern.size() - 2);
    body.replace(QStringLiteral("\\d"), QStringLiteral("[0-9]"));
    return QRegularExpression(QRegularExpression::anchoredPattern(body));
}

const std::array<QRegularExpression, KNOWN_KINDS>& matchers()
{
    // Built once, on the first call; initialization of a local static is thread-safe.
    static const std::array<QRegularExpression, KNOWN_KINDS> compiled = [] {
        std::array<QRegularExpression, KNOWN_KINDS> result;
        for (std::size_t i = 0; i < KNOWN_KINDS; ++i) {
            result[i] = whole_text_matcher(QString::fromLatin1(KINDS[i].pattern));
            result[i].optimize();
        }
        return result;
    }();
    return compiled;
}

} // namespace

QString OpeningCodeType::value() const
{
    return QString::fromLatin1(KINDS[std::size_t(m_index)].value);
}

QString OpeningCodeType::get_regex() const
{
    return QString::fromLatin1(KINDS[std::size_t(m_index)].pattern);
}

std::vector<OpeningCodeType> OpeningCodeType::get_valid_code_types()
{
    return { REPLICATION_CODE, REPLICATION_CODE_EMBEDDED_ACTION, LOCKERCELL_ADMIN_CODE, ZERO_DEFAULT_CODE,
        ZERO_DEFAULT_CODE_V2 };
}

OpeningCodeType OpeningCodeIdentifier::identify(const QString& opening_code, bool throws_exception)
{
    for (const OpeningCodeType& type : OpeningCodeType::get_valid_code_types()) {
        if (matchers()[std::size_t(type.m_index)].match(opening_code).hasMatch()) {
            return type;
        }
    }
    if (throws_exception) {
        throw UnknownOpeningCodeFormat(QStringLiteral("The provided code ") + mask_secret(opening_code)
            + QStringLiteral(" does not match any known format."));
    }
    return OpeningCodeType::UNKNOWN_CODE;
}

} // namespace kelta
