/*
 * Turns Qt input events into restarts of the inactivity timer without consuming them. Once
 * installed on a widget tree, eventFilter narrows the events down by target, visibility and type,
 * then hands a match to handle_activity, which asks the page getter for the current page and tells
 * the application object. The watched parent is held through a QPointer, so its destruction is
 * noticed instead of leaving a dangling pointer. Standard exceptions end in the log, because none
 * may travel back through Qt's event dispatch.
 */
#include "ui/activity_event_filter.h"

#include "log/logger.h"
#include "ui/custom_application.h"
#include "ui/error_report.h"

namespace kelta
{
namespace
{

const log::Logger& logger()
{
    return log::get_logger(QStringLiteral("ACTIVITY_EVENT_FILTER"));
}

QString default_current_page()
{
    const CustomApplication* app = CustomApplication::instance();
    return app ? app->page() : QString();
}

} // namespace

// m_parent_given is kept apart from the pointer because a null QPointer alone could mean either
// that no parent was given or that it has since been destroyed; eventFilter treats the two
// differently.
ActivityEventFilter::ActivityEventFilter(QWidget* parent_widget, PageGetter current_page_getter)
    : QObject(parent_widget)
    , m_parent_given(parent_widget != nullptr)
    , m_parent_widget(parent_widget)
    , m_current_page_getter(current_page_getter ? std::move(current_page_getter) : PageGetter(default_current_page))
{
}

void ActivityEventFilter::install_on_widget_recursive(QWidget* widget)
{
    if (widget == nullptr) {
        return;
    }
    // Qt moves a filter that is already installed on an object instead of adding it again, so a
    // repeated call does not double the notifications.
    widget->installEventFilter(this);
    // Guarded: a widget destroyed while others are served is passed over.
    QList<QPointer<QWidget>> children;
    // findChildren searches the whole subtree, not just direct children. Widgets created later are
    // not covered until another call.
    for (QWidget* child : widget->findChildren<QWidget*>()) {
        children << child;
    }
    for (const QPointer<QWidget>& child : children) {
        if (!child.isNull()) {
            child->installEventFilter(this);
        }
    }
}

bool ActivityEventFilter::eventFilter(QObject* obj, QEvent* event)
{
    if (obj == nullptr) {
        return false;
    }
    try {
        auto* widget = qobject_cast<QWidget*>(obj);
        if (widget == nullptr) {
            throw WidgetGoneError(QStringLiteral("'%1' object has no attribute 'isVisible'")
                                      .arg(QString::fromUtf8(obj->metaObject()->className())));
        }
        if (m_parent_given) {
            if (m_parent_widget.isNull()) {
                throw WidgetGoneError(QStringLiteral("le widget surveillé n'existe plus"));
            }
            // isAncestorOf is false for the widget itself, hence the separate comparison. It is
            // also false across windows, so a dialog opened as a child of the watched widget does
            // not count.
            if (widget != m_parent_widget && !m_parent_widget->isAncestorOf(widget)) {
                return false;
            }
        }
        if (!widget->isVisible() || !widget->isEnabled()) {
            return false;
        }
        if (ACTIVITY_EVENTS.contains(event->type())) {
            handle_activity(QStringLiteral("eventFilter sur ") + QString::fromUtf8(widget->metaObject()->className()));
        }
    } catch (const WidgetGoneError& e) {
        KLOG_DEBUG(logger(), "Erreur dans eventFilter (objet probablement détruit): %s", error_text(e));
    } catch (const std::exception& e) {
        // An event handler lets nothing out.
        KLOG_ERROR(logger(), "Erreur dans eventFilter: %s", error_text(e));
    }
    return false;
}

void ActivityEventFilter::handle_activity(const QString& event_source)
{
    CustomApplication* app = CustomApplication::instance();
    if (app == nullptr) {
        return;
    }
    const QString page = m_current_page_getter();
    // On a page where the timer must stay stopped, activity must not start it again.
    if (IdleManager::should_stop_timer(page)) {
        return;
    }
    app->activity_detected();
    KLOG_DEBUG(logger(), "Activité détectée (%s) - timer d'inactivité redémarré", event_source);
}

} // namespace kelta
