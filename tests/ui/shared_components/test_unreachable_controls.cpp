// The page walk's check that a finger reaches every control of a page: each way a control can be out of reach is
// found, and a control a finger reaches is not reported.
#include "tests/ui/shared_components/widget_test_support.h"

#include <QApplication>
#include <QFrame>
#include <QPushButton>
#include <QScrollArea>
#include <QScroller>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelta::test
{
namespace
{

// A window of 400 by 300, the screen taken as exactly that window.
const QSize SCREEN(400, 300);

struct Case
{
    const char* name;
    std::function<void(QWidget& root)> lay_out;
    // What the report says, in part; empty when nothing is out of reach.
    QString fault;
};

QPushButton* button_at(QWidget* parent, const QRect& geometry, const QString& text = QStringLiteral("OK"))
{
    auto* button = new QPushButton(text, parent);
    button->setGeometry(geometry);
    return button;
}

TEST(UnreachableControls, FindsEachWayAControlIsOutOfReach)
{
    const std::vector<Case> cases {
        { "a button on the screen", [](QWidget& root) { button_at(&root, QRect(10, 10, 100, 40)); }, QString() },
        { "a hidden button off the screen", [](QWidget& root) { button_at(&root, QRect(10, 290, 100, 40))->hide(); },
            QString() },
        { "a button below the screen", [](QWidget& root) { button_at(&root, QRect(10, 280, 100, 40)); },
            QStringLiteral("lies outside the screen") },
        { "a button cut by its frame",
            [](QWidget& root) {
                auto* frame = new QFrame(&root);
                frame->setGeometry(0, 0, 100, 100);
                button_at(frame, QRect(50, 50, 100, 40));
            },
            QStringLiteral("is cut by the widgets around it") },
        { "two buttons one over the other",
            [](QWidget& root) {
                button_at(&root, QRect(10, 10, 100, 40), QStringLiteral("A"));
                button_at(&root, QRect(60, 30, 100, 40), QStringLiteral("B"));
            },
            QStringLiteral("QPushButton 'A' lies over QPushButton 'B'") },
        { "two buttons side by side",
            [](QWidget& root) {
                button_at(&root, QRect(10, 10, 100, 40), QStringLiteral("A"));
                button_at(&root, QRect(110, 10, 100, 40), QStringLiteral("B"));
            },
            QString() },
        { "a button squeezed below its text",
            [](QWidget& root) {
                QPushButton* button = button_at(&root, QRect(10, 10, 100, 40));
                button->setStyleSheet(QStringLiteral("padding: 30px;"));
                button->setGeometry(10, 10, 100, 20);
            },
            QStringLiteral("is squeezed to 100x20") },
        { "a list that scrolls at a touch",
            [](QWidget& root) {
                auto* list = new QScrollArea(&root);
                list->setGeometry(0, 0, 200, 100);
                auto* content = new QWidget();
                content->resize(180, 400);
                button_at(content, QRect(0, 300, 100, 40));
                list->setWidget(content);
                QScroller::grabGesture(list->viewport(), QScroller::TouchGesture);
            },
            QString() },
        { "a list that does not scroll at a touch",
            [](QWidget& root) {
                auto* list = new QScrollArea(&root);
                list->setGeometry(0, 0, 200, 100);
                auto* content = new QWidget();
                content->resize(180, 400);
                button_at(content, QRect(0, 300, 100, 40));
                list->setWidget(content);
            },
            QStringLiteral("lies outside a list that does not scroll at a touch") },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QWidget root;
        root.resize(SCREEN);
        row.lay_out(root);
        root.show();
        QApplication::processEvents();
        const QString report
            = unreachable_controls(root, QRect(root.mapToGlobal(QPoint(0, 0)), SCREEN)).join(QLatin1Char('\n'));
        if (row.fault.isEmpty()) {
            EXPECT_EQ(report.toStdString(), std::string());
        } else {
            EXPECT_TRUE(report.contains(row.fault)) << report.toStdString();
        }
    }
}

} // namespace
} // namespace kelta::test
