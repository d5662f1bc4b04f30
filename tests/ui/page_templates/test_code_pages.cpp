// The code pages in the kiosk: a page manager over the default journey file, the real code manager and code
// processing, the test database and the locker service on a loopback peer. Codes are typed with clicks on the
// embedded keyboard; the pages around the code pages are recording stand-ins.

#include "tests/support/eventually.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/code_manager.h"
#include "ui/journey_tables/journey_tables.h"
#include "ui/page_manager.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/algo_validation.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/personal_code_validation.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelta
{
namespace
{

// The default journey file of the source tree, under `journey`'s name; another journey than the default one gets
// the personal code page too (the default theme has no section for it).
void write_journey(const QString& journey)
{
    // The path is built from an environment variable, so the test run must set it to the root of
    // the source tree. A failed open ends this function only: the assertion is recorded and
    // control goes back to build_journey.
    QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/default_journey.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // The ordered JSON type keeps the keys in the order the file gives them, where the plain one
    // would sort them, so the copy written below keeps the layout of the source file.
    nlohmann::ordered_json definition = nlohmann::ordered_json::parse(file.readAll().toStdString())["default_journey"];
    if (journey != QStringLiteral("default")) {
        // The extra page goes to the end of the list, so the pages that the default journey names
        // keep their positions.
        definition["pages"].push_back("Personal_code_validation");
    }
    nlohmann::ordered_json content;
    // The key inside the file and the file's own name are both made from the journey's name and
    // have to agree: "default" gives the key "default_journey" in "default_journey.json".
    content[(journey + QStringLiteral("_journey")).toStdString()] = definition;
    // The directory is shared by the tests, so the file of an earlier journey is removed before
    // the new one is written.
    test::JourneysDir::get().make_empty();
    test::JourneysDir::get().write(
        journey + QStringLiteral("_journey.json"), QByteArray::fromStdString(content.dump()));
}

// The kiosk of the locker pages, with user 42's booking "22BBB2" and cells 3 and 5 besides the badge and the
// personal code; booking 1, "12ABC3", runs in cell 3.
class CodePagesFlow : public test::KioskPagesTest
{
public:
    void SetUp() override
    {
        // The base comes first, because the lines below already use its environment and its
        // database.
        KioskPagesTest::SetUp();
        // Three characters is the length of one half of a two-part code, so "12A" and "BC3" each
        // just reach the minimum, and "99" is below it.
        env.set("MIN_CODE_LENGTH", "3");
        // Values from the machine that runs the tests must not leak in. The badge test and the
        // digest test set the variable they need themselves.
        for (const char* name : { "DEFAULT_ACTION", "RFID_DEV_UID", "STOVANE_WORKER_URL" }) {
            env.unset(name);
        }
        app_state().reset_inputs_value();
        insert_running_booking();
        // The end in 2099 keeps this booking among the current ones: the personal code test
        // expects it under "bookings" and nothing under "expiredBookings".
        insert_booking({ .tablekey = 2,
            .lockercell = 22,
            .code = QStringLiteral("22BBB2"),
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42 });
        // The cells are one comma-separated string. The badge and personal code tests expect it to
        // come back as two locker cells.
        database().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) VALUES (42, 1, '3,5')"));
    }

    void TearDown() override
    {
        KioskPagesTest::TearDown();
        app_state().reset_inputs_value();
        // The digest that the first-part page stores lives in the application state, outside the
        // page manager, so it is cleared here and the next test does not start with "abc123".
        app_state().set_server_hash(std::nullopt);
    }

    // The window of `company`'s journey, written from the default journey file, over the real code pages (with a
    // reset timer a hundredth as long), the real locker pages and stand-ins for the others; "Home" on show.
    PageManager& build_journey(
        const QString& company = QStringLiteral("default"), const QString& journey = QStringLiteral("default"))
    {
        // The company, the journey file and the registry are all settled before the manager is
        // constructed at the end, since callers navigate as soon as they get it back.
        env.set("COMPANY", company.toUtf8());
        write_journey(journey);
        // The registry is emptied so that a second call starts afresh. The default pages go in
        // first and the test's own classes after them in the same table, so for a name registered
        // twice the later class has to be the one used.
        registry = {};
        register_default_pages(registry);
        const QString table = QStringLiteral("default");
        _register(registry, table, page_class<test::Quick<Code_basic_validation>>());
        _register(registry, table, page_class<test::Quick<Personal_code_validation>>());
        _register(registry, table, page_class<test::Quick<Algo_identification>>());
        _register(registry, table, page_class<test::Quick<Algo_validation>>());
        // These pages only record the calls made to them. Open_locker and Lockers are not in the
        // list, so the tests that end there reach the pages registered by default.
        for (const char* name :
            { "Home", "Action", "Miles", "Check_anomalies", "End", "Help", "Screen_lock", "Code_unlock_screen" }) {
            _register(registry, table, test::recording_class(QString::fromLatin1(name)));
        }
        // The fixture owns the manager. The reference handed back, and the pages reached through
        // it, last until the next build_journey call or the end of the fixture.
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        return *manager;
    }

    template <typename T> T& page(const char* name) const
    {
        // The page is looked up again at each call, so the accessors below follow the manager of
        // the moment. The cast to T also accepts the Quick variant registered above. EXPECT_NE
        // stands here because ASSERT_NE cannot be used in a function that returns a value.
        T* found = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(found, nullptr) << name;
        return *found;
    }

    Code_basic_validation& basic() const { return page<Code_basic_validation>("Code_basic_validation"); }
    Algo_identification& first_part() const { return page<Algo_identification>("Algo_identification"); }
    Algo_validation& second_part() const { return page<Algo_validation>("Algo_validation"); }
    Personal_code_validation& personal() const { return page<Personal_code_validation>("Personal_code_validation"); }

    // A scanned code as the page on show receives it; that the code manager serves that page is checked here,
    // the routing of reader input itself in the code manager's tests.
    void scan(const QString& code) const
    {
        // The assertions leave only this helper when they fail; the test that called it goes on to
        // its own checks.
        ASSERT_EQ(manager->code_manager().current_page(), shown());
        // The common base of the code pages is enough here, so the same helper serves the basic,
        // first-part and personal code pages.
        auto* page = qobject_cast<CodePage*>(manager->current_page());
        ASSERT_NE(page, nullptr);
        page->handle_qr_code(code);
    }
};

} // namespace

TEST_F(CodePagesFlow, TypedValidCodeOpensItsCellAndGoesToTheOpeningPage)
{
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));
    test::type_on(*basic().virtual_keyboard, QStringLiteral("12ABC3"));
    QTest::mouseClick(basic().validate_button, Qt::LeftButton);

    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    // After a success the page left behind is already reset: the field is empty and the button is
    // disabled, so the next showing does not offer the previous code.
    EXPECT_EQ(basic().code_input->text(), QString());
    EXPECT_FALSE(basic().validate_button->isEnabled());
    ASSERT_EQ(code_activities().size(), 1U);
    // Seven characters are compared, the six of the code and the space after it, so a longer code
    // that merely starts with "12ABC3" would not match.
    EXPECT_EQ(code_activities()[0].substr(0, 7), "12ABC3 ");
}

// Each showing lays the keys out for the language of the moment: the same keys again while it stays, the other grid
// once it changes, and the keys type either way.
TEST_F(CodePagesFlow, EachShowingLaysTheKeysOutForTheLanguageOfTheMoment)
{
    PageManager& kiosk = build_journey();
    app_state().set_language(QStringLiteral("EN"));
    kiosk.navigate_to(QStringLiteral("Code_basic_validation"));
    // A QPointer becomes null when its button is deleted. That is how the test tells a key that
    // was kept from one that was replaced by an equal key.
    const QPointer<QPushButton> q_key = test::button_with_text(*basic().virtual_keyboard, QStringLiteral("Q"));
    ASSERT_NE(q_key, nullptr);

    kiosk.navigate_to(QStringLiteral("Home"));
    kiosk.navigate_to(QStringLiteral("Code_basic_validation"));
    // Widgets released with deleteLater go only when their deferred deletes are processed. Running
    // these first means that a key dropped by the showing is really gone before the pointer is
    // compared.
    test::run_deferred_deletes();
    EXPECT_EQ(test::button_with_text(*basic().virtual_keyboard, QStringLiteral("Q")), q_key.data());
    // The count shows that a second showing has not laid another set of keys over the first.
    EXPECT_EQ(test::buttons_of(*basic().virtual_keyboard).size(), 37);

    kiosk.navigate_to(QStringLiteral("Home"));
    app_state().set_language(QStringLiteral("FR"));
    kiosk.navigate_to(QStringLiteral("Code_basic_validation"));
    test::run_deferred_deletes();
    // The change of language replaced the buttons themselves; the old Q key was not just given
    // another label.
    EXPECT_TRUE(q_key.isNull());
    // The first key of the second row tells the layouts apart: "Q" for English, "A" for French.
    // value() gives an empty default for a missing index, so a short grid fails the comparison
    // instead of reading out of range.
    EXPECT_EQ(basic().virtual_keyboard->keys().value(1).value(0), QStringLiteral("A"));
    EXPECT_EQ(test::buttons_of(*basic().virtual_keyboard).size(), 37);
    test::type_on(*basic().virtual_keyboard, QStringLiteral("12ABC3"));
    EXPECT_EQ(basic().code_input->text(), QStringLiteral("12ABC3"));

    // The change is tried in the other direction too, so a layout that is only ever switched once
    // would be noticed.
    kiosk.navigate_to(QStringLiteral("Home"));
    app_state().set_language(QStringLiteral("EN"));
    kiosk.navigate_to(QStringLiteral("Code_basic_validation"));
    EXPECT_EQ(basic().virtual_keyboard->keys().value(1).value(0), QStringLiteral("Q"));
}

// The vehicle checks come before the code: a drop-off's code opens and the opening page follows, as for a collection.
TEST_F(CodePagesFlow, DropOffCodeLeadsToTheOpeningPage)
{
    app_state().set_action(QStringLiteral("dropoff"));
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));
    test::type_on(*basic().virtual_keyboard, QStringLiteral("12ABC3"));
    QTest::mouseClick(basic().validate_button, Qt::LeftButton);
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(test::page_calls().filter(QStringLiteral("Miles.refresh_ui")), QStringList());
}

TEST_F(CodePagesFlow, ExtrasSentWithAnOpeningAreRecordedOnceWithIt)
{
    app_state().set_action(QStringLiteral("dropoff"));
    // The extras are put in the application state directly, in the place of the pages that would
    // collect them before the code is typed.
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "120Km" } }));
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));

    // A refused code records nothing: the extras stay pending for the next try.
    test::type_on(*basic().virtual_keyboard, QStringLiteral("99ZZZ9"));
    QTest::mouseClick(basic().validate_button, Qt::LeftButton);
    EXPECT_TRUE(extras_rows().empty());
    EXPECT_EQ(app_state().booking_activities_extras().size(), 1U);

    // A refused code stays in the field, so without this the keys would add to it and
    // "99ZZZ912ABC3" would be submitted.
    basic().code_input->clear();
    test::type_on(*basic().virtual_keyboard, QStringLiteral("12ABC3"));
    QTest::mouseClick(basic().validate_button, Qt::LeftButton);
    // Recorded with the opening, on its own activity, and no longer pending for the opening page that follows: it
    // has nothing of them left to record.
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    const QString recorded = QStringLiteral(R"([{"extra_field": "mileage", "value": "120Km"}])");
    ASSERT_EQ(activities().size(), 1U);
    ASSERT_EQ(extras_rows().size(), 1U);
    // The first value of the extras row is the key of the activity it belongs to, so this ties the
    // extras to the opening just recorded.
    EXPECT_EQ(extras_rows()[0].first, std::get<0>(activities()[0]));
    EXPECT_EQ(extras_rows()[0].second, recorded);
    // The opening page writes nothing to its log, which shows that it found no extras to handle a
    // second time.
    EXPECT_TRUE(lines_of(QStringLiteral("pages_open_locker")).isEmpty());
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral(" - ERROR - "))) << line.toStdString();
    }
}

TEST_F(CodePagesFlow, WrongCodeShowsTheWrittenFailureAndResetsAfterTheWrittenDelay)
{
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));
    test::type_on(*basic().virtual_keyboard, QStringLiteral("99ZZZ9"));
    QTest::mouseClick(basic().validate_button, Qt::LeftButton);

    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    EXPECT_EQ(basic().error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_TRUE(basic().code_input->styleSheet().contains(QStringLiteral("border:3px solid red;")));
    // A hundredth of the written ten seconds.
    EXPECT_EQ(basic().timer_to_reset_input_and_label_error.interval(), 100);
    EXPECT_EVENTUALLY_EQ(basic().error_label->text(), QString());
    EXPECT_FALSE(basic().code_input->styleSheet().contains(QStringLiteral("red")));
    // The delay removes only the message and the red border. The typed code stays here, whereas
    // the second-half and personal code pages empty their field.
    EXPECT_EQ(basic().code_input->text(), QStringLiteral("99ZZZ9"));
    EXPECT_TRUE(openings().empty());
}

TEST_F(CodePagesFlow, BlockedKioskGoesToTheLockPageFromEveryCodePageThatOpens)
{
    build_journey();
    // One row for each page: how to submit one wrong code there, and where to read the failure
    // afterwards. Both are functions, so that they look the page up when the loop runs them.
    struct Case
    {
        const char* page;
        std::function<void()> refused_code;
        // What the failure line shows once blocked; none for a page whose line the block leaves as it was.
        std::function<std::optional<QString>()> failure_line;
    };
    const std::vector<Case> cases {
        { "Code_basic_validation",
            [this] {
                // The loop submits again before the reset delay has run, so the code of the
                // previous try is still in the field and has to be cleared by hand.
                basic().code_input->clear();
                test::type_on(*basic().virtual_keyboard, QStringLiteral("99ZZZ9"));
                QTest::mouseClick(basic().validate_button, Qt::LeftButton);
            },
            [this] { return basic().error_label->text(); } },
        { "Algo_validation",
            [this] {
                // The second half of the previous try is also still there, so the page is reset
                // before "ZZ9" is typed again. No first half is given in this test.
                second_part().total_reset_input_code_and_label_error();
                test::type_on(*second_part().virtual_keyboard, QStringLiteral("ZZ9"));
                QTest::mouseClick(second_part().validate_button, Qt::LeftButton);
            },
            [this] { return second_part().error_label->text(); } },
        { "Algo_identification", [this] { scan(QStringLiteral("99ZZZ9")); }, [] { return std::optional<QString>(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // Each page starts with no recorded attempts. Rows left by the page before could otherwise
        // count towards the block, and the first two refusals would not stay on the page.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        manager->navigate_to(QStringLiteral("Home"));
        manager->navigate_to(QString::fromLatin1(c.page));
        c.refused_code();
        c.refused_code();
        EXPECT_EQ(shown(), QString::fromLatin1(c.page));
        // The third refusal is the one that blocks: the two before it leave the page on show,
        // which the check above proves.
        c.refused_code();
        EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
        // An empty optional skips the comparison. The scanning case returns one, so only its
        // change of page is checked.
        if (const std::optional<QString> line = c.failure_line()) {
            EXPECT_EQ(*line, QStringLiteral("BLOCKED"));
        }
    }
    EXPECT_TRUE(openings().empty());
}

TEST_F(CodePagesFlow, TwoPartCodeIsSubmittedAsItsTwoHalvesJoined)
{
    build_journey().navigate_to(QStringLiteral("Algo_identification"));
    test::type_on(*first_part().virtual_keyboard, QStringLiteral("12A"));
    QTest::mouseClick(first_part().validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Algo_validation"));
    EXPECT_EQ(second_part().code_part_1->text(), QStringLiteral("12A"));

    test::type_on(*second_part().virtual_keyboard, QStringLiteral("BC3"));
    // The half is in the application state as soon as the keys are typed, before the button is
    // pressed.
    EXPECT_EQ(app_state().code_algo_validation(), QStringLiteral("BC3"));
    QTest::mouseClick(second_part().validate_button, Qt::LeftButton);

    EXPECT_EQ(openings().size(), 1U);
    // A single activity is recorded for the whole entry, so validating the first half only moves
    // to the next page and does not count as an attempt of its own.
    ASSERT_EQ(code_activities().size(), 1U);
    EXPECT_EQ(code_activities()[0].substr(0, 7), "12ABC3 ");
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(app_state().code_algo_identification(), QString());
    EXPECT_EQ(second_part().code_part_1->text(), QString());
    // The second half stays until the home page's reset of the inputs.
    EXPECT_EQ(app_state().code_algo_validation(), QStringLiteral("BC3"));
}

TEST_F(CodePagesFlow, RefusedSecondHalfIsEmptiedAfterTheDelayAndTheFirstKept)
{
    // The first half is stored directly, which skips the first page. It is set before the
    // navigation so that the second page shows it, and the code submitted is then "12AZZ9".
    app_state().set_code_algo_identification(QStringLiteral("12A"));
    build_journey().navigate_to(QStringLiteral("Algo_validation"));
    test::type_on(*second_part().virtual_keyboard, QStringLiteral("ZZ9"));
    QTest::mouseClick(second_part().validate_button, Qt::LeftButton);
    EXPECT_EQ(second_part().error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    // A hundredth of five seconds, half the delay of the basic page.
    EXPECT_EQ(second_part().timer_to_reset_input_and_label_error.interval(), 50);
    EXPECT_EVENTUALLY_EQ(second_part().code_input_part_2->text(), QString());
    EXPECT_EQ(second_part().error_label->text(), QString());
    // The stored half is emptied together with the field, so the two stay in step and the next try
    // starts from the first half alone.
    EXPECT_EQ(app_state().code_algo_validation(), QString());
    EXPECT_EQ(second_part().code_part_1->text(), QStringLiteral("12A"));
    EXPECT_EQ(shown(), QStringLiteral("Algo_validation"));
}

TEST_F(CodePagesFlow, CodeScannedOnTheFirstPartPageIsSubmittedWhole)
{
    build_journey().navigate_to(QStringLiteral("Algo_identification"));
    // Something is typed first to show that a scan neither joins it nor replaces it: "12ABC3" goes
    // out as it was read and "99" is still in the field afterwards.
    test::type_on(*first_part().virtual_keyboard, QStringLiteral("99"));
    scan(QStringLiteral("12ABC3"));
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(first_part().code_input->text(), QStringLiteral("99"));
    EXPECT_EQ(app_state().code_algo_identification(), QString());
}

TEST_F(CodePagesFlow, CodeScannedOnTheBasicPageIsShownAndSubmitted)
{
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));
    scan(QStringLiteral("99"));
    // Shorter than MIN_CODE_LENGTH and still submitted.
    EXPECT_EQ(basic().code_input->text(), QStringLiteral("99"));
    EXPECT_EQ(basic().error_label->text(), QStringLiteral("A401: THE CODE HAS THE WRONG FORMAT."));
    // The second scan replaces the "99" in the field. Added to it, the code would be "9912ABC3"
    // and no cell would open.
    scan(QStringLiteral("12ABC3"));
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
}

TEST_F(CodePagesFlow, DevelopmentBadgeButtonIdentifiesTheHolderForTheLockerList)
{
    // The identifier is set before the pages are built. The second value, further down, is picked
    // up by the same manager without another build.
    env.set("RFID_DEV_UID", "04A1B2C3");
    build_journey().navigate_to(QStringLiteral("Code_basic_validation"));
    QTest::mouseClick(basic().rfid_button, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    const UidDatas& datas = app_state().uid_datas();
    // std::get throws when the entry holds another type, so these lines check the kind of each
    // entry as well as its size.
    EXPECT_EQ(std::get<std::vector<LockercellExtra>>(datas.at(QStringLiteral("lockercells"))).size(), 2U);
    EXPECT_EQ(std::get<std::vector<Booking>>(datas.at(QStringLiteral("bookings"))).size(), 1U);
    // A badge only identifies its holder; no cell opens until one is chosen on a later page.
    EXPECT_TRUE(openings().empty());

    env.set("RFID_DEV_UID", "FFFFFFFF");
    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    QTest::mouseClick(basic().rfid_button, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    // Badge failures come as the code manager gives them, not in capitals.
    EXPECT_TRUE(basic().error_label->text().startsWith(QStringLiteral("A4")))
        << basic().error_label->text().toStdString();
    // A text that differs from its own upper-case form has at least one small letter, so this
    // check does not depend on the exact wording.
    EXPECT_NE(basic().error_label->text(), basic().error_label->text().toUpper());
    EXPECT_TRUE(basic().code_input->styleSheet().contains(QStringLiteral("border:3px solid red;")));
}

TEST_F(CodePagesFlow, PersonalCodeFillsTheHoldersCellsAndBookingsAndGoesToLockers)
{
    build_journey(QStringLiteral("kemberlow"), QStringLiteral("kemberlow"))
        .navigate_to(QStringLiteral("Personal_code_validation"));
    test::type_on(*personal().virtual_keyboard, QStringLiteral("PC4242"));
    QTest::mouseClick(personal().validate_button, Qt::LeftButton);

    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    const UidDatas& datas = app_state().uid_datas();
    // The comparison of the lists depends on order, and the expected keys are not in alphabetical
    // order, so the container has to give its entries back in the order they were put in.
    QStringList keys;
    for (const auto& [key, value] : datas) {
        keys << key;
    }
    EXPECT_EQ(keys,
        (QStringList { QStringLiteral("status"), QStringLiteral("message"), QStringLiteral("lockercells"),
            QStringLiteral("bookings"), QStringLiteral("expiredBookings"), QStringLiteral("code") }));
    EXPECT_EQ(std::get<QString>(datas.at(QStringLiteral("code"))), QStringLiteral("PC4242"));
    EXPECT_EQ(std::get<std::vector<LockercellExtra>>(datas.at(QStringLiteral("lockercells"))).size(), 2U);
    const auto& bookings = std::get<std::vector<Booking>>(datas.at(QStringLiteral("bookings")));
    ASSERT_EQ(bookings.size(), 1U);
    EXPECT_EQ(bookings[0].code, QStringLiteral("22BBB2"));
    EXPECT_EQ(personal().code_input->text(), QString());
    // A typed code that is accepted empties the field at once and leaves no reset pending, unlike
    // a scanned one, which starts the timer.
    EXPECT_FALSE(personal().timer_to_reset_input_and_label_error.isActive());
    EXPECT_TRUE(openings().empty());

    // The answer is logged by its kind and the sizes of its lists; no booking code and no personal code is written.
    EXPECT_TRUE(lines_of(QStringLiteral("Personal_Code_Validation"))
                    .contains(QStringLiteral("INFO - PERSONAL CODE DATAS: SubmitPersonalCodeResponse(status=success, "
                                             "lockercells=2, bookings=1, expiredBookings=0)")));
    // The search covers every line of the log, not just those of this page, so a code written by
    // any other part of the kiosk during the test would fail it too.
    for (const QString& line : log.lines()) {
        EXPECT_FALSE(line.contains(QStringLiteral("22BBB2")) || line.contains(QStringLiteral("PC4242")))
            << line.toStdString();
    }
}

TEST_F(CodePagesFlow, RefusedPersonalCodeIsShownThenThePageIsReset)
{
    build_journey(QStringLiteral("kemberlow"), QStringLiteral("kemberlow"))
        .navigate_to(QStringLiteral("Personal_code_validation"));
    test::type_on(*personal().virtual_keyboard, QStringLiteral("NOPE99"));
    QTest::mouseClick(personal().validate_button, Qt::LeftButton);
    EXPECT_EQ(personal().error_label->text(), QStringLiteral("Personal code not found."));
    EXPECT_EQ(personal().timer_to_reset_input_and_label_error.interval(), 50);
    EXPECT_EVENTUALLY_EQ(personal().code_input->text(), QString());
    EXPECT_EQ(personal().error_label->text(), QString());
    // With the field empty again the button is disabled, so an empty personal code cannot be
    // submitted by a click.
    EXPECT_FALSE(personal().validate_button->isEnabled());
    EXPECT_EQ(shown(), QStringLiteral("Personal_code_validation"));
}

TEST_F(CodePagesFlow, PersonalCodeScannedIsShownAndThePageResetAfterwards)
{
    build_journey(QStringLiteral("kemberlow"), QStringLiteral("kemberlow"))
        .navigate_to(QStringLiteral("Personal_code_validation"));
    scan(QStringLiteral("PC4242"));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_EQ(std::get<QString>(app_state().uid_datas().at(QStringLiteral("code"))), QStringLiteral("PC4242"));
    // The scan started the reset: it runs once on the hidden page.
    EXPECT_EVENTUALLY(!personal().timer_to_reset_input_and_label_error.isActive());
    EXPECT_EQ(personal().code_input->text(), QString());
}

TEST_F(CodePagesFlow, FirstPartPageFetchesTheBookingsDigestOnEveryEntry)
{
    env.unset("ENV");
    // The digest is asked of the loopback peer, whose address has to be in place before the page
    // is entered.
    env.set("STOVANE_WORKER_URL", QByteArray::fromStdString(peer.base_url()));
    peer.respond("POST", "/api/v1/lockersystems/1/data-hash", { 200, R"({"bookings_hash": "abc123"})" });
    build_journey().navigate_to(QStringLiteral("Algo_identification"));
    // The digest is checked straight after the navigation, without waiting, so the request has to
    // be finished by the time navigate_to returns.
    EXPECT_EQ(app_state().server_hash(), QStringLiteral("abc123"));

    // The peer now fails the same request. Leaving for Home and coming back makes a new entry,
    // which is what triggers the second fetch.
    peer.respond("POST", "/api/v1/lockersystems/1/data-hash", { 500, "{}" });
    manager->navigate_to(QStringLiteral("Home"));
    manager->navigate_to(QStringLiteral("Algo_identification"));
    // A failed fetch clears the digest of the earlier entry instead of keeping "abc123", and the
    // page is shown all the same.
    EXPECT_EQ(app_state().server_hash(), std::nullopt);
    EXPECT_EQ(shown(), QStringLiteral("Algo_identification"));
}

} // namespace kelta
