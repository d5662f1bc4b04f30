// The vehicle check pages in a running kiosk, on the real code manager against the test database and the locker
// service on a loopback peer. On the default journey a drop-off answers the checks first, then gives its code on the
// real code page, which sends the answers with the code: they reach the extras row of that customer's own opening,
// in the written order and form, no door opens before they are given, and the next customer starts from nothing.
// An edition journey whose checks come after the opening has the opening page record them.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/page_templates/vehicle_check_support.h"

#include "src/services/opening_responses/opening_reponses.h"
#include "tests/support/eventually.h"
#include "ui/code_manager.h"
#include "ui/page_customs/wenholt/check_car_cleaning.h"
#include "ui/page_templates/anomalies.h"
#include "ui/page_templates/code_basic_validation.h"
#include "ui/page_templates/fuel_level.h"
#include "ui/page_templates/miles.h"
#include "ui/shared_components/header.h"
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

using test::answer;
using test::any_checked;

// The home page as far as these pages need it: each showing starts a new visit.
class HomeStandIn : public Page
{
public:
    static constexpr auto class_page_name = "Home";
    using Page::Page;

    void refresh_ui() override { args().app_state->reset_inputs_value(); }
};

// One answer as the extras row stores it.
QString row_entry(const char* field, const char* value)
{
    return QStringLiteral(R"({"extra_field": "%1", "value": "%2"})")
        .arg(QLatin1String(field), QString::fromUtf8(value));
}

QString row_of(std::initializer_list<QString> entries)
{
    return QLatin1Char('[') + QStringList(entries).join(QStringLiteral(", ")) + QLatin1Char(']');
}

class VehicleCheckJourneyTest : public test::KioskPagesTest
{
public:
    // The window of the edition `company` over the program's page tables, with `extra` pages filed for `journey`
    // and stand-ins for the pages of `file` that no table holds yet (Home starts a visit on every showing), the
    // real code page among them when `real_code_page`.
    void build_journey(const char* company, const QString& journey, const QByteArray& file,
        const std::vector<PageClass>& extra = {}, bool real_code_page = false)
    {
        env.set("COMPANY", company);
        env.set("MIN_CODE_LENGTH", "6");
        env.unset("DEFAULT_ACTION");
        test::JourneysDir::get().make_empty();
        test::JourneysDir::get().write(journey + QStringLiteral("_journey.json"), file);
        registry = PAGES_BY_JOURNEY();
        for (const PageClass& cls : extra) {
            _register(registry, journey, cls);
        }
        _register(registry, journey, page_class<HomeStandIn>());
        QStringList stand_ins { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
            QStringLiteral("Algo_validation"), QStringLiteral("End"), QStringLiteral("Help"),
            QStringLiteral("Screen_lock"), QStringLiteral("Code_unlock_screen") };
        if (!real_code_page) {
            stand_ins << QStringLiteral("Code_basic_validation");
        }
        for (const QString& name : stand_ins) {
            _register(registry, journey, test::recording_class(name));
        }
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->show();
        ASSERT_EQ(shown(), QStringLiteral("Home"));
    }

    QString new_code() { return new_support_code(); }

    // What the action page does with a tap: the journey's first page for that action, then the action stored.
    void choose(const char* action)
    {
        const QString chosen = QString::fromLatin1(action);
        const QStringList next = manager->get_next_possible_pages(
            QStringLiteral("Action"), JsonValue::Object { { QStringLiteral("user_action"), chosen } });
        ASSERT_FALSE(next.isEmpty());
        manager->navigate_to(next.first());
        app_state().set_action(chosen);
    }

    // A code typed on the real code page, then its validate button.
    void give_code(const QString& code)
    {
        ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
        Code_basic_validation& code_page = page<Code_basic_validation>("Code_basic_validation");
        code_page.code_input->setText(code);
        ASSERT_TRUE(code_page.validate_button->isEnabled());
        QTest::mouseClick(code_page.validate_button, Qt::LeftButton);
    }

    // What a code page of a journey that asks the checks after the opening does with a valid code: the code manager
    // opens the cell, then the journey says where to go for a typed code and this action.
    void open_with_code()
    {
        const QString code = new_code();
        QStringList outcome;
        const QString action = QStringLiteral("dropoff");
        manager->code_manager().process_code(
            code, action, &app_state(),
            [&](const OpeningResponse& response) {
                outcome << response.code;
                const QStringList next = manager->get_next_possible_pages(QStringLiteral("Code_basic_validation"),
                    JsonValue::Object { { QStringLiteral("validation_type"), QStringLiteral("basic_code") },
                        { QStringLiteral("user_action"), action } });
                ASSERT_FALSE(next.isEmpty());
                manager->navigate_to(next.first());
            },
            [&](const QString& error) { outcome << QStringLiteral("failure:") + error; });
        ASSERT_EQ(outcome, QStringList { QStringLiteral("A201") });
    }

    template <typename T> T& page(const char* name) const
    {
        auto* typed = qobject_cast<T*>(manager->pages().at(QString::fromLatin1(name)).data());
        EXPECT_NE(typed, nullptr) << name;
        return *typed;
    }

    void type_mileage(const QString& digits)
    {
        Miles& miles = page<Miles>("Miles");
        for (const QChar digit : digits) {
            for (QPushButton* key : miles.numeric_keyboard->findChildren<QPushButton*>()) {
                if (key->text() == QString(digit)) {
                    QTest::mouseClick(key, Qt::LeftButton);
                }
            }
        }
        QTest::mouseClick(miles.numeric_keyboard->submit_button, Qt::LeftButton);
    }

    // Answers the rows yes or no, in row order, and validates.
    static void answer_rows(const AnswerGroups& states, QAbstractButton* validate, const std::vector<bool>& yes)
    {
        ASSERT_EQ(states.size(), yes.size());
        for (std::size_t row = 0; row < yes.size(); ++row) {
            QTest::mouseClick(answer(states, row, yes[row] ? 0 : 1), Qt::LeftButton);
        }
        ASSERT_TRUE(validate->isEnabled());
        QTest::mouseClick(validate, Qt::LeftButton);
    }

    // The booking activity of each opening, in order.
    QStringList openings()
    {
        QStringList references;
        for (const auto& [reference, cell, event] : activities()) {
            references << reference;
        }
        return references;
    }

    QString extras_row_of(const QString& activity)
    {
        for (const auto& [owner, metadata] : extras_rows()) {
            if (owner == activity) {
                return metadata;
            }
        }
        return QStringLiteral("(none)");
    }

    QString extras() const { return to_text(JsonValue(app_state().booking_activities_extras())); }
};

QByteArray default_journey_file()
{
    QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/default_journey.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

TEST_F(VehicleCheckJourneyTest, DefaultJourneyAnswersReachEachCustomersOpening)
{
    build_journey("default", QStringLiteral("default"), default_journey_file(), {}, true);
    Check_anomalies& checklist = page<Check_anomalies>("Check_anomalies");

    // First customer: the mileage and the checklist, and only then the code, which opens with the answers.
    choose("dropoff");
    ASSERT_EQ(shown(), QStringLiteral("Miles"));
    type_mileage(QStringLiteral("12345"));
    EXPECT_EQ(extras(), QStringLiteral("[{'extra_field': 'mileage', 'value': '12345Km'}]"));
    ASSERT_EQ(shown(), QStringLiteral("Check_anomalies"));
    answer_rows(checklist.anomaly_states, checklist.validate_button, { true, false, false, false, false, false });
    ASSERT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    // No door opened while the customer answered.
    EXPECT_TRUE(openings().isEmpty());
    EXPECT_TRUE(ProcessTest::openings().empty());
    give_code(new_code());
    const QString first_answers = row_of({ row_entry("mileage", "12345Km"), row_entry("warningLights", "True"),
        row_entry("bodywork", "False"), row_entry("tires", "False"), row_entry("noises", "False"),
        row_entry("windshield", "False"), row_entry("card", "False") });
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 1);
    EXPECT_EQ(extras_row_of(openings()[0]), first_answers);
    EXPECT_TRUE(app_state().booking_activities_extras().empty());

    // A customer who gives the mileage and leaves by the logo opens nothing and takes nothing into the next visit.
    manager->navigate_to(QStringLiteral("Home"));
    choose("dropoff");
    type_mileage(QStringLiteral("999"));
    ASSERT_EQ(shown(), QStringLiteral("Check_anomalies"));
    QTest::mouseClick(checklist.header->logoButton, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    EXPECT_EQ(openings().size(), 1);

    // A collection gives its code at once and records no answers.
    choose("checkout");
    give_code(new_code());
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 2);
    EXPECT_EQ(extras_row_of(openings()[1]), QStringLiteral("(none)"));

    // The next customer finds empty pages and records only their own answers.
    manager->navigate_to(QStringLiteral("Home"));
    choose("dropoff");
    ASSERT_EQ(shown(), QStringLiteral("Miles"));
    EXPECT_TRUE(page<Miles>("Miles").numeric_keyboard->display->text().isEmpty());
    type_mileage(QStringLiteral("8"));
    EXPECT_FALSE(any_checked(checklist.anomaly_states));
    EXPECT_FALSE(checklist.validate_button->isEnabled());
    answer_rows(checklist.anomaly_states, checklist.validate_button, { true, true, true, true, true, true });
    give_code(new_code());
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 3);
    EXPECT_EQ(extras_row_of(openings()[0]), first_answers);
    EXPECT_EQ(extras_row_of(openings()[2]),
        row_of({ row_entry("mileage", "8Km"), row_entry("warningLights", "True"), row_entry("bodywork", "True"),
            row_entry("tires", "True"), row_entry("noises", "True"), row_entry("windshield", "True"),
            row_entry("card", "True") }));
    EXPECT_EQ(extras_rows().size(), 2U);
}

// An edition journey that asks the fuel level, then the anomaly question, whose answer decides whether the
// anomaly checklist comes before the cleanliness checklist, all after the opening: the opening page records them.
const QByteArray EDITION_JOURNEY = R"({"wenholt_journey": {
    "pages": ["Home", "Action", "Code_basic_validation", "Fuel_level", "Anomalies", "Check_anomalies",
              "Check_car_cleaning", "Open_locker", "End", "Help"],
    "transitions": {
        "Home": {"next_pages": {"Action": {"condition": {"always": true}}}},
        "Code_basic_validation": {"next_pages": {"Fuel_level": {"condition": {"always": true}}}},
        "Fuel_level": {"next_pages": {"Anomalies": {"condition": {"always": true}}}},
        "Anomalies": {"next_pages": {
            "Check_anomalies": {"condition": {"equals": {"key": "user_action", "value": "yes"}}},
            "Check_car_cleaning": {"condition": {"equals": {"key": "user_action", "value": "no"}}}
        }},
        "Check_anomalies": {"next_pages": {"Check_car_cleaning": {"condition": {"always": true}}}},
        "Check_car_cleaning": {"next_pages": {"Open_locker": {"condition": {"always": true}}}},
        "Open_locker": {"next_pages": {"End": {"condition": {"always": true}}}}
    }
}})";

TEST_F(VehicleCheckJourneyTest, EditionJourneyAnswersReachEachCustomersOpening)
{
    build_journey("wenholt", QStringLiteral("wenholt"), EDITION_JOURNEY, { page_class<wenholt::Check_car_cleaning>() });
    Fuel_level& fuel = page<Fuel_level>("Fuel_level");
    Anomalies& question = page<Anomalies>("Anomalies");
    Check_anomalies& checklist = page<Check_anomalies>("Check_anomalies");
    CheckCleaning& cleaning = page<CheckCleaning>("Check_car_cleaning");
    const QString six_false = QStringList { row_entry("warningLights", "False"), row_entry("bodywork", "False"),
        row_entry("tires", "False"), row_entry("noises", "False"), row_entry("windshield", "False"),
        row_entry("card", "False") }
                                  .join(QStringLiteral(", "));

    // First customer: a reserve of fuel, anomalies seen, then both checklists.
    open_with_code();
    ASSERT_EQ(shown(), QStringLiteral("Fuel_level"));
    for (QPushButton* preset : fuel.jauge->findChildren<QPushButton*>()) {
        if (preset->text() == QStringLiteral("Réserve")) {
            QTest::mouseClick(preset, Qt::LeftButton);
        }
    }
    EXPECT_EVENTUALLY_EQ(fuel.jauge->progress_bar->value(), 15);
    QTest::mouseClick(fuel.validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Anomalies"));
    QTest::mouseClick(question.yes_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Check_anomalies"));
    answer_rows(checklist.anomaly_states, checklist.validate_button, { false, true, false, false, false, true });
    ASSERT_EQ(shown(), QStringLiteral("Check_car_cleaning"));
    answer_rows(cleaning.proprete_states, cleaning.validate_button, { true, false });
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 1);
    EXPECT_EQ(extras_row_of(openings()[0]),
        row_of({ row_entry("fuelLevel", "15%"), six_false, row_entry("warningLights", "False"),
            row_entry("bodywork", "True"), row_entry("tires", "False"), row_entry("noises", "False"),
            row_entry("windshield", "False"), row_entry("card", "True"), row_entry("cleaningInside", "True"),
            row_entry("cleaningOutside", "False") }));

    // Next customer: the gauge is back at 0, no anomaly, straight to the cleanliness checklist.
    manager->navigate_to(QStringLiteral("Home"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    open_with_code();
    ASSERT_EQ(shown(), QStringLiteral("Fuel_level"));
    EXPECT_EQ(fuel.jauge->progress_bar->value(), 0);
    QTest::mouseClick(fuel.validate_button, Qt::LeftButton);
    QTest::mouseClick(question.no_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Check_car_cleaning"));
    EXPECT_FALSE(any_checked(cleaning.proprete_states));
    answer_rows(cleaning.proprete_states, cleaning.validate_button, { false, true });
    ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 2);
    EXPECT_EQ(extras_row_of(openings()[1]),
        row_of({ row_entry("fuelLevel", "0%"), six_false, row_entry("cleaningInside", "False"),
            row_entry("cleaningOutside", "True") }));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
}

} // namespace
} // namespace kelta
