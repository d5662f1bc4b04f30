#pragma once

#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/shared_components/virtual_keyboard_form.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QWidget>

#include <functional>

namespace kelta::test
{

// Runs the deletions that widgets scheduled with deleteLater.
inline void run_deferred_deletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The push buttons that are children of `parent` (at any depth), in creation order.
inline QList<QPushButton*> buttons_of(const QWidget& parent)
{
    return parent.findChildren<QPushButton*>();
}

// The texts of those buttons.
inline QStringList button_texts(const QWidget& parent)
{
    QStringList texts;
    for (const QPushButton* button : buttons_of(parent)) {
        texts << button->text();
    }
    return texts;
}

// The button of `parent` showing `text`; null when there is none.
inline QPushButton* button_with_text(const QWidget& parent, const QString& text)
{
    for (QPushButton* button : buttons_of(parent)) {
        if (button->text() == text) {
            return button;
        }
    }
    return nullptr;
}

// Acts on the keyboard dialog as soon as it runs modally, then closes it if `act` left it open. The watch belongs
// to `owner`.
inline void when_dialog_opens(QObject* owner, std::function<void(VirtualKeyboardForm&)> act)
{
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        auto* open = qobject_cast<VirtualKeyboardForm*>(QApplication::activeModalWidget());
        if (open == nullptr || !open->isVisible()) {
            return;
        }
        timer->stop();
        act(*open);
        if (open->isVisible()) {
            open->reject();
        }
    });
    timer->start();
}

} // namespace kelta::test
