#pragma once

#include "tests/ui/shared_components/widget_test_support.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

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

} // namespace kelta::test
