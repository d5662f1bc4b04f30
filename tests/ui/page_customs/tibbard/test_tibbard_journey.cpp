// The tibbard kiosk as it ships: its start page keeps its own start button at every screen and through every
// showing, and a drop-off and a collection each open with a typed code.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/page_customs/tibbard/home.h"
#include "ui/page_templates/action.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace kelta
{
namespace
{

// Two tests run the full kiosk through the journey fixture. The first restarts it for each screen
// class and, in both languages, leaves Home and returns before measuring the start button, so that
// a size or style lost on a repeat showing is noticed. The second checks the page list against the
// journey table, then walks from Home to Action for each action. The environment has to be set
// before start_kiosk, and the manager is dropped before another kiosk is started.
class TibbardJourneyTest : public test::EditionJourneyTest
{
};

TEST_F(TibbardJourneyTest, TheStartButtonIsTheSameAtEveryScreenAndThroughShowings)
{
    env.set("LANGUAGES", "fr,Français;en,English");
    // The expected style is put together from the theme table, so a changed theme value moves the
    // expectation with it, while the sizes below are fixed numbers.
    const ThemeValue& start = theme()["tibbard"]["homepage"]["start_button"];
    const QString style
        = QStringLiteral("background: %1;color: %2;border-radius: %3;border: none;")
              .arg(to_text(start["background"]), to_text(start["color"]), to_text(start["border-radius"]));
    for (const test::ScreenClass& screen : test::screen_classes()) {
        SCOPED_TRACE(screen.screen_res);
        env.set("SCREEN_RES", screen.screen_res);
        start_kiosk("tibbard", "tibbard");
        auto& home = page<tibbard::Home>("Home");
        for (const char* language : { "fr", "en" }) {
            app_state().set_language(QString::fromLatin1(language));
            // Going to Action and back gives Home a new showing under the language just set.
            manager->navigate_to(QStringLiteral("Action"));
            manager->navigate_to(QStringLiteral("Home"));
            EXPECT_EQ(home.start_button->minimumSize(), QSize(574, 122));
            EXPECT_EQ(home.start_button->maximumSize(), QSize(574, 122));
            EXPECT_EQ(home.start_button->font().weight(), QFont::Bold);
            EXPECT_EQ(home.start_button->font().pointSize(), 24);
            EXPECT_EQ(home.start_button->styleSheet(), style);
        }
        // The loop ends on "en", so the English text is expected here.
        EXPECT_EQ(home.start_button->text(), QStringLiteral("Start"));
        EXPECT_EQ(home.main_layout->contentsMargins(), QMargins(0, 0, 0, 100));
        const int last = home.global_layout->count() - 1;
        EXPECT_EQ(home.global_layout->itemAt(last)->widget(), home.start_button);
        EXPECT_EQ(home.global_layout->stretch(last), 2);
        EXPECT_EQ(home.global_layout->itemAt(last)->alignment(), Qt::AlignCenter);
        // The home reference is not used past this point; the next pass fetches the page of its
        // own kiosk.
        manager.reset();
    }
}

TEST_F(TibbardJourneyTest, EachActionOpensWithATypedCode)
{
    start_kiosk("tibbard", "tibbard");
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("tibbard"))->pages);
    for (const char* action : { "dropoff", "checkout" }) {
        SCOPED_TRACE(action);
        // Each action starts over from Home, wherever the previous one left the kiosk.
        manager->navigate_to(QStringLiteral("Home"));
        tap(page<tibbard::Home>("Home").start_button, "Action");
        act_and_open(action);
    }
}

} // namespace
} // namespace kelta
