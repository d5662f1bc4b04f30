/*
 * Turns one press on a row of stars into a recorded mark. A star's press calls set_rating through
 * the callback it was given, which stores the mark, redraws, locks the stars and only then writes
 * the mark to the visit's activity. The recording ends by starting the timer, whose expiry unlocks
 * the stars and clears the mark. The rating field feeds both the drawing and the recorded value,
 * so it is set before either runs.
 */
#include "ui/shared_components/customer_review.h"

#include "log/logger.h"
#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/services/loggers/opening_activity.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/shared_components/pictures.h"

#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>

#include <algorithm>
#include <chrono>
#include <limits>

namespace kelta
{

namespace
{

const QString STAR_LIT = QStringLiteral("ui/assets/img/stars/star_yellow.png");
const QString STAR_UNLIT = QStringLiteral("ui/assets/img/stars/star_grey.png");
constexpr int STAR_SIZE = 70;
constexpr int STAR_ICON_SIZE = 64;
constexpr int MARGIN = 32;

const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("CustomerReview"));
    return instance;
}

// IDLE_TIME counts seconds; 2000 doubles it and turns it into milliseconds, so 60 gives 120000.
qint64 reset_delay()
{
    return settings::integer("IDLE_TIME") * 2000;
}

} // namespace

StarButton::StarButton(SetRating set_rating)
    : set_rating(std::move(set_rating))
{
    setStyleSheet(QStringLiteral("background:none; border:none"));
    setMinimumSize(STAR_SIZE, STAR_SIZE);
    setCursor(Qt::PointingHandCursor);
}

// The exception is caught here because Qt does not support exceptions leaving an event handler.
// After a failure the button's own press handling is skipped.
void StarButton::mousePressEvent(QMouseEvent* event)
{
    try {
        set_rating(starIndex);
    } catch (const std::exception& e) {
        // The stars stay locked on the mark until the page resets them; the kiosk goes on.
        KLOG_ERROR(logger(), "Erreur lors de l'enregistrement de la note %s: %s", starIndex, error_text(e));
        return;
    }
    QPushButton::mousePressEvent(event);
}

CustomerReview::CustomerReview(const ThemeValue& theme, AppState* app_state)
    : theme(theme)
    , idle_time(reset_delay())
    , m_app_state(app_state)
{
    init_ui();
}

CustomerReview::~CustomerReview() = default;

void CustomerReview::init_ui()
{
    const ThemeValue& review_theme = theme[QStringLiteral("global")][QStringLiteral("custom_review")];
    // A sheet without a selector also reaches the child widgets: the label shows this background,
    // while each star sets its own to none.
    setStyleSheet(
        QStringLiteral("background:") + to_text(review_theme[QStringLiteral("background")]) + QLatin1Char(';'));
    setContentsMargins(MARGIN, MARGIN, MARGIN, MARGIN);

    review_layout = new QHBoxLayout(this);
    starts_container = new QFrame(this);
    starts_Layout = new QHBoxLayout(starts_container);

    inviting_review = new QLabel(QStringLiteral("Votre avis compte pour nous !"), this);
    inviting_review->setStyleSheet(
        QStringLiteral("color:") + to_text(review_theme[QStringLiteral("inviting_review")][QStringLiteral("color")]));
    inviting_review_font.setWeight(QFont::DemiBold);
    inviting_review_font.setPointSize(24);
    inviting_review->setFont(inviting_review_font);

    review_layout->addWidget(inviting_review);
    review_layout->addWidget(starts_container);

    connect(&timer_to_reset_review, &QTimer::timeout, this, &CustomerReview::enableStarts_and_reset_rating);

    // starIndex is one above the position in star_buttons: the third star sits at index 2 and
    // gives the mark 3.
    for (int i = 0; i < max_rating; ++i) {
        auto* star = new StarButton([this](int mark) { set_rating(mark); });
        starts_Layout->addWidget(star);
        star->starIndex = i + 1;
        star_buttons << star;
    }
    update_stars();
}

void CustomerReview::set_rating(int rating)
{
    if (rating > max_rating) {
        throw ValueError(QStringLiteral("Rating cannot be more than %1").arg(max_rating));
    }
    this->rating = rating;
    update_stars();
    if (rating == 0) {
        return;
    }
    // Locking comes before recording, so a second touch cannot record another mark while this one
    // is on show, even when the recording throws.
    disableStars();
    record_rating();
}

void CustomerReview::record_rating()
{
    AppState& state = m_app_state ? *m_app_state : app_state();
    const JsonValue record(JsonValue::Object {
        { QStringLiteral("extra_field"), QStringLiteral("customerRating") },
        { QStringLiteral("value"), QString::number(rating) },
    });
    if (add_extras_to_opening_activity(state, record)) {
        // Rated once: a later mark on this kiosk belongs to another opening.
        state.set_opening_activity(std::nullopt);
    } else {
        KLOG_WARNING(logger(), "Aucune ouverture connue pour la note %s: elle n'est pas enregistrée", rating);
    }
    state.set_booking_activities_extras({});
    // A delay past the timer's range waits as long as the timer can.
    const qint64 delay = std::clamp<qint64>(idle_time, 0, std::numeric_limits<int>::max());
    timer_to_reset_review.start(std::chrono::milliseconds(delay));
}

void CustomerReview::update_stars()
{
    // With a rating of 3, indexes 0 to 2 get the yellow star and 3 and 4 the grey one.
    for (int i = 0; i < star_buttons.size(); ++i) {
        star_buttons[i]->setIcon(cached_icon(i < rating ? STAR_LIT : STAR_UNLIT));
        star_buttons[i]->setIconSize(QSize(STAR_ICON_SIZE, STAR_ICON_SIZE));
    }
}

void CustomerReview::disableStars()
{
    for (StarButton* star : star_buttons) {
        star->setEnabled(false);
    }
}

void CustomerReview::enableStarts_and_reset_rating()
{
    for (StarButton* star : star_buttons) {
        star->setEnabled(true);
    }
    // A QTimer repeats by default, so without the stop it would fire again after each delay. The
    // mark goes to 0 before the redraw, which reads it.
    timer_to_reset_review.stop();
    rating = 0;
    update_stars();
}

} // namespace kelta
