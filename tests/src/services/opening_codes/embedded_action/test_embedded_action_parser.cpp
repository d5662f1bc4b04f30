/*
 * Checks that EmbeddedActionParser reads the action from the last letter of a seven-character
 * code, D for dropoff and C for checkout in either case, and throws ValueError for other kinds of
 * code. The error text must carry the code only in masked form.
 */
#include "src/services/opening_codes/embedded_action/embedded_action.h"
#include "src/utils/secret_mask.h"

#include "tests/src/repositories/repository_test_support.h"

#include <gtest/gtest.h>

using kelta::Actions;
using kelta::EmbeddedActionParser;
using kelta::ValueError;
using kelta::test::expect_error;

TEST(EmbeddedActionParser, ReadsTheActionOfTheLastCharacter)
{
    struct Row
    {
        const char* code;
        Actions expected;
    };
    const std::vector<Row> rows {
        { "12ABC3D", Actions::DROPOFF },
        { "12abc3d", Actions::DROPOFF },
        { "12ABC3C", Actions::CHECKOUT },
        { "12ABC3c", Actions::CHECKOUT },
        { "99zzz0d", Actions::DROPOFF },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(EmbeddedActionParser::get_action(QString::fromLatin1(row.code)).value(), row.expected.value());
    }
}

// "12ABC3" is a valid row's code without its action letter. The trailing line break matters
// because a pattern ending in $ can match just before it.
TEST(EmbeddedActionParser, RefusesEveryOtherKind)
{
    const std::vector<std::pair<const char*, QString>> rows {
        { "plain booking code", QStringLiteral("12ABC3") },
        { "admin code", QStringLiteral("AB123C4") },
        { "offline code", QStringLiteral("K7MP2XR9TA") },
        { "unknown action letter", QStringLiteral("12ABC3X") },
        { "trailing line break", QStringLiteral("12ABC3D\n") },
        { "empty", QString() },
    };
    for (const auto& [name, code] : rows) {
        SCOPED_TRACE(name);
        expect_error<ValueError>([&] { EmbeddedActionParser::get_action(code); },
            QStringLiteral("Invalid opening code: ") + kelta::mask_secret(code)
                + QStringLiteral(" is not an embedded action opening code."));
    }
    // Spelled out in full, since the loop builds its expectation with mask_secret and would follow
    // any change in the masking.
    expect_error<ValueError>([] { EmbeddedActionParser::get_action(QStringLiteral("12ABC3X")); },
        QStringLiteral("Invalid opening code: ****3X (7) is not an embedded action opening code."));
}
