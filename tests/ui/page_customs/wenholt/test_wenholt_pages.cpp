// The wenholt car cleanliness checklist built alone: its section, items and answers.

#include "tests/ui/page_templates/vehicle_check_support.h"

#include "ui/page_customs/wenholt/check_car_cleaning.h"
#include "ui/shared_components/header.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// Builds the cleanliness page without a kiosk, answers its two rows and checks both the recorded
// extras and the request for the next page. SetUp selects the wenholt texts, which the page picks
// up when refresh_ui runs.
class WenholtPagesTest : public test::VehicleCheckTest
{
public:
    void SetUp() override
    {
        test::VehicleCheckTest::SetUp();
        env.set("COMPANY", "wenholt");
    }
};

TEST_F(WenholtPagesTest, InsideYesOutsideNoRecordsTrueThenFalse)
{
    const auto page = make<wenholt::Check_car_cleaning>(QStringLiteral("wenholt"));
    // The addresses are compared, so the page must point into the loaded theme itself and not at
    // an equal copy.
    EXPECT_EQ(page->section, &theme()["wenholt"]["check_car_cleaning"]);
    EXPECT_EQ(page->translator_key, QStringLiteral("check_car_cleaning"));
    page->refresh_ui();
    EXPECT_EQ(
        test::row_labels(*page, QStringLiteral("proprete_row_")), (QStringList { "Clean inside", "Clean outside" }));
    // An answer is put in beforehand to show that validating appends to the list and does not
    // replace it.
    state.set_booking_activities_extras(extras_of({ { "fuelLevel", "25%" } }));
    // The arguments are row, then side: side 0 is yes and side 1 is no.
    QTest::mouseClick(test::answer(page->proprete_states, 0, 0), Qt::LeftButton);
    EXPECT_FALSE(page->validate_button->isEnabled());
    QTest::mouseClick(test::answer(page->proprete_states, 1, 1), Qt::LeftButton);
    ASSERT_TRUE(page->validate_button->isEnabled());
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(extras(),
        text_of(extras_of({ { "fuelLevel", "25%" }, { "cleaningInside", "True" }, { "cleaningOutside", "False" } })));
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].page, QStringLiteral("Check_car_cleaning"));
}

} // namespace
} // namespace kelta
