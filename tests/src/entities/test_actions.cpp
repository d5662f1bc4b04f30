/*
 * Checks the link between the two actions and their texts in both directions: which texts are
 * valid, how a member compares with text, and how text is turned back into a member. Matching is
 * exact, and from_text throws a ValueError that quotes what it was given.
 */
#include "src/entities/actions.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

using kelta::Actions;

TEST(Actions, IsValidAction)
{
    struct Row
    {
        const char* name;
        std::optional<QString> action;
        bool valid;
    };
    const Row rows[] = {
        { "checkout", QStringLiteral("checkout"), true },
        { "dropoff", QStringLiteral("dropoff"), true },
        { "member name", QStringLiteral("CHECKOUT"), false },
        { "capital initial", QStringLiteral("Dropoff"), false },
        { "blank before", QStringLiteral(" dropoff"), false },
        { "blank after", QStringLiteral("dropoff "), false },
        { "empty", QString(), false },
        { "absent", std::nullopt, false },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Actions::is_valid_action(row.action), row.valid);
        // The same text is also passed without the optional around it, and both calls must agree.
        // The absent case has nothing to dereference.
        if (row.action) {
            EXPECT_EQ(Actions::is_valid_action(*row.action), row.valid);
        }
    }
    EXPECT_TRUE(Actions::is_valid_action(Actions::CHECKOUT));
    EXPECT_TRUE(Actions::is_valid_action(Actions::DROPOFF));
    EXPECT_FALSE(Actions::is_valid_action(std::nullopt));
}

TEST(Actions, MemberComparesAsItsText)
{
    EXPECT_TRUE(Actions::CHECKOUT == QStringLiteral("checkout"));
    // Text must work on the left as well as on the right of the comparison.
    EXPECT_TRUE(QStringLiteral("checkout") == Actions::CHECKOUT);
    EXPECT_FALSE(Actions::CHECKOUT == QStringLiteral("dropoff"));
    // A member equals its lower-case text, not its own name.
    EXPECT_FALSE(Actions::CHECKOUT == QStringLiteral("CHECKOUT"));
    EXPECT_FALSE(Actions::CHECKOUT == Actions::DROPOFF);
    EXPECT_TRUE(Actions::DROPOFF == Actions::DROPOFF);
    EXPECT_EQ(Actions::CHECKOUT.value(), QStringLiteral("checkout"));
    EXPECT_EQ(kelta::to_text(Actions::DROPOFF), QStringLiteral("dropoff"));
}

TEST(Actions, FromText)
{
    EXPECT_EQ(Actions::from_text(QStringLiteral("dropoff")), Actions::DROPOFF);
    EXPECT_EQ(Actions::from_text(QStringLiteral("checkout")), Actions::CHECKOUT);
    // A member is accepted where text is expected and comes back unchanged.
    EXPECT_EQ(Actions::from_text(Actions::DROPOFF), Actions::DROPOFF);
    struct Row
    {
        const char* name;
        std::optional<QString> text;
        // Empty text is quoted as '' and absent text appears as a bare None, so the message tells
        // them apart.
        const char* message;
    };
    const Row rows[] = {
        { "member name", QStringLiteral("DROPOFF"), "'DROPOFF' is not a valid Actions" },
        { "empty", QString(), "'' is not a valid Actions" },
        { "absent", std::nullopt, "None is not a valid Actions" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        kelta::test::expect_error<kelta::ValueError>(
            [&] { Actions::from_text(row.text); }, QString::fromUtf8(row.message));
    }
}
