// The vantrel start, action and terms pages offscreen under the vantrel theme and texts, on the test database: the
// language row and its styles, the start, the mended refresh that forgets the last customer and sends a locked kiosk
// to the lock page, the choice of action, the acceptance of the terms and the terms files by language.

#include "src/errors/base_errors.h"
#include "src/utils/clock.h"
#include "tests/support/env_scope.h"
#include "tests/support/test_database.h"
#include "tests/ui/page_test_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/design_manager.h"
#include "ui/page_customs/vantrel/action.h"
#include "ui/page_customs/vantrel/check_dropoff.h"
#include "ui/page_customs/vantrel/end.h"
#include "ui/page_customs/vantrel/home.h"
#include "ui/page_customs/vantrel/terms_and_conditions.h"
#include "ui/page_registry.h"
#include "ui/shared_components/btn_language.h"
#include "ui/shared_components/customer_review.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/vantrel/header.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelta
{
namespace
{

// Builds the list the terms page is expected to leave in the state after one acceptance. The texts
// are read as UTF-8 because "acceptées" is not plain ASCII: read as Latin-1, its é would become
// two characters and the comparison would fail.
ActivityExtras one_extra(const char* field, const char* value)
{
    JsonValue::Object entry;
    entry.insert_or_assign(QStringLiteral("extra_field"), JsonValue(QString::fromUtf8(field)));
    entry.insert_or_assign(QStringLiteral("value"), JsonValue(QString::fromUtf8(value)));
    return { JsonValue(std::move(entry)) };
}

// The start page asks the locking service at each showing: the tests run on a database of their own.
class VantrelFramePages : public test::DatabaseTest
{
public:
    void SetUp() override
    {
        // The base class has to prepare the database first; this override replaces its SetUp(),
        // which would not run without the explicit call.
        DatabaseTest::SetUp();
        test::ensure_theme_table();
        env.set("COMPANY", "vantrel");
        env.set("SCREEN_RES", "1024");
        // Two entries, hence two language buttons on the start page, in this order: index 0 is
        // French and index 1 is English.
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("IDLE_TIME", "30");
    }

    // Constructs and refreshes a page as at a first showing. The theme name also serves as the
    // name of the assets, so one argument switches the styles and the pictures together. The
    // refresh is part of it: a page that navigates when shown has already done so when make()
    // returns.
    template <typename T> std::unique_ptr<T> make(const QString& theme_name = QStringLiteral("vantrel"))
    {
        PageArgs a;
        a.theme = &theme();
        a.theme_name = theme_name;
        a.assets_name = theme_name;
        a.navigate_to = [this](const QString& name) {
            navigations << name;
            // What the page shown next would see in its refresh.
            actions_seen << state.action().value_or(QString());
        };
        a.app_state = &state;
        a.get_next_pages_func = [this](const QString& page, const NavigationContext& context) {
            asked.push_back({ page, context });
            return next_pages;
        };
        // These pages are constructed without a service, hence the empty list.
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        auto made = std::unique_ptr<T>(static_cast<T*>(page.release()));
        made->refresh_ui();
        return made;
    }

    test::EnvScope env;
    test::ProgramDirScope program_dir;
    AppState state { QStringLiteral("fr"), QStringLiteral("dropoff") };
    QStringList navigations;
    // Filled in step with navigations: the entry at an index is the action the state held when the
    // page at that index was called.
    QStringList actions_seen;
    std::vector<std::pair<QString, NavigationContext>> asked;
    QStringList next_pages { QStringLiteral("Next"), QStringLiteral("Other") };
};

TEST_F(VantrelFramePages, HomeStylesTheSelectedLanguageAloneAndSwitchesOnATouch)
{
    const auto home = make<vantrel::Home>();
    // An assertion that stops the test, since the lines below index the list and would read past
    // its end.
    ASSERT_EQ(home->list_btn_language.size(), 2);
    const ThemeValue& inactive
        = theme()[QStringLiteral("vantrel")][QStringLiteral("homepage")][QStringLiteral("language_button_inactive")];
    // The expected text repeats the properties in their written order, with the theme's radius
    // followed by a second radius declaration, because the style is compared as an exact text.
    const QString inactive_style = QStringLiteral("text-align: left;border: 2px solid #FFF;padding: ")
        + to_text(inactive[QStringLiteral("padding")]) + QStringLiteral(";color: ")
        + to_text(inactive[QStringLiteral("color")]) + QStringLiteral(" !important;background: ")
        + to_text(inactive[QStringLiteral("background")]) + QStringLiteral(";border-radius: ")
        + to_text(inactive[QStringLiteral("border-radius")]) + QStringLiteral(";border-radius:none;");
    // value() throws if the page has no style for the selected language, so a missing style cannot
    // be mistaken for an empty one.
    EXPECT_EQ(home->list_btn_language[0]->styleSheet(), home->language_btn_style.value());
    EXPECT_EQ(home->list_btn_language[1]->styleSheet(), inactive_style);
    EXPECT_EQ(home->start_button->text(), QStringLiteral("Touchez pour commencer"));
    EXPECT_EQ(home->btn_help->text(), QStringLiteral("AIDE"));

    // The touch has to do three things at once: change the language of the state, exchange the two
    // styles and translate the page. It must not leave the page, which the last check verifies.
    QTest::mouseClick(home->list_btn_language[1], Qt::LeftButton);
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_EQ(home->list_btn_language[0]->styleSheet(), inactive_style);
    EXPECT_EQ(home->list_btn_language[1]->styleSheet(), home->language_btn_style.value());
    EXPECT_EQ(home->start_button->text(), QStringLiteral("Touch to start"));
    EXPECT_EQ(home->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_TRUE(navigations.isEmpty());
}

// No map of the theme's start button (its border tables) reaches a style text.
TEST_F(VantrelFramePages, HomeStyleTextsHoldNoMapValue)
{
    // The same page under two theme names, as the theme tables may differ in where they hold
    // nested maps.
    for (const char* name : { "vantrel", "vantrelcity" }) {
        SCOPED_TRACE(name);
        const auto home = make<vantrel::Home>(QString::fromLatin1(name));
        // Guards the next line: an empty style holds no brace either and would pass unnoticed.
        EXPECT_FALSE(home->start_button->styleSheet().isEmpty());
        EXPECT_FALSE(home->start_button->styleSheet().contains(QLatin1Char('{')));
        EXPECT_FALSE(home->language_btn_style->contains(QLatin1Char('{')));
        EXPECT_EQ(home->start_button->height(), 160);
        // A null icon would mean that no picture was found for the assets name, so this covers the
        // assets of both names.
        EXPECT_FALSE(home->start_button->icon().isNull());
    }
}

TEST_F(VantrelFramePages, HomeLanguageEntries)
{
    struct Row
    {
        const char* name;
        const char* languages;
        QStringList codes;
    };
    // Entries are separated by semicolons, with the code and its name separated by a comma.
    // "en,English;;fr,Français" therefore has an empty entry in the middle, which must give no
    // button and leave the order of the other two unchanged.
    const std::vector<Row> rows {
        { "unset", "", {} },
        { "empty entry skipped", "en,English;;fr,Français", { QStringLiteral("en"), QStringLiteral("fr") } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Set before the page is made, since the buttons are expected to follow the value found at
        // that time.
        env.set("LANGUAGES", row.languages);
        const auto home = make<vantrel::Home>();
        QStringList codes;
        for (const BtnLanguage* button : home->list_btn_language) {
            codes << button->code;
        }
        EXPECT_EQ(codes, row.codes);
    }
    // An entry with a code but no name is not skipped like an empty one: it must raise an error,
    // so a wrong setting is noticed at once instead of giving a button without a name.
    env.set("LANGUAGES", "fr");
    EXPECT_THROW(make<vantrel::Home>(), ValueError);
}

TEST_F(VantrelFramePages, HomeStartGoesToTheJourneysFirstPage)
{
    const auto home = make<vantrel::Home>();
    QTest::mouseClick(home->start_button, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1U);
    // No action is chosen yet at the start, so the context must be empty rather than carry the
    // action still held in the state, which is "dropoff" here.
    EXPECT_EQ(asked[0], std::make_pair(QStringLiteral("Home"), NavigationContext()));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    // The list is emptied after the first start, so the second click has nowhere to go: the count
    // of navigations must stay at 1.
    next_pages.clear();
    QTest::mouseClick(home->start_button, Qt::LeftButton);
    EXPECT_EQ(navigations.size(), 1);
}

// An abandoned customer's acceptance and code parts do not wait for the next one.
TEST_F(VantrelFramePages, HomeShowingForgetsTheLastCustomersInputs)
{
    // Made before the inputs are written, because make() refreshes the page and would already
    // clear them; the refresh tested is the one below.
    const auto home = make<vantrel::Home>();
    state.set_booking_activities_extras(one_extra("termsAndConditions", "acceptées"));
    state.set_code_algo_identification(QStringLiteral("12A"));
    state.set_code_algo_validation(QStringLiteral("BC3"));
    home->refresh_ui();
    EXPECT_TRUE(state.booking_activities_extras().empty());
    // This completes the first code page, whose logo goes Home without emptying the stored part:
    // it is the showing of Home that forgets it.
    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
}

// Like every start page, at each showing (a language change included), while a refused code keeps the kiosk locked.
TEST_F(VantrelFramePages, HomeSendsALockedKioskToTheLockPage)
{
    env.set("SCREEN_LOCK_TIMER", "60");
    const auto home = make<vantrel::Home>();
    // Without a refused code in the database the setting alone must not lock, which shows that the
    // row inserted below is the cause.
    EXPECT_TRUE(navigations.isEmpty());
    // The refusal is dated now, so the lock time set above cannot have run out when the page is
    // refreshed.
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                "safety_level, lockersystem) VALUES ('lock', 'X', 'A404', ?, 0, 1)"),
        { clock::now() });
    home->refresh_ui();
    // The click changes the language and shows the page again, so the lock is checked a second
    // time. Together with the refresh above this gives the two entries expected below.
    QTest::mouseClick(home->list_btn_language[1], Qt::LeftButton);
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Screen_lock"), QStringLiteral("Screen_lock") }));
    // The page was refreshed all the same: the lock page is the one left on show.
    EXPECT_EQ(home->start_button->text(), QStringLiteral("Touch to start"));
}

TEST_F(VantrelFramePages, ActionShowsTheNextPageThenKeepsTheChoice)
{
    const auto action = make<vantrel::Action>();
    // Both buttons must look alike, so that neither choice seems selected beforehand.
    EXPECT_EQ(action->dropoff_button->styleSheet(), action->collect_button->styleSheet());
    EXPECT_FALSE(action->action_btn_style.contains(QLatin1Char('{')));
    EXPECT_EQ(action->header->btn_help->text(), QStringLiteral("AIDE"));
    QTest::mouseClick(action->collect_button, Qt::LeftButton);
    ASSERT_EQ(asked.size(), 1U);
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), JsonValue(QStringLiteral("checkout")));
    // The question must carry the action just chosen, "checkout", although the state still holds
    // "dropoff" at that moment.
    EXPECT_EQ(asked[0], std::make_pair(QStringLiteral("Action"), NavigationContext(context)));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Next") });
    // The next page's refresh still saw the earlier action.
    EXPECT_EQ(actions_seen, QStringList { QStringLiteral("dropoff") });
    // The choice is written once navigate_to has returned, so the order is: ask the journey, go to
    // the page, then store the action. A next page that reads the action in its first refresh gets
    // the earlier one.
    EXPECT_EQ(state.action(), std::optional<QString>(QStringLiteral("checkout")));
    // No next page: the action is kept all the same.
    next_pages.clear();
    QTest::mouseClick(action->dropoff_button, Qt::LeftButton);
    EXPECT_EQ(state.action(), std::optional<QString>(QStringLiteral("dropoff")));
}

TEST_F(VantrelFramePages, ActionTextsFollowTheLanguage)
{
    const auto action = make<vantrel::Action>();
    state.set_language(QStringLiteral("en"));
    // Unlike the Home page, where a touch changes the language, this one is told of the change by
    // a refresh, which has to translate the greeting, the question, both buttons and the header.
    action->refresh_ui();
    EXPECT_EQ(action->dropoff_button->text(), QStringLiteral("Drop off"));
    EXPECT_EQ(action->collect_button->text(), QStringLiteral("Collect"));
    EXPECT_EQ(action->greeting->text(), QStringLiteral("Hello!"));
    EXPECT_EQ(action->visit_purpose->text(), QStringLiteral("What would you like to do?"));
    EXPECT_EQ(action->header->btn_help->text(), QStringLiteral("HELP"));
}

TEST_F(VantrelFramePages, TermsAcceptanceAppendsTheEditionsExtraAtEachClick)
{
    const auto terms = make<vantrel::Terms_and_conditions>();
    // With nowhere to go, the page stays after a click and can be accepted twice in a row.
    next_pages.clear();
    QTest::mouseClick(terms->accept_button, Qt::LeftButton);
    QTest::mouseClick(terms->accept_button, Qt::LeftButton);
    ActivityExtras expected = one_extra("termsAndConditions", "acceptées");
    // Two clicks leave two equal entries: an acceptance is appended without looking for one
    // already there. The list starts again when Home is shown, which empties it.
    expected.push_back(expected.front());
    EXPECT_EQ(state.booking_activities_extras(), expected);
    EXPECT_TRUE(navigations.isEmpty());
    next_pages = { QStringLiteral("Code_basic_validation") };
    QTest::mouseClick(terms->accept_button, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Code_basic_validation") });
    // The acceptance travels through the state, not through the question: the context handed to
    // the journey is empty.
    EXPECT_EQ(asked.back(), std::make_pair(QStringLiteral("Terms_and_conditions"), NavigationContext()));
}

TEST_F(VantrelFramePages, TermsFileFollowsTheLanguageWithTheFrenchOneAsFallback)
{
    struct Row
    {
        const char* language;
        const char* shows;
    };
    // "de" stands for a language without terms of its own: the French text must be shown rather
    // than an empty page.
    for (const Row& row : { Row { "fr", "Conditions générales d'utilisation" },
             Row { "en", "Terms and conditions of use" }, Row { "de", "Conditions générales d'utilisation" } }) {
        SCOPED_TRACE(row.language);
        state.set_language(QString::fromLatin1(row.language));
        // A new page for each language, made after the language is set, so the check does not
        // depend on whether a later refresh would read the text again.
        const auto terms = make<vantrel::Terms_and_conditions>();
        // Only the title is searched for, so the body of the terms can change without touching
        // this test.
        EXPECT_TRUE(terms->terms_and_conditions.contains(QString::fromUtf8(row.shows)));
    }
}

// The texts and the review follow the action: only a drop-off goes without the review.
TEST_F(VantrelFramePages, EndTextsAndReviewFollowTheAction)
{
    struct Row
    {
        const char* name;
        std::optional<QString> action;
        const char* instruction;
        bool review;
    };
    // "Dropoff" with a capital shows that the action is compared exactly: it is treated as any
    // other action and gets the collection text and the review. So does an empty action.
    const std::vector<Row> rows {
        { "drop-off", QStringLiteral("dropoff"), "Votre dépôt est enregistré.", false },
        { "collection", QStringLiteral("checkout"), "Refermez bien la porte du casier.", true },
        { "other case", QStringLiteral("Dropoff"), "Refermez bien la porte du casier.", true },
        { "empty", QString(), "Refermez bien la porte du casier.", true },
    };
    // One page serves all the rows, so the review hidden for the drop-off has to come back at the
    // next refresh.
    const auto end = make<vantrel::End>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        state.set_action(row.action);
        end->refresh_ui();
        EXPECT_EQ(end->title->text(), QStringLiteral("Merci !"));
        EXPECT_EQ(end->instruction->text(), QString::fromUtf8(row.instruction));
        // The page itself is never shown, so isVisible() would be false in any case. isVisibleTo()
        // tells whether the notice would be seen if the page were.
        EXPECT_EQ(end->notice_container->isVisibleTo(end.get()), row.review);
        EXPECT_EQ(end->notice_container->inviting_review->text(), QStringLiteral("Votre avis compte pour nous !"));
        EXPECT_EQ(end->back_home->text(), QStringLiteral("Retour à l'accueil"));
    }
    // The last page has no help button, whatever the action was.
    EXPECT_FALSE(end->header->btn_help->isVisibleTo(end.get()));
    EXPECT_EQ(end->header->height(), 220);
}

// Back home goes to Home first, then resets the review, rated or not.
TEST_F(VantrelFramePages, EndBackHomeGoesHomeThenResetsTheReview)
{
    const auto end = make<vantrel::End>();
    // Puts the stars in a disabled state, so that finding them enabled after the click proves the
    // reset.
    end->notice_container->disableStars();
    QTest::mouseClick(end->back_home, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    // Home is a fixed destination here; the journey is not asked.
    EXPECT_TRUE(asked.empty());
    // findChildren() searches through nested widgets too, so the stars are found at whatever depth
    // the notice holds them.
    for (QPushButton* star : end->notice_container->findChildren<QPushButton*>()) {
        EXPECT_TRUE(star->isEnabled());
    }
}

TEST_F(VantrelFramePages, CheckDropoffPictureFollowsTheLanguageCode)
{
    struct Row
    {
        const char* language;
        QString path;
    };
    // The language code becomes part of the file name, which is why its form matters: "fr" gives
    // check_dropoff_fr.png, while "../fr" would lead out of the folder and must give no path at
    // all.
    const std::vector<Row> rows {
        { "fr", QStringLiteral("ui/assets/img/vantrel/check_dropoff_fr.png") },
        { "en", QStringLiteral("ui/assets/img/vantrel/check_dropoff_en.png") },
        // A language that is no code never enters a path.
        { "../fr", QString() },
    };
    // One page for all the rows: after "en" has loaded its picture, the row without a path must
    // take that picture away instead of leaving it on show.
    const auto page = make<vantrel::Check_dropoff>();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        state.set_language(QString::fromLatin1(row.language));
        page->refresh_ui();
        EXPECT_EQ(page->picture_path(), row.path);
        // Checks both directions: a path must lead to a picture that really loads, and an empty
        // path must leave the icon null.
        EXPECT_EQ(page->locker_open_img->icon().isNull(), row.path.isEmpty());
    }
    // Back to a real code after the refused one, so the texts below are checked on a page that has
    // recovered from it.
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->title->text(), QStringLiteral("Put your item in, then close the door"));
    EXPECT_EQ(page->confirm_dropoff->text(), QStringLiteral("Done"));
    EXPECT_EQ(page->header->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_FALSE(page->confirm_dropoff->styleSheet().contains(QLatin1Char('{')));
    QTest::mouseClick(page->confirm_dropoff, Qt::LeftButton);
    // The end page is a fixed destination: the customer's confirmation goes there without a
    // question to the journey.
    EXPECT_EQ(navigations, QStringList { QStringLiteral("End") });
    EXPECT_TRUE(asked.empty());
}

} // namespace
} // namespace kelta
