// The yarrowick journey in a running kiosk, as it ships: its own journey file and page table, the real code manager
// against the test database and the locker service on a loopback peer. A car return and a bike return each answer
// their pages, type a code that opens the cell, and find every answer stored with that opening, in page order.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/page_templates/vehicle_check_support.h"

#include "ui/customer_journeys.h"
#include "ui/page_customs/yarrowick/bike_battery_level.h"
#include "ui/page_customs/yarrowick/car_or_bike.h"
#include "ui/page_customs/yarrowick/check_bike_anomalies.h"
#include "ui/page_customs/yarrowick/check_bike_cleaning.h"
#include "ui/page_customs/yarrowick/check_car_anomalies.h"
#include "ui/page_customs/yarrowick/check_car_cleaning.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/miles.h"
#include "ui/shared_components/jauge.h"
#include "ui/shared_components/numeric.h"

#include <QFile>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

// One answer as the extras row stores it.
QString row_entry(const char* field, const char* value)
{
    return QStringLiteral(R"({"extra_field": "%1", "value": "%2"})")
        .arg(QLatin1String(field), QString::fromUtf8(value));
}

class YarrowickJourneyTest : public test::KioskPagesTest
{
public:
    void SetUp() override
    {
        test::KioskPagesTest::SetUp();
        env.set("COMPANY", "yarrowick");
        env.set("MIN_CODE_LENGTH", "6");
        env.unset("DEFAULT_ACTION");
        test::JourneysDir::get().make_empty();
        QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/yarrowick_journey.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        test::JourneysDir::get().write(QStringLiteral("yarrowick_journey.json"), file.readAll());
        registry = PAGES_BY_JOURNEY();
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->show();
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    template <typename T> T& page(const char* name) const
    {
        auto* typed = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(typed, nullptr) << name;
        return *typed;
    }

    // From the start page to the vehicle choice, as a customer taps.
    void start_a_return()
    {
        ASSERT_EQ(shown(), QStringLiteral("Home"));
        QTest::mouseClick(page<Home>("Home").start_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Action"));
        QTest::mouseClick(page<Action>("Action").dropoff_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Car_or_bike"));
    }

    // Answers the rows yes or no, in row order, and validates.
    static void answer_rows(const AnswerGroups& states, QAbstractButton* validate, const std::vector<bool>& yes)
    {
        ASSERT_EQ(states.size(), yes.size());
        for (std::size_t row = 0; row < yes.size(); ++row) {
            QTest::mouseClick(test::answer(states, row, yes[row] ? 0 : 1), Qt::LeftButton);
        }
        ASSERT_TRUE(validate->isEnabled());
        QTest::mouseClick(validate, Qt::LeftButton);
    }

    static void press_preset(Jauge& jauge, const QString& label, int value)
    {
        for (QPushButton* preset : jauge.findChildren<QPushButton*>()) {
            if (preset->text() == label) {
                QTest::mouseClick(preset, Qt::LeftButton);
            }
        }
        QTRY_COMPARE(jauge.progress_bar->value(), value);
    }

    // A support code of cell 22, typed on the code page and validated: the cell opens.
    void give_code()
    {
        const QString code = QStringLiteral("AB%1C").arg(100 + ++m_customers);
        database().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, ?)"),
            { code });
        ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
        Code_basic_validation& code_page = page<Code_basic_validation>("Code_basic_validation");
        code_page.code_input->setText(code);
        ASSERT_TRUE(code_page.validate_button->isEnabled());
        QTest::mouseClick(code_page.validate_button, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    }

    // The stored extras of the latest opening.
    QString answers_of_last_opening()
    {
        const auto openings = activities();
        EXPECT_FALSE(openings.empty());
        if (openings.empty()) {
            return QString();
        }
        for (const auto& [owner, metadata] : extras_rows()) {
            if (owner == std::get<0>(openings.back())) {
                return metadata;
            }
        }
        return QStringLiteral("(none)");
    }

private:
    int m_customers = 0;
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
    ASSERT_EQ(shown(), QStringLiteral("Miles"));
    Miles& miles = page<Miles>("Miles");
    for (const QChar digit : QStringLiteral("4321")) {
        for (QPushButton* key : miles.numeric_keyboard->findChildren<QPushButton*>()) {
            if (key->text() == QString(digit)) {
                QTest::mouseClick(key, Qt::LeftButton);
            }
        }
    }
    QTest::mouseClick(miles.numeric_keyboard->submit_button, Qt::LeftButton);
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
    EXPECT_EQ(answers_of_last_opening(), QLatin1Char('[') + expected.join(QStringLiteral(", ")) + QLatin1Char(']'));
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
    EXPECT_EQ(answers_of_last_opening(), QLatin1Char('[') + expected.join(QStringLiteral(", ")) + QLatin1Char(']'));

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
