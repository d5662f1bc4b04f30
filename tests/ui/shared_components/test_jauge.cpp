/*
 * Checks a gauge made of a progress bar and five preset buttons, where a click slides the bar to
 * the preset's value. A small theme table built here feeds two style functions and the widget, and
 * tests spoil copies of it to see which keys are needed. Clicks create the animation, so it is
 * null until the first one. Most tests then move its clock by hand, while one lets it run on the
 * event loop and another checks painted pixels.
 */
#include "ui/shared_components/jauge.h"

#include "src/errors/base_errors.h"
#include "tests/support/eventually.h"
#include "tests/support/expect_error.h"
#include "tests/ui/shared_components/widget_test_support.h"

#include <QPointer>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

using test::remove_at;
using test::set_at;

// The bar, the button and the button's hover and pressed states all need these same three keys, so
// one helper builds all four tables.
ThemeValue state(const char* background, const char* border, const char* color)
{
    return ThemeValue(ThemeValue::Map { { QStringLiteral("background"), background },
        { QStringLiteral("border"), border }, { QStringLiteral("color"), color } });
}

// The gauge's table as the fuel-level and bike battery sections hold it, with keys the gauge does not read.
ThemeValue gauge_theme()
{
    ThemeValue progress_bar = state("#09002E", "2px solid #09002E", "#FFFFFF");
    // Differs on purpose from the 5px in the expected style, so a bar that began to read this key
    // would fail the style test.
    progress_bar.set(QStringLiteral("border-radius"), "10px");
    ThemeValue button = state("#FFFFFF", "2px solid #09002E", "#09002E");
    // Both states sit inside the button's table, which is why their paths read
    // "button.hover.color" and "button.pressed.color".
    button.set(QStringLiteral("hover"), state("#D3D3D3", "2px solid #09002E", "#09002E"));
    button.set(QStringLiteral("pressed"), state("#09002E", "2px solid #FFFFFF", "#FFFFFF"));
    return ThemeValue(
        ThemeValue::Map { { QStringLiteral("progress_bar"), progress_bar }, { QStringLiteral("button"), button } });
}

// The order is that of Qt's child list, and the test of the labels relies on it to see the presets
// from left to right.
QList<QPushButton*> presets(Jauge& gauge)
{
    return gauge.findChildren<QPushButton*>();
}

// The label must match exactly, percent sign included. Null comes back when none does, and callers
// pass the result straight to mouseClick, so they must use a label that exists.
QPushButton* preset(Jauge& gauge, const QString& label)
{
    for (QPushButton* button : presets(gauge)) {
        if (button->text() == label) {
            return button;
        }
    }
    return nullptr;
}

TEST(JaugeStyle, BarAndButtonStylesAreFixedRulesWithTheThemeValues)
{
    const ThemeValue theme = gauge_theme();
    // Only border, color and background come from the theme; radius, weight and font size are
    // fixed. The background ends up as the colour of the filled chunk, not as the ground behind
    // it.
    EXPECT_EQ(PROGRESS_BAR_STYLE(theme[QStringLiteral("progress_bar")]),
        QStringLiteral("QProgressBar {\n"
                       "    border: 2px solid #09002E;\n"
                       "    border-radius: 5px;\n"
                       "    text-align: center;\n"
                       "    color: #FFFFFF;\n"
                       "    font-weight: 700;\n"
                       "    font-size: 28pt;\n"
                       "}\n"
                       "QProgressBar::chunk {\n"
                       "    background-color: #09002E;\n"
                       "}\n"));
    EXPECT_EQ(BUTTON_STYLE(theme[QStringLiteral("button")]),
        QStringLiteral("QPushButton {\n"
                       "    background: #FFFFFF;\n"
                       "    border-radius: 5px;\n"
                       "    border: 2px solid #09002E;\n"
                       "    color: #09002E;\n"
                       "    font-weight: bold;\n"
                       "}\n"
                       "QPushButton:hover {\n"
                       "    background: #D3D3D3;\n"
                       "    border: 2px solid #09002E;\n"
                       "    color: #09002E;\n"
                       "}\n"
                       "QPushButton:pressed {\n"
                       "    background: #09002E;\n"
                       "    border: 2px solid #FFFFFF;\n"
                       "    color: #FFFFFF;\n"
                       "}\n"));
}

TEST(JaugeStyle, EmptyOrNumericValuesAreWrittenAsTheyCome)
{
    ThemeValue theme = gauge_theme();
    // Only a missing key is an error. An empty value is written as "border: ;" and the number 0 as
    // "color: 0;", with no check that the rule makes sense.
    set_at(theme, QStringLiteral("progress_bar.border"), ThemeValue(QString()));
    set_at(theme, QStringLiteral("progress_bar.color"), ThemeValue(0));
    const QString style = PROGRESS_BAR_STYLE(theme[QStringLiteral("progress_bar")]);
    // The line break and the four spaces belong to the pattern, so it matches the whole line and
    // not the end of a longer property name.
    EXPECT_TRUE(style.contains(QStringLiteral("\n    border: ;\n"))) << style.toStdString();
    EXPECT_TRUE(style.contains(QStringLiteral("\n    color: 0;\n"))) << style.toStdString();
}

TEST(Jauge, EachOfTheTwelveKeysIsRequired)
{
    for (const char* path : { "progress_bar.border", "progress_bar.color", "progress_bar.background",
             "button.background", "button.border", "button.color", "button.hover.background", "button.hover.border",
             "button.hover.color", "button.pressed.background", "button.pressed.border", "button.pressed.color" }) {
        // A fresh table each round, so one key at a time is missing.
        ThemeValue theme = gauge_theme();
        remove_at(theme, QString::fromLatin1(path));
        SCOPED_TRACE(path);
        // The message holds just the last part of the path: 'background' is the same for the bar,
        // the button, hover and pressed. The trace with the full path tells which one failed.
        test::expect_error<KeyError>([&] { Jauge gauge(theme); },
            QLatin1Char('\'') + QString::fromLatin1(path).section(QLatin1Char('.'), -1) + QLatin1Char('\''));
    }
    ThemeValue without_pressed = gauge_theme();
    remove_at(without_pressed, QStringLiteral("button.pressed"));
    // The braces matter: Jauge(without_pressed) as a statement would declare a new variable of
    // that name instead of building a gauge from the table.
    EXPECT_THROW(Jauge { without_pressed }, KeyError);
}

TEST(Jauge, NewGaugeShowsAnEmptyBarAndFivePresets)
{
    Jauge gauge(gauge_theme());
    EXPECT_EQ(gauge.progress_bar->value(), 0);
    EXPECT_EQ(gauge.progress_bar->text(), QStringLiteral("0%"));
    EXPECT_EQ(gauge.progress_bar->minimum(), 0);
    EXPECT_EQ(gauge.progress_bar->maximum(), 100);
    EXPECT_EQ(gauge.progress_bar->orientation(), Qt::Horizontal);
    EXPECT_EQ(gauge.progress_bar->maximumHeight(), 90);
    EXPECT_EQ(gauge.progress_bar->minimumHeight(), 90);
    // Code that looks at the animation has to allow for null until a preset has been pressed.
    EXPECT_EQ(gauge.animation, nullptr);

    QStringList labels;
    for (QPushButton* button : presets(gauge)) {
        labels << button->text();
        EXPECT_EQ(button->maximumHeight(), 90);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_FALSE(button->isCheckable());
        EXPECT_EQ(button->styleSheet(), BUTTON_STYLE(gauge_theme()[QStringLiteral("button")]));
    }
    EXPECT_EQ(labels,
        QStringList({ QStringLiteral("Réserve"), QStringLiteral("25%"), QStringLiteral("50%"), QStringLiteral("75%"),
            QStringLiteral("100%") }));
}

// The animation is driven by its own clock here: its current time is set, nothing waits out the 600 ms.
TEST(Jauge, EachPresetSlidesTheBarToItsValue)
{
    for (const auto& [label, value] :
        { std::pair { "Réserve", 15 }, { "25%", 25 }, { "50%", 50 }, { "75%", 75 }, { "100%", 100 } }) {
        // A new gauge for each preset, so the slide starts from 0 every time.
        Jauge gauge(gauge_theme());
        QTest::mouseClick(preset(gauge, QString::fromUtf8(label)), Qt::LeftButton);
        ASSERT_NE(gauge.animation, nullptr) << label;
        EXPECT_EQ(gauge.animation->state(), QAbstractAnimation::Running);
        EXPECT_EQ(gauge.animation->duration(), 600);
        EXPECT_EQ(gauge.animation->easingCurve().type(), QEasingCurve::InOutQuad);
        EXPECT_EQ(gauge.animation->startValue().toInt(), 0);
        EXPECT_EQ(gauge.animation->endValue().toInt(), value);
        // Moving the clock to the full duration writes the end value and stops the animation, just
        // as running out would.
        gauge.animation->setCurrentTime(600);
        EXPECT_EQ(gauge.progress_bar->value(), value) << label;
        EXPECT_EQ(gauge.animation->state(), QAbstractAnimation::Stopped);
    }
}

TEST(Jauge, PressDuringAnAnimationRestartsFromWhereTheBarStands)
{
    Jauge gauge(gauge_theme());
    QTest::mouseClick(preset(gauge, QStringLiteral("100%")), Qt::LeftButton);
    // QPointer turns null when its object is deleted, which lets the test see that the second
    // press destroys the first animation and does not leave two of them writing to the same bar.
    QPointer<QPropertyAnimation> first = gauge.animation.get();
    first->setCurrentTime(300);
    // 300 of 600 ms is half of a symmetrical curve, so the bar stands at about 50 on its way to
    // 100.
    const int halfway = gauge.progress_bar->value();
    EXPECT_GT(halfway, 0);
    EXPECT_LT(halfway, 100);

    QTest::mouseClick(preset(gauge, QStringLiteral("25%")), Qt::LeftButton);
    EXPECT_TRUE(first.isNull());
    // The new animation starts at the value on show, so the press itself causes no jump.
    EXPECT_EQ(gauge.progress_bar->value(), halfway);
    EXPECT_EQ(gauge.animation->startValue().toInt(), halfway);
    EXPECT_EQ(gauge.animation->endValue().toInt(), 25);
    EXPECT_EQ(gauge.animation->duration(), 600);
    gauge.animation->setCurrentTime(600);
    EXPECT_EQ(gauge.progress_bar->value(), 25);
}

TEST(Jauge, PresetEqualToTheValueShownChangesNothing)
{
    Jauge gauge(gauge_theme());
    gauge.progress_bar->setValue(50);
    QTest::mouseClick(preset(gauge, QStringLiteral("50%")), Qt::LeftButton);
    // Start and end are both 50, yet the animation is still created and runs its full time;
    // pressing the current value is not a special case.
    gauge.animation->setCurrentTime(300);
    EXPECT_EQ(gauge.progress_bar->value(), 50);
    EXPECT_EQ(gauge.animation->state(), QAbstractAnimation::Running);
}

TEST(Jauge, PageResetDuringAnAnimationDoesNotStopIt)
{
    Jauge gauge(gauge_theme());
    QTest::mouseClick(preset(gauge, QStringLiteral("75%")), Qt::LeftButton);
    gauge.animation->setCurrentTime(200);
    // This moves the bar but leaves the animation's start and end at 0 and 75. The next step
    // computes its value from those two and overwrites the reset, so the 0 does not last.
    gauge.progress_bar->setValue(0);
    EXPECT_EQ(gauge.animation->state(), QAbstractAnimation::Running);
    gauge.animation->setCurrentTime(600);
    EXPECT_EQ(gauge.progress_bar->value(), 75);
}

TEST(Jauge, RunsOnTheEventLoop)
{
    Jauge gauge(gauge_theme());
    QTest::mouseClick(preset(gauge, QStringLiteral("Réserve")), Qt::LeftButton);
    // Nothing sets the clock here, so this also shows that a click starts the animation and that
    // its own timer carries it to the end.
    EXPECT_EVENTUALLY_EQ(gauge.progress_bar->value(), 15);
    // The end value is written before the state changes, so the state gets a wait of its own.
    EXPECT_EVENTUALLY_EQ(gauge.animation->state(), QAbstractAnimation::Stopped);
}

TEST(Jauge, RendersOnEveryScreen)
{
    for (const test::ScreenClass& screen : test::screen_classes()) {
        QWidget page;
        page.setStyleSheet(QStringLiteral("background: #FFFFFF;"));
        auto* layout = new QVBoxLayout(&page);
        auto* gauge = new Jauge(gauge_theme());
        // Wide side margins squeeze the gauge, which makes the check of the button widths below a
        // real one on narrow screens.
        gauge->setContentsMargins(300, 0, 300, 0);
        // Set directly and not by a click, so no animation is under way while the picture is
        // taken.
        gauge->progress_bar->setValue(50);
        layout->addWidget(gauge);
        layout->addStretch(1);
        const QImage image = test::render(page, screen.size, QStringLiteral("jauge_") + screen.screen_res);

        // The filled half of the bar has the theme's fill colour, the other half not.
        const QRect bar(gauge->progress_bar->mapTo(&page, QPoint(0, 0)), gauge->progress_bar->size());
        // At value 50 the fill ends in the middle, where the text is drawn as well. Sampling at a
        // quarter and at three quarters avoids both: on a bar 400 wide, 100 lies in the fill and
        // 300 outside it.
        EXPECT_EQ(image.pixelColor(bar.left() + bar.width() / 4, bar.center().y()), QColor("#09002E"))
            << screen.screen_res;
        EXPECT_NE(image.pixelColor(bar.left() + bar.width() * 3 / 4, bar.center().y()), QColor("#09002E"))
            << screen.screen_res;
        for (QPushButton* button : gauge->findChildren<QPushButton*>()) {
            // A button narrower than its size hint would cut off its label.
            EXPECT_GE(button->width(), button->sizeHint().width()) << button->text().toStdString();
        }
    }
}

} // namespace
} // namespace kelta
