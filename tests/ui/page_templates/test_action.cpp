/*
 * Runs the action page without a page manager: the fixture builds it, answers its journey
 * questions from next_pages and records each navigation with the action the state held at that
 * moment. That record is what lets a test see the order inside one tap: ask the journey, navigate,
 * then store the new action. The other tests change the theme, the assets name or the language and
 * read the widgets back. Theme and environment must be changed before the page is made.
 */
#include "ui/page_templates/action.h"

#include "src/errors/base_errors.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QFrame>
#include <QLabel>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using ActionTest = FramePageTest;

TEST_F(ActionTest, TapShowsTheJourneysPageThenStoresTheAction)
{
    // Starts from the action opposite to the first tap; with "dropoff" already in place, the
    // recorded action could not tell navigating before storing from navigating after it.
    state.set_action(QStringLiteral("checkout"));
    const auto page = make<Action>();
    // The fixture's callback reads this list at the tap, so it may be filled after the page is
    // made. Of the two pages only the first is navigated to.
    next_pages = { QStringLiteral("Code_basic_validation"), QStringLiteral("Help") };

    QTest::mouseClick(page->dropoff_button, Qt::LeftButton);
    ASSERT_EQ(journey_questions.size(), 1u);
    EXPECT_EQ(journey_questions[0].first, QStringLiteral("Action"));
    EXPECT_EQ(journey_questions[0].second,
        NavigationContext(JsonValue::Object { { QStringLiteral("user_action"), "dropoff" } }));
    ASSERT_EQ(navigations.size(), 1u);
    EXPECT_EQ(navigations[0].page, QStringLiteral("Code_basic_validation"));
    // The next page was shown while the previous action was still in place.
    EXPECT_EQ(navigations[0].action, QStringLiteral("checkout"));
    EXPECT_EQ(state.action(), QStringLiteral("dropoff"));

    // The same order seen from the other side: this navigation still finds "dropoff", stored by
    // the first tap.
    QTest::mouseClick(page->collect_button, Qt::LeftButton);
    EXPECT_EQ(journey_questions[1].second,
        NavigationContext(JsonValue::Object { { QStringLiteral("user_action"), "checkout" } }));
    EXPECT_EQ(navigations[1].action, QStringLiteral("dropoff"));
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
}

TEST_F(ActionTest, NoNextPageKeepsThePageAndStoresTheActionAllTheSame)
{
    // next_pages is left empty here, which is how the journey says that no page follows.
    const auto page = make<Action>();
    QTest::mouseClick(page->collect_button, Qt::LeftButton);
    EXPECT_TRUE(navigations.empty());
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    QTest::mouseClick(page->dropoff_button, Qt::LeftButton);
    EXPECT_EQ(state.action(), QStringLiteral("dropoff"));
}

TEST_F(ActionTest, ButtonsTakeTheirSizesPicturesAndStylesFromTheTheme)
{
    // Only the checkout entry is changed, so the drop-off button keeps its width of 358 beside the
    // collect button's 300, which shows that each button reads its own entry.
    ThemeValue& checkout
        = page_theme()[QStringLiteral("actionpage")][QStringLiteral("action_button")][QStringLiteral("checkout")];
    checkout.set(QStringLiteral("button-width"), 300);
    checkout.set(QStringLiteral("font-weight"), 700);
    // The same pixel sizes are expected at both resolutions: the buttons do not scale with
    // SCREEN_RES.
    for (const char* screen_res : { "1024", "1920" }) {
        SCOPED_TRACE(screen_res);
        env.set("SCREEN_RES", screen_res);
        const auto page = make<Action>();
        EXPECT_EQ(page->dropoff_button->size(), QSize(358, 404));
        EXPECT_EQ(page->collect_button->size(), QSize(300, 404));
        EXPECT_EQ(page->dropoff_button->iconSize(), QSize(104, 142));
        EXPECT_TRUE(has_picture(page->dropoff_button->icon()));
        EXPECT_TRUE(has_picture(page->collect_button->icon()));
        EXPECT_EQ(page->dropoff_button->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        EXPECT_EQ(page->dropoff_button->font().family(), QStringLiteral("Urbanist"));
        EXPECT_EQ(page->dropoff_button->font().pointSize(), 30);
        // Compared whole, line breaks and indentation included, so reformatting the page's style
        // text breaks this check; the 700 comes from the entry changed above.
        EXPECT_EQ(page->collect_button->styleSheet(),
            QStringLiteral("\n            background:#09002E;\n            border: none;\n            border-radius: "
                           "10px;\n            color:#FFFFFF;\n            padding:64px;\n            font-weight: "
                           "700;\n        "));
        EXPECT_EQ(page->action_container->styleSheet(), QStringLiteral("background:#FFFFFF"));
        EXPECT_EQ(page->dropoff_button->cursor().shape(), Qt::PointingHandCursor);
    }
}

TEST_F(ActionTest, MissingPictureLeavesTheLabelAlone)
{
    PageArgs a = args();
    a.assets_name = QStringLiteral("no_such_edition");
    // Built by hand because make() takes its arguments straight from args(), with the default
    // assets.
    const std::unique_ptr<Page> built = page_class<Action>().construct(a, {});
    auto* page = static_cast<Action*>(built.get());
    EXPECT_FALSE(has_picture(page->collect_button->icon()));
    // French, the language the fixture's state starts in, and already set without a refresh_ui().
    EXPECT_EQ(page->collect_button->text(), QStringLiteral("Retirer"));
    EXPECT_EQ(page->collect_button->size(), QSize(358, 404));
}

TEST_F(ActionTest, RefreshPutsTheTextsInTheNewLanguageOnTheSameWidgets)
{
    const auto page = make<Action>();
    QToolButton* const dropoff = page->dropoff_button;
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Que souhaitez-vous faire ?"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    // The second refresh has nothing new to show; with the pointer check and the count of two tool
    // buttons below, it proves that refreshing reuses the widgets and adds none.
    page->refresh_ui();
    EXPECT_EQ(page->dropoff_button, dropoff);
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("What would you like to do?"));
    EXPECT_EQ(page->dropoff_button->text(), QStringLiteral("Drop off"));
    EXPECT_EQ(page->collect_button->text(), QStringLiteral("Collect"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->findChildren<QToolButton*>().size(), 2);
}

TEST_F(ActionTest, ThemeWithoutTheCheckoutEntryLeavesThePageOut)
{
    // Erased before the page is made, since the entry is looked up during construction and its
    // absence surfaces there as a KeyError.
    page_theme()[QStringLiteral("actionpage")][QStringLiteral("action_button")].map().erase(QStringLiteral("checkout"));
    EXPECT_THROW(make<Action>(), KeyError);
}

} // namespace
} // namespace kelta::test
