/*
 * Builds the vantrel page header from a theme and the SCREEN_RES variable, and checks its layout,
 * styles, sizes, clicks and failures. The fixture holds the theme, the environment and a list to
 * which the header's callback adds the name of each target clicked. A test first changes the theme
 * or the environment and then builds the header, since what it checks is what the construction
 * made of them. The last test places a header in a page of its own, renders it for each screen
 * class and measures where the logo and the help button came to lie.
 */
#include "ui/shared_components/vantrel/header.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/shared_components/help_button.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

using test::remove_at;
using test::set_at;

class VantrelHeaderTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Replaces the whole header entry by one that holds a background and nothing else, so the
        // tests also show that the header needs no other value from there.
        set_at(theme, QStringLiteral("actionpage.header"),
            ThemeValue(ThemeValue::Map { { QStringLiteral("background"), "#FFFFFF" } }));
        env.set("SCREEN_RES", "1024");
    }

    // The header has no parent, so the pointer returned is its owner. Its callback writes into the
    // fixture, which outlives a header kept in a test body.
    std::unique_ptr<vantrel::Header> make()
    {
        return std::make_unique<vantrel::Header>(
            theme, QStringLiteral("default"), [this](const QString& name) { targets << name; }, nullptr);
    }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
    ThemeValue theme = test::default_theme();
    // Names in the order of the clicks. Comparing the whole list also finds a click that was
    // reported twice.
    QStringList targets;
};

TEST_F(VantrelHeaderTest, FixedBarWithCentredLogoAndHelpAtTheRight)
{
    const auto header = make();
    EXPECT_EQ(header->styleSheet(), QStringLiteral("background:#FFFFFF"));
    EXPECT_EQ(header->contentsMargins(), QMargins(150, 0, 64, 12));

    auto* layout = qobject_cast<QHBoxLayout*>(header->layout());
    ASSERT_NE(layout, nullptr);
    // Checked as an assertion, since the items are used below without a test for null.
    ASSERT_EQ(layout->count(), 4);
    // Space, logo, space, help button: the logo is held between two spacers, and the help button
    // comes last, at the right margin.
    EXPECT_NE(layout->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(1)->widget(), header->logo_button);
    EXPECT_NE(layout->itemAt(2)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(3)->widget(), header->btn_help);

    EXPECT_EQ(header->logo_button->styleSheet(), QStringLiteral("border:none;"));
    EXPECT_TRUE(header->logo_button->text().isEmpty());
    EXPECT_TRUE(header->logo_button->isFlat());
    EXPECT_TRUE(test::has_picture(header->logo_button->icon()));
    EXPECT_EQ(header->logo_button->cursor().shape(), Qt::ArrowCursor);
    // Compared to the letter, double spaces and the one at the end included.
    EXPECT_EQ(header->btn_help->styleSheet(),
        QStringLiteral("padding: 8px 12px;  border: 2px solid #FFF;  background: none;  border-radius: none;  "
                       "color: #FFFFFF; "));
}

TEST_F(VantrelHeaderTest, OnlyTheHelpButtonFollowsTheScreen)
{
    // The bar stays 170 and the logo 600 by 130 on all three screens. The help icon alone grows,
    // from 22 to 32 pixels at 1920.
    for (const auto& [screen_res, help_icon] : { std::pair { "1024", 22 }, { "1280", 22 }, { "1920", 32 } }) {
        env.set("SCREEN_RES", screen_res);
        const auto header = make();
        EXPECT_EQ(header->minimumHeight(), 170) << screen_res;
        EXPECT_EQ(header->maximumHeight(), 170) << screen_res;
        EXPECT_EQ(header->logo_button->iconSize(), QSize(600, 130)) << screen_res;
        EXPECT_EQ(header->logo_button->maximumHeight(), 130) << screen_res;
        EXPECT_EQ(header->btn_help->iconSize(), QSize(help_icon, help_icon)) << screen_res;
    }
}

TEST_F(VantrelHeaderTest, BackgroundValueFollowsTheColonAsStored)
{
    // This value brings its own semicolon, while the fixture's "#FFFFFF" has none. In both cases
    // the style is "background:" and the value, with nothing added or removed.
    set_at(theme, QStringLiteral("actionpage.header.background"),
        ThemeValue(QStringLiteral("qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFF, stop:1 #EEE);")));
    EXPECT_EQ(make()->styleSheet(),
        QStringLiteral("background:qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 #FFF, stop:1 #EEE);"));
}

TEST_F(VantrelHeaderTest, HelpButtonIsThereWhateverItsSwitchSays)
{
    // The switch is off before the header is built, and the button is still created and still
    // leads to "Help".
    set_at(theme, QStringLiteral("global.help_button.active"), ThemeValue(false));
    const auto header = make();
    ASSERT_NE(header->btn_help, nullptr);
    QTest::mouseClick(header->btn_help, Qt::LeftButton);
    EXPECT_EQ(targets, QStringList { QStringLiteral("Help") });
}

TEST_F(VantrelHeaderTest, LogoLeadsHomeUntilThePageDisablesIt)
{
    const auto header = make();
    QTest::mouseClick(header->logo_button, Qt::LeftButton);
    EXPECT_EQ(targets, QStringList { QStringLiteral("Home") });
    // A disabled button takes no clicks, so the list must keep its single "Home" after the second
    // one.
    header->logo_button->setEnabled(false);
    QTest::mouseClick(header->logo_button, Qt::LeftButton);
    EXPECT_EQ(targets, QStringList { QStringLiteral("Home") });
}

TEST_F(VantrelHeaderTest, MissingPartsFailTheConstruction)
{
    // The copy puts the theme back between the steps, so that each construction fails for one
    // missing part alone.
    ThemeValue saved = theme;
    remove_at(theme, QStringLiteral("actionpage.header.background"));
    EXPECT_THROW(make(), KeyError);
    theme = saved;
    // The whole entry of the help button goes this time, not a single value in it.
    remove_at(theme, QStringLiteral("global.help_button"));
    EXPECT_THROW(make(), KeyError);
    theme = saved;
    // The theme is complete again here, which leaves the screen variable as the cause, with an
    // error type of its own.
    env.unset("SCREEN_RES");
    EXPECT_THROW(make(), EnvironmentError);
}

TEST_F(VantrelHeaderTest, RendersOnEveryScreen)
{
    // The vantrel theme's help button is dark on its light bar.
    set_at(theme, QStringLiteral("global.help_button.color"), ThemeValue(QStringLiteral("#09002E")));
    set_at(theme, QStringLiteral("global.help_button.border"), ThemeValue(QStringLiteral("2px solid #09002E")));
    for (const test::ScreenClass& screen : test::screen_classes()) {
        env.set("SCREEN_RES", screen.screen_res);
        QWidget page;
        auto* layout = new QVBoxLayout(&page);
        layout->setContentsMargins(0, 0, 0, 0);
        // Created without a parent and not deleted here: adding it to the layout hands it to the
        // page, which frees it at the end of the round.
        auto* header = new vantrel::Header(
            theme, QStringLiteral("default"), [](const QString&) {}, nullptr);
        header->btn_help->setText(QStringLiteral("AIDE"));
        layout->addWidget(header);
        // Takes the height below the header, so the bar stays at the top of the page.
        layout->addStretch(1);
        // Rendering comes first, because the positions read below are set when the page is laid
        // out.
        test::render(page, screen.size, QStringLiteral("vantrel_header_") + screen.screen_res);

        // The logo stands centred between the left margin and the help button.
        const int left_gap = header->logo_button->geometry().left() - 150;
        // right() is the last pixel inside the logo, so this gap comes out one larger than the
        // free space. The 12 pixels allowed below cover that.
        const int right_gap = header->btn_help->geometry().left() - header->logo_button->geometry().right();
        EXPECT_LE(std::abs(left_gap - right_gap), 12) << screen.screen_res;
        // The right margin of 64 stays free: on a page 1024 wide the button may reach 960 at most.
        EXPECT_LE(header->btn_help->geometry().right(), screen.size.width() - 64) << screen.screen_res;
    }
}

} // namespace
} // namespace kelta
