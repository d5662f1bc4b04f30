/*
 * Checks that the table of status codes, the groups listing them and the texts derived from them
 * stay consistent. Most tests walk over all members, so a newly added code is covered without a
 * change here: it must have a well-formed and unique text, sit in the groups its hundreds digit
 * demands and have a message in each default translation file. Other tests pin exact values and
 * orders, and need an edit when the table changes on purpose.
 */
#include "src/services/status_codes/status_codes.h"

#include "src/config/paths.h"
#include "src/utils/json_reader.h"
#include "src/utils/text_form.h"

#include <QDir>
#include <QList>
#include <QRegularExpression>
#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <algorithm>
#include <concepts>
#include <vector>

using kelta::StatusCodes;
using kelta::StatusCodeTypes;

namespace
{

const StatusCodeTypes SUCCESS = StatusCodeTypes::SUCCESS;
const StatusCodeTypes ERROR_GROUP = StatusCodeTypes::ERROR;
const StatusCodeTypes INTERNAL = StatusCodeTypes::INTERNAL_ERROR;
const StatusCodeTypes SECURITY = StatusCodeTypes::SECURITY;

// Keeps the order of the group's own list, which the test of the exact lists relies on.
QStringList values_of(StatusCodeTypes group)
{
    QStringList values;
    for (const StatusCodes& code : group.value()) {
        values << code.value();
    }
    return values;
}

// The groups a code belongs to by its hundreds: 2 a success, 3 the security block, 4 and 5 an error of the
// request, 6 an error inside the kiosk.
QList<StatusCodeTypes> groups_by_hundreds(const QString& text)
{
    // Reads the character after the letter, so "A404" gives 4. The text must have at least two
    // characters; the caller checks its form first.
    switch (text.at(1).digitValue()) {
    case 2:
        return { SUCCESS };
    case 3:
        return { SECURITY };
    case 4:
    case 5:
        return { ERROR_GROUP };
    case 6:
        // The order matters, because the caller compares lists: the error group has to come before
        // the internal one, as it does among the members.
        return { ERROR_GROUP, INTERNAL };
    default:
        return {};
    }
}

// Pages and logs read a code's group from its text: the two must agree, and each test of a group must answer as
// its list does.
TEST(StatusCodesTest, EveryCodesGroupsAgreeWithItsText)
{
    // Anchored, so the whole text must match and not just a part of it.
    static const QRegularExpression form(QRegularExpression::anchoredPattern(QStringLiteral("A[2-6][0-9][0-9]")));
    for (const StatusCodes& code : StatusCodes::members()) {
        SCOPED_TRACE(code.name().toStdString());
        const QString text = code.value();
        // Has to come before groups_by_hundreds, which reads the second character without checking
        // the length.
        ASSERT_TRUE(form.match(text).hasMatch()) << text.toStdString();
        EXPECT_EQ(kelta::to_text(code), QStringLiteral("StatusCodes.") + code.name());
        const QList<StatusCodeTypes> expected = groups_by_hundreds(text);
        QList<StatusCodeTypes> listed;
        // Collects the groups by searching their lists, independently of the digit. "A602" must be
        // found in the error and internal error lists and in no other.
        for (const StatusCodeTypes group : StatusCodeTypes::members()) {
            if (values_of(group).contains(text)) {
                listed << group;
            }
        }
        EXPECT_EQ(listed, expected);
        EXPECT_EQ(StatusCodes::is_success_code(text), expected.contains(SUCCESS));
        EXPECT_EQ(StatusCodes::is_error_code(text), expected.contains(ERROR_GROUP));
        EXPECT_EQ(StatusCodes::is_internal_error_code(text), expected.contains(INTERNAL));
        EXPECT_EQ(StatusCodes::is_security_code(text), expected.contains(SECURITY));
    }
}

// A response's message is the text of its code in the kiosk's language: no code may be without one.
TEST(StatusCodesTest, EveryCodeHasAMessageInEachLanguageOfTheStandardEdition)
{
    const QDir dir(kelta::SRC_TRANSLATIONS_DIR() + QStringLiteral("/default"));
    const QStringList files = dir.entryList({ QStringLiteral("*.json") }, QDir::Files);
    // Without any file the loop below would not run and the test would pass having checked
    // nothing.
    ASSERT_FALSE(files.isEmpty()) << dir.path().toStdString();
    for (const QString& file : files) {
        SCOPED_TRACE(file.toStdString());
        const nlohmann::ordered_json messages = kelta::read_json_file(dir.filePath(file));
        for (const StatusCodes& code : StatusCodes::members()) {
            SCOPED_TRACE(code.name().toStdString());
            const auto it = messages.find(code.value().toStdString());
            // Stops before the iterator is used, as the end iterator must not be dereferenced. The
            // traces above name the file and the code concerned.
            ASSERT_NE(it, messages.end());
            ASSERT_TRUE(it->is_string());
            EXPECT_FALSE(it->get<std::string>().empty());
        }
    }
}

TEST(StatusCodesTest, ValuesAreUnique)
{
    QSet<QString> values;
    for (const StatusCodes& code : StatusCodes::members()) {
        values.insert(code.value());
    }
    // A set drops duplicates, so two members sharing a text would leave it smaller than the member
    // count.
    EXPECT_EQ(values.size(), StatusCodes::COUNT);
}

TEST(StatusCodesTest, NamedMembersCarryTheirTexts)
{
    EXPECT_EQ(StatusCodes::NOT_FOUND.value(), QStringLiteral("A404"));
    EXPECT_EQ(StatusCodes::LOCKERSYSTEM_UNLOCKED.value(), QStringLiteral("A210"));
    EXPECT_EQ(StatusCodes::BAD_UNLOCKING_CODE.value(), QStringLiteral("A410"));
    EXPECT_EQ(StatusCodes::ZERO_DEFAULT_INCOMPATIBLE.value(), QStringLiteral("A603"));
    EXPECT_EQ(kelta::to_text(StatusCodes::NOT_FOUND), QStringLiteral("StatusCodes.NOT_FOUND"));
}

TEST(StatusCodeTypesTest, GroupsListTheirMembersInTheirOrder)
{
    // The lists follow the groups' own order, not the numbers: "A210" stands between "A202" and
    // "A203". QStringList compares position by position, so reordering a group fails here even if
    // its content is unchanged.
    EXPECT_EQ(values_of(SUCCESS), QStringList({ "A200", "A201", "A202", "A210", "A203", "A204", "A205" }));
    EXPECT_EQ(values_of(ERROR_GROUP),
        QStringList({ "A400", "A401", "A402", "A403", "A404", "A500", "A501", "A502", "A600", "A407", "A410", "A602",
            "A601", "A405", "A503", "A406", "A504", "A603" }));
    EXPECT_EQ(values_of(INTERNAL), QStringList({ "A600", "A602", "A601", "A603" }));
    EXPECT_EQ(values_of(SECURITY), QStringList({ "A300" }));
}

TEST(StatusCodeTypesTest, GroupsShowAsEnumerationAndName)
{
    const QStringList expected { "StatusCodeTypes.SUCCESS", "StatusCodeTypes.ERROR", "StatusCodeTypes.INTERNAL_ERROR",
        "StatusCodeTypes.SECURITY" };
    QStringList shown;
    for (const StatusCodeTypes group : StatusCodeTypes::members()) {
        shown << kelta::to_text(group);
    }
    EXPECT_EQ(shown, expected);
}

TEST(StatusCodeTypesTest, EveryMemberIsInExactlyOneOfSuccessErrorAndSecurity)
{
    for (const StatusCodes& code : StatusCodes::members()) {
        SCOPED_TRACE(code.name().toStdString());
        const QString text = code.value();
        // Each answer counts as 0 or 1, so a sum of 1 rules out both a code in no group and a code
        // in two.
        const int groups = int(StatusCodes::is_success_code(text)) + int(StatusCodes::is_error_code(text))
            + int(StatusCodes::is_security_code(text));
        EXPECT_EQ(groups, 1);
        // Internal errors are left out of the sum because they are a part of the error group:
        // "A600" counts once, as an error.
        if (StatusCodes::is_internal_error_code(text)) {
            EXPECT_TRUE(StatusCodes::is_error_code(text));
        }
    }
}

TEST(StatusCodesTest, TextsOfNoMemberAreInNoGroup)
{
    // The lookups match the exact text of a member: lower case, a blank before or after, or a
    // member's name instead of its value finds nothing. Unknown and empty texts answer false
    // throughout.
    for (const QString& text : { QStringLiteral("A999"), QString(), QStringLiteral("a404"), QStringLiteral("A404 "),
             QStringLiteral(" A200"), QStringLiteral("StatusCodes.NOT_FOUND"), QStringLiteral("NOT_FOUND") }) {
        SCOPED_TRACE(text.toStdString());
        EXPECT_FALSE(StatusCodes::is_success_code(text));
        EXPECT_FALSE(StatusCodes::is_error_code(text));
        EXPECT_FALSE(StatusCodes::is_internal_error_code(text));
        EXPECT_FALSE(StatusCodes::is_security_code(text));
    }
}

TEST(StatusCodesTest, MembersCompareByIdentityNotByText)
{
    // Pins the position as well: inserting a member before NOT_FOUND moves it away from index 12
    // and fails this line.
    EXPECT_EQ(StatusCodes::NOT_FOUND, StatusCodes::members()[12]);
    EXPECT_NE(StatusCodes::NOT_FOUND, StatusCodes::BADGE_NOT_FOUND);
    // Checked while compiling: a member cannot be compared with a QString directly, so callers
    // have to go through value().
    static_assert(!std::equality_comparable_with<StatusCodes, QString>, "a member is not its text");
}

} // namespace
