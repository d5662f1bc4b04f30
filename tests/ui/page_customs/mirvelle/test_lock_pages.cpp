// The mirvelle lock and unlock pages on the real database: the count-down, the unlock answers and what they record.

#include "src/utils/text_form.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_customs/mirvelle/mirvelle_page_support.h"
#include "src/services/security/locking_service.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "ui/page_customs/mirvelle/code_unlock_screen.h"
#include "ui/page_customs/mirvelle/screen_lock.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QFrame>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

// Checks the mirvelle lock and unlock pages against a real database, with a clock the tests set by
// hand. One fixture builds the lock page and watches its timer bring the count-down to zero and
// ask for Home; the other answers challenges on the unlock page and looks at what is recorded,
// shown and navigated to. The two pages meet in the recorded attempts: a wrong answer starts a
// lock, a right one ends it, and the state's lock signal makes the lock page read the end again. A
// page must be refreshed before its challenge is drawn.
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

    // Expected styles are read from the live theme, so a new colour there needs no change here.
    // Without `sub` the entry itself becomes text, as for "color"; with it the entry is a map and
    // one of its values is taken, as "background" under "unlock_button".
    QString lock_theme(const char* key, const char* sub = nullptr)
    {
        const ThemeValue& section = mirvelle_theme()[QStringLiteral("screen_lock")][QString::fromLatin1(key)];
        return to_text(sub ? section[QString::fromLatin1(sub)] : section);
    }
};

// The page is made but neither refreshed nor shown, so this checks what construction alone sets:
// the count-down already reads fifteen minutes and the button has no text.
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
    // Covering means that the shorter side is exactly 120 while the longer one may stick out: 160
    // by 120 passes, 120 by 90 does not.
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

// One page object is refreshed again after a change of language, which shows that refresh_ui()
// looks the texts up anew and does not keep those of the first showing.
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
    // The lock lasts one minute and began ten seconds before the test clock's NOW, so 50 seconds
    // are left. The running count-down writes the hours with one digit, unlike the initial
    // "00:15:00".
    lock_kiosk(10);
    const auto page = shown_lock();
    EXPECT_TRUE(page->timer->isActive());
    EXPECT_EQ(page->timer->interval(), 70);
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:50"));

    // The unlock button leaves the count-down running.
    QTest::mouseClick(page->unlock_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Code_unlock_screen") });
    // The timer must go on while the page is hidden, because another page, such as the unlock
    // page, may be in front when the lock runs out.
    page->hide();
    // Less than a second left reads "0:00:00"; the count-down ends once the lock has run out.
    clock.set(NOW.add_micros(49500000));
    // Half a second is left, cut down to whole seconds in the text. A zero on the screen is
    // therefore not yet the end, and Home must not be asked for.
    EXPECT_EVENTUALLY_EQ(page->count_down->text(), QStringLiteral("0:00:00"));
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Code_unlock_screen") });
    clock.set(NOW.add_micros(50000000));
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
    // From here a query would fail and leave an ERROR line, so the absence of such lines shows
    // that the ticks work from an end time the page has kept.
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
    // The wrong code dates from 61 seconds ago and the lock lasts 60, so it ended a second before
    // NOW. The page must then neither start its timer nor ask for Home.
    add_code_activity("A410", 0, NOW.add_seconds(-61));
    const auto page = shown_lock();
    EXPECT_FALSE(page->timer->isActive());
    EXPECT_EQ(page->count_down->text(), QStringLiteral("00:15:00"));
    EXPECT_TRUE(navigations.empty());
}

TEST_F(MirvelleScreenLockTest, ThemeKeyMissingPartWayLeavesThePageOut)
{
    // The key removed sits inside the button's entry, while the rest of the section stays
    // complete. The KeyError must come out of the construction, so that no page with a half-filled
    // style sheet results.
    mirvelle_theme()[QStringLiteral("screen_lock")][QStringLiteral("unlock_button")].map().erase(
        QStringLiteral("color"));
    EXPECT_THROW(make_page<mirvelle::Screen_lock>(), KeyError);
}

// Shown both for a wrong answer and for one refused for its form, so the label does not tell the
// two apart; the recorded attempts do.
const QString INVALID = QStringLiteral("Le code saisie est invalide");

// The answer to a challenge, worked out here from the test's key and shifts (see FramePageTest).
QString answer_to(const QString& challenge)
{
    quint64 x = challenge.toULongLong();
    // The steps depend on their order, since each works on the result of the one before, and on
    // unsigned 64-bit arithmetic, where bits shifted out at the top are dropped. The challenge
    // "000042" is the number 42; the first step gives 344106 and the second 346794. From 0 all
    // three leave 0.
    x ^= x << 13;
    x ^= x >> 7;
    x ^= x << 17;
    // The remainder is below 1000000 and is padded to six digits, so 4217 becomes "004217". The
    // padding is part of the answer, because answers are compared as text.
    return QStringLiteral("%1").arg((x ^ quint64(CYPHER_KEY)) % 1000000, 6, 10, QLatin1Char('0'));
}

// Works the unlock page through its own widgets. Expected answers come from answer_to() and the
// page's `sav_code`; outcomes are read from the error label, the recorded attempts and the
// navigations.
class MirvelleUnlockTest : public MirvellePageTest
{
protected:
    std::unique_ptr<mirvelle::Code_unlock_screen> shown_unlock()
    {
        // refresh_ui() draws the challenge, so a test can read `sav_code` from the page returned
        // here; on a page that was only made it is still empty.
        auto page = make_page<mirvelle::Code_unlock_screen>();
        page->refresh_ui();
        page->show();
        return page;
    }

    // Types `text` on the page's keyboard and clicks the validate button, which must be enabled.
    static void answer(mirvelle::Code_unlock_screen& page, const QString& text)
    {
        type_on(*page.virtual_keyboard, text);
        // ASSERT macros need a function returning void, and on failure they leave just this
        // helper: the calling test goes on without the click having been made.
        ASSERT_EQ(page.code_input->text(), text);
        ASSERT_TRUE(page.validate_button->isEnabled());
        QTest::mouseClick(page.validate_button, Qt::LeftButton);
    }

    // A challenge whose answer starts with a zero.
    static QString challenge_with_leading_zero_answer()
    {
        // Roughly one answer in ten starts with a zero, so the search should end after a few
        // candidates. If none is found the caller gets an empty string and asserts on it.
        for (int n = 0; n < 100000; ++n) {
            const QString candidate = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
            if (answer_to(candidate).startsWith(u'0')) {
                return candidate;
            }
        }
        return QString();
    }

    QString theme_text(const char* section, const char* entry, const char* key)
    {
        return to_text(
            mirvelle_theme()[QString::fromLatin1(section)][QString::fromLatin1(entry)][QString::fromLatin1(key)]);
    }

    QString enabled_style()
    {
        return QStringLiteral("background:") + theme_text("code_basic_validation", "validate_button", "background")
            + QStringLiteral(";color:") + theme_text("code_basic_validation", "validate_button", "color")
            + QStringLiteral(";border:") + theme_text("code_basic_validation", "validate_button", "border") + u';';
    }

    // Disabled, the button keeps the theme's text colour, while the grey of background and border
    // is fixed and not taken from the theme.
    QString disabled_style()
    {
        return QStringLiteral("background:lightGrey;color:")
            + theme_text("code_basic_validation", "validate_button", "color")
            + QStringLiteral(";border:2px solid lightGrey;");
    }

    QString input_style()
    {
        return QStringLiteral("border:") + theme_text("unlock_screen", "code_input", "border")
            + QStringLiteral(";color:") + theme_text("unlock_screen", "code_input", "color")
            + QStringLiteral(";padding:8px;");
    }
};

// The answers below are worked out by the test itself; here they meet the locking service's for a few challenges.
TEST_F(MirvelleUnlockTest, TheTestsAnswersAreTheLockingServices)
{
    // The values reach the corners of the calculation: zero, where the shifts change nothing and
    // the key alone decides, a small number behind leading zeros, an ordinary one and the largest.
    for (const char* challenge : { "000000", "000042", "123456", "999999" }) {
        EXPECT_EQ(answer_to(QString::fromLatin1(challenge)),
            LockingService().generate_unlocking_code(QString::fromLatin1(challenge)))
            << challenge;
    }
}

TEST_F(MirvelleUnlockTest, RightAnswerIsRecordedEndsTheLockAndShowsHome)
{
    lock_kiosk();
    const auto page = shown_unlock();
    QSignalSpy lock_changes(&state, &AppState::lock_changed);
    const QString right = answer_to(page->sav_code);
    answer(*page, right);

    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    // The first entry is the one with which lock_kiosk() set the lock; the answer adds the second.
    ASSERT_EQ(code_activities().size(), 2U);
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), right));
    EXPECT_FALSE(LockingService().is_locked());
    EXPECT_EQ(lock_changes.count(), 1);
    EXPECT_EQ(page->error_label->text(), QString());
}

TEST_F(MirvelleUnlockTest, WrongAnswerIsRecordedShowsTheFailureAndKeepsTheChallenge)
{
    const auto page = shown_unlock();
    QSignalSpy lock_changes(&state, &AppState::lock_changed);
    const QString challenge = page->sav_code;
    const QString shown_text = page->assistance_message->text();
    // Should 111111 happen to be the right answer to the drawn challenge, the other value takes
    // over, so the test cannot answer rightly by chance.
    const QString wrong
        = answer_to(challenge) == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    answer(*page, wrong);
    EXPECT_EQ(page->error_label->text(), INVALID);
    EXPECT_EQ(page->sav_code, challenge);
    EXPECT_EQ(page->assistance_message->text(), shown_text);
    EXPECT_EQ(code_activities(), (std::vector { std::make_tuple(QStringLiteral("A410"), qint64(0), wrong) }));
    EXPECT_EQ(lock_changes.count(), 1);
    EXPECT_TRUE(navigations.empty());
    // A wrong answer locks the kiosk for the whole lock time again.
    EXPECT_TRUE(LockingService().is_locked());

    // The operator tries again on the same challenge.
    page->total_reset_input_code_and_label_error();
    // The reset before this matters: answer() types onto what the field holds and then asserts the
    // exact text, so leftovers of the wrong code would fail it.
    answer(*page, answer_to(challenge));
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
}

// The answer goes to the check exactly as typed, and only when made of the digits 0 to 9.
TEST_F(MirvelleUnlockTest, AnswerFormsAndWhatTheyRecord)
{
    // With the usual minimum of six the five-digit answer below could not be sent, as the button
    // would stay disabled.
    env.set("MIN_CODE_LENGTH", "1");
    const QString challenge = challenge_with_leading_zero_answer();
    ASSERT_FALSE(challenge.isEmpty());
    const QString right = answer_to(challenge);
    struct Case
    {
        QString typed;
        std::optional<const char*> recorded;
    };
    // Since the right answer starts with a zero, other spellings have the same numeric value: for
    // "012345" these are "+12345", "12345" and "0012345". A comparison as numbers would let them
    // through, so these cases pin the comparison as text.
    const std::vector<Case> cases {
        { QStringLiteral("12A456"), std::nullopt },
        { QStringLiteral(" ") + right, std::nullopt },
        { QStringLiteral("+") + right.mid(1), std::nullopt },
        { right + QStringLiteral(" "), std::nullopt },
        // Digits of another script are no decimal digits here.
        { QString::fromUtf8("\u0663\u0664\u0665\u0666\u0667\u0668"), std::nullopt },
        // Without its leading zero, or with one more, the answer is not the right one.
        { right.mid(1), "A410" },
        { QStringLiteral("0") + right, "A410" },
        { right, "A210" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        navigations.clear();
        const auto page = shown_unlock();
        // Put in after the showing, because refresh_ui() has just replaced the challenge with a
        // drawn one.
        page->sav_code = challenge;
        // Set directly, so that a case can hold characters the keyboard need not offer. The change
        // of text still runs the length check that enables the button.
        page->code_input->setText(c.typed);
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        if (!c.recorded) {
            EXPECT_EQ(page->error_label->text(), INVALID);
            EXPECT_TRUE(code_activities().empty());
            continue;
        }
        ASSERT_EQ(code_activities().size(), 1U);
        EXPECT_EQ(std::get<0>(code_activities()[0]), QString::fromLatin1(*c.recorded));
        EXPECT_EQ(std::get<2>(code_activities()[0]), c.typed);
        EXPECT_EQ(navigated_pages().contains(QStringLiteral("Home")), c.typed == right);
    }
}

TEST_F(MirvelleUnlockTest, CheckThatCannotBeMadeIsLoggedAndThePageStaysUsable)
{
    LogCapture logs;
    const auto page = shown_unlock();
    QSignalSpy lock_changes(&state, &AppState::lock_changed);
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    answer(*page, QStringLiteral("123456"));
    // A check that fails is not passed off as a wrong answer: the label stays empty and no page is
    // asked for, yet the lock signal is still sent once.
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_TRUE(navigations.empty());
    EXPECT_EQ(lock_changes.count(), 1);
    const QStringList errors = logs.take().filter(QStringLiteral("Code_unlock_screen - ERROR - "));
    ASSERT_FALSE(errors.isEmpty());
    // The answer is a secret: it is in no log line.
    EXPECT_FALSE(logs.lines().join(u'\n').contains(QStringLiteral("123456")));
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error->isActive());

    set_lockersystem(QStringLiteral("Borne du Parc"));
    page->total_reset_input_code_and_label_error();
    answer(*page, answer_to(page->sav_code));
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
}

TEST_F(MirvelleUnlockTest, ValidateButtonFollowsTheLength)
{
    const auto page = shown_unlock();
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), disabled_style());
    // The minimum in force is six: five characters keep the button disabled, the sixth enables it
    // and deleting one disables it again. The style is checked along with the state, since a style
    // sheet without state selectors does not follow setEnabled() by itself.
    type_on(*page->virtual_keyboard, QStringLiteral("12345"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), disabled_style());
    type_on(*page->virtual_keyboard, QStringLiteral("6"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), enabled_style());
    press_delete(*page->virtual_keyboard);
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), disabled_style());
}

// With no minimum the gate opens only once the field has changed, and an empty answer is then refused unrecorded.
TEST_F(MirvelleUnlockTest, ZeroMinimumLengthOpensTheGateAtTheFirstChange)
{
    env.set("MIN_CODE_LENGTH", "0");
    const auto page = shown_unlock();
    // An empty field already has the minimum length of 0, but the length check hangs on a change
    // of text and none has happened yet.
    EXPECT_FALSE(page->validate_button->isEnabled());
    type_on(*page->virtual_keyboard, QStringLiteral("4"));
    press_delete(*page->virtual_keyboard);
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_TRUE(page->validate_button->isEnabled());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(page->error_label->text(), INVALID);
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(MirvelleUnlockTest, MinimumLengthThatIsNoWholeNumberKeepsTheButtonDisabled)
{
    // The list type is spelled out because string literals and a nullptr give no common type to
    // deduce. nullptr means that the variable is unset, a case apart from the empty string.
    for (const char* value : std::initializer_list<const char*> { "six", "", nullptr }) {
        SCOPED_TRACE(value ? value : "unset");
        LogCapture logs;
        if (value) {
            env.set("MIN_CODE_LENGTH", value);
        } else {
            env.unset("MIN_CODE_LENGTH");
        }
        const auto page = shown_unlock();
        type_on(*page->virtual_keyboard, QStringLiteral("123456"));
        EXPECT_FALSE(page->validate_button->isEnabled());
        EXPECT_EQ(page->error_label->text(), QString());
        EXPECT_FALSE(logs.take().filter(QStringLiteral("Code_unlock_screen - ERROR - ")).isEmpty());
    }
}

TEST_F(MirvelleUnlockTest, ResetAfterEachValidationClearsTheFieldAndTheMessage)
{
    const auto page = shown_unlock();
    QTimer* const reset = page->timer_to_reset_input_and_label_error;
    // Six characters pass the length check, but the letter gets the answer refused. The reset is
    // thus seen to start even when nothing is recorded.
    answer(*page, QStringLiteral("12345A"));
    EXPECT_EQ(page->error_label->text(), INVALID);
    EXPECT_TRUE(reset->isActive());
    EXPECT_EQ(reset->interval(), 2000);

    // A second click within the delay starts it again.
    QTest::qWait(600);
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    // About 1400 ms would remain had the first run simply gone on, while a restarted one has close
    // to 2000. The bound of 1500 lies between.
    EXPECT_GT(reset->remainingTime(), 1500);

    EXPECT_EVENTUALLY_WITHIN(page->error_label->text().isEmpty(), 10000);
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), disabled_style());
    EXPECT_EQ(page->code_input->styleSheet(), input_style());
    // The timer stops after clearing, so it does not wipe what the user types two seconds later.
    EXPECT_FALSE(reset->isActive());
}

TEST_F(MirvelleUnlockTest, EachShowingDrawsANewSixDigitChallenge)
{
    const QRegularExpression six(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    const auto page = make_page<mirvelle::Code_unlock_screen>();
    EXPECT_EQ(page->sav_code, QString());
    EXPECT_EQ(page->assistance_message->text(),
        QStringLiteral("Code à donner à l'assistance: <strong style='font-size:32px;'>&nbsp;&nbsp; </strong>"));
    QStringList challenges;
    for (int showing = 0; showing < 3; ++showing) {
        state.set_code_unlock_validation(QString());
        page->code_input->setText(QStringLiteral("99"));
        page->refresh_ui();
        EXPECT_EQ(page->code_input->text(), QString());
        EXPECT_TRUE(six.match(page->sav_code).hasMatch()) << page->sav_code.toStdString();
        EXPECT_EQ(page->assistance_message->text(),
            QStringLiteral("Code à donner à l'assistance: <strong style='font-size:32px;'>&nbsp;&nbsp;")
                + page->sav_code + QStringLiteral(" </strong>"));
        challenges << page->sav_code;
    }
    // Three draws out of a million: all equal would point at a source that does not vary.
    EXPECT_FALSE(challenges[0] == challenges[1] && challenges[1] == challenges[2]);
}

TEST_F(MirvelleUnlockTest, BackLeadsToTheLockPageAndTheLogoNowhere)
{
    const auto page = shown_unlock();
    // The logo button is disabled, and a disabled button drops the click that follows; the back
    // button is the way out tested here.
    EXPECT_FALSE(page->header->logoButton->isEnabled());
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_TRUE(navigations.empty());
    QTest::mouseClick(page->back_btn, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
}

TEST_F(MirvelleUnlockTest, LanguageChosenSinceTheLastShowingIsUsedAtTheNext)
{
    const auto page = shown_unlock();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Déblocage de la borne"));
    EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("fr"));
    state.set_language(QStringLiteral("en"));
    // This one call has to bring over the page's own texts, the header and the keyboard together;
    // a part left out would stay French.
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Unblocking the kiosk"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_TRUE(page->assistance_message->text().startsWith(QStringLiteral("Code to give to support: ")));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("en"));
    // The back button keeps the text it was built with.
    EXPECT_EQ(page->back_btn->text(), QStringLiteral("Retour"));
}

TEST_F(MirvelleUnlockTest, WidgetsTakeTheEditionsSizesAndStyles)
{
    const auto page = shown_unlock();
    // The styles come from three theme sections: this button from code_algo_validation, the
    // validate button from code_basic_validation, the message and the field from unlock_screen.
    // The page depends on all three.
    EXPECT_EQ(page->back_btn->styleSheet(),
        QStringLiteral("background:") + theme_text("code_algo_validation", "back_btn", "background")
            + QStringLiteral(";color:") + theme_text("code_algo_validation", "back_btn", "color")
            + QStringLiteral(";margin-left:10px;padding:10px;"));
    EXPECT_EQ(page->back_btn->height(), 40);
    EXPECT_EQ(page->assistance_message->styleSheet(),
        QStringLiteral("color:") + theme_text("unlock_screen", "sav_message", "color") + u';');
    EXPECT_EQ(page->assistance_message->height(), 50);
    EXPECT_EQ(page->code_input->styleSheet(), input_style());
    EXPECT_EQ(page->code_input->height(), 70);
    EXPECT_EQ(page->code_input->minimumWidth(), 300);
    EXPECT_EQ(page->code_input->maximumWidth(), 400);
    EXPECT_EQ(page->code_input->font().pointSize(), 28);
    EXPECT_EQ(page->code_input->font().weight(), QFont::Bold);
    EXPECT_EQ(page->validate_button->font(), page->code_input->font());
    EXPECT_EQ(page->validate_button->height(), 70);
    EXPECT_EQ(page->validate_button->minimumWidth(), 150);
    EXPECT_EQ(page->validate_button->maximumWidth(), 200);
    EXPECT_EQ(page->error_label->styleSheet(), QStringLiteral("color:red;"));
    EXPECT_EQ(page->error_label->font().weight(), QFont::Bold);
    EXPECT_EQ(page->validate_button->cursor().shape(), Qt::PointingHandCursor);
    EXPECT_EQ(page->back_btn->cursor().shape(), Qt::PointingHandCursor);
}

TEST_F(MirvelleUnlockTest, ThemeKeyMissingPartWayLeavesThePageOut)
{
    struct Case
    {
        const char* section;
        const char* entry;
        const char* key;
    };
    for (const Case& c : { Case { "unlock_screen", "sav_message", "color" },
             Case { "code_basic_validation", "validate_button", "color" } }) {
        SCOPED_TRACE(std::string(c.section) + "/" + c.entry + "/" + c.key);
        // Both rounds work on the same theme. If it were not put back, the first key would still
        // be missing in the second round, which would then pass whatever the second key does.
        const ThemeValue saved = mirvelle_theme();
        mirvelle_theme()[QString::fromLatin1(c.section)][QString::fromLatin1(c.entry)].map().erase(
            QString::fromLatin1(c.key));
        EXPECT_THROW(make_page<mirvelle::Code_unlock_screen>(), KeyError);
        mirvelle_theme() = saved;
    }
}

} // namespace
} // namespace kelta::test
