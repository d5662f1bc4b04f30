// The vantrel kiosks as they ship (journey files, page tables, the real code manager, the test database and the
// locker service on a loopback peer): the walk from the start page to the door-open page and the end page, the
// door-open pages themselves and the help page.

#include "tests/ui/page_customs/edition_journey_fixture.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "ui/app_state.h"
#include "ui/page_customs/vantrel/action.h"
#include "ui/idle_manager.h"
#include "ui/page_customs/vantrel/check_dropoff.h"
#include "ui/page_customs/vantrel/code_basic_validation.h"
#include "ui/page_customs/vantrel/code_unlock_screen.h"
#include "ui/page_customs/vantrel/end.h"
#include "ui/page_customs/vantrel/help.h"
#include "ui/page_customs/vantrel/home.h"
#include "ui/page_customs/vantrel/open_to_collect.h"
#include "ui/page_customs/vantrel/open_to_dropoff.h"
#include "ui/page_customs/vantrel/terms_and_conditions.h"
#include "ui/page_templates/screen_lock.h"
#include "ui/shared_components/customer_review.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/vantrel/header.h"

#include <QLabel>
#include <QPushButton>
#include <QTextDocument>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

class VantrelOpenings : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("IDLE_TIME", "30");
        app_state().reset_inputs_value();
        insert_running_booking();
    }

    void TearDown() override
    {
        EditionJourneyTest::TearDown();
        app_state().reset_inputs_value();
    }

    // What a rich-text label reads on the screen (its non-breaking spaces as blanks).
    static QString shown_text(const QLabel& label)
    {
        QTextDocument document;
        document.setHtml(label.text());
        return document.toPlainText();
    }
};

// From the start page through the action, the terms (vantrel only) and a typed booking code to the door-open page of
// the action and on to the end page: the booking's cell opens once, and the end page speaks of that action.
TEST_F(VantrelOpenings, AWalkFromHomeOpensTheBookingsCellAndEndsOnTheEndPage)
{
    struct Case
    {
        const char* company;
        const char* action;
    };
    for (const Case& c : { Case { "vantrel", "checkout" }, Case { "vantrel", "dropoff" },
             Case { "vantrelcity", "checkout" }, Case { "vantrelcity", "dropoff" } }) {
        SCOPED_TRACE(std::string(c.company) + " " + c.action);
        const bool dropoff = std::string(c.action) == "dropoff";
        peer.clear_requests();
        start_kiosk(c.company, c.company);
        tap(page<vantrel::Home>("Home").start_button, "Action");
        auto& action = page<vantrel::Action>("Action");
        if (std::string(c.company) == "vantrel") {
            tap(dropoff ? action.dropoff_button : action.collect_button, "Terms_and_conditions");
            tap(page<vantrel::Terms_and_conditions>("Terms_and_conditions").accept_button, "Code_basic_validation");
        } else {
            tap(dropoff ? action.dropoff_button : action.collect_button, "Code_basic_validation");
        }
        auto& code_page = page<vantrel::Code_basic_validation>("Code_basic_validation");
        test::type_on(*code_page.virtual_keyboard, QStringLiteral("12ABC3"));
        QTest::mouseClick(code_page.validate_button, Qt::LeftButton);

        ASSERT_EQ(openings().size(), 1U);
        const auto opened = activities();
        ASSERT_EQ(opened.size(), 1U);
        // Booking 1 lies in cell 3.
        EXPECT_EQ(std::get<1>(opened[0]), 3);
        if (dropoff) {
            ASSERT_EQ(shown(), QStringLiteral("Open_to_dropoff"));
            tap(page<vantrel::Open_to_dropoff>("Open_to_dropoff").confirm_dropoff, "Check_dropoff");
            tap(page<vantrel::Check_dropoff>("Check_dropoff").confirm_dropoff, "End");
        } else {
            ASSERT_EQ(shown(), QStringLiteral("Open_to_collect"));
            tap(page<vantrel::Open_to_collect>("Open_to_collect").confirm_collect, "End");
        }
        auto& end = page<vantrel::End>("End");
        EXPECT_EQ(end.notice_container->isVisibleTo(&end), !dropoff);
        EXPECT_EQ(openings().size(), 1U);
        manager.reset();
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity_extra"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        app_state().reset_inputs_value();
    }
}

// Someone guessing codes: three refused codes lock the kiosk, and no road gets a guess through the lock. Neither the
// unlock page's help button followed by the inactivity timer, nor a restart, shows the start page; a code typed on
// the code page, whichever road led there, is neither looked up nor recorded, and the locker service hears nothing.
TEST_F(VantrelOpenings, ALockedKioskLetsNoGuessThrough)
{
    start_kiosk("vantrel", "vantrel");
    auto& code_page = page<vantrel::Code_basic_validation>("Code_basic_validation");
    const auto type_code = [&](const char* code) {
        code_page.code_input->setText(QString::fromLatin1(code));
        QTest::mouseClick(code_page.validate_button, Qt::LeftButton);
    };
    const auto walk_to_the_code_page = [&] {
        tap(page<vantrel::Action>("Action").collect_button, "Terms_and_conditions");
        tap(page<vantrel::Terms_and_conditions>("Terms_and_conditions").accept_button, "Code_basic_validation");
    };
    tap(page<vantrel::Home>("Home").start_button, "Action");
    walk_to_the_code_page();
    type_code("99ZZZ9");
    type_code("98ZZZ9");
    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    type_code("97ZZZ9");
    ASSERT_EQ(shown(), QStringLiteral("Screen_lock"));

    tap(page<Screen_lock>("Screen_lock").unlock_button, "Code_unlock_screen");
    tap(page<vantrel::Code_unlock_screen>("Code_unlock_screen").header->btn_help, "Help");
    IdleManager idle(10, manager.get());
    idle.on_page_changed(shown());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !idle.timer().isActive(); }));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));

    // Whatever road leads to the code page, the booking's code opens nothing.
    manager->navigate_to(QStringLiteral("Action"));
    walk_to_the_code_page();
    type_code("12ABC3");
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));

    manager.reset();
    ASSERT_NO_FATAL_FAILURE(open_kiosk("vantrel", "vantrel"));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));

    EXPECT_TRUE(peer.requests().empty());
    EXPECT_EQ(code_activities(), (std::vector<std::string> { "99ZZZ9 A404 80", "98ZZZ9 A404 40", "97ZZZ9 A404 0" }));
    EXPECT_TRUE(activities().empty());
}

// The door-open pages lead to their fixed page whatever the journey says, leave the state as it was, and follow the
// language chosen since their last showing.
TEST_F(VantrelOpenings, DoorOpenPagesConfirmToTheirPageAndLeaveTheStateAlone)
{
    start_kiosk("vantrel", "vantrel");
    const ActivityExtras extras = extras_of({ { "termsAndConditions", "acceptées" } });
    struct Case
    {
        const char* page;
        const char* next;
        const char* french_title;
    };
    for (const Case& c : { Case { "Open_to_collect", "End", "Le casier est ouvert" },
             Case { "Open_to_dropoff", "Check_dropoff", "Déposez vos clés dans le casier" } }) {
        SCOPED_TRACE(c.page);
        app_state().set_language(QStringLiteral("en"));
        manager->navigate_to(QString::fromLatin1(c.page));
        QLabel* title = std::string(c.page) == "Open_to_collect" ? page<vantrel::Open_to_collect>(c.page).title
                                                                 : page<vantrel::Open_to_dropoff>(c.page).title;
        QPushButton* confirm = std::string(c.page) == "Open_to_collect"
            ? page<vantrel::Open_to_collect>(c.page).confirm_collect
            : page<vantrel::Open_to_dropoff>(c.page).confirm_dropoff;
        EXPECT_NE(title->text(), QString::fromUtf8(c.french_title));
        // The language chosen on the start page (which clears the inputs) is the one of the next showing.
        manager->navigate_to(QStringLiteral("Home"));
        app_state().set_language(QStringLiteral("fr"));
        // An action the page does not lead by: its road is fixed.
        app_state().set_action(QStringLiteral("checkout"));
        app_state().set_booking_activities_extras(extras);
        manager->navigate_to(QString::fromLatin1(c.page));
        EXPECT_EQ(title->text(), QString::fromUtf8(c.french_title));
        tap(confirm, c.next);
        EXPECT_EQ(app_state().action(), std::optional<QString>(QStringLiteral("checkout")));
        EXPECT_EQ(app_state().booking_activities_extras(), extras);
        EXPECT_TRUE(openings().empty());
    }
}

// The kiosk's name holding markup shows as the characters stored (capitalised); the back button returns to the page
// help was opened from, each time.
TEST_F(VantrelOpenings, HelpShowsTheKioskNameAsPlainTextAndReturnsWhereItWasOpened)
{
    database().execute(QStringLiteral("UPDATE tarnelbkg_lockersystem SET systemname = '<B>NORTH</B> & GATE'"));
    start_kiosk("vantrel", "vantrel");
    auto& help = page<vantrel::Help>("Help");
    EXPECT_EQ(help.back_home->text(), QStringLiteral("RETOUR À L'ACCEUIL"));

    for (const char* from : { "Open_to_collect", "Open_to_dropoff" }) {
        SCOPED_TRACE(from);
        manager->navigate_to(QString::fromLatin1(from));
        vantrel::Header* header = std::string(from) == "Open_to_collect" ? page<vantrel::Open_to_collect>(from).header
                                                                         : page<vantrel::Open_to_dropoff>(from).header;
        tap(header->btn_help, "Help");
        EXPECT_EQ(help.lockersystem_name->textFormat(), Qt::RichText);
        EXPECT_EQ(shown_text(*help.lockersystem_name), QStringLiteral("I am the kiosk  <b>north</b> & gate "));
        EXPECT_EQ(help.back_home->text(), QStringLiteral("Back"));
        tap(help.back_home, from);
    }

    // Read once: a new name in the database shows only after a restart.
    database().execute(QStringLiteral("UPDATE tarnelbkg_lockersystem SET systemname = 'south'"));
    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("Help"));
    EXPECT_EQ(shown_text(*help.lockersystem_name), QStringLiteral("Je suis la borne  <b>north</b> & gate "));
}

// Without the kiosk's record the help page cannot be built: the journey runs without it and its help buttons lead
// to the start page.
TEST_F(VantrelOpenings, WithoutALockersystemRowTheJourneyRunsWithoutHelp)
{
    database().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    start_kiosk("vantrel", "vantrel");
    EXPECT_FALSE(manager->pages().contains(QStringLiteral("Help")));
    for (const char* name : { "Action", "Terms_and_conditions", "Code_basic_validation", "Open_to_collect",
             "Open_to_dropoff", "Check_dropoff", "End" }) {
        EXPECT_TRUE(manager->pages().contains(QString::fromLatin1(name))) << name;
    }
    manager->navigate_to(QStringLiteral("Open_to_collect"));
    tap(page<vantrel::Open_to_collect>("Open_to_collect").header->btn_help, "Home");
    tap(page<vantrel::Home>("Home").start_button, "Action");
}

} // namespace
} // namespace kelta
