/*
 * Checks the closing page and the help page: their sizes, their texts in both languages, where
 * their buttons lead, and the errors that stop them from being built. Each test prepares the
 * shared state, theme, environment or database first, since a page takes much of this in when it
 * is constructed, and then reads the page's widgets and the recorded navigations. Later changes
 * reach the texts only through refresh_ui(), and the kiosk name not even then.
 */
#include "ui/page_templates/end.h"
#include "ui/page_templates/help.h"

#include "src/errors/base_errors.h"
#include "src/errors/lockersystem_errors.h"
#include "tests/ui/page_templates/frame_page_test_support.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using EndTest = FramePageTest;

struct EndSizes
{
    // Empty means that SCREEN_RES is unset, which must give the same sizes as 1280.
    std::optional<const char*> screen_res;
    int side;
    int top_bottom;
    int message_points;
    int button_points;
    int button_height;
    int button_width;
    // The area the logo has to cover, not the exact size of its pixmap.
    QSize logo_box;
};

class EndSizeTest : public EndTest, public ::testing::WithParamInterface<EndSizes>
{
};

TEST_P(EndSizeTest, SizesFollowTheScreenClass)
{
    const EndSizes& s = GetParam();
    env.set("SCREEN_RES", s.screen_res ? std::optional(QByteArray(*s.screen_res)) : std::nullopt);
    // An odd width makes the scaling visible: 1.3 times 333 is 432.9, so truncating gives 432
    // where rounding would give 433. It has to be in the theme before the page is built.
    page_theme()[QStringLiteral("end")][QStringLiteral("logo")].set(QStringLiteral("width"), 333);
    const auto page = make<End>();
    EXPECT_EQ(
        page->global_container->layout()->contentsMargins(), QMargins(s.side, s.top_bottom, s.side, s.top_bottom));
    EXPECT_EQ(page->end_message->font().pointSize(), s.message_points);
    EXPECT_EQ(page->end_message->font().weight(), QFont::DemiBold);
    for (QPushButton* button : { page->back_home_button, page->open_again_button }) {
        EXPECT_EQ(button->font().pointSize(), s.button_points);
        // Equal minimum and maximum fix the height, whereas for the width only an upper bound is
        // checked.
        EXPECT_EQ(button->minimumHeight(), s.button_height);
        EXPECT_EQ(button->maximumHeight(), s.button_height);
        EXPECT_EQ(button->maximumWidth(), s.button_width);
    }
    // The logo covers its box: one side is the box's, the other at least as long.
    const QSize logo = page->logo_label->pixmap().size();
    // Either side may be the one that fits exactly, depending on the picture's shape. In a box of
    // 333 by 50, a picture three times as wide as high becomes 333 by 111 and passes on the width.
    EXPECT_TRUE((logo.width() == s.logo_box.width() && logo.height() >= s.logo_box.height())
        || (logo.height() == s.logo_box.height() && logo.width() >= s.logo_box.width()))
        << logo.width() << "x" << logo.height();
}

// The large logo box is 1.3 times the theme's, truncated: 333 gives 432, 50 gives 65.
INSTANTIATE_TEST_SUITE_P(Screens, EndSizeTest,
    ::testing::Values(EndSizes { std::nullopt, 24, 90, 24, 16, 70, 370, QSize(333, 50) },
        EndSizes { "1280", 24, 90, 24, 16, 70, 370, QSize(333, 50) },
        EndSizes { "1920", 32, 120, 32, 24, 90, 480, QSize(432, 65) }),
    [](const auto& info) { return std::string("s") + (info.param.screen_res ? *info.param.screen_res : "unset"); });

// Both buttons only navigate: no journey question is asked, and the action chosen earlier is still
// in the state afterwards.
TEST_F(EndTest, ButtonsLeadHomeAndToAnotherAction)
{
    state.set_action(QStringLiteral("dropoff"));
    const auto page = make<End>();
    QTest::mouseClick(page->back_home_button, Qt::LeftButton);
    QTest::mouseClick(page->open_again_button, Qt::LeftButton);
    // The extra parentheses keep the comma inside the braces from splitting the macro's arguments.
    EXPECT_EQ(navigated_pages(), (QStringList { QStringLiteral("Home"), QStringLiteral("Action") }));
    EXPECT_TRUE(journey_questions.empty());
    EXPECT_EQ(state.action(), QStringLiteral("dropoff"));
    EXPECT_EQ(page->back_home_button->styleSheet(),
        QStringLiteral("background:#FFFFFF;color:#09002E;border:3px solid #FFFFFF;border-radius:none;"));
    EXPECT_EQ(page->end_message->styleSheet(), QStringLiteral("color:#FFFFFF;"));
}

TEST_F(EndTest, RefreshPutsTheTextsInTheNewLanguage)
{
    const auto page = make<End>();
    EXPECT_EQ(page->end_message->text(), QStringLiteral("Merci et à bientôt !"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->end_message->text(), QStringLiteral("Thank you, see you soon!"));
    EXPECT_EQ(page->back_home_button->text(), QStringLiteral("Back to the start"));
    EXPECT_EQ(page->open_again_button->text(), QStringLiteral("Open another locker"));
}

TEST_F(EndTest, BadScreenResOrMissingThemeKeyLeavesThePageOut)
{
    env.set("SCREEN_RES", "large");
    EXPECT_THROW(make<End>(), ValueError);
    // A valid size again, so that the second failure comes from the erased key and not from
    // SCREEN_RES.
    env.set("SCREEN_RES", "1024");
    page_theme()[QStringLiteral("end")][QStringLiteral("open_again_button")].map().erase(
        QStringLiteral("border-radius"));
    EXPECT_THROW(make<End>(), KeyError);
}

using HelpTest = FramePageTest;

// Markup in the stored name must appear as plain characters: the label is rich text, so "<b>" has
// to arrive as "&lt;b&gt;" and "&" as "&amp;".
TEST_F(HelpTest, ShowsTheKioskNameEscapedInItsBox)
{
    // Stored before the page is built, because the constructor is what reads the name.
    set_lockersystem(QStringLiteral("<b>Parc & Co</b>"));
    const auto page = make<Help>();
    EXPECT_EQ(page->lockersystem_name->text(),
        QStringLiteral("<strong style='background:#FFFFFF;color:#0F2C3F;'>&nbsp;&lt;b&gt;Parc &amp; Co&lt;/b&gt;"
                       "&nbsp;</strong>"));
    EXPECT_EQ(page->lockersystem_name->textFormat(), Qt::RichText);
    EXPECT_EQ(page->lockersystem_name->font().pointSize(), 36);
    EXPECT_EQ(page->my_name->text(), QStringLiteral("Nom de la borne :"));

    // Read once: a new name shows at the next start.
    set_lockersystem(QStringLiteral("Autre"));
    page->refresh_ui();
    EXPECT_TRUE(page->lockersystem_name->text().contains(QStringLiteral("Parc &amp; Co")));
}

TEST_F(HelpTest, WithoutTheKioskRowThePageIsLeftOut)
{
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    // The exception leaves the constructor, so without its database row the kiosk gets no help
    // page at all.
    EXPECT_THROW(make<Help>(), LockersystemNotFound);
}

TEST_F(HelpTest, BackReturnsToThePageHelpWasAskedFrom)
{
    const auto page = make<Help>();
    // One page serves both rounds, which shows that the target is looked up at the click and not
    // remembered from construction.
    for (const QString& from : { QStringLiteral("Action"), QStringLiteral("Code_unlock_screen") }) {
        state.set_prev_page(from);
        QTest::mouseClick(page->back_home, Qt::LeftButton);
        EXPECT_EQ(navigations.back().page, from);
    }
    QTest::mouseClick(page->logo, Qt::LeftButton);
    // Still the two entries from the loop: clicking the logo leads nowhere.
    EXPECT_EQ(navigations.size(), 2u);
}

TEST_F(HelpTest, RefreshPutsTheTextsInTheNewLanguage)
{
    const auto page = make<Help>();
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->title->text(), QStringLiteral("Need help?"));
    EXPECT_EQ(page->phone->text(), QStringLiteral("Call the support line shown on the kiosk."));
    EXPECT_EQ(page->time_slots->text(), QStringLiteral("Support is available during opening hours."));
    EXPECT_EQ(page->back_home->text(), QStringLiteral("Back"));
    EXPECT_EQ(page->my_name->text(), QStringLiteral("Kiosk name:"));
    // Compared as one string, so the double spaces and the trailing space are part of the expected
    // value.
    EXPECT_EQ(page->back_home->styleSheet(),
        QStringLiteral("background: #09002E;  color: #FFFFFF;  border: 3px solid #FFFFFF;  padding: 12px;  "
                       "border-radius: none; "));
}

// One window width under one SCREEN_RES value, with the icon size expected there.
struct LogoCase
{
    const char* screen_res;
    int window_width;
    QSize icon;
};

class HelpLogoTest : public HelpTest, public ::testing::WithParamInterface<LogoCase>
{
};

TEST_P(HelpLogoTest, LogoFollowsTheWindowWidthBetweenBounds)
{
    const LogoCase& c = GetParam();
    env.set("SCREEN_RES", c.screen_res);
    // The page inside a window of that width, as the main window holds it.
    QWidget window;
    window.resize(c.window_width, 600);
    const auto page = make<Help>();
    page->setParent(&window);
    page->resize(c.window_width, 600);
    window.show();
    // Waited for, since the size may settle only after the show and resize events have been
    // handled.
    EXPECT_EVENTUALLY_EQ(page->logo->iconSize(), c.icon);
    EXPECT_EQ(page->logo->minimumHeight(), c.icon.height());
    // A QWidget deletes its children, so the page is detached first and the pointer from make()
    // stays its only owner.
    page->setParent(nullptr);
}

// Below 1920 the widths fit 550/1920 of the window: 1024 gives 293 and 1600 gives 458, while 640
// would give 183 and is raised to 200, and 2400 would give 687 and is cut to 550. For 1920 the
// ratio is 700/1920, so 1024 gives 373.
INSTANTIATE_TEST_SUITE_P(Windows, HelpLogoTest,
    ::testing::Values(LogoCase { "1024", 640, QSize(200, 170) }, LogoCase { "1024", 1024, QSize(293, 170) },
        LogoCase { "1280", 1600, QSize(458, 170) }, LogoCase { "1024", 2400, QSize(550, 200) },
        LogoCase { "1920", 1024, QSize(373, 250) }, LogoCase { "1920", 1920, QSize(700, 250) }),
    [](const auto& info) {
        // The width is part of the name because a resolution occurs more than once and test names
        // must be unique: "s1024_w640", "s1024_w2400".
        return std::string("s") + info.param.screen_res + "_w" + std::to_string(info.param.window_width);
    });

} // namespace
} // namespace kelta::test
