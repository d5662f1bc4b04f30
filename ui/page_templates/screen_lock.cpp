/*
 * Shows the time a lock has left and leaves for "Home" once it has run out. read_lock_end() is the
 * one place that writes the stored end and the two flags beside it, and refresh_count_down() works
 * out the label from them at each timer tick. refresh_ui() reads the end first and then decides
 * whether to start the timer. build() must come before both, since it creates the timer, the
 * locking service and the widgets.
 */
#include "ui/page_templates/screen_lock.h"

#include "log/logger.h"
#include "src/services/security/locking_service.h"
#include "src/utils/clock.h"
#include "src/utils/text_form.h"
#include "ui/app_state.h"
#include "ui/error_report.h"
#include "ui/theme/theme_value.h"
#include "utils/get_dimension.h"

#include <QFont>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("Screen_lock"));
}

const QString SECTION = QStringLiteral("screen_lock");

} // namespace

Screen_lock::Screen_lock(PageArgs args, PageServices services)
    : FramePage(std::move(args), std::move(services))
{
}

Screen_lock::~Screen_lock() = default;

void Screen_lock::build()
{
    take_frame(SECTION);
    timer = new QTimer(this);
    // At 70 ms the label is worked out about 14 times a second, so a change of second shows with
    // little delay. The timer is only prepared here; refresh_ui() starts it.
    timer->setInterval(COUNT_DOWN_INTERVAL_MS);
    connect(timer, &QTimer::timeout, this, &Screen_lock::refresh_count_down);
    lockingService = std::make_unique<LockingService>();
    init_ui();
    // An unlock attempt moves the end of the lock (ended, or started again).
    connect(args().app_state, &AppState::lock_changed, this, &Screen_lock::read_lock_end);
}

void Screen_lock::init_ui()
{
    const ThemeValue& theme = page_theme()[SECTION];
    const int margin_value = get_dimension(24, 32, is_large_screen);
    const int padding_value = get_dimension(32, 48, is_large_screen);
    const int logo_size = get_dimension(120, 160, is_large_screen);

    setMinimumWidth(1024);
    // Every widget has its parent from the start, so that a theme key found missing part-way leaves nothing behind.
    global_container = new QFrame(this);
    global_container->setStyleSheet(
        QStringLiteral("background: ") + to_text(theme[QStringLiteral("background")]) + ';');
    global_container->setMinimumWidth(1024);
    auto* global_layout = new QVBoxLayout(global_container);
    global_layout->setContentsMargins(margin_value, margin_value, margin_value, margin_value);

    logo_label = new QLabel(global_container);
    const QPixmap picture(QStringLiteral("ui/assets/img/") + company + QStringLiteral("/lock_screen.png"));
    // Without a readable picture the label stays empty and the page is still built.
    if (!picture.isNull()) {
        // Expanding makes the picture cover the square instead of fitting inside it: at a logo
        // size of 120, a picture of 300 by 200 becomes 180 by 120.
        logo_label->setPixmap(
            picture.scaled(logo_size, logo_size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    }
    logo_label->setAlignment(Qt::AlignCenter);
    global_layout->addWidget(logo_label, 0, Qt::AlignCenter);
    // Without its own background the logo would take the one of the container, whose sheet has no
    // selector and so reaches its children.
    logo_label->setStyleSheet(QStringLiteral("background: none;"));

    const QString text_style
        = QStringLiteral("color: ") + to_text(theme[QStringLiteral("color")]) + QStringLiteral("; background: none;");
    // Adds each label to the layout as it is made, so the order of the calls below is the order on
    // the screen. It captures local variables by reference and must not outlive init_ui().
    const auto add_label = [&](const QString& text, int point_size, int margin) {
        auto* label = new QLabel(text, global_container);
        label->setStyleSheet(text_style);
        label->setMargin(margin);
        label->setAlignment(Qt::AlignCenter);
        QFont font;
        font.setPointSize(point_size);
        label->setFont(font);
        global_layout->addWidget(label, 0, Qt::AlignCenter);
        return label;
    };
    lock_message = add_label(translator->tr(QStringLiteral("lock_message")), get_dimension(36, 48, is_large_screen), 0);
    // The weight is changed on a copy of the label's font, which keeps the point size add_label()
    // gave it.
    QFont lock_font = lock_message->font();
    lock_font.setWeight(QFont::ExtraBold);
    lock_message->setFont(lock_font);
    try_again_message = add_label(translator->tr(QStringLiteral("try_again_message")),
        get_dimension(16, 24, is_large_screen), get_dimension(12, 18, is_large_screen));
    // This text is a placeholder: it stays until the first tick that has a known end to count
    // from.
    count_down = add_label(
        QStringLiteral("00:15:00"), get_dimension(56, 72, is_large_screen), get_dimension(24, 36, is_large_screen));

    auto* button_layout = new QHBoxLayout();
    global_layout->addLayout(button_layout);
    const ThemeValue& button_theme = theme[QStringLiteral("unlock_button")];
    unlock_button = new QPushButton(translator->tr(QStringLiteral("unlock_button")), global_container);
    unlock_button->setStyleSheet(QStringLiteral("background:") + to_text(button_theme[QStringLiteral("background")])
        + QStringLiteral(";color:") + to_text(button_theme[QStringLiteral("color")]) + QStringLiteral(";border-radius:")
        + to_text(button_theme[QStringLiteral("border-radius")]) + QLatin1Char(';'));
    unlock_button->setFixedWidth(get_dimension(370, 450, is_large_screen));
    unlock_button->setFixedHeight(get_dimension(70, 90, is_large_screen));
    unlock_button->setCursor(Qt::PointingHandCursor);
    QFont button_font;
    button_font.setPointSize(get_dimension(16, 24, is_large_screen));
    unlock_button->setFont(button_font);
    button_layout->addWidget(unlock_button);

    auto* main_layout = new QVBoxLayout(this);
    main_layout->setContentsMargins(0, 0, 0, 0);
    main_layout->addWidget(global_container);
    // These margins add to those of the container's layout: with 24 and 32 the content starts 56
    // pixels inside the frame.
    global_container->setContentsMargins(padding_value, padding_value, padding_value, padding_value);

    connect(unlock_button, &QPushButton::clicked, this, [this] { navigate_to(QStringLiteral("Code_unlock_screen")); });
}

void Screen_lock::refresh_ui()
{
    translator = args().app_state->get_translator(SECTION);
    lock_message->setText(translator->tr(QStringLiteral("lock_message")));
    try_again_message->setText(translator->tr(QStringLiteral("try_again_message")));
    unlock_button->setText(translator->tr(QStringLiteral("unlock_button")));

    read_lock_end();
    // After a failed read the count-down goes on (to the end read before, if any) and the page tries again.
    const bool locked = m_lock_end && clock::instant() < *m_lock_end;
    // After a successful read that finds no lock, or one already over, the timer is not started
    // here; one that is already running is not stopped either.
    if (locked || m_read_failed) {
        timer->start();
    }
}

void Screen_lock::read_lock_end()
{
    try {
        // A throw here skips all three assignments, so an end read earlier and its known flag
        // survive the failure.
        m_lock_end = lockingService->get_lock_end();
        m_lock_end_known = true;
        m_read_failed = false;
    } catch (const std::exception& e) {
        m_read_failed = true;
        // Restarted at each failure, so the wait before the next attempt counts from the latest
        // one.
        m_since_failed_read.start();
        KLOG_ERROR(logger(), "Lecture de la fin du verrouillage impossible: %s", error_text(e));
    }
}

void Screen_lock::refresh_count_down()
{
    try {
        // Nothing is read while another page is shown.
        if (m_read_failed && isVisible() && m_since_failed_read.elapsed() >= read_retry_ms) {
            // The test of m_read_failed comes first for a reason: the elapsed timer has been
            // started only once a read has failed, and its value means nothing before.
            read_lock_end();
        }
        // An end not yet read differs from no lock: going on here would give a remaining time of
        // zero and send the kiosk "Home" although the state of the lock is unknown.
        if (!m_lock_end_known) {
            return;
        }
        // No lock counts as zero time left, and an end already past is raised to zero, so the
        // label never shows a negative time.
        const Duration remaining = m_lock_end ? std::max(Duration(), *m_lock_end - clock::instant()) : Duration();
        // The cut drops the fraction of a second: with 0.4 s left the label already reads
        // "0:00:00", which is why the test below also looks at the remaining time itself.
        count_down->setText(to_text(remaining).left(7));
        // The count-down reads 0:00:00 for the lock's whole last second: the start page shown then would find the
        // kiosk still locked and send it back here, again and again until the lock runs out.
        if (count_down->text() == QStringLiteral("0:00:00") && remaining <= Duration()) {
            // Stopped before leaving, so that no later tick navigates a second time.
            timer->stop();
            navigate_to(QStringLiteral("Home"));
        }
    } catch (const std::exception& e) {
        // Caught here because an exception must not leave a slot called by Qt's event loop. The
        // timer goes on ticking unless the error came after it was stopped.
        KLOG_ERROR(logger(), "Erreur du compte à rebours: %s", error_text(e));
    }
}

} // namespace kelta
