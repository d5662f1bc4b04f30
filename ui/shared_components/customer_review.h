#pragma once

#include "ui/theme/theme_value.h"

#include <QFont>
#include <QFrame>
#include <QList>
#include <QPushButton>
#include <QTimer>

#include <functional>

class QHBoxLayout;
class QLabel;

namespace kelta
{

class AppState;

// One star of the review. It gives its mark on the press itself, before the button's own press handling; a
// disabled star receives no press.
class StarButton : public QPushButton
{
    Q_OBJECT

public:
    using SetRating = std::function<void(int)>;

    explicit StarButton(SetRating set_rating);

    // The mark this star gives; the review numbers its stars 1 to 5.
    int starIndex = 0;
    const SetRating set_rating;

protected:
    // A failure of the mark (its recording included) is logged here and goes no further.
    void mousePressEvent(QMouseEvent* event) override;
};

// The five-star review of an end page. A touched star lights the stars up to it, locks them, records the mark as
// the activity extra "customerRating" of the booking activity that the visit's opening wrote, empties the pending
// activity extras and starts the reset timer (twice IDLE_TIME); the timer's expiry, or the page, opens it again.
class CustomerReview : public QFrame
{
    Q_OBJECT

public:
    // `app_state` is the visit's state; none stands for the program's own. Throws when IDLE_TIME is unset or no
    // whole number, and KeyError naming a missing theme key.
    explicit CustomerReview(const ThemeValue& theme, AppState* app_state = nullptr);
    ~CustomerReview() override;

    // Gives the mark. ValueError "Rating cannot be more than 5" above the highest mark, nothing changed; 0 only
    // redraws. Errors of the recording reach the caller, with the stars already locked.
    void set_rating(int rating);
    void update_stars();
    void disableStars();

    const int max_rating = 5;
    int rating = 0;
    const ThemeValue theme;
    QTimer timer_to_reset_review;
    // The reset delay in milliseconds.
    const qint64 idle_time;

    QHBoxLayout* review_layout = nullptr;
    QFrame* starts_container = nullptr;
    QHBoxLayout* starts_Layout = nullptr;
    QLabel* inviting_review = nullptr;
    QFont inviting_review_font;
    QList<StarButton*> star_buttons;

public slots:
    // Unlocks the stars, stops the timer and goes back to no mark.
    void enableStarts_and_reset_rating();

private:
    void init_ui();
    void record_rating();

    AppState* m_app_state;
};

} // namespace kelta
