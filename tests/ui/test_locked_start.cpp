// A kiosk started while locked, as it ships (the default journey, its advertisement page in the degraded form of a
// kiosk without the web engine), under the kiosk's own application object with an inactivity delay of one second:
// its start page sends it to the lock page, which then stays alone on screen, reported to the application, until
// the lock ends or is lifted on the unlock page.

#include "tests/support/unlock_shifts.h"
#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "src/errors/security_errors.h"
#include "src/services/security/locking_service.h"
#include "src/services/security/unlock_code_config.h"
#include "ui/code_manager.h"
#include "ui/custom_application.h"
#include "ui/idle_manager.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/screen_lock.h"

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <optional>

namespace kelta::test
{
namespace
{

const QString SCREEN_LOCK = QStringLiteral("Screen_lock");
const QString UNLOCK = QStringLiteral("Code_unlock_screen");
const QString HOME = QStringLiteral("Home");
const QString ADVERTISEMENT = QStringLiteral("Advertisement");

class LockedStartTest : public EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        ASSERT_TRUE(m_unlock_shifts.install(env));
        env.set("ADVERTISEMENT_URL", "http://127.0.0.1:9/publicite");
        // No web engine on this kiosk: the advertisement page is its degraded form.
        env.set("QTWEBENGINEPROCESS_PATH", QFile::encodeName(m_secrets.filePath(QStringLiteral("no-engine"))));
        advertisement = advertisement_page_class();
        ASSERT_EQ(idle().idle_time_ms(), 1000);
    }

    void TearDown() override
    {
        CustomApplication::instance()->set_page_manager(nullptr);
        logs.reset();
        EditionJourneyTest::TearDown();
        UnlockCodeConfig::reset();
    }

    static IdleManager& idle() { return CustomApplication::instance()->idle_manager(); }

    // Three unknown codes typed in a row: the third locks the kiosk for SCREEN_LOCK_TIMER (60 s).
    void lock_with_refused_codes()
    {
        ProcessController controller;
        EXPECT_EQ(controller.submit_code(QStringLiteral("99ZZZ9"), Actions::CHECKOUT).code, QStringLiteral("A404"));
        EXPECT_EQ(controller.submit_code(QStringLiteral("98ZZZ9"), Actions::CHECKOUT).code, QStringLiteral("A404"));
        EXPECT_THROW(controller.submit_code(QStringLiteral("97ZZZ9"), Actions::CHECKOUT), BlockedError);
        ASSERT_TRUE(LockingService().is_locked());
    }

    // The kiosk started as the program starts it: the window, then the application given it.
    void start_locked_kiosk()
    {
        ASSERT_NO_FATAL_FAILURE(lock_with_refused_codes());
        logs.emplace(LogCapture::Mode::development);
        ASSERT_NO_FATAL_FAILURE(open_kiosk("default", "default"));
        ASSERT_TRUE(manager->pages().contains(ADVERTISEMENT));
        CustomApplication::instance()->set_page_manager(manager.get());
    }

    // The records of the page switches since the kiosk was started: the code manager's lending, the inactivity
    // timer's answer to the report and the page manager's success lines.
    QStringList switch_records() const
    {
        QStringList kept;
        for (const QString& record : logs->lines()) {
            if (record.contains(QStringLiteral("non enregistrée pour le CodeManager"))
                || record.startsWith(QStringLiteral("IDLE_MANAGER - DEBUG - Timer d'inactivité arrêté pour"))
                || record.startsWith(QStringLiteral("IDLE_MANAGER - DEBUG - Timer d'inactivité redémarré"))
                || record.contains(QStringLiteral("Navigation réussie vers la page"))) {
                kept << record;
            }
        }
        return kept;
    }

    // The pages named by the success lines, in order.
    QStringList navigated() const
    {
        QStringList pages;
        for (const QString& record : logs->lines_of(QStringLiteral("Page_Manager"))) {
            static const QString prefix = QStringLiteral("INFO - Navigation réussie vers la page '");
            if (record.startsWith(prefix)) {
                pages << record.mid(prefix.size()).chopped(1);
            }
        }
        return pages;
    }

    // The page on screen in every respect: current, the window's page on show and the only one visible, reported to
    // the application, with the inactivity timer running or not as that page wants.
    void expect_on_screen(const QString& name)
    {
        EXPECT_EQ(shown(), name);
        auto* stack = qobject_cast<QStackedLayout*>(manager->centralWidget()->layout());
        ASSERT_NE(stack, nullptr);
        EXPECT_EQ(stack->currentWidget(), manager->current_page());
        for (const auto& [page, built] : manager->pages()) {
            EXPECT_EQ(built->isVisible(), page == name) << page.toStdString();
        }
        EXPECT_EQ(CustomApplication::instance()->page(), name);
        EXPECT_EQ(idle().current_page(), name);
        EXPECT_EQ(idle().timer().isActive(), !IdleManager::should_stop_timer(name));
    }

    // Lets `count` inactivity delays pass, and a half more, with the event loop running.
    static void let_idle_times_pass(int count)
    {
        QElapsedTimer waited;
        waited.start();
        const qint64 span = count * idle().idle_time_ms() + idle().idle_time_ms() / 2;
        EXPECT_EVENTUALLY_WITHIN(waited.hasExpired(span), int(span) + 5000);
    }

    std::optional<LogCapture> logs;

private:
    QTemporaryDir m_secrets;
    UnlockShiftsFile m_unlock_shifts;
};

// The start page's refresh sends the kiosk to the lock page inside the first switch: that switch ends there, and the
// start page is neither lent the readers, nor reported, nor named as shown.
TEST_F(LockedStartTest, FirstSwitchEndsOnTheLockPage)
{
    ASSERT_NO_FATAL_FAILURE(start_locked_kiosk());
    EXPECT_EQ(switch_records(),
        (QStringList { QStringLiteral("CodeManager - DEBUG - Page 'Screen_lock' non enregistrée pour le CodeManager"),
            QStringLiteral("IDLE_MANAGER - DEBUG - Timer d'inactivité arrêté pour la page 'Screen_lock'"),
            QStringLiteral("Page_Manager - INFO - Navigation réussie vers la page 'Screen_lock'") }));
    expect_on_screen(SCREEN_LOCK);
    EXPECT_EQ(manager->code_manager().current_page(), QString());
    EXPECT_EQ(app_state().prev_page(), SCREEN_LOCK);
    EXPECT_TRUE(page<Screen_lock>("Screen_lock").timer->isActive());
}

// Neither the advertisement nor the start page comes while the lock lasts, however long nobody touches the kiosk;
// when the lock runs out the start page shows, and from there the inactivity timer leads to the advertisement.
TEST_F(LockedStartTest, LockPageStaysThroughIdleTimesUntilTheLockEnds)
{
    ASSERT_NO_FATAL_FAILURE(start_locked_kiosk());
    let_idle_times_pass(3);
    expect_on_screen(SCREEN_LOCK);
    EXPECT_EQ(navigated(), QStringList { SCREEN_LOCK });
    EXPECT_TRUE(logs->lines_of(QStringLiteral("IDLE_MANAGER")).filter(QStringLiteral("expiré")).isEmpty());

    // The lock's 60 s run out: the lock page's count-down brings the start page, which finds the kiosk unlocked.
    clock::set_source([] { return kiosk_now().add_seconds(61); });
    EXPECT_EVENTUALLY_EQ(shown(), HOME);
    expect_on_screen(HOME);
    EXPECT_EQ(navigated(), (QStringList { SCREEN_LOCK, HOME }));

    EXPECT_EVENTUALLY_EQ(shown(), ADVERTISEMENT);
    expect_on_screen(ADVERTISEMENT);
    EXPECT_EQ(navigated(), (QStringList { SCREEN_LOCK, HOME, ADVERTISEMENT }));
}

// The operator's way out: the unlock page runs without the inactivity timer too, and a right answer lifts the lock
// and shows the start page, which the lock page's count-down then leaves alone.
TEST_F(LockedStartTest, UnlockPageLiftsTheLockOfALockedStart)
{
    ASSERT_NO_FATAL_FAILURE(start_locked_kiosk());
    Screen_lock& lock_page = page<Screen_lock>("Screen_lock");
    QTest::mouseClick(lock_page.unlock_button, Qt::LeftButton);
    expect_on_screen(UNLOCK);
    let_idle_times_pass(1);
    expect_on_screen(UNLOCK);

    Code_unlock_screen& unlock = page<Code_unlock_screen>("Code_unlock_screen");
    unlock.code_input->setText(LockingService().generate_unlocking_code(unlock.sav_code));
    ASSERT_TRUE(unlock.validate_button->isEnabled());
    QTest::mouseClick(unlock.validate_button, Qt::LeftButton);
    EXPECT_FALSE(LockingService().is_locked());
    expect_on_screen(HOME);
    EXPECT_EVENTUALLY(!lock_page.timer->isActive());
    expect_on_screen(HOME);
    EXPECT_EQ(navigated(), (QStringList { SCREEN_LOCK, UNLOCK, HOME }));
}

} // namespace
} // namespace kelta::test
