/*
 * Checks the page on which an operator ends a kiosk lock: it shows a challenge, takes the matching
 * answer and reports the result through navigation, the lock state and the recorded code
 * activities. Most tests get a page from shown(), which draws the challenge, then type into
 * code_input, click validate_button and look at what changed. Right answers are computed from the
 * page's own sav_code through LockingService, so they follow whatever challenge was drawn.
 * Environment variables and theme changes are made before the page is built, while a language
 * change is followed by refresh_ui().
 */
#include "ui/page_templates/code_unlock_screen.h"

#include "src/services/security/locking_service.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_templates/frame_page_test_support.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

// Compared for equality with error_label, so a change of wording on the page has to be made here
// too.
const QString INVALID = QStringLiteral("Le code saisie est invalide");
// Style sheets are compared as whole strings: the order of the properties and the spacing count,
// not just the colours.
const QString ENABLED_STYLE
    = QStringLiteral("background:#09002E;color:#FFFFFF;border:3px solid #09002E;border-radius:none;");
const QString DISABLED_STYLE
    = QStringLiteral("background:lightGrey;color:#FFFFFF;border-radius:none;border:2px solid lightGrey;");

class CodeUnlockScreenTest : public FramePageTest
{
protected:
    // Enters the page the way a visit does. A page that was only built has an empty sav_code, so
    // refresh_ui() must run before a test can compute an answer from it.
    std::unique_ptr<Code_unlock_screen> shown()
    {
        auto page = make<Code_unlock_screen>();
        page->refresh_ui();
        page->show();
        return page;
    }

    // Uses a new service object on each call, so the answer may depend on the challenge and on
    // stored data but not on an earlier call. ShortAnswerIsPaddedAndLettersAreRefusedUnrecorded
    // calls it twice with one challenge and relies on equal results.
    static QString answer_to(const QString& challenge) { return LockingService().generate_unlocking_code(challenge); }
};

// The text is read as a whole number and written back padded with zeros to six characters, the
// sign counting as one: "-5" gives "-00005", while "-0" loses its sign. Outer spaces, a leading
// plus and single underscores between digits are accepted.
TEST(UnlockAnswer, IntegerWrittenWithAtLeastSixDigits)
{
    struct Case
    {
        const char* typed;
        // Empty when the text is no number at all, which differs from "0", a valid entry that
        // gives "000000".
        std::optional<QString> answer;
    };
    // The two long rows rule out a fixed-width integer: leading zeros are dropped whatever their
    // number, and a value of 29 digits, far beyond 64 bits, comes back whole.
    const std::vector<Case> cases {
        { "42", QStringLiteral("000042") },
        { " 042137 ", QStringLiteral("042137") },
        { "0", QStringLiteral("000000") },
        { "+7", QStringLiteral("000007") },
        { "-5", QStringLiteral("-00005") },
        { "-0", QStringLiteral("000000") },
        { "1_000", QStringLiteral("001000") },
        { "1234567", QStringLiteral("1234567") },
        { "000000000000000000000000000123456", QStringLiteral("123456") },
        { "98765432109876543210987654321", QStringLiteral("98765432109876543210987654321") },
        { "", std::nullopt },
        { "12A4", std::nullopt },
        { "1__0", std::nullopt },
        { "_10", std::nullopt },
        { "1 0", std::nullopt },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(unlock_answer(QString::fromLatin1(c.typed)), c.answer) << c.typed;
    }
}

TEST_F(CodeUnlockScreenTest, RightAnswerEndsTheLockAndIsRecorded)
{
    lock_kiosk();
    const auto page = shown();
    const QString answer = answer_to(page->sav_code);
    // Typed on the on-screen keyboard, where other tests send key events straight to the field;
    // the next check shows that these keys reach code_input.
    type_on(*page->virtual_keyboard, answer);
    EXPECT_EQ(page->code_input->text(), answer);
    // A disabled button ignores clicks, so the test stops here instead of failing on every result
    // below.
    ASSERT_TRUE(page->validate_button->isEnabled());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);

    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_FALSE(LockingService().is_locked());
    // The size is asserted first because back() needs a non-empty list. The accepted answer must
    // be the last of exactly two entries.
    ASSERT_EQ(code_activities().size(), 2u);
    // An accepted answer is stored as A210 with 100, a refused one as A410 with 0, each with the
    // answer itself.
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), answer));
    // Success starts the same reset timer as a refusal does.
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error->isActive());
}

TEST_F(CodeUnlockScreenTest, WrongAnswerIsRefusedRecordedAndTheChallengeKept)
{
    const auto page = shown();
    const QString challenge = page->sav_code;
    // Picks a code that cannot be right by chance: "111111", unless that is the answer to this
    // challenge, in which case "222222".
    const QString wrong
        = answer_to(challenge) == QStringLiteral("111111") ? QStringLiteral("222222") : QStringLiteral("111111");
    for (int attempt = 1; attempt <= 3; ++attempt) {
        SCOPED_TRACE(attempt);
        QTest::keyClicks(page->code_input, wrong);
        QTest::mouseClick(page->validate_button, Qt::LeftButton);
        EXPECT_EQ(page->error_label->text(), INVALID);
        // The challenge must survive a refusal; a new one could turn the fixed wrong code into the
        // right answer on the next round.
        EXPECT_EQ(page->sav_code, challenge);
        EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A410"), qint64(0), wrong));
        // Empties the field at once instead of waiting for the timer. Otherwise the next round's
        // digits would be added to those still in the field.
        page->total_reset_input_code_and_label_error();
    }
    EXPECT_TRUE(navigations.empty());
    // Holds after three recorded refusals, although the test itself never calls lock_kiosk().
    EXPECT_TRUE(LockingService().is_locked());
}

TEST_F(CodeUnlockScreenTest, ShortAnswerIsPaddedAndLettersAreRefusedUnrecorded)
{
    // A challenge whose answer starts with a zero, typed without it.
    QString challenge;
    // Tries "000000", "000001" and so on up to "000999", and stops at the first challenge whose
    // answer begins with a zero.
    for (int n = 0; n < 1000 && challenge.isEmpty(); ++n) {
        const QString candidate = QStringLiteral("%1").arg(n, 6, 10, QLatin1Char('0'));
        if (answer_to(candidate).startsWith(QLatin1Char('0'))) {
            challenge = candidate;
        }
    }
    ASSERT_FALSE(challenge.isEmpty());
    // The entries below have three and five characters, too few for the six that
    // ValidationGatedByMinimumLength needs; with a minimum of 1 the button accepts the click.
    env.set("MIN_CODE_LENGTH", "1");
    const auto page = shown();

    QTest::keyClicks(page->code_input, QStringLiteral("A1B"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(page->error_label->text(), INVALID);
    // Text that is not a number is refused before anything is recorded, unlike a wrong number,
    // which leaves an A410 entry.
    EXPECT_TRUE(code_activities().empty());

    page->total_reset_input_code_and_label_error();
    // Replaces the drawn challenge. The click below is judged against the value sav_code holds at
    // that moment.
    page->sav_code = challenge;
    const QString answer = answer_to(challenge);
    // Drops the leading zero: an answer of "042137" is typed as "42137", padded back to six digits
    // and accepted. The activity then holds the padded form.
    QTest::keyClicks(page->code_input, answer.mid(1));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Home") });
    EXPECT_EQ(code_activities().back(), std::make_tuple(QStringLiteral("A210"), qint64(100), answer));
}

TEST_F(CodeUnlockScreenTest, FailedCheckIsLoggedAndShownAsRefused)
{
    LogCapture logs;
    const auto page = shown();
    // Deleted only after the page is up, so that the failure comes from checking the answer and
    // not from building the page.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    QTest::keyClicks(page->code_input, QStringLiteral("123456"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(page->error_label->text(), INVALID);
    EXPECT_TRUE(navigations.empty());
    const QStringList errors = logs.take().filter(QStringLiteral("Code_unlock_screen - ERROR - "));
    // first() needs a non-empty list, hence the assertion before it.
    ASSERT_FALSE(errors.isEmpty());
    EXPECT_TRUE(errors.first().contains(QStringLiteral("No lockersystem was found"))) << errors.first().toStdString();
    // The answer is a secret: it is in no log line.
    EXPECT_FALSE(logs.lines().join('\n').contains(QStringLiteral("123456")));
}

// Follows the length across the limit in both directions: five characters keep the button
// disabled, the sixth enables it, and a seventh from the on-screen keyboard changes nothing.
TEST_F(CodeUnlockScreenTest, ValidationGatedByMinimumLength)
{
    const auto page = shown();
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), DISABLED_STYLE);
    QTest::keyClicks(page->code_input, QStringLiteral("12345"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), DISABLED_STYLE);
    QTest::keyClicks(page->code_input, QStringLiteral("6"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), ENABLED_STYLE);
    type_on(*page->virtual_keyboard, QStringLiteral("7"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    // Two steps back take seven digits to five. After one step there would still be six, and the
    // button would rightly stay enabled.
    page->code_input->backspace();
    page->code_input->backspace();
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), DISABLED_STYLE);
}

TEST_F(CodeUnlockScreenTest, WithoutAMinimumLengthNothingCanBeValidated)
{
    // Created before the page so that messages logged while it is built or refreshed are captured
    // as well.
    LogCapture logs;
    env.unset("MIN_CODE_LENGTH");
    const auto page = shown();
    QTest::keyClicks(page->code_input, QStringLiteral("123456"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_FALSE(logs.take().filter(QStringLiteral("MIN_CODE_LENGTH is not set")).isEmpty());
}

TEST_F(CodeUnlockScreenTest, ResetClearsTheFieldAndTheMessageOnce)
{
    const auto page = shown();
    // Six characters pass the length check, but the letter makes the entry invalid whatever the
    // challenge is, so the refusal needs no computed answer.
    QTest::keyClicks(page->code_input, QStringLiteral("12A456"));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    QTimer* const reset = page->timer_to_reset_input_and_label_error;
    EXPECT_TRUE(reset->isActive());
    EXPECT_EQ(reset->interval(), 2000);
    EXPECT_EQ(page->error_label->text(), INVALID);

    // Called directly so the test does not wait out the 2000 ms.
    page->total_reset_input_code_and_label_error();
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), DISABLED_STYLE);
    // The field loses its corner radius after a reset.
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid #09002E;color:#09002E;padding:8px;"));
    // The reset also stops the timer, so it cannot fire later and wipe what the next person types.
    EXPECT_FALSE(reset->isActive());
}

TEST_F(CodeUnlockScreenTest, EachEntryDrawsAFreshChallengeAndClearsTheField)
{
    // Anchored so that the whole challenge must be six digits; a plain search would also accept
    // seven.
    const QRegularExpression six(QRegularExpression::anchoredPattern(QStringLiteral("[0-9]{6}")));
    // Built without shown() to see the state before the first entry: no challenge yet, and a
    // message with an empty place for it.
    const auto page = make<Code_unlock_screen>();
    EXPECT_EQ(page->sav_code, QString());
    EXPECT_EQ(page->assistance_message->text(),
        QStringLiteral("Communiquez ce code à l'assistance: <strong style='font-size:32px;'>&nbsp;&nbsp; </strong>"));

    QStringList challenges;
    for (int entry = 0; entry < 3; ++entry) {
        // Stands for digits left over from an earlier visit, which the next entry must remove.
        page->code_input->setText(QStringLiteral("99"));
        page->refresh_ui();
        EXPECT_EQ(page->code_input->text(), QString());
        EXPECT_TRUE(six.match(page->sav_code).hasMatch()) << page->sav_code.toStdString();
        EXPECT_EQ(page->assistance_message->text(),
            QStringLiteral("Communiquez ce code à l'assistance: <strong style='font-size:32px;'>&nbsp;&nbsp;")
                + page->sav_code + QStringLiteral(" </strong>"));
        challenges << page->sav_code;
    }
    // Three draws out of a million: equal ones would point at a source that does not vary.
    EXPECT_FALSE(challenges[0] == challenges[1] && challenges[1] == challenges[2]);
}

TEST_F(CodeUnlockScreenTest, BackLeadsToTheLockPageAndTheLogoNowhere)
{
    const auto page = shown();
    QTest::keyClicks(page->code_input, QStringLiteral("12"));
    EXPECT_FALSE(page->header->logoButton->isEnabled());
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_TRUE(navigations.empty());
    QTest::mouseClick(page->back_btn, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Screen_lock") });
    // Leaving by the back button keeps the typed digits; it is refresh_ui() at the next entry that
    // clears them.
    EXPECT_EQ(page->code_input->text(), QStringLiteral("12"));
}

TEST_F(CodeUnlockScreenTest, LanguageChosenSinceTheLastEntryIsUsedAtTheNext)
{
    const auto page = shown();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Déverrouillage de la borne"));
    EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("fr"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Unlocking the kiosk"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_TRUE(page->assistance_message->text().startsWith(QStringLiteral("Give this code to the support team: ")));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("en"));
    // The back button keeps the text it was built with.
    EXPECT_EQ(page->back_btn->text(), QStringLiteral("Retour"));
}

// Each key is found missing once the header and several widgets exist: the sanitizer build checks that they go
// with the page.
TEST_F(CodeUnlockScreenTest, ThemeKeyMissingPartWayLeavesThePageOut)
{
    struct Case
    {
        const char* section;
        const char* entry;
        const char* key;
    };
    for (const Case& c : { Case { "unlock_screen", "code_input", "border-radius" },
             Case { "code_basic_validation", "validate_button", "color" } }) {
        const ThemeValue saved = page_theme();
        page_theme()[QString::fromLatin1(c.section)][QString::fromLatin1(c.entry)].map().erase(
            QString::fromLatin1(c.key));
        EXPECT_THROW(make<Code_unlock_screen>(), KeyError) << c.section << "/" << c.entry << "/" << c.key;
        // Puts the key back before the next case. Otherwise the second build could fail on the
        // first case's key and prove nothing about its own.
        page_theme() = saved;
    }
}

// Expected sizes for one SCREEN_RES value. The input height and font also apply to the validate
// button.
struct UnlockSizes
{
    const char* screen_res;
    int input_height;
    int input_min_width;
    int input_max_width;
    int input_points;
    int back_height;
    int assistance_points;
    // In pixels, as written into the message's rich text, unlike the point sizes above.
    int code_px;
};

class CodeUnlockSizeTest : public CodeUnlockScreenTest, public ::testing::WithParamInterface<UnlockSizes>
{
};

TEST_P(CodeUnlockSizeTest, SizesFollowTheScreenClass)
{
    const UnlockSizes& s = GetParam();
    // Set before the page is built, so that the sizes are worked out for this screen.
    env.set("SCREEN_RES", s.screen_res);
    const auto page = shown();
    EXPECT_EQ(page->code_input->height(), s.input_height);
    EXPECT_EQ(page->code_input->minimumWidth(), s.input_min_width);
    EXPECT_EQ(page->code_input->maximumWidth(), s.input_max_width);
    EXPECT_EQ(page->code_input->font().pointSize(), s.input_points);
    EXPECT_EQ(page->code_input->font().weight(), QFont::Bold);
    EXPECT_EQ(page->validate_button->font(), page->code_input->font());
    EXPECT_EQ(page->validate_button->height(), s.input_height);
    EXPECT_EQ(page->back_btn->height(), s.back_height);
    EXPECT_EQ(page->assistance_message->font().pointSize(), s.assistance_points);
    EXPECT_TRUE(page->assistance_message->text().contains(QStringLiteral("font-size:%1px;").arg(s.code_px)));
}

// The 1920 row is 1.5 times the others throughout, for example 70 to 105 and 28 to 42, while 1024
// and 1280 share one set. The "s" and the resolution form the test name, as in "s1024".
INSTANTIATE_TEST_SUITE_P(Screens, CodeUnlockSizeTest,
    ::testing::Values(UnlockSizes { "1024", 70, 300, 400, 28, 40, 20, 32 },
        UnlockSizes { "1280", 70, 300, 400, 28, 40, 20, 32 }, UnlockSizes { "1920", 105, 450, 600, 42, 60, 30, 48 }),
    [](const auto& info) { return std::string("s") + info.param.screen_res; });

} // namespace
} // namespace kelta::test
