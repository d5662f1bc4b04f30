// The journey files that ship in journeys/: each loads, names only pages that the registry builds for its journey,
// and its transitions name pages of its own list. The journeys made of template pages only are walked from Home with
// the contexts their pages pass, and their edition folders hold every text those pages read.

#include "customer_profiles_config.h"
#include "src/config/paths.h"
#include "src/services/status_codes/status_codes.h"
#include "tests/support/env_scope.h"
#include "tests/support/qt_print.h"
#include "tests/ui/journey_test_support.h"
#include "ui/customer_journeys.h"
#include "ui/i18n.h"
#include "src/utils/json_reader.h"
#include "ui/navigation_manager.h"
#include "ui/page_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include <deque>
#include <map>
#include <set>
#include <tuple>

namespace kelta
{
namespace
{

const QString HOME = QStringLiteral("Home");

QString source_journeys_dir()
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys");
}

// The client names of the shipped files, in file order.
QStringList shipped_clients()
{
    QStringList clients;
    for (const QString& file :
        QDir(source_journeys_dir()).entryList({ QStringLiteral("*_journey.json") }, QDir::Files, QDir::Name)) {
        clients << file.chopped(int(qstrlen("_journey.json")));
    }
    return clients;
}

// The journeys of this file's walks: the page names each holds, and the ones that nothing leads to.
struct TemplateJourney
{
    QString name;
    QStringList unreachable;
    // Pages whose roads are not the default journey's.
    QStringList own_roads;
};

const std::vector<TemplateJourney>& template_journeys()
{
    static const std::vector<TemplateJourney> journeys {
        // No page leads to the two-part code pages in any journey of template pages.
        { QStringLiteral("dovrin"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") },
            { QStringLiteral("Miles"), QStringLiteral("Fuel_level"), QStringLiteral("Anomalies") } },
        { QStringLiteral("harrowby"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") },
            { QStringLiteral("Miles"), QStringLiteral("Fuel_level"), QStringLiteral("Anomalies") } },
        // The action leads to the personal code page instead of the booking code page.
        { QStringLiteral("kemberlow"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"),
                QStringLiteral("Code_basic_validation") },
            { QStringLiteral("Action") } },
        // Without the lock page, its unlock page cannot be reached.
        { QStringLiteral("jossamer"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"),
                QStringLiteral("Code_unlock_screen") },
            {} },
    };
    return journeys;
}

// The journeys with pages of their own edition, walked as the template ones.
const std::vector<TemplateJourney>& edition_journeys()
{
    static const std::vector<TemplateJourney> journeys {
        // The anomaly question is built and nothing leads to it.
        { QStringLiteral("plaxon"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Anomalies") },
            { QStringLiteral("Action"), QStringLiteral("Fuel_level"), QStringLiteral("Check_car_anomalies") } },
        { QStringLiteral("tollaby"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") },
            { QStringLiteral("Action") } },
        { QStringLiteral("dunstaval"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Anomalies") },
            { QStringLiteral("Action"), QStringLiteral("Miles"), QStringLiteral("Fuel_level"),
                QStringLiteral("Check_anomalies") } },
        { QStringLiteral("wenholt"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Anomalies") },
            { QStringLiteral("Action"), QStringLiteral("Miles"), QStringLiteral("Fuel_level"),
                QStringLiteral("Check_anomalies"), QStringLiteral("Check_car_cleaning") } },
        { QStringLiteral("pirrowen"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") },
            { QStringLiteral("Home") } },
        // The default journey's roads, less the check pages it does not list.
        { QStringLiteral("tibbard"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") }, {} },
        { QStringLiteral("yarrowick"),
            { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Anomalies") },
            { QStringLiteral("Action"), QStringLiteral("Miles"), QStringLiteral("Fuel_level"),
                QStringLiteral("Check_car_anomalies"), QStringLiteral("Check_car_cleaning"),
                QStringLiteral("Check_bike_anomalies"), QStringLiteral("Check_bike_cleaning") } },
    };
    return journeys;
}

// The template journeys, then the edition ones.
std::vector<TemplateJourney> own_file_journeys()
{
    std::vector<TemplateJourney> journeys = template_journeys();
    journeys.insert(journeys.end(), edition_journeys().begin(), edition_journeys().end());
    return journeys;
}

// Every journey made of template pages, the default one first.
std::vector<TemplateJourney> walked_journeys()
{
    std::vector<TemplateJourney> journeys {
        { QStringLiteral("default"), { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") }, {} },
    };
    journeys.insert(journeys.end(), template_journeys().begin(), template_journeys().end());
    return journeys;
}

// The journeys of editions whose pages go on by names of their own: walked too, their roads not the default
// journey's; their themes hold the sections of every page they build, so no check page is left out.
std::vector<TemplateJourney> named_road_journeys()
{
    return {
        // The mechanical check leads to the two-part code pages when IS_ALGO_0 is "1".
        { QStringLiteral("vorrel"), {}, {} },
        // The drop-off form's next page is not in the journey, which gives no road to it; nothing leads to the
        // two-part code pages.
        { QStringLiteral("belltrove"),
            { QStringLiteral("Dropoff_info"), QStringLiteral("Algo_identification"),
                QStringLiteral("Algo_validation") },
            {} },
    };
}

// Every journey, the default one first: the journeys whose roads a customer is walked along.
std::vector<TemplateJourney> every_walked_journey()
{
    std::vector<TemplateJourney> journeys = walked_journeys();
    journeys.insert(journeys.end(), edition_journeys().begin(), edition_journeys().end());
    for (const TemplateJourney& edition : named_road_journeys()) {
        journeys.push_back(edition);
    }
    return journeys;
}

// The pages that ask the customer about the vehicle.
const QStringList CHECK_PAGES { QStringLiteral("Miles"), QStringLiteral("Fuel_level"), QStringLiteral("Anomalies"),
    QStringLiteral("Check_anomalies"), QStringLiteral("CheckCleaning"), QStringLiteral("Dropoff_info"),
    QStringLiteral("Vehicle_cleanliness"), QStringLiteral("Vehicle_bodywork"), QStringLiteral("Vehicle_mechanical"),
    QStringLiteral("Access_type"), QStringLiteral("Broyage_conditions"), QStringLiteral("Broyat_question"),
    QStringLiteral("Car_or_bike"), QStringLiteral("Bike_battery_level"), QStringLiteral("Check_car_anomalies"),
    QStringLiteral("Check_car_cleaning"), QStringLiteral("Check_bike_anomalies"), QStringLiteral("Check_bike_cleaning"),
    QStringLiteral("Driving_licence") };

class JourneyFilesTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // The program reads its journey directory once: the shipped files are copied into the test's.
        test::JourneysDir::get().make_empty();
        for (const QString& client : shipped_clients()) {
            QFile file(source_journeys_dir() + QLatin1Char('/') + client + QStringLiteral("_journey.json"));
            ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << client.toStdString();
            test::JourneysDir::get().write(client + QStringLiteral("_journey.json"), file.readAll());
        }
        load_all();
    }

    static const JourneyDefinition& journey(const QString& name)
    {
        static const JourneyDefinition empty;
        const auto it = customer_journeys().find(name);
        EXPECT_NE(it, customer_journeys().end()) << name.toStdString();
        return it == customer_journeys().end() ? empty : *it->second;
    }

    test::EnvScope env;
};

TEST_F(JourneyFilesTest, EveryShippedFileLoads)
{
    QStringList loaded;
    for (const auto& [client, definition] : customer_journeys()) {
        loaded << client;
    }
    EXPECT_EQ(loaded, shipped_clients());
    QStringList failed;
    for (const auto& [client, record] : import_errors()) {
        failed << client + QStringLiteral(": ") + record.error;
    }
    EXPECT_EQ(failed.join(QLatin1Char('\n')).toStdString(), std::string());
    for (const TemplateJourney& expected : template_journeys()) {
        EXPECT_TRUE(loaded.contains(expected.name)) << expected.name.toStdString();
    }
}

TEST_F(JourneyFilesTest, EveryPageResolvesAndEveryTransitionStaysInTheJourney)
{
    for (const QString& client : shipped_clients()) {
        SCOPED_TRACE(client.toStdString());
        const JourneyDefinition& definition = journey(client);
        EXPECT_EQ(QSet<QString>(definition.pages.begin(), definition.pages.end()).size(), definition.pages.size())
            << "a page listed twice";
        EXPECT_NO_THROW(resolve_pages(definition.pages, client));
        for (const auto& [page, transition] : definition.transitions) {
            EXPECT_TRUE(definition.pages.contains(page)) << "transitions of " << page.toStdString();
            for (const auto& [next, entry] : transition.next_pages) {
                EXPECT_TRUE(definition.pages.contains(next))
                    << page.toStdString() << " leads to " << next.toStdString();
            }
        }
    }
}

// The folder of an edition's own page classes, ui/page_customs/<folder>: the journey's name, but where a journey
// files the classes of another edition.
QString page_customs_folder(const QString& journey)
{
    static const std::map<QString, QString> shared { { QStringLiteral("vantrelcity"), QStringLiteral("vantrel") } };
    const auto it = shared.find(journey);
    return it == shared.end() ? journey : it->second;
}

// The page names that the edition's own classes declare (`class_page_name = "..."` in its headers).
QStringList edition_class_pages(const QString& folder)
{
    static const QRegularExpression declared(QStringLiteral("class_page_name\\s*=\\s*\"([^\"]+)\""));
    const QDir dir(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/page_customs/") + folder);
    QStringList pages;
    for (const QString& header : dir.entryList({ QStringLiteral("*.h") }, QDir::Files, QDir::Name)) {
        QFile file(dir.filePath(header));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << header.toStdString();
        auto matches = declared.globalMatch(QString::fromUtf8(file.readAll()));
        while (matches.hasNext()) {
            pages << matches.next().captured(1);
        }
    }
    return pages;
}

// A page that a journey lists and its edition has a class for is built from that class: the journey's own table
// files it, so it does not resolve to the template page through "default".
TEST_F(JourneyFilesTest, EveryListedPageWithAnEditionClassResolvesToIt)
{
    for (const QString& client : shipped_clients()) {
        SCOPED_TRACE(client.toStdString());
        const QStringList own = edition_class_pages(page_customs_folder(client));
        const auto table = PAGES_BY_JOURNEY().find(client);
        for (const QString& page : journey(client).pages) {
            if (!own.contains(page)) {
                continue;
            }
            SCOPED_TRACE(page.toStdString());
            ASSERT_NE(table, PAGES_BY_JOURNEY().end()) << "no table for the journey";
            const auto row = table->second.find(page);
            ASSERT_NE(row, table->second.end()) << "the journey's table does not file the edition's page";
            EXPECT_EQ(resolve_page(page, client), &row->second);
        }
    }
}

// Where the edition's roads do not say otherwise, a page leads where it leads in the default journey, less the
// pages that the edition does not hold.
TEST_F(JourneyFilesTest, TemplateJourneysTakeTheDefaultRoads)
{
    const nlohmann::ordered_json& defaults = journey(QStringLiteral("default")).source.at("transitions");
    for (const TemplateJourney& expected : own_file_journeys()) {
        const JourneyDefinition& definition = journey(expected.name);
        const nlohmann::ordered_json& transitions = definition.source.at("transitions");
        for (const QString& page : definition.pages) {
            if (expected.own_roads.contains(page)) {
                continue;
            }
            SCOPED_TRACE(expected.name.toStdString() + " " + page.toStdString());
            const std::string key = page.toStdString();
            nlohmann::ordered_json roads = nlohmann::ordered_json::object();
            if (defaults.contains(key)) {
                for (const auto& [next, entry] : defaults.at(key).at("next_pages").items()) {
                    if (definition.pages.contains(json_text(next))) {
                        roads[next] = entry;
                    }
                }
            }
            const nlohmann::ordered_json own
                = transitions.contains(key) ? transitions.at(key).at("next_pages") : nlohmann::ordered_json::object();
            EXPECT_EQ(own.dump(), roads.dump());
        }
    }
}

NavigationContext context_of(std::initializer_list<std::pair<const char*, const char*>> entries)
{
    JsonValue::Object context;
    for (const auto& [key, value] : entries) {
        context.insert_or_assign(QString::fromLatin1(key), JsonValue(QString::fromUtf8(value)));
    }
    return context;
}

// A road a page asks for: the journey's first answer for `page` in `context`.
struct Road
{
    const char* page;
    NavigationContext context;
    const char* next;
};

// Every journey's table and file, and where its pages lead. One row an edition journey.
struct Edition
{
    QString journey;
    // The edition's own classes: where the default table files a page of the same name, another class.
    QStringList own {};
    // The template pages of its row: where the default table files a page of the same name, that class.
    QStringList templates {};
    // Pages its file lists and its table leaves to "default".
    QStringList from_default {};
    std::vector<Road> roads {};
    // Its own pages are the classes of this journey (empty: of its own).
    QString classes_of {};
    // Its own pages name their next pages themselves: its file gives them no road.
    bool own_pages_roadless = false;
    // The file's whole "transitions", when that is all it holds (empty: not checked as a whole).
    const char* transitions = "";
};

// The template pages of a locker journey.
const QStringList LOCKER { "Action", "Algo_identification", "Algo_validation", "Code_basic_validation",
    "Code_unlock_screen", "End", "Help", "Home", "Lockers", "Open_locker" };

NavigationContext chose(const char* action)
{
    return context_of({ { "user_action", action } });
}

NavigationContext code(const char* action, const char* validation_type)
{
    return context_of({ { "user_action", action }, { "validation_type", validation_type } });
}

// Home's road, then `roads`, then the code pages' roads of the template journeys: the code opens and the opening page
// follows, whatever the action; a badge lists the holder's cells.
std::vector<Road> template_roads(const char* from_home, std::vector<Road> roads)
{
    roads.insert(roads.begin(), { "Home", std::nullopt, from_home });
    const std::vector<Road> codes {
        { "Code_basic_validation", code("dropoff", "basic_code"), "Open_locker" },
        { "Code_basic_validation", code("checkout", "basic_code"), "Open_locker" },
        { "Code_basic_validation", context_of({ { "validation_type", "rfid" } }), "Lockers" },
        { "Algo_identification", code("dropoff", "basic_code"), "Open_locker" },
        { "Algo_identification", code("checkout", "rfid"), "Lockers" },
        { "Algo_validation", code("dropoff", "basic_code"), "Open_locker" },
        { "Lockers", std::nullopt, "Open_locker" },
        { "Open_locker", std::nullopt, "End" },
    };
    roads.insert(roads.end(), codes.begin(), codes.end());
    return roads;
}

// Both actions lead to `next`.
std::vector<Road> both_actions_to(const char* next)
{
    return { { "Action", chose("dropoff"), next }, { "Action", chose("checkout"), next } };
}

// `roads`, then the vantrel code pages' roads: a code that opens leads to the door-open page of the action, for the
// page's own validation type; a badge to the holder's locker list, whose opened door leads to the door-open page of
// the tile's action.
std::vector<Road> vantrel_roads(std::vector<Road> roads)
{
    for (const auto& [page, validation_type] : { std::pair { "Code_basic_validation", "basic_code" },
             std::pair { "Algo_identification", "basic_code" }, std::pair { "Algo_validation", "algo_validation" } }) {
        roads.push_back({ page, code("dropoff", validation_type), "Open_to_dropoff" });
        roads.push_back({ page, code("checkout", validation_type), "Open_to_collect" });
        roads.push_back({ page, code("", validation_type), "Open_to_collect" });
    }
    roads.push_back({ "Code_basic_validation", context_of({ { "validation_type", "rfid" } }), "Lockers" });
    roads.push_back({ "Algo_identification", code("dropoff", "rfid"), "Lockers" });
    roads.push_back({ "Algo_identification", code("checkout", "rfid"), "Lockers" });
    roads.push_back({ "Lockers", chose("dropoff"), "Open_to_dropoff" });
    roads.push_back({ "Lockers", chose("checkout"), "Open_to_collect" });
    return roads;
}

// A drop-off answers the vehicle checks before it gives its code; a collection gives its code at once.
std::vector<Road> vehicle_return_roads()
{
    return template_roads("Action",
        {
            { "Action", chose("dropoff"), "Miles" },
            { "Action", chose("checkout"), "Code_basic_validation" },
            { "Miles", JsonValue::Object {}, "Fuel_level" },
            { "Fuel_level", std::nullopt, "Anomalies" },
            { "Anomalies", chose("yes"), "Check_anomalies" },
            { "Anomalies", chose("no"), "Code_basic_validation" },
            { "Check_anomalies", JsonValue::Object {}, "Code_basic_validation" },
        });
}

// The default journey's roads: it is no edition's, and its table holds every template page.
std::vector<Road> default_roads()
{
    return template_roads("Action",
        {
            { "Action", chose("dropoff"), "Miles" },
            { "Action", chose("checkout"), "Code_basic_validation" },
            { "Miles", JsonValue::Object {}, "Check_anomalies" },
            { "Check_anomalies", JsonValue::Object {}, "Code_basic_validation" },
        });
}

const std::vector<Edition>& editions()
{
    static const std::vector<Edition> rows {
        { "dovrin", {}, LOCKER + QStringList { "Anomalies", "Check_anomalies", "Fuel_level", "Miles", "Screen_lock" },
            {}, vehicle_return_roads() },
        { "harrowby", {}, LOCKER + QStringList { "Anomalies", "Check_anomalies", "Fuel_level", "Miles", "Screen_lock" },
            {}, vehicle_return_roads() },
        { "kemberlow", {}, LOCKER + QStringList { "Personal_code_validation", "Screen_lock" }, {},
            template_roads("Action", both_actions_to("Personal_code_validation")) },
        { "jossamer", {}, LOCKER, {}, template_roads("Action", both_actions_to("Code_basic_validation")) },
        // The action leads both actions to the terms, and the terms to the booking code.
        { "vantrel",
            { "Action", "Algo_identification", "Algo_validation", "Check_dropoff", "Code_basic_validation",
                "Code_unlock_screen", "End", "Help", "Home", "Lockers", "Open_to_collect", "Open_to_dropoff",
                "Terms_and_conditions" },
            { "Screen_lock" }, {},
            vantrel_roads({ { "Home", std::nullopt, "Action" }, { "Action", chose("dropoff"), "Terms_and_conditions" },
                { "Action", chose("checkout"), "Terms_and_conditions" },
                { "Terms_and_conditions", std::nullopt, "Code_basic_validation" } }) },
        // The vantrel pages but the terms: the action leads both actions to the booking code.
        { .journey = "vantrelcity",
            .own = { "Action", "Algo_identification", "Algo_validation", "Check_dropoff", "Code_basic_validation",
                "Code_unlock_screen", "End", "Help", "Home", "Lockers", "Open_to_collect", "Open_to_dropoff" },
            .templates = { "Screen_lock" },
            .roads = vantrel_roads(
                { { "Home", std::nullopt, "Action" }, { "Action", chose("dropoff"), "Code_basic_validation" },
                    { "Action", chose("checkout"), "Code_basic_validation" } }),
            .classes_of = "vantrel" },
        // A return chooses its vehicle first; a car goes through its checks from the mileage on, a bike from its
        // battery level (both named by the pages themselves) on.
        { "yarrowick",
            { "Bike_battery_level", "Car_or_bike", "Check_bike_anomalies", "Check_bike_cleaning", "Check_car_anomalies",
                "Check_car_cleaning" },
            LOCKER + QStringList { "Anomalies", "Fuel_level", "Miles" }, { "Screen_lock" },
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Car_or_bike" },
                    { "Action", chose("checkout"), "Code_basic_validation" },
                    { "Miles", JsonValue::Object {}, "Fuel_level" },
                    { "Fuel_level", std::nullopt, "Check_car_anomalies" },
                    { "Check_car_anomalies", JsonValue::Object {}, "Check_car_cleaning" },
                    { "Check_car_cleaning", JsonValue::Object {}, "Code_basic_validation" },
                    { "Check_bike_anomalies", JsonValue::Object {}, "Check_bike_cleaning" },
                    { "Check_bike_cleaning", JsonValue::Object {}, "Code_basic_validation" },
                }) },
        { "plaxon", { "Check_car_anomalies", "Driving_licence" },
            LOCKER + QStringList { "Anomalies", "Fuel_level", "Screen_lock" }, {},
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Driving_licence" },
                    { "Action", chose("checkout"), "Code_basic_validation" },
                    { "Fuel_level", std::nullopt, "Check_car_anomalies" },
                    { "Check_car_anomalies", JsonValue::Object {}, "Code_basic_validation" },
                }) },
        { "tollaby", { "Drop_off" }, LOCKER + QStringList { "Screen_lock" }, {},
            template_roads("Action",
                { { "Action", chose("dropoff"), "Drop_off" },
                    { "Action", chose("checkout"), "Code_basic_validation" } }) },
        { "dunstaval", { "Parking_info" },
            LOCKER + QStringList { "Anomalies", "Check_anomalies", "Fuel_level", "Miles", "Screen_lock" }, {},
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Parking_info" },
                    { "Action", chose("checkout"), "Code_basic_validation" },
                    { "Miles", JsonValue::Object {}, "Fuel_level" },
                    { "Fuel_level", std::nullopt, "Check_anomalies" },
                    { "Check_anomalies", JsonValue::Object {}, "Code_basic_validation" },
                }) },
        { "wenholt", { "Check_car_cleaning" },
            LOCKER + QStringList { "Anomalies", "Check_anomalies", "Fuel_level", "Miles", "Screen_lock" }, {},
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Miles" },
                    { "Action", chose("checkout"), "Code_basic_validation" },
                    { "Miles", JsonValue::Object {}, "Fuel_level" },
                    { "Fuel_level", std::nullopt, "Check_anomalies" },
                    { "Check_anomalies", JsonValue::Object {}, "Check_car_cleaning" },
                    { "Check_car_cleaning", JsonValue::Object {}, "Code_basic_validation" },
                }) },
        { "pirrowen", { "Reservation", "Web" }, LOCKER + QStringList { "Screen_lock" }, {},
            template_roads("Reservation", both_actions_to("Code_basic_validation")) },
        { "tibbard", { "Home" },
            { "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen", "End",
                "Help", "Lockers", "Open_locker", "Screen_lock" },
            {}, template_roads("Action", both_actions_to("Code_basic_validation")) },
        // A drop-off accepts three sets of terms, then fills in the drop-off form.
        { "vorrel",
            { "Dropoff_info", "Terms_and_conditions_1", "Terms_and_conditions_2", "Terms_and_conditions_3",
                "Vehicle_bodywork", "Vehicle_cleanliness", "Vehicle_mechanical" },
            LOCKER, { "Screen_lock" },
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Terms_and_conditions_1" },
                    { "Action", chose("checkout"), "Code_basic_validation" },
                    { "Terms_and_conditions_1", std::nullopt, "Terms_and_conditions_2" },
                    { "Terms_and_conditions_2", std::nullopt, "Terms_and_conditions_3" },
                    { "Terms_and_conditions_3", std::nullopt, "Dropoff_info" },
                }) },
        // A resident names the access; the shredding platform asks its conditions and question first.
        { "belltrove", { "Access_type", "Broyage_conditions", "Broyat_question", "Dropoff_info" },
            LOCKER + QStringList { "Screen_lock" }, {},
            template_roads("Action",
                {
                    { "Action", chose("dropoff"), "Access_type" },
                    { "Action", chose("checkout"), "Access_type" },
                    { "Access_type",
                        context_of({ { "user_action", "dropoff" }, { "access_type", "Plateforme de broyage" } }),
                        "Broyage_conditions" },
                    { "Access_type",
                        context_of({ { "user_action", "checkout" }, { "access_type", "Salles communales" } }),
                        "Code_basic_validation" },
                    { "Access_type",
                        context_of({ { "user_action", "dropoff" }, { "access_type", "Interventions entreprises" } }),
                        "Code_basic_validation" },
                    { "Broyage_conditions", chose("dropoff"), "Broyat_question" },
                    { "Broyat_question", JsonValue::Object {}, "Code_basic_validation" },
                }) },
        // The edition's pages name their next pages themselves: the file's roads are the template code pages'
        // badge road, to the edition's locker list, and their code roads, to the opening.
        { .journey = "mirvelle",
            .own = { "Home", "Select_user_type", "Action", "Miles", "Terms_and_conditions",
                "Special_terms_and_conditions", "Repair_order", "Qr_code", "Help", "Code_basic_validation", "Lockers",
                "Open_locker", "End", "Screen_lock", "Code_unlock_screen" },
            .templates = { "Algo_identification", "Algo_validation" },
            .own_pages_roadless = true,
            .transitions = R"({"Algo_identification": {"next_pages": {
                "Lockers": {"condition": {"equals": {"key": "validation_type", "value": "rfid"}}},
                "Open_locker": {"condition": {"equals": {"key": "validation_type", "value": "basic_code"}}}}},
                "Algo_validation": {"next_pages": {
                "Open_locker": {"condition": {"equals": {"key": "validation_type", "value": "basic_code"}}}}}})" },
        // The personal-code journey: the booking code page is not built.
        { .journey = "trenmor",
            .own = { "Code_unlock_screen", "End", "Error_message", "Lockers", "Open_locker" },
            .templates
            = { "Action", "Algo_identification", "Algo_validation", "Help", "Home", "Personal_code_validation" },
            .from_default = { "Screen_lock" },
            .roads = { { "Home", std::nullopt, "Action" }, { "Action", chose("dropoff"), "Personal_code_validation" },
                { "Action", chose("checkout"), "Personal_code_validation" },
                { "Algo_identification", code("dropoff", "basic_code"), "Open_locker" },
                { "Algo_validation", code("dropoff", "basic_code"), "Open_locker" },
                { "Algo_identification", code("checkout", "basic_code"), "Open_locker" },
                { "Algo_validation", code("checkout", "basic_code"), "Open_locker" } },
            .own_pages_roadless = true },
        // The action leads to the QR-code page, whose button leads to the typed code.
        { "ostravel",
            { "Algo_identification", "Algo_validation", "Code_basic_validation", "End", "Help", "Open_locker",
                "Qrcode_validation" },
            { "Action", "Code_unlock_screen", "Home", "Lockers", "Screen_lock" }, {},
            { { "Home", std::nullopt, "Action" }, { "Action", chose("dropoff"), "Qrcode_validation" },
                { "Action", chose("checkout"), "Qrcode_validation" },
                { "Qrcode_validation", std::nullopt, "Code_basic_validation" },
                { "Algo_identification", code("checkout", "basic_code"), "Open_locker" },
                { "Algo_identification", code("checkout", "rfid"), "Lockers" },
                { "Algo_validation", code("dropoff", "basic_code"), "Open_locker" } } },
    };
    return rows;
}

// Each edition journey's table files exactly its own pages and the template pages of its row, each under its class's
// page name; its file lists them and the pages that come through "default".
TEST_F(JourneyFilesTest, EditionTablesAndFilesHoldTheirPages)
{
    QStringList rows;
    for (const Edition& edition : editions()) {
        rows << edition.journey;
    }
    for (const TemplateJourney& expected : template_journeys()) {
        EXPECT_TRUE(rows.contains(expected.name)) << expected.name.toStdString();
    }
    const JourneyPages& defaults = PAGES_BY_JOURNEY().at(QStringLiteral("default"));
    for (const Edition& edition : editions()) {
        SCOPED_TRACE(edition.journey.toStdString());
        QStringList expected = edition.own + edition.templates;
        expected.sort();
        QStringList filed;
        for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(edition.journey)) {
            filed << page;
            EXPECT_EQ(cls.page_name, page);
            const auto in_default = defaults.find(page);
            if (in_default != defaults.end()) {
                EXPECT_EQ(cls.make.target_type() == in_default->second.make.target_type(), !edition.own.contains(page))
                    << page.toStdString()
                    << (edition.own.contains(page) ? " is the template page" : " is not the template page");
            }
        }
        EXPECT_EQ(filed, expected);
        QStringList listed = journey(edition.journey).pages;
        listed.sort();
        expected += edition.from_default;
        expected.sort();
        EXPECT_EQ(listed, expected);
        for (const QString& page : edition.from_default) {
            EXPECT_EQ(resolve_page(page, edition.journey), resolve_page(page, QStringLiteral("default")))
                << page.toStdString();
        }
        if (!edition.classes_of.isEmpty()) {
            for (const QString& page : edition.own) {
                EXPECT_EQ(resolve_page(page, edition.journey)->make.target_type(),
                    resolve_page(page, edition.classes_of)->make.target_type())
                    << page.toStdString();
            }
        }
    }
}

// Where each page goes, as the pages ask: the first page the journey answers for their context.
TEST_F(JourneyFilesTest, EditionJourneysLeadWhereTheirPagesExpect)
{
    std::vector<std::pair<QString, std::vector<Road>>> journeys { { QStringLiteral("default"), default_roads() } };
    for (const Edition& edition : editions()) {
        journeys.emplace_back(edition.journey, edition.roads);
    }
    for (const auto& [name, roads] : journeys) {
        const Navigation_manager navigator(name);
        for (const Road& road : roads) {
            SCOPED_TRACE(name.toStdString() + " " + road.page);
            const QStringList next = navigator.get_next_possible_pages(QString::fromLatin1(road.page), road.context);
            ASSERT_FALSE(next.isEmpty());
            EXPECT_EQ(next.first(), QString::fromLatin1(road.next));
        }
    }
}

// The pages of an edition that name their next pages themselves have no road in its file.
TEST_F(JourneyFilesTest, EditionPagesThatNameTheirNextPageHaveNoRoad)
{
    for (const Edition& edition : editions()) {
        SCOPED_TRACE(edition.journey.toStdString());
        if (edition.own_pages_roadless) {
            for (const QString& page : edition.own) {
                EXPECT_FALSE(journey(edition.journey).transitions.contains(page)) << page.toStdString();
            }
        }
        if (*edition.transitions != '\0') {
            EXPECT_EQ(
                journey(edition.journey).source.at("transitions"), nlohmann::ordered_json::parse(edition.transitions));
        }
    }
}

// Where a customer can go from a template page, with the application state's action once there: the journey's first
// answer among the `built` pages for each context the page passes, then the pages it names itself. `action` is the
// state's action when the page asks. `opens` marks the ways that a door opening precedes: a code accepted on a code
// page, a tile of the locker list.
struct Way
{
    QString page;
    QString action;
    bool opens = false;
};

std::vector<Way> ways_out(
    const Navigation_manager& navigator, const QStringList& built, const QString& page, const QString& action)
{
    std::vector<Way> out { { QStringLiteral("Help"), action } };
    const auto ask = [&](const NavigationContext& context, const QString& next_action, bool opens = false) {
        // The page manager passes over the pages it did not build.
        QStringList next = navigator.get_next_possible_pages(page, context);
        next.removeIf([&](const QString& name) { return !built.contains(name); });
        if (!next.isEmpty()) {
            out.push_back({ next.first(), next_action, opens });
        }
    };
    const auto code = [&](const char* validation_type) {
        return context_of({ { "user_action", action.toUtf8().constData() }, { "validation_type", validation_type } });
    };
    const auto named = [&](std::initializer_list<const char*> names, bool opens = false) {
        for (const char* name : names) {
            out.push_back({ QString::fromLatin1(name), action, opens });
        }
    };
    if (page == HOME) {
        ask(std::nullopt, action);
    } else if (page == QStringLiteral("Action")) {
        // Each button stores its action once the next page is shown.
        for (const char* chosen : { "dropoff", "checkout" }) {
            ask(context_of({ { "user_action", chosen } }), QString::fromLatin1(chosen));
        }
    } else if (page == QStringLiteral("Code_basic_validation")) {
        ask(code("basic_code"), action, true);
        ask(context_of({ { "validation_type", "rfid" } }), action);
        named({ "Screen_lock" });
    } else if (page == QStringLiteral("Algo_identification")) {
        ask(code("basic_code"), action, true);
        ask(code("rfid"), action);
        named({ "Algo_validation", "Screen_lock" });
    } else if (page == QStringLiteral("Algo_validation")) {
        ask(code("basic_code"), action, true);
        named({ "Algo_identification", "Screen_lock" });
    } else if (page == QStringLiteral("Personal_code_validation")) {
        named({ "Lockers", "Screen_lock" });
    } else if (page == QStringLiteral("Lockers")) {
        named({ "Open_locker" }, true);
        named({ "Screen_lock" });
    } else if (page == QStringLiteral("Open_locker")) {
        named({ "End" });
    } else if (page == QStringLiteral("End")) {
        named({ "Home", "Action" });
    } else if (page == QStringLiteral("Screen_lock") || page == QStringLiteral("Code_unlock_screen")) {
        named({ "Home", "Code_unlock_screen", "Screen_lock" });
    } else if (page == QStringLiteral("Miles") || page == QStringLiteral("Check_anomalies")
        || page == QStringLiteral("Check_car_anomalies") || page == QStringLiteral("Check_car_cleaning")
        || page == QStringLiteral("Check_bike_anomalies") || page == QStringLiteral("Check_bike_cleaning")) {
        ask(JsonValue::Object {}, action);
    } else if (page == QStringLiteral("Driving_licence")) {
        named({ "Fuel_level" });
    } else if (page == QStringLiteral("Drop_off")) {
        named({ "Action" });
    } else if (page == QStringLiteral("Parking_info")) {
        named({ "Miles" });
    } else if (page == QStringLiteral("Reservation")) {
        named({ "Action", "Web" });
    } else if (page == QStringLiteral("Web")) {
        named({ "Home" });
    } else if (page == QStringLiteral("Car_or_bike")) {
        named({ "Miles", "Bike_battery_level" });
    } else if (page == QStringLiteral("Bike_battery_level")) {
        named({ "Check_bike_anomalies" });
    } else if (page == QStringLiteral("Fuel_level")) {
        ask(std::nullopt, action);
    } else if (page == QStringLiteral("Anomalies")) {
        ask(context_of({ { "user_action", "yes" } }), action);
        ask(context_of({ { "user_action", "no" } }), action);
    } else if (page == QStringLiteral("Access_type")) {
        for (const char* access : { "Plateforme de broyage", "Salles communales", "Interventions entreprises" }) {
            ask(context_of({ { "user_action", action.toUtf8().constData() }, { "access_type", access } }), action);
        }
    } else if (page == QStringLiteral("Broyage_conditions")) {
        ask(context_of({ { "user_action", action.toUtf8().constData() } }), action);
    } else if (page == QStringLiteral("Broyat_question")) {
        ask(JsonValue::Object {}, action);
    } else if (page.startsWith(QStringLiteral("Terms_and_conditions_"))) {
        ask(std::nullopt, action);
    } else if (page == QStringLiteral("Dropoff_info")) {
        named({ "Vehicle_cleanliness" });
    } else if (page == QStringLiteral("Vehicle_cleanliness")) {
        named({ "Vehicle_bodywork" });
    } else if (page == QStringLiteral("Vehicle_bodywork")) {
        named({ "Vehicle_mechanical" });
    } else if (page == QStringLiteral("Vehicle_mechanical")) {
        // The two-part code entry when IS_ALGO_0 is "1", the booking code entry otherwise.
        named({ "Algo_identification", "Code_basic_validation" });
    }
    return out;
}

// A customer's place on a walk: the page shown, the state's action, and whether a door opened since the customer
// last chose an action.
struct Place
{
    QString page;
    QString action;
    bool opened = false;
    bool operator<(const Place& other) const
    {
        return std::tie(page, action, opened) < std::tie(other.page, other.action, other.opened);
    }
};

// Every place a customer can reach from Home when the window holds the journey's pages less `left_out` (pages that
// a theme without their section leaves out); a page that the window does not hold shows Home instead, as the page
// manager does. A new choice of action (Home, or the action page) starts a new visit.
std::set<Place> walk_from_home(const QString& journey_name, const QStringList& left_out = {})
{
    QStringList pages = customer_journeys().at(journey_name)->pages;
    pages.removeIf([&](const QString& page) { return left_out.contains(page); });
    const Navigation_manager navigator(journey_name);
    std::set<Place> seen { { HOME, QString(), false } };
    std::deque<Place> pending { { HOME, QString(), false } };
    while (!pending.empty()) {
        const Place place = pending.front();
        pending.pop_front();
        for (const Way& way : ways_out(navigator, pages, place.page, place.action)) {
            Place next { pages.contains(way.page) ? way.page : HOME, way.action, place.opened || way.opens };
            if (next.page == HOME || next.page == QStringLiteral("Action")) {
                next.opened = false;
            }
            if (seen.insert(next).second) {
                pending.push_back(next);
            }
        }
    }
    return seen;
}

// Every page of the journey that a customer can reach from Home.
TEST_F(JourneyFilesTest, EveryTemplateJourneyPageIsReachableFromHome)
{
    for (const TemplateJourney& expected : every_walked_journey()) {
        SCOPED_TRACE(expected.name.toStdString());
        QSet<QString> reached;
        for (const Place& place : walk_from_home(expected.name)) {
            reached.insert(place.page);
        }
        QStringList unreachable;
        for (const QString& page : journey(expected.name).pages) {
            if (!reached.contains(page)) {
                unreachable << page;
            }
        }
        EXPECT_EQ(unreachable, expected.unreachable);
    }
}

// The vehicle checks are asked before the door opens, so that their answers travel with the code and are stored with
// the opening: no check page can be reached once a code page or the locker list has opened a door, until the next
// customer chooses an action. Each journey still opens doors, and asks its checks of a drop-off.
TEST_F(JourneyFilesTest, NoCheckPageIsReachableAfterACodePagesOpening)
{
    for (const TemplateJourney& expected : every_walked_journey()) {
        SCOPED_TRACE(expected.name.toStdString());
        const QStringList pages = journey(expected.name).pages;
        QStringList after_opening;
        QSet<QString> checks_asked;
        bool opens = false;
        for (const Place& place : walk_from_home(expected.name)) {
            opens = opens || (place.opened && place.page == QStringLiteral("Open_locker"));
            if (!CHECK_PAGES.contains(place.page)) {
                continue;
            }
            if (place.opened) {
                after_opening << place.page + QStringLiteral(" (") + place.action + QLatin1Char(')');
            } else if (place.action == QStringLiteral("dropoff")) {
                checks_asked.insert(place.page);
            }
        }
        EXPECT_EQ(after_opening.join(QStringLiteral(", ")).toStdString(), std::string());
        EXPECT_TRUE(opens);
        for (const QString& page : pages) {
            // A check page that nothing leads to (the yarrowick anomaly question) is asked of nobody.
            if (CHECK_PAGES.contains(page) && !expected.unreachable.contains(page)) {
                EXPECT_TRUE(checks_asked.contains(page)) << page.toStdString() << " is not asked of a drop-off";
            }
        }
    }
}

// The themes of most editions on the default journey have no section for the check pages, which are then left out:
// a drop-off still reaches the code entry and opens, straight from the action page.
TEST_F(JourneyFilesTest, ADropOffOpensWhereTheCheckPagesAreLeftOut)
{
    for (const TemplateJourney& expected : walked_journeys()) {
        SCOPED_TRACE(expected.name.toStdString());
        bool code_entry = false;
        bool opened = false;
        for (const Place& place : walk_from_home(expected.name, CHECK_PAGES)) {
            code_entry = code_entry
                || (place.action == QStringLiteral("dropoff") && place.page.endsWith(QStringLiteral("_validation")));
            opened = opened || (place.action == QStringLiteral("dropoff") && place.opened);
        }
        EXPECT_TRUE(code_entry);
        EXPECT_TRUE(opened);
    }
}

// Where a customer can go from a vantrel page, with the state's action once there: the journey's first answer for
// each context the page passes, then the pages it names itself (Help, which goes back, aside).
std::vector<std::pair<QString, QString>> vantrel_ways(
    const Navigation_manager& navigator, const QString& page, const QString& action)
{
    std::vector<std::pair<QString, QString>> out;
    const auto ask = [&](const NavigationContext& context, const QString& next_action) {
        const QStringList next = navigator.get_next_possible_pages(page, context);
        if (!next.isEmpty()) {
            out.emplace_back(next.first(), next_action);
        }
    };
    const auto code = [&](const char* validation_type) {
        return context_of({ { "user_action", action.toUtf8().constData() }, { "validation_type", validation_type } });
    };
    const auto named = [&](std::initializer_list<const char*> names) {
        for (const char* name : names) {
            out.emplace_back(QString::fromLatin1(name), action);
        }
    };
    if (page == HOME) {
        ask(std::nullopt, action);
    } else if (page == QStringLiteral("Action")) {
        for (const char* chosen : { "dropoff", "checkout" }) {
            ask(context_of({ { "user_action", chosen } }), QString::fromLatin1(chosen));
        }
    } else if (page == QStringLiteral("Terms_and_conditions")) {
        ask(std::nullopt, action);
    } else if (page == QStringLiteral("Code_basic_validation")) {
        ask(code("basic_code"), action);
        ask(code("rfid"), action);
        named({ "Screen_lock" });
    } else if (page == QStringLiteral("Algo_identification")) {
        ask(code("basic_code"), action);
        ask(code("rfid"), action);
        named({ "Algo_validation", "Screen_lock" });
    } else if (page == QStringLiteral("Algo_validation")) {
        ask(code("algo_validation"), action);
        named({ "Algo_identification", "Screen_lock" });
    } else if (page == QStringLiteral("Lockers")) {
        ask(context_of({ { "user_action", action.toUtf8().constData() } }), action);
        named({ "Screen_lock" });
    } else if (page == QStringLiteral("Open_to_collect") || page == QStringLiteral("Check_dropoff")) {
        named({ "End" });
    } else if (page == QStringLiteral("Open_to_dropoff")) {
        named({ "Check_dropoff" });
    } else if (page == QStringLiteral("End")) {
        named({ "Home" });
    } else if (page == QStringLiteral("Screen_lock") || page == QStringLiteral("Code_unlock_screen")) {
        named({ "Home", "Code_unlock_screen", "Screen_lock" });
    }
    if (page != QStringLiteral("Help")) {
        named({ "Help" });
    }
    return out;
}

// Walked from Home, each vantrel journey reaches every page it lists but the two-part code pages (which a kiosk
// reaches by pointing the code road at them), and a drop-off opens on the drop-off door page, a collection on the
// collection one, never the other way round, whether the code was typed or the tile of a badge holder tapped.
TEST_F(JourneyFilesTest, VantrelJourneysReachEveryPageFromHome)
{
    for (const char* name : { "vantrel", "vantrelcity" }) {
        SCOPED_TRACE(name);
        const Navigation_manager navigator(QString::fromLatin1(name));
        const QStringList pages = journey(QString::fromLatin1(name)).pages;
        std::set<std::pair<QString, QString>> seen { { HOME, QString() } };
        std::deque<std::pair<QString, QString>> pending { { HOME, QString() } };
        while (!pending.empty()) {
            const auto [page, action] = pending.front();
            pending.pop_front();
            for (const auto& way : vantrel_ways(navigator, page, action)) {
                EXPECT_TRUE(pages.contains(way.first)) << page.toStdString() << " -> " << way.first.toStdString();
                if (seen.insert(way).second) {
                    pending.push_back(way);
                }
            }
        }
        QStringList reached;
        for (const auto& [page, action] : seen) {
            reached << page;
        }
        reached.removeDuplicates();
        reached.sort();
        QStringList listed = pages;
        for (const QString& unreached : { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") }) {
            listed.removeAll(unreached);
        }
        listed.sort();
        EXPECT_EQ(reached, listed);
        EXPECT_TRUE(seen.contains({ QStringLiteral("Open_to_dropoff"), QStringLiteral("dropoff") }));
        EXPECT_TRUE(seen.contains({ QStringLiteral("Open_to_collect"), QStringLiteral("checkout") }));
        EXPECT_FALSE(seen.contains({ QStringLiteral("Open_to_dropoff"), QStringLiteral("checkout") }));
        EXPECT_FALSE(seen.contains({ QStringLiteral("Open_to_collect"), QStringLiteral("dropoff") }));
    }
}

// A vantrel code page leads to a door-open page only for its own validation type.
TEST_F(JourneyFilesTest, VantrelCodePagesOpenOnlyForTheirOwnValidationType)
{
    for (const char* name : { "vantrel", "vantrelcity" }) {
        for (const char* page : { "Code_basic_validation", "Algo_validation" }) {
            SCOPED_TRACE(std::string(name) + " " + page);
            const QStringList other
                = Navigation_manager(QString::fromLatin1(name))
                      .get_next_possible_pages(QString::fromLatin1(page),
                          code("dropoff", std::string(page) == "Algo_validation" ? "basic_code" : "algo_validation"));
            EXPECT_FALSE(other.contains(QStringLiteral("Open_to_dropoff")));
            EXPECT_FALSE(other.contains(QStringLiteral("Open_to_collect")));
        }
    }
}

// Where each ostravel page leads: the journey's first answer for each context the page passes, then the pages it
// names itself (Help, which goes back, aside).
QStringList ostravel_ways(const Navigation_manager& navigator, const QString& page)
{
    QStringList out;
    const auto ask = [&](const NavigationContext& context) {
        const QStringList next = navigator.get_next_possible_pages(page, context);
        if (!next.isEmpty()) {
            out << next.first();
        }
    };
    const auto code = [](const char* validation_type) {
        return context_of({ { "user_action", "dropoff" }, { "validation_type", validation_type } });
    };
    if (page == HOME) {
        ask(std::nullopt);
    } else if (page == QStringLiteral("Action")) {
        ask(context_of({ { "user_action", "dropoff" } }));
        ask(context_of({ { "user_action", "checkout" } }));
    } else if (page == QStringLiteral("Qrcode_validation")) {
        ask(std::nullopt);
        out << QStringLiteral("Open_locker") << QStringLiteral("Screen_lock");
    } else if (page == QStringLiteral("Code_basic_validation")) {
        out << QStringLiteral("Open_locker") << QStringLiteral("Qrcode_validation") << QStringLiteral("Screen_lock");
    } else if (page == QStringLiteral("Algo_identification")) {
        ask(code("basic_code"));
        ask(code("rfid"));
        out << QStringLiteral("Algo_validation") << QStringLiteral("Qrcode_validation")
            << QStringLiteral("Screen_lock");
    } else if (page == QStringLiteral("Algo_validation")) {
        ask(code("basic_code"));
        out << QStringLiteral("Algo_identification") << QStringLiteral("Qrcode_validation")
            << QStringLiteral("Screen_lock");
    } else if (page == QStringLiteral("Lockers")) {
        out << QStringLiteral("Open_locker") << QStringLiteral("Screen_lock");
    } else if (page == QStringLiteral("Open_locker")) {
        out << QStringLiteral("End");
    } else if (page == QStringLiteral("End")) {
        out << QStringLiteral("Qrcode_validation") << HOME;
    } else if (page == QStringLiteral("Screen_lock") || page == QStringLiteral("Code_unlock_screen")) {
        out << HOME << QStringLiteral("Code_unlock_screen") << QStringLiteral("Screen_lock");
    }
    return out;
}

QSet<QString> ostravel_reach(const Navigation_manager& navigator, const QString& from)
{
    QSet<QString> seen { from };
    std::deque<QString> pending { from };
    while (!pending.empty()) {
        const QString page = pending.front();
        pending.pop_front();
        for (const QString& next : ostravel_ways(navigator, page)) {
            if (!seen.contains(next)) {
                seen.insert(next);
                pending.push_back(next);
            }
        }
    }
    return seen;
}

// The ostravel journey (its pages and first roads are in the editions' table): every page reached from Home leads
// back to Home and to an opening, and nothing leads to the two-part code pages.
TEST_F(JourneyFilesTest, OstravelPagesLeadHomeAndToAnOpening)
{
    const QString name = QStringLiteral("ostravel");
    EXPECT_EQ(customer_profile(name).JOURNEY, name);
    QStringList pages = journey(name).pages;
    pages.sort();
    const Navigation_manager navigator(name);
    const QSet<QString> reached = ostravel_reach(navigator, HOME);
    QStringList unreachable;
    for (const QString& page : pages) {
        if (!reached.contains(page) && page != QStringLiteral("Help")) {
            unreachable << page;
        }
    }
    EXPECT_EQ(unreachable,
        (QStringList {
            QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Lockers") }));
    for (const QString& page : pages) {
        SCOPED_TRACE(page.toStdString());
        const QSet<QString> onward = ostravel_reach(navigator, page);
        if (page != QStringLiteral("Help")) {
            EXPECT_TRUE(onward.contains(HOME));
        }
        if (reached.contains(page) && page != QStringLiteral("Help") && page != QStringLiteral("Screen_lock")
            && page != QStringLiteral("Code_unlock_screen")) {
            EXPECT_TRUE(onward.contains(QStringLiteral("Open_locker")));
        }
    }
}

// The translation folders of the editions hold a file of each section that a page of their journey reads, in both
// languages (the translator tests check the keys of each), and a message for each status code.
TEST_F(JourneyFilesTest, EditionFoldersHoldEverySectionTheirPagesRead)
{
    for (const char* company : { "dovrin", "harrowby", "ostravel", "mirvelle", "vorrel", "belltrove", "yarrowick",
             "plaxon", "tollaby", "wenholt", "pirrowen", "dunstaval" }) {
        env.set("COMPANY", company);
        const CustomerProfile& profile = customer_profile(QString::fromLatin1(company));
        ASSERT_EQ(profile.TRANSLATION, QString::fromLatin1(company));
        QStringList sections { QStringLiteral("global") };
        for (const QString& page : journey(profile.JOURNEY).pages) {
            sections << page.toLower();
        }
        for (const char* language : { "fr", "en" }) {
            SCOPED_TRACE(std::string(company) + " " + language);
            for (const QString& section : sections) {
                EXPECT_TRUE(
                    QFileInfo::exists(TRANSLATIONS_DIR() + QLatin1Char('/') + profile.TRANSLATION + QLatin1Char('/')
                        + section + QLatin1Char('/') + QLatin1String(language) + QStringLiteral(".json")))
                    << section.toStdString();
            }
            const Translator messages { QString::fromLatin1(language) };
            for (const StatusCodes& code : StatusCodes::members()) {
                EXPECT_NE(messages.get_message(code.value()), QStringLiteral("Unknown status code"))
                    << code.value().toStdString();
            }
        }
    }
}

} // namespace
} // namespace kelta
