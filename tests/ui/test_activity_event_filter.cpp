/*
 * Checks which events on a watched window's widgets restart the idle timer and log a report, and
 * which leave both untouched. The fixture gives every test a fresh window, filter and log capture,
 * while the application object and its idle timer are shared. Tests send input with QTest, then
 * read the captured records or the timer. Reading empties the capture, so an assertion covers only
 * the input since the previous read.
 */
#include "ui/activity_event_filter.h"

#include "tests/support/env_scope.h"
#include "tests/ui/journey_test_support.h"
#include "ui/custom_application.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <optional>

namespace kelta
{
namespace
{

// The %1 takes the class name of the widget that got the event, so REPORT.arg("QLineEdit") is the
// complete record for a key pressed in the field.
const QString REPORT = QStringLiteral("ACTIVITY_EVENT_FILTER - DEBUG - Activité détectée (eventFilter sur %1) - timer "
                                      "d'inactivité redémarré");

// A shown window with a field and a button, watched by a filter whose page is `page`.
class ActivityEventFilterTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        m_env.set("ENV", "dev");
        capture.emplace();
        auto* layout = new QVBoxLayout(&window);
        field = new QLineEdit();
        button = new QPushButton(QStringLiteral("ok"));
        layout->addWidget(field);
        layout->addWidget(button);
        window.show();
        // The lambda reads `page` at call time, so a test changes the page the filter sees by
        // assigning the member.
        filter = new ActivityEventFilter(&window, [this] { return page; });
        filter->install_on_widget_recursive(&window);
        app().on_page_changed(QStringLiteral("Action"));
        // Drops whatever the set-up itself logged, so the tests start from an empty capture.
        capture->take();
    }

    void TearDown() override { capture.reset(); }

    static CustomApplication& app() { return *CustomApplication::instance(); }

    // The reports of the filter since the last call.
    QStringList reports()
    {
        QStringList kept;
        for (const QString& record : capture->take()) {
            if (record.startsWith(QStringLiteral("ACTIVITY_EVENT_FILTER"))) {
                kept << record;
            }
        }
        return kept;
    }

    // Optional so that it begins in SetUp, once ENV is set, and ends in TearDown, before the
    // widgets below are destroyed.
    std::optional<test::RecordCapture> capture;
    QWidget window;
    QLineEdit* field = nullptr;
    QPushButton* button = nullptr;
    ActivityEventFilter* filter = nullptr;
    QString page = QStringLiteral("Action");
};

TEST_F(ActivityEventFilterTest, KeyPressOnAFieldRestartsTheTimerAndReachesTheField)
{
    // Stopped first, so that an active timer afterwards can only come from the key press.
    app().idle_manager().timer().stop();
    QTest::keyPress(field, Qt::Key_B);
    EXPECT_TRUE(app().idle_manager().timer().isActive());
    EXPECT_EQ(reports(), QStringList { REPORT.arg(QStringLiteral("QLineEdit")) });
    EXPECT_EQ(field->text(), QStringLiteral("b"));
}

TEST_F(ActivityEventFilterTest, EachActivityEventReportsOnce)
{
    // A click is a press followed by a release, hence two reports for one call.
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(reports(),
        (QStringList { REPORT.arg(QStringLiteral("QPushButton")), REPORT.arg(QStringLiteral("QPushButton")) }));
    QTest::keyRelease(field, Qt::Key_B);
    QTest::mouseMove(field, QPoint(3, 3));
    EXPECT_EQ(reports().size(), 2);
}

TEST_F(ActivityEventFilterTest, OtherEventsReportNothing)
{
    // Plain events are handed straight to the filter. A false return means the event goes on to
    // the widget.
    for (QEvent::Type type : { QEvent::Enter, QEvent::Leave, QEvent::FocusIn, QEvent::Paint,
             QEvent::MouseButtonDblClick, QEvent::TouchBegin, QEvent::Timer }) {
        SCOPED_TRACE(int(type));
        QEvent event(type);
        EXPECT_FALSE(filter->eventFilter(field, &event));
        EXPECT_TRUE(reports().isEmpty());
    }
}

TEST_F(ActivityEventFilterTest, DisabledOrHiddenWidgetsReportNothing)
{
    button->setEnabled(false);
    QTest::mouseClick(button, Qt::LeftButton);
    field->hide();
    QTest::keyPress(field, Qt::Key_B);
    EXPECT_TRUE(reports().isEmpty());
}

TEST_F(ActivityEventFilterTest, PagesWithoutTheTimerReportNothing)
{
    page = QStringLiteral("Screen_lock");
    app().idle_manager().timer().stop();
    QTest::keyPress(field, Qt::Key_B);
    EXPECT_FALSE(app().idle_manager().timer().isActive());
    // Stricter than reports(): no record from any source is accepted here.
    EXPECT_TRUE(capture->take().isEmpty());
}

TEST_F(ActivityEventFilterTest, InstalledTwiceStillReportsOnce)
{
    // Qt keeps one entry per filter and object, so a second install only moves it. The null call
    // must change nothing.
    filter->install_on_widget_recursive(&window);
    filter->install_on_widget_recursive(nullptr);
    QTest::keyPress(field, Qt::Key_B);
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(ActivityEventFilterTest, WidgetsOutsideTheWatchedOneOrAddedLaterAreNotWatched)
{
    QLineEdit outside;
    outside.show();
    // The filter does receive this widget's events, so it must itself reject a widget outside its
    // window.
    outside.installEventFilter(filter);
    QTest::keyPress(&outside, Qt::Key_B);
    EXPECT_TRUE(reports().isEmpty());

    auto* later = new QLineEdit();
    window.layout()->addWidget(later);
    later->show();
    QTest::keyPress(later, Qt::Key_B);
    EXPECT_TRUE(reports().isEmpty());
    // Children are picked up at install time only, so a widget added later needs another pass over
    // the window.
    filter->install_on_widget_recursive(&window);
    QTest::keyPress(later, Qt::Key_B);
    EXPECT_EQ(reports().size(), 1);
}

TEST_F(ActivityEventFilterTest, DefaultGetterReadsTheApplicationPage)
{
    QWidget other;
    auto* edit = new QLineEdit(&other);
    other.show();
    // Built without a getter, so the page comes from the application and on_page_changed() decides
    // whether keys are reported.
    auto* plain = new ActivityEventFilter(&other);
    plain->install_on_widget_recursive(&other);
    app().on_page_changed(QStringLiteral("Code_unlock_screen"));
    capture->take();
    QTest::keyPress(edit, Qt::Key_B);
    EXPECT_TRUE(reports().isEmpty());
    app().on_page_changed(QStringLiteral("Home"));
    QTest::keyPress(edit, Qt::Key_B);
    EXPECT_EQ(reports().size(), 1);
}

} // namespace
} // namespace kelta
