#include "src/services/status_codes/status_codes.h"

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

struct CodeRow
{
    const char* name;
    const char* value;
    std::vector<StatusCodeTypes> groups;
};

const StatusCodeTypes SUCCESS = StatusCodeTypes::SUCCESS;
const StatusCodeTypes ERROR_GROUP = StatusCodeTypes::ERROR;
const StatusCodeTypes INTERNAL = StatusCodeTypes::INTERNAL_ERROR;
const StatusCodeTypes SECURITY = StatusCodeTypes::SECURITY;

// The whole table, in the order of definition.
const std::vector<CodeRow> TABLE {
    { "OPENED_AS_REPLICATION", "A200", { SUCCESS } },
    { "OPENED_AS_LOCKERCELL_CODE", "A201", { SUCCESS } },
    { "OPENED_AS_ZERO_FAILURE", "A202", { SUCCESS } },
    { "OPENED_AS_OMT", "A203", { SUCCESS } },
    { "PERSONAL_CODE_FOUND", "A204", { SUCCESS } },
    { "BADGE_FOUND", "A205", { SUCCESS } },
    { "LOCKERSYSTEM_UNLOCKED", "A210", { SUCCESS } },
    { "BLOCKED", "A300", { SECURITY } },
    { "BAD_CODE_LENGTH", "A400", { ERROR_GROUP } },
    { "BAD_CODE_FORMAT", "A401", { ERROR_GROUP } },
    { "BAD_ACTION", "A402", { ERROR_GROUP } },
    { "NO_ACTION", "A403", { ERROR_GROUP } },
    { "NOT_FOUND", "A404", { ERROR_GROUP } },
    { "PERSONAL_CODE_NOT_FOUND", "A405", { ERROR_GROUP } },
    { "BADGE_NOT_FOUND", "A406", { ERROR_GROUP } },
    { "ZERO_DEFAULT_UNACCEPTABLE", "A407", { ERROR_GROUP } },
    { "BAD_UNLOCKING_CODE", "A410", { ERROR_GROUP } },
    { "FORBIDDEN_CODE", "A500", { ERROR_GROUP } },
    { "EXPIRED_CODE", "A501", { ERROR_GROUP } },
    { "NON_STARTED_CODE", "A502", { ERROR_GROUP } },
    { "PERSONAL_CODE_EXPIRED", "A503", { ERROR_GROUP } },
    { "BADGE_EXPIRED", "A504", { ERROR_GROUP } },
    { "CANNOT_OPEN_LOCKERCELL", "A600", { ERROR_GROUP, INTERNAL } },
    { "UNEXPECTED_ERROR", "A601", { ERROR_GROUP, INTERNAL } },
    { "NO_AVAILABLE_LOCKERCELL", "A602", { ERROR_GROUP, INTERNAL } },
    { "ZERO_DEFAULT_INCOMPATIBLE", "A603", { ERROR_GROUP, INTERNAL } },
};

bool in(const std::vector<StatusCodeTypes>& groups, StatusCodeTypes group)
{
    return std::find(groups.begin(), groups.end(), group) != groups.end();
}

QStringList values_of(StatusCodeTypes group)
{
    QStringList values;
    for (const StatusCodes& code : group.value()) {
        values << code.value();
    }
    return values;
}

TEST(StatusCodesTest, TableHasEveryMemberInOrderWithItsTextAndGroups)
{
    const auto members = StatusCodes::members();
    ASSERT_EQ(members.size(), TABLE.size());
    for (std::size_t i = 0; i < TABLE.size(); ++i) {
        const CodeRow& row = TABLE[i];
        const StatusCodes code = members[i];
        SCOPED_TRACE(row.name);
        EXPECT_EQ(code.name(), QString::fromLatin1(row.name));
        EXPECT_EQ(code.value(), QString::fromLatin1(row.value));
        EXPECT_EQ(kelta::to_text(code), QStringLiteral("StatusCodes.") + QString::fromLatin1(row.name));
        const QString text = code.value();
        EXPECT_EQ(StatusCodes::is_success_code(text), in(row.groups, SUCCESS));
        EXPECT_EQ(StatusCodes::is_error_code(text), in(row.groups, ERROR_GROUP));
        EXPECT_EQ(StatusCodes::is_internal_error_code(text), in(row.groups, INTERNAL));
        EXPECT_EQ(StatusCodes::is_security_code(text), in(row.groups, SECURITY));
        for (const StatusCodeTypes group : StatusCodeTypes::members()) {
            EXPECT_EQ(values_of(group).contains(text), in(row.groups, group)) << group.name().toStdString();
        }
    }
}

TEST(StatusCodesTest, ValuesAreUnique)
{
    QSet<QString> values;
    for (const StatusCodes& code : StatusCodes::members()) {
        values.insert(code.value());
    }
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
        const int groups = int(StatusCodes::is_success_code(text)) + int(StatusCodes::is_error_code(text))
            + int(StatusCodes::is_security_code(text));
        EXPECT_EQ(groups, 1);
        if (StatusCodes::is_internal_error_code(text)) {
            EXPECT_TRUE(StatusCodes::is_error_code(text));
        }
    }
}

TEST(StatusCodesTest, TextsOfNoMemberAreInNoGroup)
{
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
    EXPECT_EQ(StatusCodes::NOT_FOUND, StatusCodes::members()[12]);
    EXPECT_NE(StatusCodes::NOT_FOUND, StatusCodes::BADGE_NOT_FOUND);
    static_assert(!std::equality_comparable_with<StatusCodes, QString>, "a member is not its text");
}

} // namespace
