#pragma once

// What the code page tests share: pages whose reset timer runs a hundredth of the written delay, typing on the
// embedded keyboard with clicks, and the texts a page shows.

#include "tests/support/qt_print.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/page_templates/code_page.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{

// A code page whose reset timer runs for a hundredth of the written delay, so that a test waits milliseconds.
template <typename P> class Quick : public P
{
public:
    using P::P;

protected:
    int reset_interval(int written_ms) const override { return written_ms / 100; }
};

// Clicks the keys of `text` on the keyboard, one character at a time.
inline void type_on(const VirtualKeyboard& keyboard, const QString& text)
{
    for (const QChar c : text) {
        QPushButton* key = button_with_text(keyboard, QString(c));
        ASSERT_NE(key, nullptr) << "no key " << QString(c).toStdString();
        QTest::mouseClick(key, Qt::LeftButton);
    }
}

// The delete key: the keyboard's only key without a text.
inline void press_delete(const VirtualKeyboard& keyboard)
{
    QPushButton* key = button_with_text(keyboard, QString());
    ASSERT_NE(key, nullptr);
    QTest::mouseClick(key, Qt::LeftButton);
}

// What a widget shows, for messages: its class and text.
inline QString widget_name(const QWidget& widget)
{
    const auto* button = qobject_cast<const QAbstractButton*>(&widget);
    const auto* label = qobject_cast<const QLabel*>(&widget);
    return QString::fromLatin1(widget.metaObject()->className()) + QLatin1Char(' ')
        + (button       ? button->text()
                : label ? label->text()
                        : QString());
}

// The widgets of a laid-out page that are cut: sticking out of their parent, or overlapping a sibling.
inline QStringList cut_widgets(const QWidget& page)
{
    QStringList cut;
    for (const QWidget* widget : page.findChildren<QWidget*>()) {
        const QWidget* parent = widget->parentWidget();
        if (!widget->isVisibleTo(&page) || !parent) {
            continue;
        }
        if (!parent->rect().contains(widget->geometry())) {
            cut << widget_name(*widget) + QStringLiteral(" sticks out");
        }
        for (const QWidget* sibling : parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (sibling < widget && sibling->isVisibleTo(&page) && sibling->geometry().intersects(widget->geometry())) {
                cut << widget_name(*widget) + QStringLiteral(" overlaps ") + widget_name(*sibling);
            }
        }
    }
    return cut;
}

} // namespace kelta::test
