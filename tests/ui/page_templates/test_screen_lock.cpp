/*
 * Checks the lock screen's count-down against recorded code attempts in a test database and a
 * clock that the tests set by hand. A test records a wrong code, builds the page, whose refresh
 * reads the end of the lock and starts a timer, then moves the clock and waits for the label and
 * the navigation to follow. The timer ticks in real time while the time left comes from the test
 * clock, so minutes of lock pass in a few steps. The other tests cover failed reads, renewed and
 * ended locks, texts, sizes and settings that stop the page from being built.
 */
#include "ui/page_templates/screen_lock.h"

#include "src/services/security/locking_service.h"
#include "src/utils/text_form.h"
#include "tests/support/local_zone.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

class ScreenLockTest : public FramePageTest
{
protected:
    // The page built and shown, as the page manager shows it.
    std::unique_ptr<Screen_lock> shown()
    {
        auto page = make<Screen_lock>();
        page->refresh_ui();
        page->show();
        return page;
    }

    // Lets `ticks` count-down steps run.
    static void wait_ticks(Screen_lock& page, int ticks)
    {
        QSignalSpy spy(page.timer, &QTimer::timeout);
        EXPECT_EVENTUALLY(spy.count() >= ticks);
    }
};

TEST_F(ScreenLockTest, CountsDownFromTheLockEndAndGoesHomeAtZero)
{
    // Dates the wrong code 10 s before NOW. The lock lasts 60 s here, so 50 s are left.
    lock_kiosk(10);
    const auto page = shown();
    // This is the text the label is built with. It stays until the first timer step replaces it
    // with the real time left.
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(page->timer->interval(), 70);

    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:50"));
    // The lock's last second reads "0:00:00"; the start page comes once the lock has run out, or it would find the
    // kiosk still locked and send it back here.
    clock.set(NOW.add_micros(49500000));
    // Half a second is left at 49.5 s, and the text form is cut after the whole seconds, so the
    // label already reads zero while the lock still holds.
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
    wait_ticks(*page, 2);
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(navigated_pages(), QStringList());
    clock.set(NOW.add_micros(50000000));
    EXPECT_EVENTUALLY_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
    EXPECT_FALSE(page->timer->isActive());
}

// The count-down shows the real time left, as the locking service counts it, and ends with the lock: neither at the
// jump into summer time nor an hour late at the jump back.
TEST_F(ScreenLockTest, CountsDownInRealTimeAcrossAChangeOfSummerTime)
{
    struct Case
    {
        const char* name;
        clock::Instant locked_at;
    };
    // Central Europe changes its clocks at 01:00 UTC on both dates, so a lock taken at 00:59 UTC
    // has the jump inside its ten minutes.
    const std::vector<Case> cases {
        { "summer time begins a minute after the lock", utc_instant(2025, 3, 30, 0, 59) },
        { "summer time ends a minute after the lock", utc_instant(2025, 10, 26, 0, 59) },
    };
    env.set("SCREEN_LOCK_TIMER", "600");
    const LocalZone zone(CENTRAL_EUROPE);
    // Goes through microseconds so that half seconds can be given: 599.5 becomes 599500000.
    const auto at = [](const Case& c, double seconds) {
        return c.locked_at + Duration::from_micros(qint64(seconds * Duration::USECS_PER_SECOND));
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the previous case's attempt, and the navigations are cleared with it, so each
        // case starts from its own lock alone.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        navigations.clear();
        clock.set(c.locked_at);
        add_code_activity("A410", 0, clock::now());
        const auto page = shown();
        EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:10:00"));

        // Past the jump the page counts on, and a new showing reads the same.
        clock.set(at(c, 76));
        // 76 s into a 600 s lock leaves 524 s, which is 8 min 44 s. Counting in local time would
        // be an hour off here, as the jump came at 60 s.
        EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:08:44"));
        // The service's own answer, cut to the same seven characters, must agree with the label.
        EXPECT_EQ(page->count_down->text(), to_text(LockingService().get_remaining_locked_time()).left(7));
        page->refresh_ui();
        // The label already showed this value before the refresh, so steps have to run before it
        // can count as the new reading.
        wait_ticks(*page, 2);
        EXPECT_EQ(page->count_down->text(), QStringLiteral("0:08:44"));
        EXPECT_TRUE(page->timer->isActive());

        clock.set(at(c, 599.5));
        EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
        wait_ticks(*page, 2);
        EXPECT_TRUE(navigations.empty());
        clock.set(at(c, 600));
        EXPECT_EVENTUALLY_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
        EXPECT_FALSE(page->timer->isActive());
        EXPECT_FALSE(LockingService().is_locked());
    }
}

// Seven characters fit h:mm:ss. 299.5 s loses only its fraction, 36000 s is ten hours and loses
// the last digit of its seconds, and 90000 s is 25 hours, whose text starts with the day and keeps
// nothing of the time.
TEST_F(ScreenLockTest, TextFormOfLongLocksIsCutAtSevenCharacters)
{
    struct Case
    {
        const char* timer;
        QString shown;
    };
    for (const Case& c : { Case { "299.5", QStringLiteral("0:04:59") }, Case { "36000", QStringLiteral("10:00:0") },
             Case { "90000", QStringLiteral("1 day, ") } }) {
        SCOPED_TRACE(c.timer);
        env.set("SCREEN_LOCK_TIMER", c.timer);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        lock_kiosk();
        const auto page = shown();
        EXPECT_EVENTUALLY_EQ(page->count_down->text(), c.shown);
    }
}

// The end is read once per showing: what the database holds afterwards plays no part until the next one.
TEST_F(ScreenLockTest, TicksCountOnTheKioskClockWithoutReadingAgain)
{
    lock_kiosk();
    const auto page = shown();
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
    clock.set(NOW.add_seconds(20));
    // 60 s less 20 s. The row is gone by now, so a page that read the database again would find no
    // lock and could not show this.
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:40"));

    // Hidden, it goes on counting and still sends the kiosk home at the end.
    page->hide();
    clock.set(NOW.add_seconds(30));
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:30"));
    EXPECT_TRUE(navigations.empty());
    clock.set(NOW.add_seconds(60));
    EXPECT_EVENTUALLY_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_FALSE(page->timer->isActive());

    // The next showing reads again: no lock any more, nothing starts.
    navigations.clear();
    // This refresh reads the emptied table and so finds no lock to count.
    page->refresh_ui();
    EXPECT_FALSE(page->timer->isActive());
}

TEST_F(ScreenLockTest, RecordedUnlockAttemptMakesThePageReadTheEndAgain)
{
    lock_kiosk();
    const auto page = shown();
    // The page stays hidden from here on, so the test also shows that a change of the lock reaches
    // it while another page is up.
    page->hide();
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:01:00"));

    // A wrong answer 30 s later starts the lock again for its whole length.
    clock.set(NOW.add_seconds(30));
    // The negative offset dates the attempt 30 s after NOW, which is the clock's present, so the
    // full 60 s are left again.
    lock_kiosk(-30);
    state.notify_lock_changed();
    // The label read "0:01:00" before the clock moved, so an immediate check could pass on the old
    // text. Without a new read, these steps would bring it to "0:00:30".
    wait_ticks(*page, 2);
    EXPECT_EQ(page->count_down->text(), QStringLiteral("0:01:00"));

    // The right answer ends it: the next step reads "0:00:00" and asks for Home.
    add_code_activity("A210", 100, NOW.add_seconds(31));
    // Home is asked for although the clock has not moved since the second lock, so it is the new
    // read that ends the count-down.
    state.notify_lock_changed();
    EXPECT_EVENTUALLY_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
    EXPECT_FALSE(page->timer->isActive());
}

// The attempt is 61 s old, one second past the 60 s lock, so the label keeps the text it was built
// with.
TEST_F(ScreenLockTest, ShowingAnUnlockedKioskStartsNothing)
{
    add_code_activity("A410", 0, NOW.add_seconds(-61));
    const auto page = shown();
    EXPECT_FALSE(page->timer->isActive());
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_TRUE(navigations.empty());
}

TEST_F(ScreenLockTest, FailedReadKeepsTheScreenAndTriesAgainOnlyWhileShown)
{
    LogCapture logs;
    lock_kiosk();
    // The lock is recorded first, while the database can still be reached; from here on reads
    // fail.
    use_test_server(db().server(), QStringLiteral("no_such_database"), env);
    // Built without shown(), because the page has to stay hidden for the first half of the test.
    const auto page = make<Screen_lock>();
    // Takes away the pause between two tries, so that only being hidden can keep the page from
    // reading in the steps below.
    page->read_retry_ms = 0;
    page->refresh_ui();
    // The timer runs although no end is known yet, because its steps are what try the read again.
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(
        logs.take().filter(QStringLiteral("Screen_lock - ERROR - Lecture de la fin du verrouillage impossible")).size(),
        1);

    // Hidden, it reads nothing even once the database is back.
    db().use();
    wait_ticks(*page, 3);
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_TRUE(navigations.empty());

    // Shown, the next step reads the end and the count-down starts.
    page->show();
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:01:00"));
    EXPECT_TRUE(page->timer->isActive());
}

TEST_F(ScreenLockTest, FailedReadKeepsCountingToTheEndReadBefore)
{
    LogCapture logs;
    lock_kiosk();
    const auto page = shown();
    use_test_server(db().server(), QStringLiteral("no_such_database"), env);
    // The notification makes the page read at once: the error is in the log on the next line, with
    // no wait between.
    state.notify_lock_changed();
    EXPECT_EQ(logs.take().filter(QStringLiteral("Lecture de la fin du verrouillage impossible")).size(), 1);
    clock.set(NOW.add_seconds(45));
    // 60 s less 45 s, counted from the end read before the database went away. A failed read must
    // not clear that end.
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:15"));
    EXPECT_TRUE(page->timer->isActive());
}

TEST_F(ScreenLockTest, UnlockButtonLeadsToTheUnlockPageAndTheCountDownGoesOn)
{
    lock_kiosk();
    const auto page = shown();
    EXPECT_EQ(page->unlock_button->cursor().shape(), Qt::PointingHandCursor);
    QTest::mouseClick(page->unlock_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Code_unlock_screen") });
    // The timer has to outlive the click, since it is what sends the kiosk home if the lock runs
    // out while another page is up.
    EXPECT_TRUE(page->timer->isActive());
}

TEST_F(ScreenLockTest, TextsFollowTheLanguageAndTheThemeColoursThem)
{
    const auto page = shown();
    EXPECT_EQ(page->lock_message->text(), QStringLiteral("Borne verrouillée"));
    EXPECT_EQ(page->unlock_button->text(), QStringLiteral("Déverrouiller"));
    EXPECT_EQ(page->lock_message->styleSheet(), QStringLiteral("color: #FFFFFF; background: none;"));
    EXPECT_EQ(page->count_down->styleSheet(), page->lock_message->styleSheet());
    EXPECT_EQ(
        page->unlock_button->styleSheet(), QStringLiteral("background:#FFFFFF;color:#09002E;border-radius:none;"));
    EXPECT_EQ(page->global_container->styleSheet(),
        QStringLiteral("background: url('ui/assets/img/default/end_bg.png') no-repeat center;"));

    // Kept to show that a refresh changes the text of the existing label and does not put a new
    // one in its place.
    QLabel* const message = page->lock_message;
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->lock_message, message);
    EXPECT_EQ(page->lock_message->text(), QStringLiteral("Kiosk locked"));
    EXPECT_EQ(page->try_again_message->text(), QStringLiteral("Too many wrong codes. You can try again in:"));
    EXPECT_EQ(page->unlock_button->text(), QStringLiteral("Unlock"));
}

// Margin belongs to the container's layout and padding to the container itself. Qt adds the two,
// so at 1280 the content starts 24 + 32 = 56 pixels in from the edge.
struct LockSizes
{
    const char* screen_res;
    int margin;
    int padding;
    int picture;
    int message_points;
    int try_again_points;
    int try_again_margin;
    int count_down_points;
    int count_down_margin;
    QSize button;
    int button_points;
};

class ScreenLockSizeTest : public ScreenLockTest, public ::testing::WithParamInterface<LockSizes>
{
};

TEST_P(ScreenLockSizeTest, SizesFollowTheScreenClass)
{
    const LockSizes& s = GetParam();
    env.set("SCREEN_RES", s.screen_res);
    const auto page = make<Screen_lock>();
    EXPECT_EQ(page->global_container->layout()->contentsMargins(), QMargins(s.margin, s.margin, s.margin, s.margin));
    EXPECT_EQ(page->global_container->contentsMargins(), QMargins(s.padding, s.padding, s.padding, s.padding));
    // The picture covers the square: its shorter side is the square's.
    const QPixmap picture = page->logo_label->pixmap();
    EXPECT_EQ(std::min(picture.width(), picture.height()), s.picture);
    EXPECT_EQ(page->lock_message->font().pointSize(), s.message_points);
    EXPECT_EQ(page->lock_message->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(page->try_again_message->font().pointSize(), s.try_again_points);
    EXPECT_EQ(page->try_again_message->margin(), s.try_again_margin);
    EXPECT_EQ(page->count_down->font().pointSize(), s.count_down_points);
    EXPECT_EQ(page->count_down->margin(), s.count_down_margin);
    // Equal minimum and maximum give the button a fixed size in both directions.
    EXPECT_EQ(page->unlock_button->minimumSize(), s.button);
    EXPECT_EQ(page->unlock_button->maximumSize(), s.button);
    EXPECT_EQ(page->unlock_button->font().pointSize(), s.button_points);
    // The minimum width is the same for both screen classes, so it is written here and not in the
    // table.
    EXPECT_EQ(page->minimumWidth(), 1024);
}

// One value on each side of the class boundary. The last argument names the cases after their
// width, as in "s1280".
INSTANTIATE_TEST_SUITE_P(Screens, ScreenLockSizeTest,
    ::testing::Values(LockSizes { "1280", 24, 32, 120, 36, 16, 12, 56, 24, QSize(370, 70), 16 },
        LockSizes { "1281", 32, 48, 160, 48, 24, 18, 72, 36, QSize(450, 90), 24 }),
    [](const auto& info) { return std::string("s") + info.param.screen_res; });

// Here the constructor itself must throw, so no half-sized page is ever handed to a caller.
TEST_F(ScreenLockTest, ScreenResThatIsNoNumberLeavesThePageOut)
{
    for (const char* value : { "abc", "" }) {
        env.set("SCREEN_RES", value);
        EXPECT_THROW(make<Screen_lock>(), ValueError) << value;
    }
}

// Found missing once the picture and the labels exist: the sanitizer build checks that they go with the page.
TEST_F(ScreenLockTest, ThemeKeyMissingPartWayLeavesThePageOut)
{
    // Only this one key is taken out, in the theme the page will read, so the build gets as far as
    // the button's style before it fails.
    page_theme()[QStringLiteral("screen_lock")][QStringLiteral("unlock_button")].map().erase(
        QStringLiteral("border-radius"));
    EXPECT_THROW(make<Screen_lock>(), KeyError);
}

} // namespace
} // namespace kelta::test
