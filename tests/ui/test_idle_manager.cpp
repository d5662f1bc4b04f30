/*
 * Checks which pages run the inactivity timer and where an expiry leads. on_page_changed() records
 * the page and starts or stops the timer, activity_detected() starts it afresh, and
 * redirect_to_advertisement() carries out an expiry; the tests call it directly, except for one
 * that waits for a real timeout. Some tests build their own IdleManager, others use the one in the
 * application object, which also hears of page changes. Much of the evidence is in the log, so
 * tests empty the capture right before the step they check.
 */
#include "ui/idle_manager.h"

#include "tests/support/env_scope.h"
#include "tests/ui/page_test_support.h"
#include "ui/custom_application.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// Start of the idle manager's log records. It selects them in idle_records() and is not stripped
// there, so expected texts begin with it too.
const QString IM = QStringLiteral("IDLE_MANAGER - ");

// Keeps the order and drops the records of other parts, such as the page manager's, so that a test
// can compare the whole list exactly.
QStringList idle_records(const QStringList& records)
{
    QStringList kept;
    for (const QString& record : records) {
        if (record.startsWith(IM)) {
            kept << record;
        }
    }
    return kept;
}

// The match is on the whole name with its case: `screen_lock` and ` Screen_lock`, with a leading
// blank, both keep the timer running.
TEST(IdleManagerRulesTest, ExemptPagesAreExactNames)
{
    struct Case
    {
        const char* page;
        bool stops;
    };
    for (const Case& c : { Case { "Advertisement", true }, Case { "Screen_lock", true },
             Case { "Code_unlock_screen", true }, Case { "screen_lock", false }, Case { "Home", false },
             Case { "", false }, Case { " Screen_lock", false } }) {
        SCOPED_TRACE(c.page);
        EXPECT_EQ(IdleManager::should_stop_timer(QString::fromUtf8(c.page)), c.stops);
    }
    EXPECT_EQ(IdleManager::PAGES_WITHOUT_IDLE_TIMER,
        (QStringList {
            QStringLiteral("Advertisement"), QStringLiteral("Screen_lock"), QStringLiteral("Code_unlock_screen") }));
}

class IdleManagerTest : public test::PageManagerFixture
{
protected:
    void TearDown() override
    {
        // The application object outlives the test and still holds the plain pointer some tests
        // gave it. It is cleared before the base class tears down the fixture that owns the page
        // manager.
        CustomApplication::instance()->set_page_manager(nullptr);
        PageManagerFixture::TearDown();
    }
};

// Nothing runs until the first page change. The timer repeats, so an expiry that leads nowhere can
// be followed by another.
TEST_F(IdleManagerTest, ConstructedStoppedAndRepeating)
{
    IdleManager idle(5000);
    EXPECT_FALSE(idle.timer().isActive());
    EXPECT_FALSE(idle.timer().isSingleShot());
    EXPECT_EQ(idle.current_page(), QString());
    EXPECT_TRUE(idle_records(capture->take()).isEmpty());
}

TEST_F(IdleManagerTest, PageChangesStopOrRestartTheTimer)
{
    // A QTimer fires from the event loop, which this test does not run, so the five seconds cannot
    // run out during it.
    IdleManager idle(5000);
    idle.on_page_changed(QStringLiteral("Action"));
    EXPECT_TRUE(idle.timer().isActive());
    EXPECT_EQ(idle.timer().interval(), 5000);
    EXPECT_EQ(idle_records(capture->take()),
        QStringList { IM + QStringLiteral("DEBUG - Timer d'inactivité redémarré (5000ms) - Page actuelle: 'Action'") });

    for (const char* page : { "Screen_lock", "Code_unlock_screen", "Advertisement" }) {
        SCOPED_TRACE(page);
        // Starts the timer again for each round, so that the stop seen afterwards comes from the
        // exempt page and not from the round before.
        idle.on_page_changed(QStringLiteral("Action"));
        capture->take();
        idle.on_page_changed(QString::fromUtf8(page));
        EXPECT_FALSE(idle.timer().isActive());
        EXPECT_EQ(idle_records(capture->take()),
            QStringList { IM + QStringLiteral("DEBUG - Timer d'inactivité arrêté pour la page '%1'").arg(page) });
        // Activity on an exempt page leaves the timer stopped.
        idle.activity_detected();
        EXPECT_FALSE(idle.timer().isActive());
        EXPECT_EQ(idle_records(capture->take()),
            QStringList { IM + QStringLiteral("DEBUG - Page '%1' ne nécessite pas de timer d'inactivité").arg(page) });
    }

    idle.on_page_changed(QStringLiteral("Home"));
    capture->take();
    idle.activity_detected();
    EXPECT_TRUE(idle.timer().isActive());
    // A running timer gives two records, the stop and then the restart. The first change to Action
    // above began with a stopped timer and gave just the restart.
    EXPECT_EQ(idle_records(capture->take()),
        (QStringList { IM + QStringLiteral("DEBUG - Timer d'inactivité arrêté avant redémarrage"),
            IM + QStringLiteral("DEBUG - Timer d'inactivité redémarré (5000ms) - Page actuelle: 'Home'") }));
}

// With no page manager the redirection is dropped with a warning, and the timer keeps running so
// that the next expiry can try again.
TEST_F(IdleManagerTest, ExpiryWithoutPageManagerKeepsTheTimerRunning)
{
    IdleManager idle(5000);
    idle.on_page_changed(QStringLiteral("Action"));
    capture->take();
    idle.redirect_to_advertisement();
    EXPECT_TRUE(idle.timer().isActive());
    EXPECT_EQ(idle_records(capture->take()),
        (QStringList { IM + QStringLiteral("DEBUG - Redirection vers Advertisement - Page actuelle: 'Action'"),
            IM + QStringLiteral("WARNING - page_manager n'est pas disponible, redirection annulée") }));
}

TEST_F(IdleManagerTest, ExpiryGoesToAdvertisementWhenItExists)
{
    const PageClass advertisement = test::recording_class(QStringLiteral("Advertisement"));
    m_env.set("ADVERTISEMENT_URL", "http://127.0.0.1/ad");
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }), &advertisement);
    CustomApplication& app = *CustomApplication::instance();
    // The application's idle manager navigates through this page manager, and page changes come
    // back to it through the application.
    app.set_page_manager(manager.get());
    manager->navigate_to(QStringLiteral("Action"));
    capture->take();

    app.idle_manager().redirect_to_advertisement();
    EXPECT_EQ(manager->current_page(), manager->pages().at(QStringLiteral("Advertisement")));
    EXPECT_EQ(app.page(), QStringLiteral("Advertisement"));
    EXPECT_FALSE(app.idle_manager().timer().isActive());
    // The fifth record comes from the page change and not from the redirection itself: arriving on
    // Advertisement calls for the timer to stop.
    EXPECT_EQ(idle_records(capture->take()),
        (QStringList { IM + QStringLiteral("DEBUG - Redirection vers Advertisement - Page actuelle: 'Action'"),
            IM + QStringLiteral("INFO - ⏰ Timer d'inactivité expiré - Page actuelle: 'Action'"),
            IM + QStringLiteral("DEBUG - Pages disponibles: ['Home', 'Action', 'Advertisement']"),
            IM + QStringLiteral("INFO - 🔄 Redirection vers Advertisement suite à l'inactivité"),
            IM + QStringLiteral("DEBUG - Timer d'inactivité arrêté pour la page 'Advertisement'") }));

    // On a page without the timer an expiry leads nowhere.
    app.idle_manager().redirect_to_advertisement();
    EXPECT_EQ(idle_records(capture->take()).last(),
        IM + QStringLiteral("INFO - Déjà sur une page sans timer ('Advertisement'), pas de redirection nécessaire"));
    EXPECT_EQ(manager->current_page(), manager->pages().at(QStringLiteral("Advertisement")));
}

// Home is the fallback when no Advertisement page was built. It is not an exempt page, so arriving
// there starts the timer again.
TEST_F(IdleManagerTest, ExpiryGoesHomeWithoutAdvertisementAndStaysStoppedThere)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    CustomApplication& app = *CustomApplication::instance();
    app.set_page_manager(manager.get());
    manager->navigate_to(QStringLiteral("Action"));
    capture->take();

    app.idle_manager().redirect_to_advertisement();
    EXPECT_EQ(manager->current_page(), manager->pages().at(QStringLiteral("Home")));
    EXPECT_EQ(app.page(), QStringLiteral("Home"));
    EXPECT_TRUE(app.idle_manager().timer().isActive());
    QStringList records = idle_records(capture->take());
    // Skips the two records that report the expiry and takes the third and fourth, which show the
    // available pages and the choice made.
    EXPECT_EQ(records.mid(2, 2),
        (QStringList { IM + QStringLiteral("DEBUG - Pages disponibles: ['Home', 'Action']"),
            IM + QStringLiteral("INFO - Advertisement non disponible, redirection vers Home suite à l'inactivité") }));

    // Expiring on Home: the switch is skipped and nothing restarts the timer.
    app.idle_manager().redirect_to_advertisement();
    EXPECT_FALSE(app.idle_manager().timer().isActive());
    // Searches all the records, because this one is written by the page manager and idle_records()
    // would drop it.
    EXPECT_TRUE(
        capture->take().contains(QStringLiteral("Page_Manager - DEBUG - Already on page 'Home', skipping navigation")));
}

TEST_F(IdleManagerTest, RealExpiryLeavesThePage)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    manager->navigate_to(QStringLiteral("Action"));
    // Given the page manager directly, since this test does not register it with the application.
    // The interval of 20 ms keeps the wait short.
    IdleManager idle(20, manager.get());
    QSignalSpy expiry(&idle.timer(), &QTimer::timeout);
    idle.on_page_changed(QStringLiteral("Action"));
    // Runs the event loop, without which the timer could not fire, and returns as soon as Home is
    // shown or the default time limit is reached.
    EXPECT_TRUE(
        QTest::qWaitFor([&] { return manager->current_page() == manager->pages().at(QStringLiteral("Home")); }));
    // The timer repeats, so a count of one fits with it being stopped at its first expiry. The
    // test reports no move to Home to `idle`, so it stays stopped.
    EXPECT_EQ(expiry.count(), 1);
    EXPECT_FALSE(idle.timer().isActive());
}

// A page manager that was given and then destroyed is an error, unlike one that was not given: the
// record is an ERROR with a traceback, and the timer stays stopped instead of running on.
TEST_F(IdleManagerTest, PageManagerGoneIsLoggedAndTheTimerStopped)
{
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    IdleManager idle(5000, manager.get());
    idle.on_page_changed(QStringLiteral("Action"));
    manager.reset();
    capture->take();

    idle.redirect_to_advertisement();
    EXPECT_FALSE(idle.timer().isActive());
    const QStringList records = idle_records(capture->take());
    // Fatal on purpose, because the lines below read the records at positions 2 and 3.
    ASSERT_EQ(records.size(), 4);
    EXPECT_EQ(records[2],
        IM
            + QStringLiteral("ERROR - Erreur lors de la redirection après inactivité: "
                             "le gestionnaire de pages n'existe plus"));
    EXPECT_TRUE(records[3].startsWith(IM + QStringLiteral("ERROR - Traceback")));
}

} // namespace
} // namespace kelta
