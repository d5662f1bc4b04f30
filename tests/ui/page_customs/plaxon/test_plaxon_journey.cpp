// The plaxon journey as it ships: a drop-off answers the licence question, the fuel level and the car checklist,
// then its typed code opens the cell with every answer, the licence as a JSON boolean; a collection opens at once.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "ui/page_customs/plaxon/check_car_anomalies.h"
#include "ui/page_customs/plaxon/driving_licence.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/home.h"

#include <QToolButton>

namespace kelta
{
namespace
{

using test::row_entry;

class PlaxonJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("plaxon", "plaxon");
    }
};

TEST_F(PlaxonJourneyTest, ADropOffOpensWithTheLicenceAsABooleanAndTheChecks)
{
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("plaxon"))->pages);
    tap(page<Home>("Home").start_button, "Action");
    tap(page<Action>("Action").dropoff_button, "Driving_licence");
    tap(page<plaxon::Driving_licence>("Driving_licence").yes_button, "Fuel_level");
    Fuel_level& fuel = page<Fuel_level>("Fuel_level");
    press_preset(*fuel.jauge, QStringLiteral("50%"), 50);
    tap(fuel.validate_button, "Check_car_anomalies");
    auto& checklist = page<plaxon::Check_car_anomalies>("Check_car_anomalies");
    answer_rows(checklist.anomaly_states, checklist.validate_button, { false, false, true, false, false, false });
    EXPECT_TRUE(activities().empty());
    give_code();
    EXPECT_EQ(answers_of_last_opening(),
        test::row_of({ test::row_entry_json("drivingLicence", QStringLiteral("true")), row_entry("fuelLevel", "50%"),
            row_entry("warningLights", "False"), row_entry("bodywork", "False"), row_entry("tires", "True"),
            row_entry("noises", "False"), row_entry("windshield", "False"), row_entry("card", "False") }));
}

TEST_F(PlaxonJourneyTest, ACollectionOpensWithNoAnswer)
{
    tap(page<Home>("Home").start_button, "Action");
    act_and_open("checkout");
}

} // namespace
} // namespace kelta
