// The wenholt journey as it ships: a drop-off answers the mileage, the fuel level, the anomaly checklist and the car
// cleanliness checklist, then its typed code opens the cell with every answer in page order.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "ui/page_customs/wenholt/check_car_cleaning.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/home.h"

#include <QToolButton>

namespace kelta
{
namespace
{

using test::row_entry;

// Starts a kiosk, taps through a full drop-off and a full collection, and compares what the
// drop-off stored with the expected row. SetUp has to run first, because the tests read pages from
// the kiosk it started. Page order matters: a page is answered once the step before it has brought
// it up, and the answers pile up until the code opens the cell.
class WenholtJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("wenholt", "wenholt");
    }
};

TEST_F(WenholtJourneyTest, ADropOffOpensWithEveryAnswerInPageOrder)
{
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("wenholt"))->pages);
    tap(page<Home>("Home").start_button, "Action");
    tap(page<Action>("Action").dropoff_button, "Miles");
    type_mileage(QStringLiteral("77"));
    ASSERT_EQ(shown(), QStringLiteral("Fuel_level"));
    // The gauge is validated untouched, which is why the stored row below holds "fuelLevel" as
    // "0%".
    tap(page<Fuel_level>("Fuel_level").validate_button, "Check_anomalies");
    auto& anomalies = page<Check_anomalies>("Check_anomalies");
    answer_rows(anomalies.anomaly_states, anomalies.validate_button, { true, true, true, true, true, true });
    ASSERT_EQ(shown(), QStringLiteral("Check_car_cleaning"));
    auto& cleaning = page<wenholt::Check_car_cleaning>("Check_car_cleaning");
    // Rows are answered from the top: true for inside, false for outside.
    answer_rows(cleaning.proprete_states, cleaning.validate_button, { true, false });
    give_code();
    // The whole row is compared, so two answers in swapped order fail as surely as a wrong value.
    EXPECT_EQ(answers_of_last_opening(),
        test::row_of({ row_entry("mileage", "77Km"), row_entry("fuelLevel", "0%"), row_entry("warningLights", "True"),
            row_entry("bodywork", "True"), row_entry("tires", "True"), row_entry("noises", "True"),
            row_entry("windshield", "True"), row_entry("card", "True"), row_entry("cleaningInside", "True"),
            row_entry("cleaningOutside", "False") }));
}

TEST_F(WenholtJourneyTest, ACollectionOpensWithNoAnswer)
{
    tap(page<Home>("Home").start_button, "Action");
    act_and_open("checkout");
}

} // namespace
} // namespace kelta
