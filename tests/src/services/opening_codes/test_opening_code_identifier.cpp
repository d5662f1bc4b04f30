/*
 * Pins down which texts count as which kind of opening code. One table of sample codes serves both
 * forms of identify, the one that returns UNKNOWN_CODE and the one that throws. Further tests hold
 * the fuzz seeds to their kinds, fix the value texts, patterns and trial order of OpeningCodeType,
 * and try each ASCII character but NUL as an offline symbol.
 */
#include "src/services/opening_codes/opening_codes.h"
#include "src/utils/secret_mask.h"

#include "tests/src/repositories/repository_test_support.h"
#include "tests/src/services/opening_codes/fuzz/fuzz_corpus.h"

#include <gtest/gtest.h>

using kelta::OpeningCodeIdentifier;
using kelta::OpeningCodeType;
using kelta::UnknownOpeningCodeFormat;
using kelta::test::expect_error;

namespace
{

// One sample: a label for the failure trace, the code as presented, and the kind it must get.
struct Case
{
    const char* name;
    QString code;
    OpeningCodeType expected;
};

// Short name for the refused rows; the throwing test also compares against it to choose between an
// expected error and an expected kind.
const OpeningCodeType UNKNOWN = OpeningCodeType::UNKNOWN_CODE;

std::vector<Case> cases()
{
    // Many refused rows sit one step from a valid code. A regular expression's $ may also match
    // before a final line break, so "12ABC3\n" must be refused explicitly. Unicode-aware matching
    // could take Arabic-Indic digits for \d, or the Kelvin sign for K when case is ignored. The
    // NUL row passes its length, 7, as the text would otherwise end at the NUL.
    return {
        { "booking code", QStringLiteral("12ABC3"), OpeningCodeType::REPLICATION_CODE },
        { "booking code, small letters", QStringLiteral("12abc3"), OpeningCodeType::REPLICATION_CODE },
        { "embedded drop-off", QStringLiteral("12ABC3D"), OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { "embedded drop-off, small", QStringLiteral("12abc3d"), OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { "embedded checkout, small c", QStringLiteral("12ABC3c"), OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { "embedded checkout, capital C", QStringLiteral("12ABC3C"),
            OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { "seventh character no action", QStringLiteral("12ABC3X"), UNKNOWN },
        { "seventh character a digit", QStringLiteral("12ABC34"), UNKNOWN },
        { "admin code", QStringLiteral("AB123C"), OpeningCodeType::LOCKERCELL_ADMIN_CODE },
        { "admin code with digit, small", QStringLiteral("ab123c4"), OpeningCodeType::LOCKERCELL_ADMIN_CODE },
        { "admin code, two final digits", QStringLiteral("AB123C45"), UNKNOWN },
        { "admin code, letter among digits", QStringLiteral("AB12C3"), UNKNOWN },
        { "offline v1", QStringLiteral("K7MP2XR9TA"), OpeningCodeType::ZERO_DEFAULT_CODE },
        { "offline v1, small", QStringLiteral("k7mp2xr9ta"), OpeningCodeType::ZERO_DEFAULT_CODE },
        { "offline v2", QStringLiteral("K7MP2XR9TA4B"), OpeningCodeType::ZERO_DEFAULT_CODE_V2 },
        { "offline with O", QStringLiteral("K7MP2XR9TO"), UNKNOWN },
        { "offline with 1", QStringLiteral("K7MP2XR9T1"), UNKNOWN },
        { "offline with I", QStringLiteral("K7MP2XR9TI"), UNKNOWN },
        { "offline with 0", QStringLiteral("K7MP2XR9T0"), UNKNOWN },
        { "eleven symbols", QStringLiteral("K7MP2XR9TA4"), UNKNOWN },
        { "thirteen symbols", QStringLiteral("K7MP2XR9TA4BC"), UNKNOWN },
        { "trailing line break", QStringLiteral("12ABC3\n"), UNKNOWN },
        { "trailing carriage return and line break", QStringLiteral("12ABC3\r\n"), UNKNOWN },
        { "offline with trailing line break", QStringLiteral("K7MP2XR9TA\n"), UNKNOWN },
        { "leading blank", QStringLiteral(" 12ABC3"), UNKNOWN },
        { "trailing blank", QStringLiteral("AB123C "), UNKNOWN },
        { "leading line break", QStringLiteral("\n12ABC3"), UNKNOWN },
        { "empty", QString(), UNKNOWN },
        { "Arabic-Indic digits", QString::fromUtf8("\u0661\u0662ABC\u0663"), UNKNOWN },
        { "fullwidth digits", QString::fromUtf8("\uff11\uff12ABC\uff13"), UNKNOWN },
        { "accented letter", QString::fromUtf8("12\u00c9BC3"), UNKNOWN },
        { "Kelvin sign for K", QString::fromUtf8("\u212a7MP2XR9TA"), UNKNOWN },
        { "dotless i among admin letters", QString::fromUtf8("\u0131B123C"), UNKNOWN },
        { "superscript digit", QString::fromUtf8("12ABC\u00b3"), UNKNOWN },
        { "NUL inside", QString::fromLatin1("12ABC3\0", 7), UNKNOWN },
    };
}

} // namespace

TEST(OpeningCodeIdentifier, IdentifiesEveryShape)
{
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(OpeningCodeIdentifier::identify(row.code).value(), row.expected.value());
        // Through an instance, as the offline readers call it.
        const OpeningCodeIdentifier identifier;
        EXPECT_EQ(identifier.identify(row.code, false).value(), row.expected.value());
    }
}

// The fuzz targets start from one code of each kind, each seed named after its kind: every kind's branch runs
// from the first input on. A personal code fits no shape; the controller takes it by another road.
TEST(OpeningCodeIdentifier, FuzzSeedsAreOneCodeOfEachKind)
{
    // Keep the rows in name order: the names are compared below with the sorted directory listing,
    // and rows 2 and 3 are picked by index for the parser checks.
    const std::vector<std::pair<QString, OpeningCodeType>> seeds {
        { QStringLiteral("administrator"), OpeningCodeType::LOCKERCELL_ADMIN_CODE },
        { QStringLiteral("booking"), OpeningCodeType::REPLICATION_CODE },
        { QStringLiteral("embedded_action_checkout"), OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { QStringLiteral("embedded_action_dropoff"), OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION },
        { QStringLiteral("offline_v1"), OpeningCodeType::ZERO_DEFAULT_CODE },
        { QStringLiteral("offline_v2"), OpeningCodeType::ZERO_DEFAULT_CODE_V2 },
        { QStringLiteral("personal_code"), UNKNOWN },
    };
    QStringList names;
    for (const auto& [name, kind] : seeds) {
        SCOPED_TRACE(name.toStdString());
        names << name;
        // A seed file must hold the bare code, since a final line break would already make it
        // UNKNOWN_CODE. A missing file reads as empty and is unknown as well, so for
        // "personal_code" only the listing check below notices its absence.
        EXPECT_EQ(
            OpeningCodeIdentifier::identify(QString::fromLatin1(kelta::test::fuzz_seed(name))).value(), kind.value());
    }
    // Exact equality, so a file added to the corpus fails here until it gets a row above.
    EXPECT_EQ(kelta::test::fuzz_seed_names(), names);
    EXPECT_EQ(kelta::EmbeddedActionParser::get_action(QString::fromLatin1(kelta::test::fuzz_seed(names[2]))),
        kelta::Actions::CHECKOUT);
    EXPECT_EQ(kelta::EmbeddedActionParser::get_action(QString::fromLatin1(kelta::test::fuzz_seed(names[3]))),
        kelta::Actions::DROPOFF);
}

TEST(OpeningCodeIdentifier, ThrowsForUnknownShapesOnlyWhenAsked)
{
    for (const Case& row : cases()) {
        SCOPED_TRACE(row.name);
        if (row.expected == UNKNOWN) {
            // The expected text is built with mask_secret, so this checks that the message uses
            // the mask; the next test fixes what the mask looks like.
            expect_error<UnknownOpeningCodeFormat>([&] { OpeningCodeIdentifier::identify(row.code, true); },
                QStringLiteral("The provided code ") + kelta::mask_secret(row.code)
                    + QStringLiteral(" does not match any known format."));
        } else {
            // Asking for the exception must not change the answer for a known shape.
            EXPECT_EQ(OpeningCodeIdentifier::identify(row.code, true).value(), row.expected.value());
        }
    }
}

TEST(OpeningCodeIdentifier, MessageShowsThePresentedCodeMasked)
{
    // "4242-SECRET" has 11 characters, of which only the last two, "ET", are shown.
    expect_error<UnknownOpeningCodeFormat>([] { OpeningCodeIdentifier::identify(QStringLiteral("4242-SECRET"), true); },
        QStringLiteral("The provided code ****ET (11) does not match any known format."));
    // An empty code has no characters to show, which leaves the stars and the length 0.
    expect_error<UnknownOpeningCodeFormat>([] { OpeningCodeIdentifier::identify(QString(), true); },
        QStringLiteral("The provided code **** (0) does not match any known format."));
}

TEST(OpeningCodeType, ValueTextsAndPatterns)
{
    struct Row
    {
        OpeningCodeType type;
        const char* value;
        const char* pattern;
    };
    // The value text of the embedded-action kind has "CODES" where the member's name has "CODE",
    // so the two cannot be exchanged. The offline patterns differ only in length, 10 or 12
    // symbols, and leave out I, O, 0 and 1 in both cases.
    const std::vector<Row> rows {
        { OpeningCodeType::REPLICATION_CODE, "REPLICATION_CODE", R"(^\d{2}[a-zA-Z]{3}\d{1}$)" },
        { OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION, "REPLICATION_CODES_EMBEDDED_ACTION",
            R"(^\d{2}[a-zA-Z]{3}\d{1}[cCdD]$)" },
        { OpeningCodeType::LOCKERCELL_ADMIN_CODE, "LOCKERCELL_ADMIN_CODE", R"(^[a-zA-Z]{2}\d{3}[a-zA-Z]\d?$)" },
        { OpeningCodeType::ZERO_DEFAULT_CODE, "ZERO_DEFAULT_CODE", R"(^[a-hA-Hj-nJ-Np-zP-Z2-9]{10}$)" },
        { OpeningCodeType::ZERO_DEFAULT_CODE_V2, "ZERO_DEFAULT_CODE_V2", R"(^[a-hA-Hj-nJ-Np-zP-Z2-9]{12}$)" },
        { OpeningCodeType::UNKNOWN_CODE, "UNKNOWN_CODE", R"(^.*$)" },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.value);
        EXPECT_EQ(row.type.value(), QString::fromLatin1(row.value));
        EXPECT_EQ(row.type.get_regex(), QString::fromLatin1(row.pattern));
        // A type can be compared directly with a text, which then has to be its value.
        EXPECT_TRUE(row.type == QString::fromLatin1(row.value));
    }
    // A member equals its value text, not its name.
    EXPECT_FALSE(
        OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION == QStringLiteral("REPLICATION_CODE_EMBEDDED_ACTION"));
    EXPECT_FALSE(OpeningCodeType::REPLICATION_CODE == OpeningCodeType::UNKNOWN_CODE);
}

TEST(OpeningCodeType, ValidTypesInTrialOrderWithoutUnknown)
{
    // The comparison includes the order. The five patterns exclude one another by length or by
    // starting with digits or letters, so a code fits one at most. UNKNOWN_CODE must stay out of
    // the list because its pattern ^.*$ would match nearly everything.
    const std::vector<OpeningCodeType> expected { OpeningCodeType::REPLICATION_CODE,
        OpeningCodeType::REPLICATION_CODE_EMBEDDED_ACTION, OpeningCodeType::LOCKERCELL_ADMIN_CODE,
        OpeningCodeType::ZERO_DEFAULT_CODE, OpeningCodeType::ZERO_DEFAULT_CODE_V2 };
    EXPECT_EQ(OpeningCodeType::get_valid_code_types(), expected);
}

TEST(OpeningCodeIdentifier, EveryOfflineSymbolInEitherCaseAndNoOther)
{
    const QString symbols = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    // Runs through ASCII from 1 to 127, control characters included.
    for (int c = 1; c < 128; ++c) {
        const QChar ch = QChar(c);
        // Nine valid symbols and the one under test make the ten of an offline v1 code, so the
        // last one alone decides.
        const QString code = QStringLiteral("K7MP2XR9T") + ch;
        // Upper-casing lets one list serve both cases: "a" is found as "A", while "i" becomes "I"
        // and is not found.
        const bool in_alphabet = symbols.contains(ch.toUpper());
        SCOPED_TRACE(c);
        EXPECT_EQ(OpeningCodeIdentifier::identify(code) == OpeningCodeType::ZERO_DEFAULT_CODE, in_alphabet);
    }
}
