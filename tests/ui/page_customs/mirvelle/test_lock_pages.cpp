// The mirvelle lock and unlock pages on the real database: the count-down, the unlock answers and what they record.

#include "src/utils/text_form.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_customs/mirvelle/mirvelle_page_support.h"
#include "ui/page_customs/mirvelle/screen_lock.h"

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

class MirvelleScreenLockTest : public MirvellePageTest
{
protected:
    // The page built and shown, as the page manager shows it.
    std::unique_ptr<mirvelle::Screen_lock> shown_lock()
    {
        auto page = make_page<mirvelle::Screen_lock>();
        page->refresh_ui();
        page->show();
        return page;
    }

    static void wait_ticks(const mirvelle::Screen_lock& page, int ticks)
    {
        QSignalSpy spy(page.timer, &QTimer::timeout);
        EXPECT_EVENTUALLY(spy.count() >= ticks);
    }

    QString lock_theme(const char* key, const char* sub = nullptr)
    {
        const ThemeValue& section = mirvelle_theme()[QStringLiteral("screen_lock")][QString::fromLatin1(key)];
        return to_text(sub ? section[QString::fromLatin1(sub)] : section);
    }
};

TEST_F(MirvelleScreenLockTest, LayoutFontsAndStylesAreTheEditions)
{
    const auto page = make_page<mirvelle::Screen_lock>();
    const QString colour = QStringLiteral("color: ") + lock_theme("color") + u';';
    EXPECT_EQ(page->minimumWidth(), 1024);
    EXPECT_EQ(page->global_container->minimumWidth(), 1024);
    EXPECT_EQ(page->global_container->styleSheet(), QStringLiteral("background: ") + lock_theme("background") + u';');
    EXPECT_EQ(page->global_container->layout()->contentsMargins(), QMargins(24, 32, 24, 32));
    EXPECT_EQ(page->layout()->contentsMargins(), QMargins());
    // The picture covers the 120 px square.
    const QPixmap picture = page->logo_label->pixmap();
    EXPECT_EQ(std::min(picture.width(), picture.height()), 120);

    EXPECT_EQ(page->lock_message->font().pointSize(), 36);
    EXPECT_EQ(page->lock_message->font().weight(), QFont::ExtraBold);
    EXPECT_EQ(page->lock_message->styleSheet(), colour);
    EXPECT_EQ(page->try_again_message->font(), QFont());
    EXPECT_EQ(page->try_again_message->margin(), 12);
    EXPECT_EQ(page->try_again_message->styleSheet(), colour);
    // The count-down's colour is the page's.
    EXPECT_EQ(page->count_down->styleSheet(), QString());
    EXPECT_EQ(page->styleSheet(), colour);
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_EQ(page->count_down->font().pointSize(), 56);
    EXPECT_EQ(page->count_down->font().weight(), QFont::Normal);
    EXPECT_EQ(page->count_down->margin(), 24);
    for (QLabel* label : { page->lock_message, page->try_again_message, page->count_down }) {
        EXPECT_EQ(label->alignment(), Qt::AlignCenter);
    }

    EXPECT_EQ(page->unlock_button->styleSheet(),
        QStringLiteral("background:") + lock_theme("unlock_button", "background") + QStringLiteral(";color:")
            + lock_theme("unlock_button", "color") + u';');
    EXPECT_EQ(page->unlock_button->minimumSize(), QSize(370, 70));
    EXPECT_EQ(page->unlock_button->maximumSize(), QSize(370, 70));
    EXPECT_EQ(page->unlock_button->cursor().shape(), Qt::PointingHandCursor);
    // The button is worded at each showing.
    EXPECT_EQ(page->unlock_button->text(), QString());
}

TEST_F(MirvelleScreenLockTest, TextsFollowTheLanguageChosenSinceTheLastShowing)
{
    const auto page = shown_lock();
    EXPECT_EQ(page->lock_message->text(), QStringLiteral("Borne bloquée"));
    EXPECT_EQ(page->unlock_button->text(), QStringLiteral("Débloquer avec l'assistance"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->lock_message->text(), QStringLiteral("Kiosk blocked"));
    EXPECT_EQ(
        page->try_again_message->text(), QStringLiteral("Too many wrong codes. The kiosk will be available again in:"));
    EXPECT_EQ(page->unlock_button->text(), QStringLiteral("Unblock with support"));
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
}

TEST_F(MirvelleScreenLockTest, CountsDownAndGoesHomeAtZeroFromWhateverPageIsShown)
{
    lock_kiosk(10);
    const auto page = shown_lock();
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(page->timer->interval(), 70);
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:50"));

    // The unlock button leaves the count-down running.
    QTest::mouseClick(page->unlock_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Code_unlock_screen") });
    page->hide();
    // Less than a second left reads "0:00:00": the count-down ends there.
    clock.set(NOW.add_micros(49500000));
    EXPECT_EVENTUALLY_EQ(
        navigated_pages(), (QStringList { QStringLiteral("Code_unlock_screen"), QStringLiteral("Home") }));
    EXPECT_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
    EXPECT_FALSE(page->timer->isActive());
}

// Between two reads of the lock's end the count-down asks the database nothing: with the database gone it goes on
// without an error, and the next recorded unlock attempt is the next read.
TEST_F(MirvelleScreenLockTest, DatabaseSeesNoQueryBetweenTwoReads)
{
    LogCapture logs;
    lock_kiosk();
    const auto page = shown_lock();
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:01:00"));
    use_test_server(db().server(), QStringLiteral("no_such_database"), env);
    clock.set(NOW.add_seconds(20));
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:40"));
    wait_ticks(*page, 5);
    EXPECT_EQ(logs.take().filter(QStringLiteral(" - ERROR - ")), QStringList());

    state.notify_lock_changed();
    EXPECT_EQ(logs.take().filter(QStringLiteral("Lecture de la fin du verrouillage impossible")).size(), 1);
    // A failed read keeps the end read before.
    clock.set(NOW.add_seconds(50));
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:10"));
    EXPECT_TRUE(page->timer->isActive());
}

TEST_F(MirvelleScreenLockTest, UnlockedKioskStartsNothing)
{
    add_code_activity("A410", 0, NOW.add_seconds(-61));
    const auto page = shown_lock();
    EXPECT_FALSE(page->timer->isActive());
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_TRUE(navigations.empty());
}

TEST_F(MirvelleScreenLockTest, ThemeKeyMissingPartWayLeavesThePageOut)
{
    mirvelle_theme()[QStringLiteral("screen_lock")][QStringLiteral("unlock_button")].map().erase(
        QStringLiteral("color"));
    EXPECT_THROW(make_page<mirvelle::Screen_lock>(), KeyError);
}

} // namespace
} // namespace kelta::test
