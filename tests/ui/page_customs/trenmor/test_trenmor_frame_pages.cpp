// The trenmor opening, end, refusal and support unlock pages, built as the registry builds them with the edition's
// theme, texts and pictures, against the test database and a clock the test moves.

#include "src/services/security/locking_service.h"
#include "src/services/security/successive_openings.h"
#include "src/utils/singleton.h"
#include "tests/support/eventually.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/page_customs/trenmor/code_unlock_screen.h"
#include "ui/page_customs/trenmor/end.h"
#include "ui/page_customs/trenmor/error_message.h"
#include "ui/page_customs/trenmor/open_locker.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

// Each test builds one or two pages alone, acts on their widgets and reads the outcome from the
// requested navigations, the shared state, the recorded code activities or the log. The fixture
// can hand a page over as created, or refreshed and shown, which is when the timers of the end and
// opening pages run. The waiting rule lives in the SuccessiveOpenings singleton, which the tests
// forget after changing its settings so that the next use starts from a new instance. The unlock
// tests compute the right answer with LockingService from the support code the page holds.
const QString INVALID = QStringLiteral("Le code saisie est invalide");

class TrenmorFramePagesTest : public FramePageTest
{
protected:
    void SetUp() override
    {
        // The set-up of the default theme has loaded the table of the source tree.
        FramePageTest::SetUp();
        themes = kelta::theme();
        env.set("COMPANY", "trenmor");
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        // A new instance carries no last_opening_date over from an earlier test. The rule is off
        // by default here, and opening_recorded turns it on.
        singleton<SuccessiveOpenings>::forget();
    }

    void TearDown() override
    {
        // Drops the instance that opening_recorded may have filled, so its date does not outlive
        // the test.
        singleton<SuccessiveOpenings>::forget();
        FramePageTest::TearDown();
    }

    // Both steps of the page contract with the edition's theme and pictures.
    template <typename T> std::unique_ptr<T> make_trenmor()
    {
        PageArgs a = args();
        a.theme_name = QStringLiteral("trenmor");
        a.assets_name = QStringLiteral("trenmor");
        std::unique_ptr<Page> page = page_class<T>().construct(a, {});
        // Ownership passes from the base pointer to the typed one. The static_cast is unchecked
        // and relies on page_class<T> having constructed a T.
        return std::unique_ptr<T>(static_cast<T*>(page.release()));
    }

    // Refreshes before showing, so the page has its texts when it becomes visible. Tests about the
    // state at creation use make_trenmor instead.
    template <typename T> std::unique_ptr<T> shown()
    {
        auto page = make_trenmor<T>();
        page->refresh_ui();
        page->show();
        return page;
    }

    // The interval rule on, its last opening `age_seconds` before NOW.
    void opening_recorded(const char* interval, qint64 age_seconds)
    {
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "1");
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", interval);
        // The order matters: settings first, then forget, then instance(). Forgetting after the
        // date is set would lose the recorded opening.
        singleton<SuccessiveOpenings>::forget();
        SuccessiveOpenings::instance()->last_opening_date = NOW.add_seconds(-age_seconds);
    }
};

// Needs no fixture, since the text depends on the seconds alone: 125 is 2 x 60 + 5 and gives
// "02:05", while 7322 is 122 x 60 + 2 and gives "122:02".
TEST(TrenmorCountdown, MinutesAndSecondsOnTwoDigits)
{
    const std::vector<std::pair<qint64, const char*>> cases {
        { 1, "00:01" },
        { 59, "00:59" },
        { 60, "01:00" },
        { 125, "02:05" },
        { 3599, "59:59" },
        // Minutes are not turned into hours.
        { 7322, "122:02" },
    };
    for (const auto& [seconds, text] : cases) {
        EXPECT_EQ(trenmor::countdown_text(seconds), QString::fromLatin1(text)) << seconds;
    }
}

TEST_F(TrenmorFramePagesTest, EndCountsDownAndGoesHomeOnceAnOpeningIsAllowed)
{
    // An interval of two minutes with an opening 5 seconds old leaves 115 seconds, hence "01:55"
    // below.
    opening_recorded("2:00", 5);
    const auto page = shown<trenmor::End>();
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(page->timer->interval(), 100);

    // The check is called by hand at chosen clock times instead of waiting for the 100 ms timer.
    page->check_successive_openings();
    EXPECT_EQ(page->time_successive_openings->text(), QStringLiteral("01:55"));
    EXPECT_FALSE(state.is_allowed_opening());

    // Less than a second left counts as none, but the rule does not allow yet: the page stays.
    clock.set(NOW.add_seconds(115).add_micros(-500000));
    // The opening is now 119.5 seconds old, so half a second of the 120 is left. The text drops
    // the fraction, but permission depends on the exact time.
    page->check_successive_openings();
    EXPECT_EQ(page->time_successive_openings->text(), QStringLiteral("00:00"));
    EXPECT_FALSE(state.is_allowed_opening());
    EXPECT_TRUE(navigations.empty());
    EXPECT_TRUE(page->timer->isActive());

    // 5 + 115 seconds make exactly the 120 of the interval, and reaching it is enough to allow an
    // opening.
    clock.set(NOW.add_seconds(115));
    page->check_successive_openings();
    EXPECT_TRUE(state.is_allowed_opening());
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_FALSE(page->timer->isActive());
}

// The logo, the message and the large count-down fit the smallest screen, on which these tests run.
TEST_F(TrenmorFramePagesTest, EndWithItsCountdownFitsTheSmallestScreen)
{
    // The limits of 1024 x 600 below are meant for the small-screen layout, so the test stops if
    // another one is in use.
    ASSERT_TRUE(is_small_screen());
    opening_recorded("59:59", 0);
    const auto page = shown<trenmor::End>();
    // The count-down is filled before measuring, so the size hints include its text. With an age
    // of 0 the whole interval is still left.
    page->check_successive_openings();
    ASSERT_EQ(page->time_successive_openings->text(), QStringLiteral("59:59"));
    EXPECT_LE(page->minimumSizeHint().height(), 600);
    EXPECT_LE(page->minimumSizeHint().width(), 1024);
}

TEST_F(TrenmorFramePagesTest, EndWithoutARecordedOpeningGoesHomeAtTheFirstCheck)
{
    // Covers both ways of having nothing to wait for: the rule off, and the rule on with no
    // opening recorded.
    for (const char* block : { "0", "1" }) {
        SCOPED_TRACE(block);
        env.set("BLOCK_SUCCESSIVE_OPENINGS", block);
        env.set("SUCCESSIVE_OPENINGS_INTERVAL", "2:00");
        singleton<SuccessiveOpenings>::forget();
        navigations.clear();
        // Without this reset, the second pass would find the permission left by the first and
        // prove nothing.
        state.set_is_allowed_opening(false);
        const auto page = shown<trenmor::End>();
        // No check is called here, so the navigation has to come from the page's own timer, once
        // the event loop runs.
        EXPECT_EVENTUALLY_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
        EXPECT_EQ(page->time_successive_openings->text(), QStringLiteral("00:00"));
        EXPECT_TRUE(state.is_allowed_opening());
    }
}

TEST_F(TrenmorFramePagesTest, EndForgetsTheHolderAndNothingElse)
{
    UidDatas data;
    data.insert_or_assign(QStringLiteral("lockercells"),
        std::vector<LockercellExtra> { LockercellExtra {
            101, 1, 1, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt, std::nullopt, std::nullopt } });
    // This key is not among those expected after the showing, so its absence there proves that the
    // holder's data was replaced.
    data.insert_or_assign(QStringLiteral("code"), QStringLiteral("PC4242"));
    state.set_uid_datas(data);
    state.set_action(QStringLiteral("dropoff"));
    JsonValue::Object extra;
    extra.insert_or_assign(QStringLiteral("extra_field"), JsonValue(QStringLiteral("mileage")));
    state.set_booking_activities_extras({ JsonValue(extra) });
    state.set_language(QStringLiteral("en"));

    const auto page = shown<trenmor::End>();

    // The three list keys remain, in this order, and the locker list is emptied rather than
    // removed, so a reader still finds a vector of the same type under it.
    EXPECT_EQ(state.uid_datas().keys(),
        (std::vector<QString> {
            QStringLiteral("lockercells"), QStringLiteral("bookings"), QStringLiteral("expiredBookings") }));
    EXPECT_TRUE(std::get<std::vector<LockercellExtra>>(state.uid_datas().at(QStringLiteral("lockercells"))).empty());
    // Action and extras are not part of the holder's data and have to survive the end page.
    EXPECT_EQ(state.action(), QStringLiteral("dropoff"));
    EXPECT_EQ(state.booking_activities_extras().size(), 1u);
    EXPECT_EQ(page->end_message->text(), QStringLiteral("Thank you, see you soon!"));
}

// Leaving before the end (the idle return) stops the checks: no later one sends the kiosk home.
TEST_F(TrenmorFramePagesTest, LeavingTheEndOrOpeningPageEarlyStopsItsTimer)
{
    // With 115 seconds still to wait, the end page has no reason of its own to stop its timer, so
    // the stop seen below comes from hiding it.
    opening_recorded("2:00", 5);
    const auto end = shown<trenmor::End>();
    const auto open_locker = shown<trenmor::Open_locker>();
    ASSERT_TRUE(end->timer->isActive());
    ASSERT_TRUE(open_locker->timer->isActive());
    end->hide();
    open_locker->hide();
    EXPECT_FALSE(end->timer->isActive());
    EXPECT_FALSE(open_locker->timer->isActive());
    EXPECT_TRUE(navigations.empty());
}

TEST_F(TrenmorFramePagesTest, EndWithInvalidSettingsKeepsItsTextAndGoesNowhere)
{
    // An absent setting is reported as "None received" in the log line expected below.
    env.unset("BLOCK_SUCCESSIVE_OPENINGS");
    singleton<SuccessiveOpenings>::forget();
    // The capture starts before the page is shown, so messages from its first showing are
    // included.
    LogCapture logs;
    state.set_is_allowed_opening(false);
    const auto page = shown<trenmor::End>();
    // A text that no check would compute here: had the failed check written "00:00", the
    // difference would show.
    page->time_successive_openings->setText(QStringLiteral("00:07"));

    page->check_successive_openings();

    EXPECT_EQ(page->time_successive_openings->text(), QStringLiteral("00:07"));
    EXPECT_FALSE(state.is_allowed_opening());
    // The timer goes on, so the failure does not end the checks for this showing.
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_TRUE(navigations.empty());
    EXPECT_TRUE(logs.lines_of(QStringLiteral("SuccessiveOpenings"))
                    .contains(QStringLiteral("ERROR - Invalid BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, "
                                             "None received")));
}

TEST_F(TrenmorFramePagesTest, OpeningPageMovesOnToEndOnce)
{
    const auto page = shown<trenmor::Open_locker>();
    EXPECT_EQ(page->timer->interval(), trenmor::Open_locker::MOVE_ON_MS);
    // A repeating timer would ask for End again at each interval, so the page has to stop it when
    // it moves on, as checked at the end.
    EXPECT_FALSE(page->timer->isSingleShot());
    EXPECT_EQ(page->instruction->text(), QStringLiteral("Refermez la porte une fois terminé."));

    // This waits in real time for the page's timer, with 7000 ms as the upper limit. The list has
    // to hold End exactly once.
    EXPECT_EVENTUALLY_EQ_WITHIN(navigated_pages(), QStringList { QStringLiteral("End") }, 7000);
    EXPECT_FALSE(page->timer->isActive());
}

TEST_F(TrenmorFramePagesTest, RefusalPageShowsItsTextsAndLeadsBackToTheList)
{
    // Built without refresh_ui, because the first two checks concern the texts set at creation.
    const auto page = make_trenmor<trenmor::Error_message>();
    // Before the first showing, the keys of creation.
    EXPECT_EQ(page->error_message->text(), QStringLiteral("Ouverture impossible"));
    EXPECT_EQ(page->return_button->text(), QStringLiteral("Retour"));
    for (const char* language : { "fr", "en" }) {
        state.set_language(QString::fromLatin1(language));
        page->refresh_ui();
        const auto translator = state.get_translator(QStringLiteral("error_message"));
        EXPECT_EQ(page->error_message->text(), translator->tr(QStringLiteral("message")));
        EXPECT_EQ(page->advice_message->text(), translator->tr(QStringLiteral("advice")));
        EXPECT_EQ(page->return_button->text(), translator->tr(QStringLiteral("back_button")));
    }
    // The loop leaves English set. This fixed text is checked independently of the translator,
    // which supplied the expected values in the loop.
    EXPECT_EQ(page->return_button->text(), QStringLiteral("Back to my lockers"));
    page->show();
    QTest::mouseClick(page->return_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Lockers") });
}

TEST_F(TrenmorFramePagesTest, UnlockRightAnswerEndsTheLock)
{
    lock_kiosk();
    const auto page = shown<trenmor::Code_unlock_screen>();
    EXPECT_FALSE(page->header->logoButton->isEnabled());
    // The right answer depends on the support code this page holds, so it can be computed only
    // once the page exists.
    const QString answer = LockingService().generate_unlocking_code(page->sav_code);
    type_on(*page->virtual_keyboard, answer);
    // A click on a disabled button does nothing, so the test stops here rather than fail later for
    // an unclear reason.
    ASSERT_TRUE(page->validate_button->isEnabled());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);

    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    // A right answer is recorded as "A210" with 100, a refused one as "A410" with 0 in the next
    // test.
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), answer));
    EXPECT_FALSE(LockingService().is_locked());
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error->isActive());
}

// Each answer is passed as typed: one with blanks around it is a whole number, checked and refused.
TEST_F(TrenmorFramePagesTest, UnlockWrongAnswersAreRecordedAndTheSupportCodeKept)
{
    const auto page = shown<trenmor::Code_unlock_screen>();
    const QString challenge = page->sav_code;
    EXPECT_TRUE(page->assistance_message->text().contains(challenge));
    const QString right = LockingService().generate_unlocking_code(challenge);
    // The right answer could itself be 111111; in that case 222222 is used, so the wrong one is
    // sure to be wrong.
    const QString wrong = right == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    for (const QString& typed :
        { wrong, QStringLiteral(" ") + right + QStringLiteral(" "), QStringLiteral("+") + right }) {
        SCOPED_TRACE(typed.toStdString());
        page->code_input->setText(typed);
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(page->error_label->text(), INVALID);
        // The support code must survive a refusal, otherwise an answer already worked out for it
        // would stop being valid.
        EXPECT_EQ(page->sav_code, challenge);
        EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A410"), qint64(0), typed));
        // The reset is called directly instead of waiting for its timer, and leaves both fields
        // empty for the next answer.
        page->total_reset_input_code_and_label_error();
        EXPECT_EQ(page->code_input->text(), QString());
        EXPECT_EQ(page->error_label->text(), QString());
    }
    EXPECT_TRUE(navigations.empty());
}

TEST_F(TrenmorFramePagesTest, UnlockTextThatIsNoWholeNumberRecordsNothing)
{
    const auto page = shown<trenmor::Code_unlock_screen>();
    // Each text is six characters long, enough to enable the button, so it is the content that is
    // refused: a letter, an inner blank, a double sign, blanks alone.
    for (const char* typed : { "12A456", "1 2345", "++1234", "      " }) {
        SCOPED_TRACE(typed);
        page->code_input->setText(QString::fromLatin1(typed));
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(page->error_label->text(), INVALID);
        page->total_reset_input_code_and_label_error();
    }
    // The user sees the same message as for a wrong number, but no activity is recorded for any of
    // the four texts.
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(TrenmorFramePagesTest, UnlockButtonWaitsForTheMinimumLength)
{
    const auto page = shown<trenmor::Code_unlock_screen>();
    // Real key events take the length across the limit both ways: five characters keep the button
    // disabled, the sixth enables it, and a backspace disables it again.
    QTest::keyClicks(page->code_input, QStringLiteral("12345"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_TRUE(page->validate_button->styleSheet().startsWith(QStringLiteral("background:lightGrey;")));
    QTest::keyClicks(page->code_input, QStringLiteral("6"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_FALSE(page->validate_button->styleSheet().contains(QStringLiteral("lightGrey")));
    QTest::keyClick(page->code_input, Qt::Key_Backspace);
    EXPECT_FALSE(page->validate_button->isEnabled());

    QTest::mouseClick(page->back_btn, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
}

// A check that cannot be made (no lockersystem to take the key from) is logged; the page stays usable.
TEST_F(TrenmorFramePagesTest, UnlockCheckThatFailsIsLoggedAndTheMessageLeftOut)
{
    LogCapture logs;
    const auto page = shown<trenmor::Code_unlock_screen>();
    int lock_changes = 0;
    // Connected after the page is shown, so the count covers the check and not the showing.
    QObject::connect(&state, &AppState::lock_changed, [&] { ++lock_changes; });
    // The row is deleted once the page is already built, so it is the check that fails and not the
    // creation of the page.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    page->code_input->setText(QStringLiteral("123456"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);

    // A failed check is not presented as a wrong answer: the invalid-code message stays away, yet
    // lock_changed is still emitted once.
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_TRUE(navigations.empty());
    EXPECT_EQ(lock_changes, 1);
    EXPECT_FALSE(logs.lines_of(QStringLiteral("Code_unlock_screen")).filter(QStringLiteral("ERROR - ")).isEmpty());
    EXPECT_TRUE(page->validate_button->isEnabled());
}

} // namespace
} // namespace kelta::test
