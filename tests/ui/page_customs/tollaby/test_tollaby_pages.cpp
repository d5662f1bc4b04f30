// The tollaby drop-off notice built alone: its styles and sizes, the logo scaled to cover its box, the two fixed
// ways out and its texts.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "ui/page_customs/tollaby/drop_off.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// These tests build the notice page without a running kiosk and read its widgets directly. The
// fixture adds the edition's company and picture folder to the base set-up, and each test then
// makes its own page. Clicks are checked through the list of requested navigations, while texts
// are checked after refresh_ui, which has to be called again once the language changes.
class TollabyPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        // The base set-up runs first; the edition's values are then in place before a test makes
        // its page.
        test::VehicleCheckTest::SetUp();
        env.set("COMPANY", "tollaby");
        assets_name = QStringLiteral("tollaby");
    }
};

TEST_F(TollabyPagesTest, TheNoticeTakesItsThemeValuesAndFixedSizes)
{
    const auto page = make<tollaby::Drop_off>(QStringLiteral("tollaby"));
    EXPECT_EQ(page->global_container->styleSheet(), QStringLiteral("background: #169A5A;"));
    EXPECT_EQ(page->drop_off_message->styleSheet(), QStringLiteral("color:#FFFFFF;"));
    EXPECT_FALSE(page->drop_off_message->wordWrap());
    EXPECT_EQ(page->drop_off_message->font().pointSize(), 24);
    EXPECT_EQ(page->drop_off_message->font().weight(), QFont::DemiBold);
    EXPECT_EQ(
        page->back_button->styleSheet(), QStringLiteral("background:#FFFFFF;color:#169A5A;border:3px solid #FFFFFF;"));
    // Style sheets are compared as exact strings: this one ends without a semicolon, unlike the
    // back button's.
    EXPECT_EQ(page->call_assistance_button->styleSheet(),
        QStringLiteral("background:#169A5A;color:#FFFFFF;border:3px solid #FFFFFF"));
    for (QPushButton* button : { page->back_button, page->call_assistance_button }) {
        // The width is capped at 370 but may be smaller, whereas equal minimum and maximum heights
        // fix the height at 70.
        EXPECT_EQ(button->maximumWidth(), 370);
        EXPECT_EQ(button->minimumHeight(), 70);
        EXPECT_EQ(button->maximumHeight(), 70);
        EXPECT_EQ(button->font().weight(), QFont::DemiBold);
        EXPECT_EQ(button->cursor().shape(), Qt::PointingHandCursor);
    }
    // Side by side in one row under the message, back on the left.
    QLayout* row = page->global_container->layout()->itemAt(2)->layout();
    // The cast gives null for a missing row as well as for another kind of layout, so stopping
    // here also protects the itemAt calls below.
    ASSERT_NE(qobject_cast<QHBoxLayout*>(row), nullptr);
    EXPECT_EQ(row->itemAt(0)->widget(), page->back_button);
    EXPECT_EQ(row->itemAt(1)->widget(), page->call_assistance_button);

    // Scaled until it covers the 530 x 106 box: one side comes out larger than the box.
    const QPixmap logo(QStringLiteral("ui/assets/img/tollaby/logo/logo.png"));
    // A picture that did not load has size 0 x 0, for which QSize::scaled returns the box itself,
    // and the last check would pass without a logo. The path is relative, so the test has to run
    // from the directory that holds ui/.
    ASSERT_FALSE(logo.isNull());
    // The box is 5:1. A logo narrower than that fills the width: 200 x 100 would become 530 x 265.
    // A wider one fills the height and exceeds 530 in width.
    const QSize expected = logo.size().scaled(QSize(530, 106), Qt::KeepAspectRatioByExpanding);
    EXPECT_EQ(page->logo_label->pixmap().size(), expected);
    EXPECT_TRUE(expected.width() >= 530 && expected.height() >= 106);
}

TEST_F(TollabyPagesTest, BackGoesToActionAndAssistanceToHelpRecordingNothing)
{
    const auto page = make<tollaby::Drop_off>(QStringLiteral("tollaby"));
    page->refresh_ui();
    // An entry is stored beforehand so that clearing the extras would be noticed as well as adding
    // to them.
    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));
    QTest::mouseClick(page->back_button, Qt::LeftButton);
    // The first click has only recorded its target, so the same page can take the second one.
    QTest::mouseClick(page->call_assistance_button, Qt::LeftButton);
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Action"), QStringLiteral("Help") }));
    EXPECT_EQ(extras(), text_of(extras_of({ { "earlier", "kept" } })));
    EXPECT_TRUE(requests.empty());
}

TEST_F(TollabyPagesTest, TextsFollowTheLanguage)
{
    const auto page = make<tollaby::Drop_off>(QStringLiteral("tollaby"));
    page->refresh_ui();
    EXPECT_EQ(page->drop_off_message->text(), QStringLiteral("Please go to the front desk to drop off your parcel."));
    // The first check ran on the starting language, English; the same page then has to switch to
    // French at its next refresh.
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(page->back_button->text(), QStringLiteral("Retour"));
    EXPECT_EQ(page->call_assistance_button->text(), QStringLiteral("Appeler l'assistance"));
}

} // namespace
} // namespace kelta
