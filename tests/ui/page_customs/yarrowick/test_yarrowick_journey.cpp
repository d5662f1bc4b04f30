// The yarrowick journey in a running kiosk, as it ships: its own journey file and page table, the real code manager
// against the test database and the locker service on a loopback peer. A car return and a bike return each answer
// their pages, type a code that opens the cell, and find every answer stored with that opening, in page order.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "ui/page_customs/yarrowick/bike_battery_level.h"
#include "ui/page_customs/yarrowick/car_or_bike.h"
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"
#include "ui/page_customs/yarrowick/check_bike_cleaning.h"
#include "ui/page_customs/yarrowick/check_car_anomalies.h"
#include "ui/page_customs/yarrowick/check_car_cleaning.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/home.h"

#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::row_entry;

class YarrowickJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("yarrowick", "yarrowick");
    }

    // From the start page to the vehicle choice, as a customer taps.
    void start_a_return()
    {
        tap(page<Home>("Home").start_button, "Action");
        tap(page<Action>("Action").dropoff_button, "Car_or_bike");
    }
};

TEST_F(YarrowickJourneyTest, EveryPageOfTheJourneyIsBuiltFromItsOwnClass)
{
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("yarrowick"))->pages);
    EXPECT_NE(
        qobject_cast<yarrowick::Car_or_bike*>(manager->pages().at(QStringLiteral("Car_or_bike")).data()), nullptr);
    EXPECT_NE(
        qobject_cast<yarrowick::Check_car_cleaning*>(manager->pages().at(QStringLiteral("Check_car_cleaning")).data()),
        nullptr);
}

TEST_F(YarrowickJourneyTest, ACarReturnOpensWithEveryAnswerInPageOrder)
{
    start_a_return();
    QTest::mouseClick(page<yarrowick::Car_or_bike>("Car_or_bike").car_button, Qt::LeftButton);
    type_mileage(QStringLiteral("4321"));
    ASSERT_EQ(shown(), QStringLiteral("Fuel_level"));
    Fuel_level& fuel = page<Fuel_level>("Fuel_level");
    press_preset(*fuel.jauge, QStringLiteral("75%"), 75);
    QTest::mouseClick(fuel.validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Check_car_anomalies"));
    auto& anomalies = page<yarrowick::Check_car_anomalies>("Check_car_anomalies");
    answer_rows(anomalies.anomaly_states, anomalies.validate_button, { true, false, true, false, true, false });
    ASSERT_EQ(shown(), QStringLiteral("Check_car_cleaning"));
    auto& cleaning = page<yarrowick::Check_car_cleaning>("Check_car_cleaning");
    answer_rows(cleaning.proprete_states, cleaning.validate_button, { false, true });
    // No door opened while the customer answered.
    EXPECT_TRUE(activities().empty());
    give_code();

    const QStringList expected { row_entry("vehicleType", "Voiture"), row_entry("mileage", "4321Km"),
        row_entry("fuelLevel", "75%"), row_entry("warningLights", "True"), row_entry("bodywork", "False"),
        row_entry("tires", "True"), row_entry("noises", "False"), row_entry("windshield", "True"),
        row_entry("card", "False"), row_entry("cleaningInside", "False"), row_entry("cleaningOutside", "True") };
    EXPECT_EQ(answers_of_last_opening(), test::row_of(expected));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
}

TEST_F(YarrowickJourneyTest, ABikeReturnOpensWithEveryAnswerInPageOrder)
{
    start_a_return();
    QTest::mouseClick(page<yarrowick::Car_or_bike>("Car_or_bike").bike_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Bike_battery_level"));
    auto& battery = page<yarrowick::Bike_battery_level>("Bike_battery_level");
    press_preset(*battery.jauge, QStringLiteral("Réserve"), 15);
    QTest::mouseClick(battery.validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Check_bike_anomalies"));
    auto& anomalies = page<yarrowick::Check_bike_anomalies>("Check_bike_anomalies");
    answer_rows(anomalies.anomaly_states, anomalies.validate_button, { true, true, false, true, true, false });
    ASSERT_EQ(shown(), QStringLiteral("Check_bike_cleaning"));
    auto& cleaning = page<yarrowick::Check_bike_cleaning>("Check_bike_cleaning");
    answer_rows(cleaning.proprete_states, cleaning.validate_button, { true });
    EXPECT_TRUE(activities().empty());
    give_code();

    const QStringList expected { row_entry("vehicleType", "Vélo"), row_entry("batteryLevel", "15%"),
        row_entry("workingBrakes", "True"), row_entry("undamagedFrame", "True"), row_entry("workingTires", "False"),
        row_entry("workingChain", "True"), row_entry("workingLights", "True"), row_entry("workingBell", "False"),
        row_entry("bikeDirty", "True") };
    EXPECT_EQ(answers_of_last_opening(), test::row_of(expected));

    // The next customer starts from nothing: a collection types its code at once and stores no answer.
    manager->navigate_to(QStringLiteral("Home"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    QTest::mouseClick(page<Home>("Home").start_button, Qt::LeftButton);
    QTest::mouseClick(page<Action>("Action").collect_button, Qt::LeftButton);
    give_code();
    EXPECT_EQ(answers_of_last_opening(), QStringLiteral("(none)"));
}

} // namespace
} // namespace kelta
