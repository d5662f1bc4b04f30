/*
 * Checks the star review from the press to the stored mark. A press lights the stars up to the
 * mark, locks them, merges the mark into the extras of the visit's opening in a test database and
 * starts the timer that opens the review again. The opening comes from the shared AppState, so
 * opening_with() has to run before a press that should be recorded. The tests then read four
 * traces: the database rows, the drawn and enabled stars, the state and the log.
 */
#include "ui/shared_components/customer_review.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_database.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/app_state.h"

#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace kelta
{
namespace
{

using test::set_at;

// A lit star is drawn yellow, an unlit one grey.
bool is_lit(const StarButton* star)
{
    // The sampled point lies a little below the middle of the 64-pixel picture, inside the star's
    // body rather than on its edge or background.
    const QColor middle = star->icon().pixmap(QSize(64, 64)).toImage().pixelColor(32, 40);
    // Grey has about equal red and blue, so it cannot pass both tests: 211, 211, 211 passes on red
    // and fails on blue.
    return middle.red() > 200 && middle.blue() < 100;
}

class CustomerReviewTest : public test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // GoogleTest calls only this override, so the database setup of the base class has to be
        // called by hand.
        test::DatabaseTest::SetUp();
        // Construction reads this value; 30 becomes a timer of 60000 ms, twice thirty seconds.
        env.set("IDLE_TIME", "30");
        set_at(theme, QStringLiteral("global.custom_review"),
            ThemeValue(ThemeValue::Map {
                { QStringLiteral("background"), "#d3d3d3" },
                { QStringLiteral("inviting_review"),
                    ThemeValue(ThemeValue::Map { { QStringLiteral("color"), "#000000" } }) },
            }));
        // An extra left from earlier in the visit. A mark that goes through empties this list and
        // a failed recording keeps it, so its size tells the two apart.
        state.booking_activities_extras().push_back(JsonValue(JsonValue::Object {
            { QStringLiteral("extra_field"), QStringLiteral("termsAndConditions") },
            { QStringLiteral("value"), QStringLiteral("acceptées") },
        }));
    }

    std::unique_ptr<CustomerReview> make() { return std::make_unique<CustomerReview>(theme, &state); }

    // The booking activity of this visit's opening, with another customer's written after it.
    void opening_with(const std::optional<QString>& extras)
    {
        // The second row is the newer one, so a review that took the latest activity instead of
        // the visit's own would write to the wrong customer.
        for (const char* reference : { "this-opening", "next-customer" }) {
            db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, cellnumber) "
                                        "VALUES (?, 1, 3)"),
                { QString::fromLatin1(reference) });
        }
        // Without a value the activity has no extras row at all. A given text is stored as it is,
        // even when it is not valid JSON, which the failure test uses.
        if (extras) {
            db().execute(
                QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES (?, ?)"),
                { QStringLiteral("this-opening"), *extras });
        }
        // This is what makes the opening known to the review; the rows above would not be enough.
        state.set_opening_activity(QStringLiteral("this-opening"));
    }

    // activity -> metadata, every row.
    std::vector<std::pair<QString, QString>> extras_rows()
    {
        std::vector<std::pair<QString, QString>> rows;
        for (const Row& row : db().query(
                 QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra ORDER BY tablekey"))) {
            rows.emplace_back(std::get<QString>(row.at(QStringLiteral("activity"))),
                std::get<QString>(row.at(QStringLiteral("metadata"))));
        }
        return rows;
    }

    static QList<bool> lit(const CustomerReview& review)
    {
        // In the order of the buttons, so the first entry belongs to mark 1.
        QList<bool> stars;
        for (const StarButton* star : review.star_buttons) {
            stars << is_lit(star);
        }
        return stars;
    }

    static bool all_enabled(const CustomerReview& review, bool enabled)
    {
        // A mix of locked and open stars gives false for either value, so a test has to ask for
        // the state it expects rather than negate the other.
        return std::all_of(review.star_buttons.begin(), review.star_buttons.end(),
            [enabled](const StarButton* star) { return star->isEnabled() == enabled; });
    }

    static void press(CustomerReview& review, int mark)
    {
        // Marks run from 1 to 5 and the list from 0. There is no release after the press, so the
        // review has to react to the press itself.
        QTest::mousePress(review.star_buttons[mark - 1], Qt::LeftButton);
    }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
    test::LogCapture log;
    ThemeValue theme = test::default_theme();
    AppState state;
};

const QList<bool> NONE_LIT { false, false, false, false, false };

TEST_F(CustomerReviewTest, NewReviewShowsFiveUnlitStarsAndItsInvitation)
{
    const auto review = make();
    EXPECT_EQ(review->styleSheet(), QStringLiteral("background:#d3d3d3;"));
    EXPECT_EQ(review->contentsMargins(), QMargins(32, 32, 32, 32));
    EXPECT_EQ(review->inviting_review->text(), QStringLiteral("Votre avis compte pour nous !"));
    EXPECT_EQ(review->inviting_review->styleSheet(), QStringLiteral("color:#000000"));
    EXPECT_EQ(review->inviting_review->font().pointSize(), 24);
    EXPECT_EQ(review->inviting_review->font().weight(), QFont::DemiBold);
    EXPECT_EQ(review->review_layout->itemAt(0)->widget(), review->inviting_review);
    EXPECT_EQ(review->review_layout->itemAt(1)->widget(), review->starts_container);
    // In milliseconds, from the IDLE_TIME of 30 set in SetUp.
    EXPECT_EQ(review->idle_time, 60000);

    // An ASSERT, because the loop below indexes five buttons.
    ASSERT_EQ(review->star_buttons.size(), 5);
    for (int i = 0; i < 5; ++i) {
        const StarButton* star = review->star_buttons[i];
        EXPECT_EQ(star->starIndex, i + 1);
        EXPECT_EQ(review->starts_Layout->itemAt(i)->widget(), star);
        EXPECT_EQ(star->styleSheet(), QStringLiteral("background:none; border:none"));
        EXPECT_EQ(star->minimumSize(), QSize(70, 70));
        EXPECT_EQ(star->iconSize(), QSize(64, 64));
        EXPECT_EQ(star->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_TRUE(star->text().isEmpty());
    }
    EXPECT_EQ(lit(*review), NONE_LIT);
    EXPECT_TRUE(all_enabled(*review, true));
    // The countdown belongs to a given mark; a review nobody has touched has nothing to reset.
    EXPECT_FALSE(review->timer_to_reset_review.isActive());
}

TEST_F(CustomerReviewTest, MarkOnACleanActivityIsRecordedOnThatActivity)
{
    opening_with(std::nullopt);
    const auto review = make();
    press(*review, 4);

    EXPECT_EQ(review->rating, 4);
    EXPECT_EQ(lit(*review), QList<bool>({ true, true, true, true, false }));
    EXPECT_TRUE(all_enabled(*review, false));
    // With no extras stored before, the mark is written as a single object and not as a list, and
    // its value is text: "4". The other customer's activity gets no row.
    EXPECT_EQ(extras_rows(),
        (std::vector<std::pair<QString, QString>> { { QStringLiteral("this-opening"),
            QStringLiteral(R"({"extra_field": "customerRating", "value": "4"})") } }));
    // The extra seeded in SetUp is gone: a mark that goes through ends the visit's collected
    // extras.
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_TRUE(review->timer_to_reset_review.isActive());
    EXPECT_EQ(review->timer_to_reset_review.interval(), 60000);
    // Rated: a later mark on this kiosk is not this opening's.
    EXPECT_FALSE(state.opening_activity());
}

TEST_F(CustomerReviewTest, MarkOnAnActivityWithExtrasIsMergedIntoThem)
{
    opening_with(QStringLiteral(R"([{"extra_field": "termsAndConditions", "value": "acceptées"}])"));
    const auto review = make();
    press(*review, 1);

    // The mark is appended to the stored list and the row is updated in place, so there is still
    // one row. The accented text comes back unchanged.
    EXPECT_EQ(extras_rows(),
        (std::vector<std::pair<QString, QString>> { { QStringLiteral("this-opening"),
            QStringLiteral(R"([{"extra_field": "termsAndConditions", "value": "acceptées"}, )"
                           R"({"extra_field": "customerRating", "value": "1"}])") } }));
    EXPECT_TRUE(all_enabled(*review, false));
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_TRUE(review->timer_to_reset_review.isActive());
    EXPECT_TRUE(log.lines_of(QStringLiteral("CustomerReview")).isEmpty());
}

TEST_F(CustomerReviewTest, MarkWithoutAKnownOpeningRecordsNothingAndGoesOn)
{
    // opening_with() is not called, so the state has no opening to attach a mark to.
    const auto review = make();
    press(*review, 5);

    EXPECT_TRUE(extras_rows().empty());
    EXPECT_TRUE(all_enabled(*review, false));
    EXPECT_EQ(lit(*review), QList<bool>({ true, true, true, true, true }));
    // Apart from the missing row and the warning, this runs like a recorded mark: the visit's
    // extras are cleared and the timer starts.
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_TRUE(review->timer_to_reset_review.isActive());
    EXPECT_EQ(log.lines_of(QStringLiteral("CustomerReview")),
        QStringList { QStringLiteral("WARNING - Aucune ouverture connue pour la note 5: elle n'est pas enregistrée") });
}

TEST_F(CustomerReviewTest, FailedRecordingIsLoggedAndLeavesTheReviewLocked)
{
    // The stored text cannot be parsed, so there is nothing the mark could be merged into.
    opening_with(QStringLiteral("{not json"));
    const auto review = make();
    press(*review, 3);

    EXPECT_EQ(lit(*review), QList<bool>({ true, true, true, false, false }));
    // The stars are lit and locked although the recording failed.
    EXPECT_TRUE(all_enabled(*review, false));
    EXPECT_EQ(state.booking_activities_extras().size(), 1u);
    // Failure stops short of the last steps: the timer does not start, and the extras and the
    // opening stay in the state. The review opens again only through an explicit reset, as below.
    EXPECT_FALSE(review->timer_to_reset_review.isActive());
    EXPECT_EQ(state.opening_activity(), QStringLiteral("this-opening"));
    EXPECT_EQ(log.lines_of(QStringLiteral("CustomerReview")),
        QStringList { QStringLiteral("ERROR - Erreur lors de l'enregistrement de la note 3: "
                                     "The stored activity extras are not valid JSON.") });

    review->enableStarts_and_reset_rating();
    EXPECT_TRUE(all_enabled(*review, true));
    EXPECT_EQ(lit(*review), NONE_LIT);
}

TEST_F(CustomerReviewTest, LockedStarsIgnoreAnotherPress)
{
    opening_with(std::nullopt);
    const auto review = make();
    press(*review, 2);
    // The first mark cleared the opening. Without setting it again, the second press would record
    // nothing even if the stars were not locked, and the test would prove nothing.
    state.set_opening_activity(QStringLiteral("this-opening"));
    press(*review, 5);

    EXPECT_EQ(review->rating, 2);
    // Still the one row with mark 2, neither a second row nor a merged 5.
    EXPECT_EQ(extras_rows().size(), 1u);
    EXPECT_EQ(extras_rows()[0].second, QStringLiteral(R"({"extra_field": "customerRating", "value": "2"})"));
}

TEST_F(CustomerReviewTest, ResetOpensTheReviewAndCancelsTheTimer)
{
    const auto review = make();
    press(*review, 3);
    ASSERT_TRUE(review->timer_to_reset_review.isActive());
    // Called while the timer is running, so it has to stop the timer as well as clear the mark;
    // otherwise the old countdown could cut off the next customer's review.
    review->enableStarts_and_reset_rating();
    EXPECT_EQ(review->rating, 0);
    EXPECT_EQ(lit(*review), NONE_LIT);
    EXPECT_TRUE(all_enabled(*review, true));
    EXPECT_FALSE(review->timer_to_reset_review.isActive());

    // On an open review it changes nothing.
    review->enableStarts_and_reset_rating();
    EXPECT_EQ(lit(*review), NONE_LIT);
    EXPECT_TRUE(all_enabled(*review, true));
}

TEST_F(CustomerReviewTest, TimerOpensTheReviewAgainOnce)
{
    // IDLE_TIME 0: the reset is due at once, nothing to wait out.
    env.set("IDLE_TIME", "0");
    const auto review = make();
    press(*review, 4);
    // Even a timer of 0 ms fires only when events are processed, so right after the press the
    // stars are still seen locked.
    EXPECT_TRUE(all_enabled(*review, false));
    EXPECT_EVENTUALLY(all_enabled(*review, true));
    EXPECT_EQ(review->rating, 0);
    // The timer does not repeat, so no further reset is pending once the review is open.
    EXPECT_FALSE(review->timer_to_reset_review.isActive());
}

TEST_F(CustomerReviewTest, MarkZeroOnlyRedrawsAndAMarkAboveFiveIsRefused)
{
    const auto review = make();
    // Zero is no mark: it neither locks the stars nor starts the timer.
    review->set_rating(0);
    EXPECT_EQ(lit(*review), NONE_LIT);
    EXPECT_TRUE(all_enabled(*review, true));
    EXPECT_FALSE(review->timer_to_reset_review.isActive());

    press(*review, 2);
    // After a real mark, zero only puts the stars out. The lock and the countdown of that mark
    // stay as they were.
    review->set_rating(0);
    EXPECT_EQ(lit(*review), NONE_LIT);
    EXPECT_TRUE(all_enabled(*review, false));
    EXPECT_TRUE(review->timer_to_reset_review.isActive());

    review->enableStarts_and_reset_rating();
    // The refusal comes before any change, so the rating is still 0 and the stars are still open
    // afterwards.
    test::expect_error<ValueError>([&] { review->set_rating(6); }, QStringLiteral("Rating cannot be more than 5"));
    EXPECT_EQ(review->rating, 0);
    EXPECT_TRUE(all_enabled(*review, true));
}

TEST_F(CustomerReviewTest, ConstructionNeedsIdleTimeAndBothThemeKeys)
{
    env.unset("IDLE_TIME");
    EXPECT_THROW(make(), EnvironmentError);
    // A value that is set but is no number fails differently from a missing one: ValueError here,
    // EnvironmentError above.
    env.set("IDLE_TIME", "thirty");
    EXPECT_THROW(make(), ValueError);
    // A valid value again, so that the failures below can come only from the theme.
    env.set("IDLE_TIME", "30");
    for (const char* path : { "global.custom_review.background", "global.custom_review.inviting_review.color" }) {
        // The full theme is put back after each pass, so each construction lacks exactly one key.
        ThemeValue saved = theme;
        test::remove_at(theme, QString::fromLatin1(path));
        EXPECT_THROW(make(), KeyError) << path;
        theme = saved;
    }
}

TEST_F(CustomerReviewTest, RendersOnEveryScreen)
{
    for (const test::ScreenClass& screen : test::screen_classes()) {
        // Set before the review is built, so each pass has its own screen.
        env.set("SCREEN_RES", screen.screen_res);
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        auto* layout = new QVBoxLayout(&page);
        // The review's sizes are fixed: with the fallback font its invitation and stars take about the whole
        // width of the small screen.
        layout->setContentsMargins(0, 0, 0, 0);
        // The stretch takes the free height above and pushes the review to the lower edge, where
        // stars that do not fit would leave the page.
        layout->addStretch(1);
        auto* review = new CustomerReview(theme, &state);
        review->inviting_review->setText(QStringLiteral("Votre avis compte pour nous !"));
        // The layout makes the page the owner of the review, which is deleted with it at the end
        // of the pass.
        layout->addWidget(review, 0, Qt::AlignHCenter);
        review->set_rating(0);
        const QImage image = test::render(page, screen.size, QStringLiteral("customer_review_") + screen.screen_res);
        // The wanted width may exceed the screen by up to 8 pixels; the stars themselves get no
        // such allowance below.
        EXPECT_LE(review->minimumSizeHint().width(), screen.size.width() + 8) << screen.screen_res;
        for (const StarButton* star : review->star_buttons) {
            EXPECT_TRUE(test::has_picture(star->icon()));
            // A star's position is relative to its container, so it is mapped to the page first.
            // The whole button has to lie on the screen, not just its corner.
            EXPECT_TRUE(
                QRect(QPoint(0, 0), screen.size).contains(QRect(star->mapTo(&page, QPoint(0, 0)), star->size())));
        }
    }
}

} // namespace
} // namespace kelta
