// The mirvelle journey in the window of the page manager, over the real database and the recording locker service.

#include "src/services/security/locking_service.h"
#include "src/services/security/unlock_code_config.h"
#include "tests/support/clock_scope.h"
#include "tests/support/log_capture.h"
#include "tests/support/unlock_shifts.h"
#include "tests/ui/page_customs/mirvelle/mirvelle_test_helpers.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/code_basic_validation.h"
#include "ui/page_customs/mirvelle/code_unlock_screen.h"
#include "ui/page_customs/mirvelle/end.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/page_customs/mirvelle/miles.h"
#include "ui/page_customs/mirvelle/open_locker.h"
#include "ui/page_customs/mirvelle/qr_code.h"
#include "ui/page_customs/mirvelle/repair_order.h"
#include "ui/page_customs/mirvelle/screen_lock.h"
#include "ui/page_customs/mirvelle/select_user_type.h"
#include "ui/page_customs/mirvelle/special_terms_and_conditions.h"
#include "ui/page_customs/mirvelle/terms_and_conditions.h"
#include "ui/page_templates/screen_lock.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/numeric.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <optional>

namespace kelta::test
{
namespace
{

// The page manager shows the lock page that the start page asks for while it is being shown.
class MirvelleHomeWindowTest : public KioskPagesTest
{
};

// The lock request arrives while the manager is still showing its first page. The showing has to
// end on the lock page, and the start page must not come back on top once its own refresh returns.
TEST_F(MirvelleHomeWindowTest, CodeActivityThatLocksTheKioskEndsTheShowingOnTheLockPage)
{
    env.set("COMPANY", "mirvelle");
    env.set("LANGUAGES", "fr,Français;en,English");
    // Leaves the mirvelle file written next as the only journey file, and it names just the two
    // pages this test needs.
    JourneysDir::get().make_empty();
    JourneysDir::get().write(QStringLiteral("mirvelle_journey.json"),
        R"({"mirvelle_journey": {"pages": ["Home", "Screen_lock"], "transitions": {}}})");
    registry = {};
    _register(registry, QStringLiteral("mirvelle"), page_class<mirvelle::Home>());
    _register(registry, QStringLiteral("mirvelle"), page_class<Screen_lock>());
    // A safety level of 0 dated at the fixture's current time is what locks the kiosk. The row
    // must exist before the manager is built, because building it already shows the start page.
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                      "safety_level, lockersystem) VALUES ('ref-1', 'X', 'A404', ?, 0, 1)"),
        { kiosk_now() });
    app_state().booking_activities_extras().push_back(JsonValue(QStringLiteral("left by the last user")));
    manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
    EXPECT_EQ(manager->page_names(), (QStringList { QStringLiteral("Home"), QStringLiteral("Screen_lock") }));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    const auto* home = qobject_cast<mirvelle::Home*>(manager->pages().at(QStringLiteral("Home")).data());
    ASSERT_NE(home, nullptr);
    // The start page finished its own refresh although another page is shown now: its button has
    // its text and the extras are cleared.
    EXPECT_EQ(home->start_button->text(), QStringLiteral("Start"));
}

// The window of the mirvelle journey over the program's page tables.
class MirvelleWindowTest : public KioskPagesTest
{
public:
    // Runs the common set-up first and then puts the mirvelle settings over it. No window is
    // opened here: a subclass can still replace entries in the registry before it calls
    // open_window.
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        env.set("COMPANY", "mirvelle");
        env.set("LANGUAGES", "fr,Français;en,English");
        env.set("IDLE_TIME", "30");
        env.unset("IS_ALGO_0");
        env.unset("ACTION");
        env.set("DEFAULT_ACTION", "dropoff");
        app_state().set_language(QStringLiteral("fr"));
        registry = PAGES_BY_JOURNEY();
    }

    // The window over `journey` (the mirvelle journey file's text) and `registry`, "Home" shown.
    void open_window(const QByteArray& journey)
    {
        JourneysDir::get().make_empty();
        JourneysDir::get().write(QStringLiteral("mirvelle_journey.json"), journey);
        // Needs the journey file and the registry in their final form, as the pages are built from
        // them here. Environment settings that a page reads while being built must be in place by
        // now as well.
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->show();
        // A fatal failure leaves only this helper, but when the helper is called from SetUp,
        // googletest also skips the test body.
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    // Gives the page under its class, so tests can reach its widgets. The manager keeps the page;
    // the reference is good only as long as the manager lives. The check is not a fatal one
    // because the ASSERT macros need a function that returns void.
    template <typename T> T& page(const char* name) const
    {
        auto* typed = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(typed, nullptr) << name;
        return *typed;
    }

    // A support code of cell 5 for the next customer.
    QString new_code()
    {
        // The counter makes each code of a test different and six characters long: the first is
        // AB101C, the second AB102C. The row names the cell by its id 22, while the tests see the
        // same cell by its number 5.
        const QString code = QStringLiteral("AB%1C").arg(100 + ++m_customers);
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, ?)"),
            { code });
        return code;
    }

    // Expects "Home" to be shown and the kiosk not to be locked. It goes the customer's drop-off
    // way by real clicks, so the extras in the state are those the pages collected themselves,
    // starting with the mileage 12345. The shown page is checked at several steps, so a break in
    // the chain is reported near its cause.
    void walk_to_qr_code()
    {
        QTest::mouseClick(page<mirvelle::Home>("Home").start_button, Qt::LeftButton);
        QTest::mouseClick(page<mirvelle::Select_user_type>("Select_user_type").customer_button, Qt::LeftButton);
        QTest::mouseClick(page<mirvelle::Action>("Action").dropoff_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Miles"));
        auto& miles = page<mirvelle::Miles>("Miles");
        press_digits(miles.numeric_keyboard, QStringLiteral("12345"));
        QTest::mouseClick(miles.numeric_keyboard->submit_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Terms_and_conditions"));
        QTest::mouseClick(page<mirvelle::Terms_and_conditions>("Terms_and_conditions").accept_button, Qt::LeftButton);
        QTest::mouseClick(
            page<mirvelle::Special_terms_and_conditions>("Special_terms_and_conditions").accept_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Repair_order"));
        QTest::mouseClick(page<mirvelle::Repair_order>("Repair_order").accept_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Qr_code"));
    }

    // One extra as it is stored in the database: entry("mileage", "12345Km") gives {"extra_field":
    // "mileage", "value": "12345Km"}. The value is read as UTF-8 because of words such as
    // "validées"; the field names are plain ASCII.
    static QString entry(const char* field, const char* value)
    {
        return QStringLiteral(R"({"extra_field": "%1", "value": "%2"})")
            .arg(QLatin1String(field), QString::fromUtf8(value));
    }

private:
    // Starts at 0 in each test, since googletest makes a new fixture object for each one.
    int m_customers = 0;
};

// The opening page a stand-in.
class MirvelleDropOffJourneyTest : public MirvelleWindowTest
{
public:
    void SetUp() override
    {
        MirvelleWindowTest::SetUp();
        _register(registry, QStringLiteral("mirvelle"), recording_class(QStringLiteral("Open_locker")));
        open_window(R"({"mirvelle_journey": {"pages": ["Home", "Select_user_type", "Action", "Miles",
            "Terms_and_conditions", "Special_terms_and_conditions", "Repair_order", "Qr_code", "Open_locker", "Help"],
            "transitions": {}}})");
    }
};

// Follows the four answers from the pages into the state and from there into the row stored with
// the activity, in the order in which the customer gave them.
TEST_F(MirvelleDropOffJourneyTest, CustomerDropOffCollectsTheFourExtrasAndTheCodeStoresThemWithItsOpening)
{
    walk_to_qr_code();
    const QString collected = extras_text(app_state());
    EXPECT_EQ(collected,
        QStringLiteral("[{'extra_field': 'mileage', 'value': '12345Km'}, {'extra_field': 'terms_and_conditions', "
                       "'value': 'validées'}, {'extra_field': 'special_terms_and_conditions', 'value': 'validées'}, "
                       "{'extra_field': 'repair_order', 'value': 'validé'}]"));
    auto& qr = page<mirvelle::Qr_code>("Qr_code");

    // A refused code leaves the page and the extras as they are; the next code is processed.
    qr.handle_qr_code(QStringLiteral("NOPE42"));
    EXPECT_EQ(shown(), QStringLiteral("Qr_code"));
    EXPECT_EQ(extras_text(app_state()), collected);
    EXPECT_TRUE(activities().empty());

    qr.handle_qr_code(new_code());
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_EQ(std::get<1>(activities()[0]), 5);
    ASSERT_EQ(extras_rows().size(), 1U);
    // The extras row carries the same first value as the activity, which ties the answers to this
    // very transaction.
    EXPECT_EQ(extras_rows()[0].first, std::get<0>(activities()[0]));
    const QStringList stored { entry("mileage", "12345Km"), entry("terms_and_conditions", "validées"),
        entry("special_terms_and_conditions", "validées"), entry("repair_order", "validé") };
    // The stored text is JSON with double quotes and ", " between the entries, unlike the
    // single-quoted form in which extras_text shows the state.
    EXPECT_EQ(extras_rows()[0].second, QLatin1Char('[') + stored.join(QStringLiteral(", ")) + QLatin1Char(']'));
    EXPECT_EQ(ProcessTest::openings().size(), 1U);
}

TEST_F(MirvelleDropOffJourneyTest, ActionAndExtrasGoWithTheCodeAsTheStateHoldsThem)
{
    walk_to_qr_code();
    auto& qr = page<mirvelle::Qr_code>("Qr_code");
    // An empty action takes DEFAULT_ACTION as read when the page was built; an empty list goes as no extras.
    app_state().set_action(QString());
    // Replaces the four collected answers by an empty list. The activity must still be stored, but
    // without an extras row, not with a row holding "[]".
    app_state().set_booking_activities_extras({});
    qr.handle_qr_code(new_code());
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_TRUE(extras_rows().empty());
}

// The shipped journey file over the program's page tables: every page real, the locker service the recording peer.
class MirvelleShippedJourneyTest : public MirvelleWindowTest
{
public:
    void SetUp() override
    {
        MirvelleWindowTest::SetUp();
        // After the base's set-up, which fixes the clock at kiosk_now().
        clock.emplace(kiosk_now());
        env.set("MIN_CODE_LENGTH", "6");
        // The unlock answers' shifts, in a secrets file as the kiosk requires.
        ASSERT_TRUE(m_unlock_shifts.install(env));
        // Reads the journey file from the source tree named by KELTA_SOURCE_DIR, so a change to
        // the shipped file is tested as it is. A missing file stops the set-up at the next check.
        QFile shipped(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/mirvelle_journey.json"));
        ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
        open_window(shipped.readAll());
    }

    void TearDown() override
    {
        // The reset comes last, after the base has finished. The configuration is reached through
        // a static call and not through the fixture, so the next test must not find this test's
        // shifts in it.
        MirvelleWindowTest::TearDown();
        UnlockCodeConfig::reset();
    }

    // A refused code now with the safety level at 0: the kiosk is locked for SCREEN_LOCK_TIMER (60 s) from now.
    void lock_kiosk()
    {
        // The date is taken from the test's clock and not from the system, so the 60 seconds can
        // be passed by moving the clock.
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                           "safety_level, lockersystem) VALUES ('ref-lock', 'X', 'A404', ?, 0, 1)"),
            { clock->now() });
    }

    // From the lock page to the unlock page, as the kiosk shows them.
    void open_unlock_page()
    {
        // The lock has to be in the database before the lock page is shown, as the page counts
        // down from it.
        lock_kiosk();
        manager->navigate_to(QStringLiteral("Screen_lock"));
        ASSERT_EQ(shown(), QStringLiteral("Screen_lock"));
        QTest::mouseClick(page<mirvelle::Screen_lock>("Screen_lock").unlock_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Code_unlock_screen"));
    }

    // The errors logged so far, but the QR code page's: the test runs no code reader worker.
    QStringList errors()
    {
        QStringList found = logs.take().filter(QStringLiteral(" - ERROR - "));
        found.removeIf([](const QString& line) { return line.contains(QStringLiteral("no code reader worker")); });
        return found;
    }

    LogCapture logs;
    // Optional because it must start after the base's set-up, later than a plain member would. As
    // a member of this class it is destroyed before the base's own members, so the two settings of
    // the clock are undone in reverse order.
    std::optional<ClockScope> clock;

private:
    UnlockShiftsFile m_unlock_shifts;
};

TEST_F(MirvelleShippedJourneyTest, EveryPageOfTheJourneyIsBuiltWithItsOwnClass)
{
    QStringList built = manager->page_names();
    // Sorted, as the test is about which pages exist and not about their order in the journey
    // file.
    built.sort();
    EXPECT_EQ(built,
        (QStringList { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
            QStringLiteral("Algo_validation"), QStringLiteral("Code_basic_validation"),
            QStringLiteral("Code_unlock_screen"), QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Home"),
            QStringLiteral("Lockers"), QStringLiteral("Miles"), QStringLiteral("Open_locker"),
            QStringLiteral("Qr_code"), QStringLiteral("Repair_order"), QStringLiteral("Screen_lock"),
            QStringLiteral("Select_user_type"), QStringLiteral("Special_terms_and_conditions"),
            QStringLiteral("Terms_and_conditions") }));
    // Shows that building the 17 pages and showing the first one logged no error.
    EXPECT_EQ(errors(), QStringList());
    // Two classes are called Screen_lock, the edition's and the template's. The page name alone
    // cannot tell them apart; the cast proves that the edition's own one was taken.
    EXPECT_NE(qobject_cast<mirvelle::Screen_lock*>(manager->pages().at(QStringLiteral("Screen_lock")).data()), nullptr);
    EXPECT_NE(
        qobject_cast<mirvelle::Code_unlock_screen*>(manager->pages().at(QStringLiteral("Code_unlock_screen")).data()),
        nullptr);
}

TEST_F(MirvelleShippedJourneyTest, CustomerDropOffFromHomeOpensTheCodesCellAndEndsOnTheEndPage)
{
    walk_to_qr_code();
    page<mirvelle::Qr_code>("Qr_code").handle_qr_code(new_code());
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    // The whole request to the locker service is compared: one opening, for cell number 5, the
    // cell of the new code.
    EXPECT_EQ(ProcessTest::openings(), std::vector<std::string> { R"(/open {"locker-number": 5})" });
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_EQ(std::get<1>(activities()[0]), 5);
    ASSERT_EQ(extras_rows().size(), 1U);
    // The opening page forgets the transaction's answers once they are stored.
    EXPECT_TRUE(app_state().booking_activities_extras().empty());

    QTest::mouseClick(page<mirvelle::Open_locker>("Open_locker").confirm_drop_or_checkout, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("End"));
    auto& end = page<mirvelle::End>("End");
    // The expected text comes from the page's own translator, so the check is on the choice of the
    // drop-off message and not on its wording.
    EXPECT_EQ(end.end_message->text(), end.translator->tr(QStringLiteral("vehicle_dropped")));
    QTest::mouseClick(end.back_home_button, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    // Still the one opening from the QR code: neither the confirmation nor the way home asks the
    // service to open the cell again.
    EXPECT_EQ(ProcessTest::openings().size(), 1U);
    EXPECT_EQ(errors(), QStringList());
}

TEST_F(MirvelleShippedJourneyTest, LockRunningOutWhileTheUnlockPageIsShownBringsHomeBack)
{
    open_unlock_page();
    // One second past the 60-second lock. Only the test's clock jumps; the page's timer still
    // needs real time to tick, so the next line runs the event loop for up to five seconds until
    // "Home" appears.
    clock->set(clock->now().add_seconds(61));
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("Home"); }, 5000)) << shown().toStdString();
    // The lock page's timer goes on counting behind the unlock page and is what brings "Home"
    // back. It must stop afterwards, or it would keep ticking behind the start page.
    EXPECT_FALSE(page<mirvelle::Screen_lock>("Screen_lock").timer->isActive());
}

TEST_F(MirvelleShippedJourneyTest, RightUnlockAnswerShowsHomeAndStopsTheCountDown)
{
    open_unlock_page();
    auto& unlock = page<mirvelle::Code_unlock_screen>("Code_unlock_screen");
    // The answer is worked out from the code this page holds, by the same service that made the
    // rule for it, so it has to be computed after the page is shown.
    type_on(*unlock.virtual_keyboard, LockingService().generate_unlocking_code(unlock.sav_code));
    QTest::mouseClick(unlock.validate_button, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    // The timer may stop only at a later tick, hence the wait. "Home" is checked again afterwards,
    // because such a late tick must not lead to another page.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !page<mirvelle::Screen_lock>("Screen_lock").timer->isActive(); }, 5000));
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_TRUE(QString::fromStdString(ProcessTest::code_activities().back()).endsWith(QStringLiteral(" A210 100")));
}

// The edition's code page with a reset delay the test can wait for.
class QuickCodePage : public mirvelle::Code_basic_validation
{
public:
    using mirvelle::Code_basic_validation::Code_basic_validation;

protected:
    // Whole-number division: a written delay of 5000 ms becomes 200 ms. The delay stays long
    // enough for a test to see the error line before it is cleared, and short enough to wait for.
    int reset_interval(int written_ms) const override { return written_ms / 25; }
};

// The code page among recording stand-ins for the pages it leads to.
class MirvelleCodePageTest : public KioskPagesTest
{
public:
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        env.set("COMPANY", "mirvelle");
        env.set("MIN_CODE_LENGTH", "6");
        env.set("DEFAULT_ACTION", "dropoff");
        JourneysDir::get().make_empty();
        JourneysDir::get().write(QStringLiteral("mirvelle_journey.json"),
            R"({"mirvelle_journey": {"pages": ["Home", "Code_basic_validation", "Open_locker", "Screen_lock",
            "Lockers"], "transitions": {}}})");
        registry = {};
        // The subclass has no Q_OBJECT, so its meta-object is that of Code_basic_validation. The
        // manager offers it under that page name, as the look-up below shows.
        _register(registry, QStringLiteral("mirvelle"), page_class<QuickCodePage>());
        for (const char* name : { "Home", "Open_locker", "Screen_lock", "Lockers" }) {
            _register(registry, QStringLiteral("mirvelle"), recording_class(QString::fromLatin1(name)));
        }
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->navigate_to(QStringLiteral("Code_basic_validation"));
        page = qobject_cast<mirvelle::Code_basic_validation*>(
            manager->pages().at(QStringLiteral("Code_basic_validation")).data());
        ASSERT_NE(page, nullptr);
    }

    void type_and_validate(const QString& code)
    {
        page->code_input->setText(code);
        // Qt drops a click on a disabled button without a sign, so the button is checked first.
        // The codes used here have six characters, the length set by MIN_CODE_LENGTH.
        ASSERT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
    }

    // Owned by the manager and not by the fixture: once the manager is reset, this pointer must
    // not be used.
    mirvelle::Code_basic_validation* page = nullptr;
};

TEST_F(MirvelleCodePageTest, TypedValidCodeOpensItsCellAndShowsTheOpeningPage)
{
    insert_running_booking();
    app_state().set_action(QStringLiteral("checkout"));
    type_and_validate(QStringLiteral("12ABC3"));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(ProcessTest::openings().size(), 1U);
    // An accepted code leaves the field in its normal green border; the red one belongs to a
    // refusal.
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid #71C146;color:#000000;padding:12px;"));
}

TEST_F(MirvelleCodePageTest, RefusedCodeShowsItsStatusInCapitalsUntilTheResetDelay)
{
    type_and_validate(QStringLiteral("NOPE42"));
    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    // The line consists of a status beginning with "A4", then ": " and a text, all in capitals.
    // Only the beginning is compared, so the test does not depend on the exact status or wording.
    EXPECT_TRUE(page->error_label->text().startsWith(QStringLiteral("A4"))) << page->error_label->text().toStdString();
    EXPECT_TRUE(page->error_label->text().contains(QStringLiteral(": ")));
    EXPECT_EQ(page->error_label->text(), page->error_label->text().toUpper());
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid red;color:#000000;padding:12px;"));
    EXPECT_TRUE(ProcessTest::openings().empty());
    // The delay (shortened here) clears the line and the field and gives the field its normal style again.
    EXPECT_TRUE(QTest::qWaitFor([&] { return page->error_label->text().isEmpty(); }, 5000));
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid #71C146;color:#000000;padding:12px;"));
    // The reset empties the field, which also disables the button again, so an empty code cannot
    // be sent.
    EXPECT_FALSE(page->validate_button->isEnabled());
}

// The last activity has a safety level of 1, so one more refusal uses it up. The lock page is then
// shown in place of the refusal, and the error line of the code page stays empty.
TEST_F(MirvelleCodePageTest, BlockingAttemptShowsTheLockPage)
{
    // The safety level reaches zero with this refusal.
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                      "safety_level, lockersystem) VALUES ('ref-1', 'X', 'A404', ?, 1, 1)"),
        { kiosk_now() });
    type_and_validate(QStringLiteral("NOPE42"));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_EQ(page->error_label->text(), QString());
}

TEST_F(MirvelleCodePageTest, BadgeLeadsToTheLockerListWithTheHoldersCells)
{
    give_cells({ 1, 2 });
    // The page lives in the test's own thread, so Qt calls the function at once; the wait below is
    // for the locker list, which may come later.
    QMetaObject::invokeMethod(page, [this] {
        page->handle_uid_read({ { QStringLiteral("uid"), QStringLiteral("04A1B2C3") } });
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown() == QStringLiteral("Lockers"); }, 5000));
    EXPECT_TRUE(app_state().uid_datas().contains(QStringLiteral("lockercells")));

    // An unknown badge: its status as it stands, the page stays.
    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    page->handle_uid_read({ { QStringLiteral("uid"), QStringLiteral("FFFFFFFF") } });
    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    EXPECT_FALSE(page->error_label->text().isEmpty());
}

// The holder is forgotten only when ENV is exactly "prod" and RFID is "1": "production" and "dev"
// keep it, and so does "prod" with RFID "0". The title follows RFID alone.
TEST_F(MirvelleCodePageTest, ShowingWithBadgeReadingForgetsTheLastHolder)
{
    struct Case
    {
        const char* env;
        const char* rfid;
        bool forgets;
    };
    for (const Case& c : std::vector<Case> {
             { "prod", "1", true }, { "prod", "0", false }, { "dev", "1", false }, { "production", "1", false } }) {
        SCOPED_TRACE(std::string(c.env) + " " + c.rfid);
        env.set("ENV", c.env);
        env.set("RFID", c.rfid);
        // Done in each row, as a row that forgets the holder would leave nothing for the next one
        // to keep or forget.
        identify_badge_holder();
        page->refresh_ui();
        EXPECT_EQ(app_state().uid_datas().contains(QStringLiteral("status")), !c.forgets);
        // The title says a code may be read whenever the kiosk reads badges, whatever the run.
        EXPECT_EQ(page->header->titleLabel->text(),
            c.rfid == std::string("1") ? QStringLiteral("Enter or scan your code") : QStringLiteral("Enter your code"));
    }
}

TEST_F(MirvelleCodePageTest, BadgeButtonOnlyInADevelopmentRun)
{
    EXPECT_NE(page->rfid_button, nullptr);
    env.set("ENV", "production");
    // The button is decided while the page is built, so the window must be built again under the
    // new ENV. The old manager goes first and takes the fixture's page with it, which is why the
    // new page is looked up in a local variable.
    manager.reset();
    manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
    auto* production = qobject_cast<mirvelle::Code_basic_validation*>(
        manager->pages().at(QStringLiteral("Code_basic_validation")).data());
    ASSERT_NE(production, nullptr);
    EXPECT_EQ(production->rfid_button, nullptr);
}

} // namespace
} // namespace kelta::test
