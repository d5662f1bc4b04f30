// The pirrowen pages built alone: the choice between a locker and a web booking, and the web booking notice.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "ui/page_customs/pirrowen/reservation.h"
#include "ui/page_customs/pirrowen/web.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "utils/style_properties_to_one_string.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// Each test builds one page with the fixture's make, calls refresh_ui, then compares the widgets'
// styles, sizes, fonts and texts with the theme or with literals. Clicks are judged by what they
// leave behind: the names gathered in navigations, the stored extras, the action and the requests.
// Tests that click store an extra first, so an unwanted write or wipe would show.
class PirrowenPagesTest : public test::VehicleCheckTest
{
public:
    // The base set-up runs first, so the company, assets name and action are applied on top of
    // what it prepares.
    void SetUp() override
    {
        test::VehicleCheckTest::SetUp();
        env.set("COMPANY", "pirrowen");
        assets_name = QStringLiteral("pirrowen");
        // The choice test relies on this value: it must still be "checkout" after both buttons are
        // clicked.
        state.set_action(QStringLiteral("checkout"));
    }
};

TEST_F(PirrowenPagesTest, BothChoicesWearTheDropOffStyleAndGoToTheirPagesRecordingNothing)
{
    const auto page = make<pirrowen::Reservation>(QStringLiteral("pirrowen"));
    page->refresh_ui();
    const ThemeValue& pirrowen = theme()["pirrowen"];
    EXPECT_EQ(page->action_container->styleSheet(),
        QStringLiteral("background:") + to_text(pirrowen["reservation"]["reservation_container"]["background"]));
    // Both buttons are held to the drop-off style of the "actionpage" section, so a change to that
    // theme entry must show on this page too.
    const QString style = convert(pirrowen["actionpage"]["action_button"]["dropoff"]);
    EXPECT_EQ(page->action_button_style, style);
    for (QToolButton* button : { page->action_button, page->booking_button }) {
        EXPECT_EQ(button->styleSheet(), style);
        // Equal minimum and maximum sizes pin the button, so a layout can neither stretch nor
        // shrink it.
        EXPECT_EQ(button->minimumSize(), QSize(420, 369));
        EXPECT_EQ(button->maximumSize(), QSize(420, 369));
        EXPECT_EQ(button->iconSize(), QSize(170, 170));
        // A null pixmap here would mean that the button has no picture to draw.
        EXPECT_FALSE(button->icon().pixmap(QSize(170, 170)).isNull());
        EXPECT_EQ(button->font().pointSize(), 20);
        EXPECT_EQ(button->font().weight(), QFont::DemiBold);
    }
    EXPECT_EQ(page->action_button->text(), QStringLiteral("Use a locker"));

    // With one entry already stored, the comparison after the clicks catches an added answer as
    // well as an emptied list.
    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));
    QTest::mouseClick(page->action_button, Qt::LeftButton);
    QTest::mouseClick(page->booking_button, Qt::LeftButton);
    EXPECT_EQ(navigations, (QStringList { QStringLiteral("Action"), QStringLiteral("Web") }));
    EXPECT_EQ(extras(), text_of(extras_of({ { "earlier", "kept" } })));
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    EXPECT_TRUE(requests.empty());
}

TEST_F(PirrowenPagesTest, ChoiceTextsFollowTheLanguage)
{
    const auto page = make<pirrowen::Reservation>(QStringLiteral("pirrowen"));
    // The language changes after the page is built, so the French texts cannot come from
    // construction alone.
    state.set_language(QStringLiteral("fr"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Que souhaitez-vous faire ?"));
    EXPECT_EQ(page->booking_button->text(), QStringLiteral("Réserver"));
    // The assertion ends the test here on a null button, before the next line would dereference
    // it.
    ASSERT_NE(page->header->btnHelp, nullptr);
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("AIDE"));
}

TEST_F(PirrowenPagesTest, TheNoticeShowsTheCodeAt170AndLeadsHome)
{
    const auto page = make<pirrowen::Web>(QStringLiteral("pirrowen"));
    page->refresh_ui();
    const ThemeValue& web = theme()["pirrowen"]["web"];
    EXPECT_EQ(page->global_container->styleSheet(), QStringLiteral("background:") + to_text(web["background"]));
    EXPECT_EQ(page->back_home_button->styleSheet(),
        QStringLiteral("background:%1;color:%2;")
            .arg(to_text(web["back_home_button"]["background"]), to_text(web["back_home_button"]["color"])));
    EXPECT_EQ(page->back_home_button->minimumSize(), QSize(370, 70));
    EXPECT_EQ(page->back_home_button->maximumSize(), QSize(370, 70));
    EXPECT_EQ(page->booking_message->font().weight(), QFont::DemiBold);
    // Only the booking message is meant to be demi-bold; a weight given to both messages would
    // fail here.
    EXPECT_NE(page->scan_message->font().weight(), QFont::DemiBold);
    EXPECT_EQ(page->site_message->text(), QStringLiteral("or visit our booking website."));

    // The code image, scaled to cover 170 x 170.
    QLabel* code = nullptr;
    // The picture's label is found by its content: labels without a pixmap are passed over, and
    // the last one holding a pixmap is kept.
    for (QLabel* label : page->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull()) {
            code = label;
        }
    }
    ASSERT_NE(code, nullptr);
    // The path is relative, so the test has to run from the directory that contains ui/assets.
    const QPixmap file(QStringLiteral("ui/assets/img/pirrowen/") + pirrowen::QR_CODE_PICTURE);
    ASSERT_FALSE(file.isNull());
    // Expanding keeps the proportions and lets the longer side pass 170: a 200 x 400 file would
    // give 170 x 340, not 85 x 170.
    EXPECT_EQ(code->pixmap().size(), file.size().scaled(QSize(170, 170), Qt::KeepAspectRatioByExpanding));

    state.set_booking_activities_extras(extras_of({ { "earlier", "kept" } }));
    QTest::mouseClick(page->back_home_button, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(extras(), text_of(extras_of({ { "earlier", "kept" } })));
}

} // namespace
} // namespace kelta
