// The dunstaval journey as it ships: a drop-off says where the car is parked, then answers the mileage, the fuel
// level and the anomaly checklist; its typed code opens the cell with every answer in page order.

#include "tests/ui/page_customs/edition_journey_fixture.h"

#include "tests/support/eventually.h"
#include "tests/ui/shared_components/keyboard_test_support.h"
#include "ui/page_customs/dunstaval/parking_info.h"
#include "ui/shared_components/touch_line_edit.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/check_anomalies.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/home.h"

#include <QComboBox>
#include <QPushButton>
#include <QToolButton>

namespace kelta
{
namespace
{

using test::row_entry;

// Plays whole visits through the kiosk with the dunstaval edition running. The first test walks a
// drop-off page by page and compares the stored answers at the end; the second takes a collection
// and expects none.
class DunstavalJourneyTest : public test::EditionJourneyTest
{
public:
    void SetUp() override
    {
        test::EditionJourneyTest::SetUp();
        start_kiosk("dunstaval", "dunstaval");
    }
};

TEST_F(DunstavalJourneyTest, ADropOffOpensWithItsParkingPlaceAndEveryAnswerInPageOrder)
{
    // Checked before any tap, so a wrong page list shows up here and not as a puzzling failure
    // further on.
    EXPECT_EQ(manager->page_names(), customer_journeys().at(QStringLiteral("dunstaval"))->pages);
    tap(page<Home>("Home").start_button, "Action");
    tap(page<Action>("Action").dropoff_button, "Parking_info");
    auto& parking = page<dunstaval::Parking_info>("Parking_info");
    // The place through the keyboard dialog of its field, as a finger gives it.
    QObject drivers;
    // The driver has to be in place before the click below: the field's text is read straight
    // after that click, so the dialog must be answered while the click is still being handled.
    test::when_dialog_opens(&drivers, [](VirtualKeyboardForm& dialog) {
        QTest::mouseClick(test::button_with_text(dialog, QStringLiteral("B")), Qt::LeftButton);
        QTest::mouseClick(test::button_with_text(dialog, QStringLiteral("4")), Qt::LeftButton);
        QTest::mouseClick(test::button_with_text(dialog, QStringLiteral("Valider")), Qt::LeftButton);
    });
    QTest::mouseClick(parking.place_edit, Qt::LeftButton);
    ASSERT_EQ(parking.place_edit->text(), QStringLiteral("B4"));
    parking.etage_edit->setText(QStringLiteral("-1"));
    // Entry 0 is the blank one and would keep the next button hidden, so the choice starts at 1.
    parking.parking_name_combo->setCurrentIndex(1);
    // Kept in a named variable because the expected row takes a bare pointer into these bytes.
    const QByteArray car_park = parking.parking_name_combo->currentText().toUtf8();
    ASSERT_TRUE(parking.next_button->isVisible());
    QTest::mouseClick(parking.next_button, Qt::LeftButton);
    // The page changes only after a delay, hence the wait.
    EXPECT_EVENTUALLY_EQ(shown(), QStringLiteral("Miles"));
    type_mileage(QStringLiteral("77"));
    ASSERT_EQ(shown(), QStringLiteral("Fuel_level"));
    tap(page<Fuel_level>("Fuel_level").validate_button, "Check_anomalies");
    auto& anomalies = page<Check_anomalies>("Check_anomalies");
    // One value per checklist row, from top to bottom: the single false is the second row, which
    // comes back as bodywork "False".
    answer_rows(anomalies.anomaly_states, anomalies.validate_button, { true, false, true, true, true, true });
    give_code();
    // Some answers are stored in another form than entered: 77 becomes "77Km", and the fuel level,
    // validated untouched, gives "0%".
    EXPECT_EQ(answers_of_last_opening(),
        test::row_of({ row_entry("parkingPlace", "B4"), row_entry("parkingFloor", "-1"),
            row_entry("parkingName", car_park.constData()), row_entry("mileage", "77Km"), row_entry("fuelLevel", "0%"),
            row_entry("warningLights", "True"), row_entry("bodywork", "False"), row_entry("tires", "True"),
            row_entry("noises", "True"), row_entry("windshield", "True"), row_entry("card", "True") }));
}

TEST_F(DunstavalJourneyTest, ACollectionOpensWithNoAnswer)
{
    tap(page<Home>("Home").start_button, "Action");
    act_and_open("checkout");
}

} // namespace
} // namespace kelta
