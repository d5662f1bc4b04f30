/*
 * Restarts a timer on activity and page changes, and on expiry navigates to Advertisement or, if
 * the page manager does not list it, to Home. The page name recorded by on_page_changed decides
 * both whether the timer may run and whether an expiry still acts. Nothing here makes the timer
 * single-shot, so it repeats until stopped.
 */
#include "ui/idle_manager.h"

#include "log/logger.h"
#include "src/utils/text_form.h"
#include "ui/error_report.h"
#include "ui/page_manager.h"

#include <algorithm>
#include <limits>

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("IDLE_MANAGER"));
}

} // namespace

IdleManager::IdleManager(qint64 idle_time_ms, PageManager* page_manager)
    : m_idle_time_ms(idle_time_ms)
    , m_page_manager_given(page_manager != nullptr)
    , m_page_manager(page_manager)
{
    // The lambda holds this object's address. The timer is a member, so the connection ends with
    // the object, and copying is deleted so that the address stays right.
    QObject::connect(&m_timer, &QTimer::timeout, [this] { redirect_to_advertisement(); });
}

void IdleManager::set_page_manager(PageManager* page_manager)
{
    m_page_manager_given = page_manager != nullptr;
    m_page_manager = page_manager;
}

bool IdleManager::should_stop_timer(const QString& page_name)
{
    return PAGES_WITHOUT_IDLE_TIMER.contains(page_name);
}

void IdleManager::start_timer()
{
    // The delay reaches the timer as read; only what an int cannot hold is cut to its range.
    const qint64 limited
        = std::clamp<qint64>(m_idle_time_ms, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
    // With 5,000,000,000 ms the clamp gives 2,147,483,647, about 24.8 days; a bare cast would give
    // 705,032,704.
    m_timer.start(int(limited));
}

void IdleManager::activity_detected()
{
    try {
        if (m_timer.isActive()) {
            m_timer.stop();
            KLOG_DEBUG(logger(), "Timer d'inactivité arrêté avant redémarrage");
        }
        // The timer is already stopped here, so returning leaves it off. Before the first page
        // change the name is empty, which is not in the list, so activity starts the timer.
        if (should_stop_timer(m_current_page)) {
            KLOG_DEBUG(logger(), "Page '%s' ne nécessite pas de timer d'inactivité", m_current_page);
            return;
        }
        start_timer();
        KLOG_DEBUG(
            logger(), "Timer d'inactivité redémarré (%sms) - Page actuelle: '%s'", m_idle_time_ms, m_current_page);
    } catch (const std::exception& e) {
        KLOG_ERROR(logger(), "Erreur lors de la détection d'activité: %s", error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("IdleManager.activity_detected")));
    }
}

void IdleManager::on_page_changed(const QString& page_name)
{
    // Recorded before the call below, because activity_detected tests m_current_page and takes no
    // page name.
    m_current_page = page_name;
    if (should_stop_timer(page_name)) {
        m_timer.stop();
        KLOG_DEBUG(logger(), "Timer d'inactivité arrêté pour la page '%s'", page_name);
        return;
    }
    activity_detected();
}

void IdleManager::redirect_to_advertisement()
{
    KLOG_DEBUG(logger(), "Redirection vers Advertisement - Page actuelle: '%s'", m_current_page);
    if (!m_page_manager_given) {
        KLOG_WARNING(logger(), "page_manager n'est pas disponible, redirection annulée");
        return;
    }
    try {
        KLOG_INFO(logger(), "⏰ Timer d'inactivité expiré - Page actuelle: '%s'", m_current_page);
        // This method is public and may run while a page without a timer is shown; without this
        // test it would leave Screen_lock for Advertisement.
        if (should_stop_timer(m_current_page)) {
            KLOG_INFO(logger(), "Déjà sur une page sans timer ('%s'), pas de redirection nécessaire", m_current_page);
            return;
        }
        // A page manager was given but has since been destroyed, so this goes through the error
        // path instead of the quiet cancel above.
        if (m_page_manager.isNull()) {
            throw WidgetGoneError(QStringLiteral("le gestionnaire de pages n'existe plus"));
        }
        const QStringList names = m_page_manager->page_names();
        KLOG_DEBUG(logger(), "Pages disponibles: %s", to_text(names));
        if (names.contains(QStringLiteral("Advertisement"))) {
            KLOG_INFO(logger(), "🔄 Redirection vers Advertisement suite à l'inactivité");
            // Stopped before navigating: if navigation leads to on_page_changed, a stop placed
            // afterwards would cancel the delay just started for the new page.
            m_timer.stop();
            m_page_manager->navigate_to(QStringLiteral("Advertisement"));
        } else {
            KLOG_INFO(logger(), "Advertisement non disponible, redirection vers Home suite à l'inactivité");
            m_timer.stop();
            m_page_manager->navigate_to(QStringLiteral("Home"));
        }
    } catch (const WidgetGoneError& e) {
        KLOG_ERROR(logger(), "Erreur lors de la redirection après inactivité: %s", error_text(e));
        KLOG_ERROR(logger(), error_trace(e, QStringLiteral("IdleManager.redirect_to_advertisement")));
        m_timer.stop();
        // When the manager is gone there is nowhere to navigate and only the log and the stop
        // remain. If a WidgetGoneError came from a call on a living manager, Home is tried.
        if (!m_page_manager.isNull()) {
            m_page_manager->navigate_to(QStringLiteral("Home"));
        }
    } catch (const std::exception& e) {
        // A timer callback lets nothing out: what the expiry does not handle ends here, logged.
        KLOG_ERROR(logger(), "Erreur lors de la redirection après inactivité: %s", error_text(e));
    }
}

} // namespace kelta
