/*
 * Exercises the application object that links page changes, user activity and badge reading. The
 * tests share the one instance that exists before they run, so its page, timer state and page
 * manager carry over from one test to the next. Each test that installs a fixture's page manager
 * therefore sets it back to null at the end, before the fixture destroys that manager.
 */
#include "ui/custom_application.h"

#include "src/services/electronic_components/rfid/rfid_qtservice.h"
#include "tests/ui/page_test_support.h"

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// Declared first: it sees the application object as the program's main built it (IDLE_TIME "30").
TEST(CustomApplicationTest, StartsTheInactivityTimerAtConstruction)
{
    CustomApplication* app = CustomApplication::instance();
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(app->idle_manager().idle_time_ms(), 30000);
    EXPECT_TRUE(app->idle_manager().timer().isActive());
    EXPECT_EQ(app->idle_manager().timer().interval(), 30000);
    EXPECT_EQ(app->page(), QString());
    EXPECT_EQ(app->page_manager(), nullptr);
}

TEST(CustomApplicationTest, RecordsEveryPageChangeAndPassesItOn)
{
    CustomApplication& app = *CustomApplication::instance();
    // Screen_lock stands between two ordinary pages so that the loop sees the timer running, then
    // stopped, then started again.
    for (const char* page : { "Help", "Screen_lock", "Home" }) {
        SCOPED_TRACE(page);
        app.on_page_changed(QString::fromUtf8(page));
        EXPECT_EQ(app.page(), QString::fromUtf8(page));
        EXPECT_EQ(app.idle_manager().current_page(), QString::fromUtf8(page));
        EXPECT_EQ(app.idle_manager().timer().isActive(), QStringLiteral("Screen_lock") != QString::fromUtf8(page));
    }
    // Home left the timer running; it is stopped by hand so that only activity_detected() can
    // account for it being active below.
    app.idle_manager().timer().stop();
    app.activity_detected();
    EXPECT_TRUE(app.idle_manager().timer().isActive());
}

class CustomApplicationPageManagerTest : public test::PageManagerFixture
{
};

TEST_F(CustomApplicationPageManagerTest, HandsThePageManagerToTheInactivityManager)
{
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    CustomApplication& app = *CustomApplication::instance();
    app.set_page_manager(manager.get());
    EXPECT_EQ(app.page_manager(), manager.get());
    // Throws away what the setup logged, so that the next take() holds only the records of
    // stop_rfid().
    capture->take();

    // The page manager carries no RFID service: nothing is stopped and nothing written.
    app.stop_rfid();
    EXPECT_TRUE(capture->take().isEmpty());
    app.set_page_manager(nullptr);
    app.stop_rfid();
    EXPECT_TRUE(capture->take().isEmpty());
}

TEST_F(CustomApplicationPageManagerTest, StopsTheBadgeReadingItFindsOnThePageManager)
{
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    CustomApplication& app = *CustomApplication::instance();
    app.set_page_manager(manager.get());
    RFIDQtService service;
    // The service is found through this property, where it is held as a plain QObject pointer.
    manager->setProperty("rfid_service", QVariant::fromValue<QObject*>(&service));
    capture->take();

    // The service answers the call by name, rather than a "Erreur lors de l'arrêt du RFID" warning.
    app.stop_rfid();
    EXPECT_EQ(
        capture->take(), QStringList { QStringLiteral("CUSTOM_APPLICATION - DEBUG - RFID stopped, go back home") });
    // The service is a local object, so the property is cleared before it goes out of scope and
    // leaves a dangling pointer.
    manager->setProperty("rfid_service", QVariant());
    app.set_page_manager(nullptr);
}

} // namespace
} // namespace kelta
