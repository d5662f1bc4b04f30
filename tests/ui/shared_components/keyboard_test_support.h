#pragma once

#include "ui/design_manager.h"
#include "ui/theme/theme_value.h"

#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>

namespace kelta::test
{

// The theme of that name from the source tree's theme files, loaded once for the test program.
inline const ThemeValue& source_theme(const QString& name = QStringLiteral("default"))
{
    static const bool loaded = [] {
        load_theme_table(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
        return true;
    }();
    (void)loaded;
    return theme()[name];
}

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
