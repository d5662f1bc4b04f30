// The frame and lock pages inside the real page manager, over the real database.

#include "src/config/paths.h"
#include "src/services/security/locking_service.h"
#include "tests/support/picture_reads.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "tests/ui/page_test_support.h"
#include "ui/page_manager.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/end.h"
#include "ui/page_templates/help.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/screen_lock.h"
#include "ui/shared_components/pictures.h"

#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>

namespace kelta::test
{
namespace
{

const QStringList PAGES { QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End"),
    QStringLiteral("Help"), QStringLiteral("Screen_lock"), QStringLiteral("Code_unlock_screen") };

class FrameJourneyTest : public FramePageTest
{
protected:
    void SetUp() override
    {
        FramePageTest::SetUp();
        JourneysDir::get();
        env.set("ENV", "dev");
        _register(registry, QStringLiteral("default"), page_class<Home>());
        _register(registry, QStringLiteral("default"), page_class<Action>());
        _register(registry, QStringLiteral("default"), page_class<End>());
        _register(registry, QStringLiteral("default"), page_class<Help>());
        _register(registry, QStringLiteral("default"), page_class<Screen_lock>());
        _register(registry, QStringLiteral("default"), page_class<Code_unlock_screen>());
    }

    void TearDown() override
    {
        manager.reset();
        FramePageTest::TearDown();
    }

    // The kiosk's window over the journey "default" of PAGES, where Home leads to Action.
    PageManager& start(const PageClass* advertisement = nullptr)
    {
        write_default_journey(PAGES);
        manager = std::make_unique<PageManager>(state, registry, advertisement);
        manager->show();
        return *manager;
    }

    template <typename T> T& page(const QString& name) const
    {
        return *static_cast<T*>(manager->pages().at(name).data());
    }

    QString current() const { return manager->current_page() ? manager->current_page()->page_name() : QString(); }

    PageRegistry registry;
    std::unique_ptr<PageManager> manager;
};

TEST_F(FrameJourneyTest, EveryPageIsBuiltAndStartGoesWhereTheJourneySays)
{
    start();
    EXPECT_EQ(manager->page_names(), PAGES);
    EXPECT_EQ(current(), QStringLiteral("Home"));
    QTest::mouseClick(page<Home>(QStringLiteral("Home")).start_button, Qt::LeftButton);
    EXPECT_EQ(current(), QStringLiteral("Action"));
}

// Qt's pixmap cache lets go of its pictures on a timer, whatever else holds them; dropping them all at once stands
// for that here, before any page but the start page was shown. Each page's first showing, and each showing after a
// second drop, finds the pictures its style sheets draw as start-up decoded them: no picture file is read.
TEST_F(FrameJourneyTest, NoPictureFileIsReadAfterStartUpWhenTheCacheLetsGo)
{
    OwnPicturesScope pictures(ROOT_DIR());
    ASSERT_TRUE(pictures.reads().watching());
    ThemeValue& homepage = theme()[QStringLiteral("default")][QStringLiteral("homepage")];
    const ThemeValue home_background = homepage[QStringLiteral("background")];
    size_picture_cache();
    start();
    ASSERT_EQ(manager->page_names(), PAGES);
    // Start-up read the pictures, the home background the window chose for its size among them.
    EXPECT_EQ(pictures.reads().take().count(QStringLiteral("default/background_1280x800.png")), 1u);
    for (int pause = 0; pause < 2; ++pause) {
        QPixmapCache::clear();
        for (const QString& name : PAGES + QStringList { QStringLiteral("Home") }) {
            manager->navigate_to(name);
            ASSERT_EQ(current(), name);
            manager->grab();
        }
    }
    EXPECT_EQ(pictures.reads().take(), (std::map<QString, int> {}));
    manager.reset();
    homepage.set(QStringLiteral("background"), home_background);
}

TEST_F(FrameJourneyTest, LockedKioskShowsTheLockUntilItEnds)
{
    lock_kiosk(10);
    start();
    EXPECT_EQ(current(), QStringLiteral("Screen_lock"));
    Screen_lock& lock = page<Screen_lock>(QStringLiteral("Screen_lock"));
    EXPECT_EVENTUALLY_EQ(lock.count_down->text(), QStringLiteral("0:00:50"));
    clock.set(NOW.add_seconds(50));
    EXPECT_EVENTUALLY_EQ(current(), QStringLiteral("Home"));
    EXPECT_FALSE(lock.timer->isActive());
}

TEST_F(FrameJourneyTest, OperatorUnlocksTheKiosk)
{
    lock_kiosk();
    start();
    QTest::mouseClick(page<Screen_lock>(QStringLiteral("Screen_lock")).unlock_button, Qt::LeftButton);
    ASSERT_EQ(current(), QStringLiteral("Code_unlock_screen"));
    Code_unlock_screen& unlock = page<Code_unlock_screen>(QStringLiteral("Code_unlock_screen"));
    const QString answer = LockingService().generate_unlocking_code(unlock.sav_code);

    const QString wrong = answer == QStringLiteral("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
    QTest::keyClicks(unlock.code_input, wrong);
    QTest::mouseClick(unlock.validate_button, Qt::LeftButton);
    EXPECT_EQ(current(), QStringLiteral("Code_unlock_screen"));
    EXPECT_EQ(unlock.error_label->text(), QStringLiteral("Le code saisie est invalide"));
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A410"), qint64(0), wrong));

    unlock.total_reset_input_code_and_label_error();
    QTest::keyClicks(unlock.code_input, answer);
    QTest::mouseClick(unlock.validate_button, Qt::LeftButton);
    EXPECT_EQ(current(), QStringLiteral("Home"));
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), answer));
    // The lock page's count-down sees the end of the lock at its next step and stops, leaving Home shown.
    EXPECT_EVENTUALLY(!page<Screen_lock>(QStringLiteral("Screen_lock")).timer->isActive());
    EXPECT_EQ(current(), QStringLiteral("Home"));
}

} // namespace
} // namespace kelta::test
