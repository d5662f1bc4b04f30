// Rules added to a widget's style sheet on the smallest screen: the written sheet stays, the added declarations win.
#include "ui/shared_components/small_screen.h"

#include <QPushButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

TEST(AppendStyle, AddsTheRulesAfterTheWrittenSheet)
{
    struct Case
    {
        const char* name;
        QString written;
        QString rules;
        QString result;
    };
    // A sheet of bare declarations needs a semicolon before the addition, or "width:200px" and
    // "margin-top: 12px" would merge into one broken declaration. One that already ends with a
    // semicolon gets just the line break, and so does a sheet of whole rules ending in a brace.
    const std::vector<Case> cases {
        { "bare declarations without a last semicolon", QStringLiteral("margin:52px; width:200px"),
            QStringLiteral("margin-top: 12px;"), QStringLiteral("margin:52px; width:200px;\nmargin-top: 12px;") },
        { "bare declarations ending with one", QStringLiteral("padding: 15px;\n"), QStringLiteral("padding-top: 4px;"),
            QStringLiteral("padding: 15px;\n\npadding-top: 4px;") },
        { "whole rules", QStringLiteral("QPushButton { padding: 15px; }"),
            QStringLiteral("QPushButton { padding-top: 6px; }"),
            QStringLiteral("QPushButton { padding: 15px; }\nQPushButton { padding-top: 6px; }") },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        QPushButton button;
        button.setStyleSheet(row.written);
        append_style(&button, row.rules);
        EXPECT_EQ(button.styleSheet().toStdString(), row.result.toStdString());
    }
}

TEST(AppendStyle, TheAddedDeclarationsWin)
{
    QPushButton written(QStringLiteral("7"));
    written.setStyleSheet(QStringLiteral("QPushButton { padding: 15px; height: 45px; }"));
    QPushButton compact(QStringLiteral("7"));
    compact.setStyleSheet(written.styleSheet());
    // Both rules have the same selector, so the later one wins for top and bottom, and the left
    // and right padding stay at 15px.
    append_style(&compact, QStringLiteral("QPushButton { padding-top: 6px; padding-bottom: 6px; }"));
    // A button that is not shown has not taken its style sheet into account yet; polishing applies
    // it before the size hints are read.
    written.ensurePolished();
    compact.ensurePolished();
    // The padding shrinks from 15 to 6 at the top and at the bottom: 9 + 9 = 18 pixels. The equal
    // widths show that nothing else changed.
    EXPECT_EQ(written.sizeHint().height() - compact.sizeHint().height(), 18);
    EXPECT_EQ(written.sizeHint().width(), compact.sizeHint().width());
}

} // namespace
} // namespace kelta
