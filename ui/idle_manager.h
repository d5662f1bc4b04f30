#pragma once

#include "ui/page_manager.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

namespace kelta
{

// The inactivity timer: after idle_time_ms without use it leaves the page shown for
// "Advertisement", or "Home" when there is no advertisement page. It does not run on the pages of
// PAGES_WITHOUT_IDLE_TIMER. GUI thread only.
class IdleManager
{
public:
    static inline const QStringList PAGES_WITHOUT_IDLE_TIMER
        = { QStringLiteral("Advertisement"), QStringLiteral("Screen_lock"), QStringLiteral("Code_unlock_screen") };

    // Does not start the timer.
    explicit IdleManager(qint64 idle_time_ms, PageManager* page_manager = nullptr);
    IdleManager(const IdleManager&) = delete;
    IdleManager& operator=(const IdleManager&) = delete;

    void set_page_manager(PageManager* page_manager);

    static bool should_stop_timer(const QString& page_name);
    // Restarts the full delay, or leaves the timer stopped on a page without it. Never fails.
    void activity_detected();
    void on_page_changed(const QString& page_name);
    // The timer's expiry.
    void redirect_to_advertisement();

    qint64 idle_time_ms() const { return m_idle_time_ms; }
    const QString& current_page() const { return m_current_page; }
    QTimer& timer() { return m_timer; }

private:
    void start_timer();

    qint64 m_idle_time_ms;
    // Set once given; a page manager destroyed since reads as gone, not as absent.
    bool m_page_manager_given = false;
    QPointer<PageManager> m_page_manager;
    QString m_current_page;
    QTimer m_timer;
};

} // namespace kelta
