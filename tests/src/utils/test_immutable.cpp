/*
 * Checks that an Immutable answers attempts to set, add or remove a field with the same error and
 * keeps its fields as built. One object is shared by all rows and inspected after each attempt, so
 * a change made before the error was thrown would show.
 */
#include "src/utils/immutable.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"

#include <gtest/gtest.h>

#include <functional>

using kelta::test::expect_error;

TEST(Immutable, RefusesEveryChangeAfterConstruction)
{
    kelta::Immutable object(kelta::JsonValue::Object { { "code", "ABC" }, { "count", 2 } });
    EXPECT_TRUE(object.is_immutable());
    struct Row
    {
        const char* name;
        std::function<void()> change;
    };
    // The flag is tried through the same calls as a plain field, since resetting or removing it
    // could otherwise unlock the object.
    const Row rows[] = {
        { "set an existing field", [&] { object.set_field(QStringLiteral("code"), "XYZ"); } },
        { "add a field", [&] { object.set_field(QStringLiteral("new"), 1); } },
        { "remove a field", [&] { object.remove_field(QStringLiteral("count")); } },
        { "reset the flag", [&] { object.set_field(QStringLiteral("_immutable"), false); } },
        { "remove the flag", [&] { object.remove_field(QStringLiteral("_immutable")); } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expect_error<kelta::AttributeError>(row.change, QStringLiteral("This object is immutable !"));
        EXPECT_EQ(object.field(QStringLiteral("code")), kelta::JsonValue("ABC"));
        EXPECT_EQ(object.field(QStringLiteral("count")), kelta::JsonValue(2));
        EXPECT_EQ(object.field(QStringLiteral("new")), std::nullopt);
        EXPECT_TRUE(object.is_immutable());
    }
}
