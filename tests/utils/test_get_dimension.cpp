/*
 * Checks that get_dimension returns its second value when the flag is true and its first
 * otherwise, for integers, texts and theme values alike.
 */
#include "utils/get_dimension.h"

#include "ui/theme/theme_value.h"

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

TEST(GetDimension, ChoosesByTheFlag)
{
    EXPECT_EQ(get_dimension(10, 20, false), 10);
    EXPECT_EQ(get_dimension(10, 20, true), 20);
}

TEST(GetDimension, HandsValuesBackUnchanged)
{
    const ThemeValue header = ThemeValue::Map { { "height", 125 }, { "height-screen-1920", 150 } };
    // The result is still a ThemeValue, so integer() can be read from it.
    EXPECT_EQ(get_dimension(header["height"], header["height-screen-1920"], true).integer(), 150);
    EXPECT_EQ(get_dimension(QStringLiteral("18px"), QStringLiteral("24px"), false), QStringLiteral("18px"));
}

} // namespace
} // namespace kelta
