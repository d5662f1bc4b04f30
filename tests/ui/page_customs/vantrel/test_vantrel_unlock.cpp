// The vantrel unlock page offscreen under the vantrel theme and texts, on the test database: the locking service
// decides and records every attempt.

#include "src/errors/base_errors.h"
#include "src/services/security/locking_service.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/page_customs/vantrel/code_unlock_screen.h"
#include "ui/shared_components/vantrel/header.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

const QString INVALID = QStringLiteral("Le code saisie est invalide");
const QString YELLOW_FRAME = QStringLiteral("border: 3px solid #FFD400;border-radius: 30px;background: white;");
const QString RED_FRAME = QStringLiteral("border: 3px solid red;border-radius: 30px;background: white;");

class VantrelUnlock : public FramePageTest
{
protected:
    void SetUp() override
    {
        // Also loads the theme table of the source tree, which holds the vantrel theme.
        FramePageTest::SetUp();
        env.set("COMPANY", "vantrel");
    }

    // Built as the page manager builds it, under the vantrel theme, then shown.
    std::unique_ptr<vantrel::Code_unlock_screen> shown()
    {
        PageArgs a = args();
        a.theme = &kelta::theme();
        a.theme_name = QStringLiteral("vantrel");
        a.assets_name = QStringLiteral("vantrel");
        std::unique_ptr<Page> made = page_class<vantrel::Code_unlock_screen>().construct(a, {});
        auto page
            = std::unique_ptr<vantrel::Code_unlock_screen>(static_cast<vantrel::Code_unlock_screen*>(made.release()));
        page->refresh_ui();
        page->show();
        return page;
    }

    static QString answer_to(const QString& challenge) { return LockingService().generate_unlocking_code(challenge); }

    // A challenge whose answer begins with a zero.
    static QString challenge_with_leading_zero()
    {
        for (int n = 0; n < 100000; ++n) {
            const QString candidate = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
            if (answer_to(candidate).startsWith(QLatin1Char('0'))) {
                return candidate;
            }
        }
        return QString();
    }
};

// The answer as given, and one whose leading zero the support left out: both end the lock and are recorded as
// accepted with the six-digit answer.
TEST_F(VantrelUnlock, RightAnswerEndsTheLockAndShowsHome)
{
    for (const bool without_leading_zero : { false, true }) {
        SCOPED_TRACE(without_leading_zero);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        navigations.clear();
        env.set("MIN_CODE_LENGTH", "5");
        lock_kiosk();
        ASSERT_TRUE(LockingService().is_locked());
        const auto page = shown();
        if (without_leading_zero) {
            page->sav_code = challenge_with_leading_zero();
            ASSERT_FALSE(page->sav_code.isEmpty());
        }
        const QString answer = answer_to(page->sav_code);
        QSignalSpy lock_changes(&state, &AppState::lock_changed);
        type_on(*page->virtual_keyboard, without_leading_zero ? answer.mid(1) : answer);
        ASSERT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);

        EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
        EXPECT_FALSE(LockingService().is_locked());
        ASSERT_FALSE(code_activities().empty());
        EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), answer));
        EXPECT_EQ(lock_changes.count(), 1);
    }
}

// A refused answer is recorded, shows the message in the red frame and keeps the challenge for the next attempt;
// two seconds after the last press the page is back at rest.
TEST_F(VantrelUnlock, WrongAnswerIsRecordedAndKeepsTheChallenge)
{
    const auto page = shown();
    const QString challenge = page->sav_code;
    ASSERT_EQ(page->input_container->styleSheet(), YELLOW_FRAME);
    const QString wrong
        = answer_to(challenge) == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    QSignalSpy lock_changes(&state, &AppState::lock_changed);
    for (int attempt = 1; attempt <= 2; ++attempt) {
        SCOPED_TRACE(attempt);
        type_on(*page->virtual_keyboard, wrong.left(5));
        EXPECT_FALSE(page->validate_button->isEnabled());
        type_on(*page->virtual_keyboard, wrong.right(1));
        ASSERT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(page->error_label->text(), INVALID);
        EXPECT_EQ(page->input_container->styleSheet(), RED_FRAME);
        EXPECT_EQ(page->sav_code, challenge);
        EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A410"), qint64(0), wrong));
        EXPECT_EQ(page->timer_to_reset_input_and_label_error->interval(), 2000);
        EXPECT_TRUE(page->timer_to_reset_input_and_label_error->isActive());
        page->total_reset_input_code_and_label_error();
        EXPECT_EQ(page->code_input->text(), QString());
        EXPECT_EQ(page->error_label->text(), QString());
        EXPECT_EQ(page->input_container->styleSheet(), YELLOW_FRAME);
        EXPECT_FALSE(page->validate_button->isEnabled());
        EXPECT_FALSE(page->timer_to_reset_input_and_label_error->isActive());
    }
    EXPECT_EQ(code_activities().size(), 2U);
    EXPECT_EQ(lock_changes.count(), 2);
    EXPECT_TRUE(navigations.empty());

    // A new showing draws a new challenge.
    page->refresh_ui();
    EXPECT_EQ(page->sav_code.size(), 6);
}

// A check that cannot be made (here no kiosk record) is logged at error level, without the answer, and shows the
// failure text; it is no refusal, so the frame stays yellow; the lock may still have changed.
TEST_F(VantrelUnlock, FailedCheckIsLoggedAndShowsTheFailureText)
{
    LogCapture logs;
    const auto page = shown();
    QSignalSpy lock_changes(&state, &AppState::lock_changed);
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    type_on(*page->virtual_keyboard, QStringLiteral("123456"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(page->error_label->text(), INVALID);
    EXPECT_EQ(page->input_container->styleSheet(), YELLOW_FRAME);
    EXPECT_TRUE(navigations.empty());
    EXPECT_EQ(lock_changes.count(), 1);
    const QStringList errors = logs.take().filter(QStringLiteral("Code_unlock_screen - ERROR - "));
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().contains(QStringLiteral("No lockersystem was found"))) << errors.first().toStdString();
    EXPECT_FALSE(logs.lines().join('\n').contains(QStringLiteral("123456")));
}

// A text other than decimal digits is refused before the locking service: nothing recorded, the frame unchanged.
TEST_F(VantrelUnlock, NonDigitsAreRefusedUnrecorded)
{
    env.set("MIN_CODE_LENGTH", "0");
    const auto page = shown();
    for (const char* typed : { "12A456", " 123456", "+123456", "12_456", "" }) {
        SCOPED_TRACE(typed);
        page->code_input->setText(QString::fromLatin1(typed));
        ASSERT_TRUE(page->validate_button->isEnabled());
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(page->error_label->text(), INVALID);
        EXPECT_EQ(page->input_container->styleSheet(), YELLOW_FRAME);
        page->total_reset_input_code_and_label_error();
    }
    EXPECT_TRUE(code_activities().empty());
    EXPECT_TRUE(navigations.empty());
}

// Every dimension pair takes its small value up to SCREEN_RES 1280 and its large one above it. (Unset, the page's own
// reading would take 1280, but the edition's header cannot be built without the setting.)
TEST_F(VantrelUnlock, DimensionsFollowTheScreenSetting)
{
    struct Case
    {
        const char* screen_res;
        bool large;
    };
    for (const Case& c :
        { Case { "1024", false }, Case { "1280", false }, Case { "1281", true }, Case { "1920", true } }) {
        SCOPED_TRACE(c.screen_res);
        env.set("SCREEN_RES", c.screen_res);
        const auto page = shown();
        const auto pick = [&](int small, int large) { return c.large ? large : small; };
        EXPECT_EQ(page->is_large_screen, c.large);
        EXPECT_EQ(page->layout()->spacing(), pick(5, 8));
        EXPECT_EQ(page->back_btn->height(), pick(40, 60));
        EXPECT_EQ(page->back_btn->minimumWidth(), pick(150, 225));
        EXPECT_EQ(page->back_btn->maximumWidth(), pick(200, 300));
        EXPECT_EQ(page->back_btn->font().pointSize(), pick(16, 24));
        EXPECT_EQ(page->assistance_message->height(), pick(50, 75));
        EXPECT_TRUE(page->assistance_message->text().contains(
            QStringLiteral("font-size:%1px;'>&nbsp;&nbsp;%2 ").arg(pick(32, 48)).arg(page->sav_code)));
        EXPECT_EQ(page->input_container->maximumWidth(), pick(900, 1350));
        EXPECT_EQ(page->input_container->height(), pick(60, 90));
        // Large: inside the 90-pixel frame's border.
        EXPECT_EQ(page->validate_button->height(), pick(50, 84));
        // The button's style sheet gives its own minimum width, which wins over the widget's.
        EXPECT_GE(page->validate_button->width(), 250);
        EXPECT_EQ(page->code_input->font().pointSize(), pick(28, 42));
        EXPECT_EQ(page->validate_button->font().pointSize(), pick(28, 42));
        EXPECT_EQ(page->error_label->font().pointSize(), pick(16, 24));
        EXPECT_EQ(page->code_input->height(), 50);
        EXPECT_FALSE(page->header->logo_button->isEnabled());
    }
    env.set("SCREEN_RES", "wide");
    EXPECT_THROW(shown(), ValueError);
}

} // namespace
} // namespace kelta::test
