#pragma once

#include <QEvent>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

namespace kelta
{

// Tells the application object that somebody uses the screen: key, mouse-button, mouse-move and
// wheel events of visible, enabled widgets inside the watched widget restart the inactivity timer.
// It only watches; every event goes on to its receiver.
class ActivityEventFilter : public QObject
{
    Q_OBJECT

public:
    using PageGetter = std::function<QString()>;

    static inline const QList<QEvent::Type> ACTIVITY_EVENTS = { QEvent::KeyPress, QEvent::KeyRelease,
        QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseMove, QEvent::Wheel };

    // `parent_widget` owns the filter. Without a getter, the current page is the application
    // object's page ("" without one).
    explicit ActivityEventFilter(QWidget* parent_widget, PageGetter current_page_getter = {});

    // The filter on `widget` and on every widget inside it now; never twice on one widget.
    void install_on_widget_recursive(QWidget* widget);
    void handle_activity(const QString& event_source = QStringLiteral("événement"));
    // Always false.
    bool eventFilter(QObject* obj, QEvent* event) override;

private:
    bool m_parent_given;
    QPointer<QWidget> m_parent_widget;
    PageGetter m_current_page_getter;
};

} // namespace kelta
