// The vantrel code pages in the kiosk: a page manager over a vantrel journey, the real code manager and code
// processing, the test database and the locker service on a loopback peer. Codes are typed with clicks on the
// embedded keyboard; the pages the codes lead to are recording stand-ins, reached by the journey's roads for the
// contexts the pages pass.

#include "tests/support/eventually.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/code_manager.h"
#include "ui/page_customs/vantrel/action.h"
#include "ui/page_customs/vantrel/algo_identification.h"
#include "ui/page_customs/vantrel/algo_validation.h"
#include "ui/page_customs/vantrel/code_basic_validation.h"
#include "ui/page_customs/vantrel/end.h"
#include "ui/page_customs/vantrel/home.h"
#include "ui/page_customs/vantrel/terms_and_conditions.h"
#include "ui/page_manager.h"
#include "ui/shared_components/customer_review.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// The roads a drop-off and a collection take from each code page, each only for its own validation type.
constexpr auto JOURNEY = R"({"vantrel_journey": {
  "pages": ["Home", "Action", "Terms_and_conditions", "Code_basic_validation", "Algo_identification", "Algo_validation", "Screen_lock",
            "Open_to_dropoff", "Open_to_collect", "Lockers", "End"],
  "transitions": {
    "Home": {"next_pages": {"Action": {"condition": {"always": true}}}},
    "Action": {"next_pages": {"Terms_and_conditions": {"condition": {"truthy": "user_action"}}}},
    "Terms_and_conditions": {"next_pages": {"Code_basic_validation": {"condition": {"always": true}}}},
    "Code_basic_validation": {"next_pages": {
      "Open_to_dropoff": {"condition": {"all": [{"equals": {"key": "validation_type", "value": "basic_code"}},
                                                {"equals": {"key": "user_action", "value": "dropoff"}}]}},
      "Open_to_collect": {"condition": {"equals": {"key": "validation_type", "value": "basic_code"}}},
      "Lockers": {"condition": {"equals": {"key": "validation_type", "value": "rfid"}}}}},
    "Algo_validation": {"next_pages": {
      "Open_to_dropoff": {"condition": {"all": [{"equals": {"key": "validation_type", "value": "algo_validation"}},
                                                {"equals": {"key": "user_action", "value": "dropoff"}}]}},
      "Open_to_collect": {"condition": {"equals": {"key": "validation_type", "value": "algo_validation"}}}}}
  }}})";

// Fixture for the vantrel code pages. SetUp prepares settings, clean inputs and a running booking.
// Each test then calls build_vantrel for a fresh page manager, picks an action in the app state,
// drives the real pages with clicks, and checks the page on show, the openings sent to the peer
// and the rows left in the database.
class VantrelCodeFlow : public test::KioskPagesTest
{
public:
    void SetUp() override
    {
        // The base fixture goes first, so the values set below have the last word over its own.
        KioskPagesTest::SetUp();
        // The two-part tests type halves of exactly three characters ("12A", "BC3"), so the
        // minimum must not exceed 3.
        env.set("MIN_CODE_LENGTH", "3");
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("IDLE_TIME", "30");
        // Removed rather than set, so values inherited from the environment of the test run cannot
        // steer the pages.
        for (const char* name : { "DEFAULT_ACTION", "RFID_DEV_UID", "STOVANE_WORKER_URL" }) {
            env.unset(name);
        }
        // Typed inputs live in the app state, outside the page manager, so they are reset both
        // before and after each test.
        app_state().reset_inputs_value();
        insert_running_booking();
    }

    void TearDown() override
    {
        KioskPagesTest::TearDown();
        app_state().reset_inputs_value();
    }

    // Builds the manager last, once the company, the journey file and the registry are in place.
    // Home is on show when it returns and begins a visit there, which drops any action chosen
    // earlier. A test that skips the Action page must therefore call set_action after this method,
    // not before.
    PageManager& build_vantrel()
    {
        env.set("COMPANY", "vantrel");
        test::JourneysDir::get().make_empty();
        test::JourneysDir::get().write(QStringLiteral("vantrel_journey.json"), JOURNEY);
        // Starts from an empty registry, so a second call in the same test does not add to the
        // pages of the first.
        registry = {};
        const QString table = QStringLiteral("vantrel");
        // The three code pages are registered in their Quick form, which shortens the wait before
        // a typed code is cleared from three seconds to 30 ms. Tests still name the plain vantrel
        // types, since the cast in page() accepts a derived class.
        _register(registry, table, page_class<test::Quick<vantrel::Code_basic_validation>>());
        _register(registry, table, page_class<test::Quick<vantrel::Algo_identification>>());
        _register(registry, table, page_class<test::Quick<vantrel::Algo_validation>>());
        _register(registry, table, page_class<vantrel::Home>());
        _register(registry, table, page_class<vantrel::Action>());
        _register(registry, table, page_class<vantrel::Terms_and_conditions>());
        _register(registry, table, page_class<vantrel::End>());
        for (const char* name : { "Screen_lock", "Open_to_dropoff", "Open_to_collect", "Lockers" }) {
            _register(registry, table, test::recording_class(QString::fromLatin1(name)));
        }
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        return *manager;
    }

    // Finds a page by its journey name and casts it to the type the test expects; a wrong type is
    // reported with the page's name. The manager keeps its page objects while navigating, so a
    // reference stays usable across navigate_to, but must be fetched again after build_vantrel.
    template <typename T> T& page(const char* name) const
    {
        T* found = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }
};

TEST_F(VantrelCodeFlow, TypedCodeOpensItsCellOnceAndFollowsTheJourneyForItsAction)
{
    for (const char* action : { "checkout", "dropoff" }) {
        SCOPED_TRACE(action);
        // Drops the opening request of the previous round, so the count of one below concerns this
        // action alone.
        peer.clear_requests();
        // Chosen once the start page began the visit.
        PageManager& window = build_vantrel();
        app_state().set_action(QString::fromLatin1(action));
        window.navigate_to(QStringLiteral("Code_basic_validation"));
        auto& basic = page<vantrel::Code_basic_validation>("Code_basic_validation");
        test::type_on(*basic.virtual_keyboard, QStringLiteral("12ABC3"));
        QTest::mouseClick(basic.validate_button, Qt::LeftButton);
        ASSERT_EQ(openings().size(), 1U);
        // Both roads accept "basic_code", and only the first also asks for "dropoff". A checkout
        // fails that first condition and falls through to Open_to_collect; a dropoff satisfies
        // both, so this also pins that the road listed first wins.
        EXPECT_EQ(shown(),
            QString::fromLatin1(action) == QStringLiteral("dropoff") ? QStringLiteral("Open_to_dropoff")
                                                                     : QStringLiteral("Open_to_collect"));
        // Cleared in the background three seconds (here 30 ms) later.
        EXPECT_EVENTUALLY_EQ(basic.code_input->text(), QString());
        // Both rounds open the same booking with the same code, so the traces of the first are
        // deleted to let the second start from the same state.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        manager.reset();
    }
}

TEST_F(VantrelCodeFlow, TwoPartCodeTypedInTwoHalvesOpensItsCellOnce)
{
    PageManager& window = build_vantrel();
    app_state().set_action(QStringLiteral("dropoff"));
    window.navigate_to(QStringLiteral("Algo_identification"));
    auto& first = page<vantrel::Algo_identification>("Algo_identification");
    test::type_on(*first.virtual_keyboard, QStringLiteral("12A"));
    QTest::mouseClick(first.validate_button, Qt::LeftButton);
    // JOURNEY has no road out of Algo_identification, so this step comes from the page itself and
    // not from a transition.
    EXPECT_EQ(shown(), QStringLiteral("Algo_validation"));
    auto& second = page<vantrel::Algo_validation>("Algo_validation");
    EXPECT_EQ(second.code_part_1->text(), QStringLiteral("12A"));
    test::type_on(*second.virtual_keyboard, QStringLiteral("BC3"));
    // All six characters are now known, "12A" from the app state and "BC3" from the keyboard, yet
    // nothing may open before the validate button is clicked.
    EXPECT_TRUE(openings().empty());
    QTest::mouseClick(second.validate_button, Qt::LeftButton);
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_to_dropoff"));
    ASSERT_EQ(code_activities().size(), 1U);
    // Seven characters are compared, the six of the joined code and the space after it, so a
    // longer code that merely begins with 12ABC3 would fail.
    EXPECT_EQ(code_activities()[0].substr(0, 7), "12ABC3 ");
    // A successful opening consumes the stored first half; a refused code keeps it, as the next
    // test shows.
    EXPECT_EQ(app_state().code_algo_identification(), QString());
}

TEST_F(VantrelCodeFlow, WrongTwoPartCodeOpensNothingAndStays)
{
    PageManager& window = build_vantrel();
    app_state().set_action(QStringLiteral("checkout"));
    window.navigate_to(QStringLiteral("Algo_identification"));
    auto& first = page<vantrel::Algo_identification>("Algo_identification");
    test::type_on(*first.virtual_keyboard, QStringLiteral("99Z"));
    QTest::mouseClick(first.validate_button, Qt::LeftButton);
    auto& second = page<vantrel::Algo_validation>("Algo_validation");
    test::type_on(*second.virtual_keyboard, QStringLiteral("ZZ9"));
    QTest::mouseClick(second.validate_button, Qt::LeftButton);
    EXPECT_TRUE(openings().empty());
    EXPECT_EQ(shown(), QStringLiteral("Algo_validation"));
    EXPECT_EQ(second.error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    // Only the second half is cleared. The first stays in the app state, so the customer can
    // retype the second part without going back to Algo_identification.
    EXPECT_EVENTUALLY_EQ(second.code_input_part_2->text(), QString());
    EXPECT_EQ(app_state().code_algo_identification(), QStringLiteral("99Z"));
}

// A customer who accepts the terms and types the first part of a code, then walks away: the next customer's opening
// records only that customer's own acceptance, with that customer's action, and the code pages show no earlier part.
TEST_F(VantrelCodeFlow, AnAbandonedCustomerLeavesNothingToTheNext)
{
    PageManager& window = build_vantrel();
    ASSERT_EQ(shown(), QStringLiteral("Home"));
    QTest::mouseClick(page<vantrel::Home>("Home").start_button, Qt::LeftButton);
    QTest::mouseClick(page<vantrel::Action>("Action").collect_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Terms_and_conditions"));
    QTest::mouseClick(page<vantrel::Terms_and_conditions>("Terms_and_conditions").accept_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    // The acceptance waits in the app state as one pending extra, to be written with the next
    // opening. This is what the abandoned visit must not hand on.
    ASSERT_EQ(app_state().booking_activities_extras().size(), 1U);
    // No road in JOURNEY leads to Algo_identification, so the test goes there directly.
    window.navigate_to(QStringLiteral("Algo_identification"));
    auto& first = page<vantrel::Algo_identification>("Algo_identification");
    test::type_on(*first.virtual_keyboard, QStringLiteral("12A"));
    QTest::mouseClick(first.validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Algo_validation"));

    // Gone; the kiosk's inactivity brings the start page back.
    window.navigate_to(QStringLiteral("Home"));
    // Jumps straight to the second page without typing a first half, so a "12A" surviving the
    // return to Home would appear in code_part_1.
    window.navigate_to(QStringLiteral("Algo_validation"));
    EXPECT_EQ(page<vantrel::Algo_validation>("Algo_validation").code_part_1->text(), QString());
    window.navigate_to(QStringLiteral("Algo_identification"));
    EXPECT_EQ(first.code_input->text(), QString());

    EXPECT_EQ(app_state().action(), std::nullopt);

    // The second customer starts from Home again and takes the other button, dropoff instead of
    // collect, so an action left by the first would show in the page reached and in the recorded
    // activity.
    window.navigate_to(QStringLiteral("Home"));
    QTest::mouseClick(page<vantrel::Home>("Home").start_button, Qt::LeftButton);
    QTest::mouseClick(page<vantrel::Action>("Action").dropoff_button, Qt::LeftButton);
    QTest::mouseClick(page<vantrel::Terms_and_conditions>("Terms_and_conditions").accept_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    auto& basic = page<vantrel::Code_basic_validation>("Code_basic_validation");
    test::type_on(*basic.virtual_keyboard, QStringLiteral("12ABC3"));
    QTest::mouseClick(basic.validate_button, Qt::LeftButton);
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_to_dropoff"));
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_EQ(std::get<2>(activities()[0]), QStringLiteral("dropoff"));
    const auto rows = extras_rows();
    ASSERT_EQ(rows.size(), 1U);
    // The extras row must carry the identifier of the activity just recorded, which ties the
    // acceptance to this opening.
    EXPECT_EQ(rows[0].first, std::get<0>(activities()[0]));
    // Compared as a whole text, so a second entry left over from the first customer would fail the
    // test.
    EXPECT_EQ(rows[0].second, QStringLiteral(R"([{"extra_field": "termsAndConditions", "value": "acceptées"}])"));
}

// A collection's rating on the end page is recorded on the booking activity of that collection's opening.
TEST_F(VantrelCodeFlow, ARatingIsRecordedOnThisOpeningsActivity)
{
    PageManager& window = build_vantrel();
    app_state().set_action(QStringLiteral("checkout"));
    window.navigate_to(QStringLiteral("Code_basic_validation"));
    auto& basic = page<vantrel::Code_basic_validation>("Code_basic_validation");
    test::type_on(*basic.virtual_keyboard, QStringLiteral("12ABC3"));
    QTest::mouseClick(basic.validate_button, Qt::LeftButton);
    // The rating is attached to an activity, so one must exist before the end page is shown.
    ASSERT_EQ(activities().size(), 1U);
    window.navigate_to(QStringLiteral("End"));
    auto& end = page<vantrel::End>("End");
    // Visibility is asked relative to the page, because build_vantrel does not itself show the
    // window and isVisible() would depend on that.
    ASSERT_TRUE(end.notice_container->isVisibleTo(&end));
    const QList<QPushButton*> stars = end.notice_container->findChildren<QPushButton*>();
    ASSERT_EQ(stars.size(), 5);
    // Stars are indexed from 0, so index 3 is the fourth star and the recorded value must contain
    // 4.
    QTest::mouseClick(stars[3], Qt::LeftButton);
    const auto rows = extras_rows();
    // This visit skips the terms page, so no acceptance is pending and the rating gives the only
    // row.
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, std::get<0>(activities()[0]));
    EXPECT_TRUE(rows[0].second.contains(QStringLiteral("customerRating"))) << rows[0].second.toStdString();
    EXPECT_TRUE(rows[0].second.contains(QStringLiteral("4"))) << rows[0].second.toStdString();
}

} // namespace
} // namespace kelta
