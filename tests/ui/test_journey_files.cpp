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

// The pages of each of these journeys, as the page registry files them: template pages only.
const std::map<QString, QStringList>& template_journey_pages()
{
    static const QStringList locker_pages { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
        QStringLiteral("Algo_validation"), QStringLiteral("Code_basic_validation"),
        QStringLiteral("Code_unlock_screen"), QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Home"),
        QStringLiteral("Lockers"), QStringLiteral("Open_locker") };
    static const QStringList vehicle_return = locker_pages
        + QStringList { QStringLiteral("Anomalies"), QStringLiteral("Check_anomalies"), QStringLiteral("Fuel_level"),
              QStringLiteral("Miles"), QStringLiteral("Screen_lock") };
    static const std::map<QString, QStringList> pages {
        { QStringLiteral("dovrin"), vehicle_return },
        { QStringLiteral("harrowby"), vehicle_return },
        { QStringLiteral("kemberlow"),
            locker_pages + QStringList { QStringLiteral("Personal_code_validation"), QStringLiteral("Screen_lock") } },
        { QStringLiteral("jossamer"), locker_pages },
    };
    return pages;
}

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

// The registry's table of each of these journeys and the journey's file both hold exactly its pages.
TEST_F(JourneyFilesTest, TemplateJourneyTablesAndFilesHoldTheirPages)
{
    ASSERT_EQ(template_journey_pages().size(), template_journeys().size());
    for (const auto& [name, pages] : template_journey_pages()) {
        SCOPED_TRACE(name.toStdString());
        QStringList expected = pages;
        expected.sort();
        QStringList filed;
        for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(name)) {
            filed << page;
            EXPECT_EQ(cls.page_name, page);
        }
        filed.sort();
        EXPECT_EQ(filed, expected);
        QStringList listed = journey(name).pages;
        listed.sort();
        EXPECT_EQ(listed, expected);
    }
}

// The journeys of the vantrel edition's pages: the registry's table and the journey's file both hold exactly these.
const std::map<QString, QStringList>& vantrel_journey_pages()
{
    static const QStringList pages { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
        QStringLiteral("Algo_validation"), QStringLiteral("Check_dropoff"), QStringLiteral("Code_basic_validation"),
        QStringLiteral("End"), QStringLiteral("Home"), QStringLiteral("Screen_lock"), QStringLiteral("Help"),
        QStringLiteral("Open_to_collect"), QStringLiteral("Open_to_dropoff"), QStringLiteral("Code_unlock_screen") };
    static const std::map<QString, QStringList> journeys {
        { QStringLiteral("vantrel"), pages + QStringList { QStringLiteral("Terms_and_conditions") } },
        { QStringLiteral("vantrelcity"), pages },
    };
    return journeys;
}

TEST_F(JourneyFilesTest, VantrelJourneyTablesAndFilesHoldTheirPages)
{
    for (const auto& [name, pages] : vantrel_journey_pages()) {
        SCOPED_TRACE(name.toStdString());
        QStringList expected = pages;
        expected.sort();
        QStringList filed;
        for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(name)) {
            filed << page;
        }
        filed.sort();
        EXPECT_EQ(filed, expected);
        QStringList listed = journey(name).pages;
        listed.sort();
        EXPECT_EQ(listed, expected);
        // Both journeys build the edition's classes, not the template pages of the same names.
        for (const QString& page : { QStringLiteral("Code_basic_validation"), QStringLiteral("Algo_identification"),
                 QStringLiteral("Algo_validation"), QStringLiteral("Home"), QStringLiteral("Action"),
                 QStringLiteral("Help"), QStringLiteral("Code_unlock_screen") }) {
            const auto& made = resolve_page(page, name)->make.target_type();
            EXPECT_EQ(made, resolve_page(page, QStringLiteral("vantrel"))->make.target_type()) << page.toStdString();
            EXPECT_NE(made, resolve_page(page, QStringLiteral("default"))->make.target_type()) << page.toStdString();
        }
    }
}

// The vantrel roads: the action leads both actions to the terms (vantrel) or to the booking code (vantrelcity),
// and the terms to the booking code.
TEST_F(JourneyFilesTest, VantrelJourneysLeadWhereTheirPagesExpect)
{
    struct Road
    {
        const char* journey;
        const char* page;
        NavigationContext context;
        const char* next;
    };
    const auto chose = [](const char* action) {
        JsonValue::Object context;
        context.insert_or_assign(QStringLiteral("user_action"), JsonValue(QString::fromLatin1(action)));
        return NavigationContext(context);
    };
    std::vector<Road> roads {
        { "vantrel", "Home", std::nullopt, "Action" },
        { "vantrel", "Action", chose("dropoff"), "Terms_and_conditions" },
        { "vantrel", "Action", chose("checkout"), "Terms_and_conditions" },
        { "vantrel", "Terms_and_conditions", std::nullopt, "Code_basic_validation" },
        { "vantrelcity", "Home", std::nullopt, "Action" },
        { "vantrelcity", "Action", chose("dropoff"), "Code_basic_validation" },
        { "vantrelcity", "Action", chose("checkout"), "Code_basic_validation" },
    };
    const auto opened = [](const char* action, const char* validation_type) {
        JsonValue::Object context;
        context.insert_or_assign(QStringLiteral("user_action"), JsonValue(QString::fromLatin1(action)));
        context.insert_or_assign(QStringLiteral("validation_type"), JsonValue(QString::fromLatin1(validation_type)));
        return NavigationContext(context);
    };
    // A code that opens leads to the door-open page of the action, for the page's own validation type only.
    for (const char* name : { "vantrel", "vantrelcity" }) {
        for (const auto& [page, validation_type] :
            { std::pair { "Code_basic_validation", "basic_code" }, std::pair { "Algo_identification", "basic_code" },
                std::pair { "Algo_validation", "algo_validation" } }) {
            roads.push_back({ name, page, opened("dropoff", validation_type), "Open_to_dropoff" });
            roads.push_back({ name, page, opened("checkout", validation_type), "Open_to_collect" });
            roads.push_back({ name, page, opened("", validation_type), "Open_to_collect" });
        }
        for (const char* page : { "Code_basic_validation", "Algo_validation" }) {
            const QStringList other
                = Navigation_manager(QString::fromLatin1(name))
                      .get_next_possible_pages(QString::fromLatin1(page),
                          opened("dropoff", std::string(page) == "Algo_validation" ? "basic_code" : "algo_validation"));
            EXPECT_FALSE(other.contains(QStringLiteral("Open_to_dropoff"))) << name << " " << page;
            EXPECT_FALSE(other.contains(QStringLiteral("Open_to_collect"))) << name << " " << page;
        }
    }
    for (const Road& road : roads) {
        SCOPED_TRACE(std::string(road.journey) + " " + road.page);
        const QStringList next = Navigation_manager(QString::fromLatin1(road.journey))
                                     .get_next_possible_pages(QString::fromLatin1(road.page), road.context);
        ASSERT_FALSE(next.isEmpty());
        EXPECT_EQ(next.first(), QString::fromLatin1(road.next));
    }
}

// The yarrowick table files its six pages and the template pages of its row; its file lists them and the lock page,
// which comes through "default".
TEST_F(JourneyFilesTest, YarrowickTableAndFileHoldItsPages)
{
    QStringList expected { "Bike_battery_level", "Car_or_bike", "Check_bike_anomalies", "Check_bike_cleaning",
        "Check_car_anomalies", "Check_car_cleaning", "Action", "Algo_identification", "Algo_validation", "Anomalies",
        "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Home", "Lockers", "Miles",
        "Open_locker" };
    expected.sort();
    QStringList filed;
    for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(QStringLiteral("yarrowick"))) {
        filed << page;
        EXPECT_EQ(cls.page_name, page);
    }
    EXPECT_EQ(filed, expected);
    QStringList listed = journey(QStringLiteral("yarrowick")).pages;
    listed.sort();
    expected << QStringLiteral("Screen_lock");
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(resolve_page(QStringLiteral("Screen_lock"), QStringLiteral("yarrowick")),
        &PAGES_BY_JOURNEY().at(QStringLiteral("default")).at(QStringLiteral("Screen_lock")));
}

// The tables of the small editions file their own pages and the template pages of their row; their files list
// exactly these pages.
TEST_F(JourneyFilesTest, SmallEditionTablesAndFilesHoldTheirPages)
{
    const QStringList locker { "Action", "Algo_identification", "Algo_validation", "Code_basic_validation",
        "Code_unlock_screen", "End", "Help", "Home", "Lockers", "Open_locker", "Screen_lock" };
    const std::map<QString, QStringList> pages {
        { QStringLiteral("plaxon"),
            locker + QStringList { "Check_car_anomalies", "Driving_licence", "Anomalies", "Fuel_level" } },
        { QStringLiteral("tollaby"), locker + QStringList { "Drop_off" } },
        { QStringLiteral("dunstaval"),
            locker + QStringList { "Parking_info", "Anomalies", "Check_anomalies", "Fuel_level", "Miles" } },
        { QStringLiteral("wenholt"),
            locker + QStringList { "Check_car_cleaning", "Anomalies", "Check_anomalies", "Fuel_level", "Miles" } },
        { QStringLiteral("pirrowen"), locker + QStringList { "Reservation", "Web" } },
        { QStringLiteral("tibbard"), locker },
    };
    for (const auto& [name, listed_pages] : pages) {
        SCOPED_TRACE(name.toStdString());
        QStringList expected = listed_pages;
        expected.sort();
        QStringList filed;
        for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(name)) {
            filed << page;
            EXPECT_EQ(cls.page_name, page);
        }
        EXPECT_EQ(filed, expected);
        QStringList listed = journey(name).pages;
        listed.sort();
        EXPECT_EQ(listed, expected);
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

// Where each page goes, as the pages ask: the first page the journey answers for their context.
TEST_F(JourneyFilesTest, TemplateJourneysLeadWhereTheirPagesExpect)
{
    struct Road
    {
        QStringList journeys;
        const char* page;
        NavigationContext context;
        const char* next;
    };
    const QStringList checked { QStringLiteral("default"), QStringLiteral("dovrin"), QStringLiteral("harrowby") };
    const QStringList vehicles { QStringLiteral("dovrin"), QStringLiteral("harrowby") };
    const QStringList all { QStringLiteral("default"), QStringLiteral("dovrin"), QStringLiteral("harrowby"),
        QStringLiteral("kemberlow"), QStringLiteral("jossamer"), QStringLiteral("vorrel"), QStringLiteral("belltrove"),
        QStringLiteral("yarrowick"), QStringLiteral("plaxon"), QStringLiteral("tollaby"), QStringLiteral("wenholt"),
        QStringLiteral("pirrowen"), QStringLiteral("tibbard"), QStringLiteral("dunstaval") };
    QStringList home_to_action = all;
    home_to_action.removeAll(QStringLiteral("pirrowen"));
    const QStringList kemberlow { QStringLiteral("kemberlow") };
    const QStringList jossamer { QStringLiteral("jossamer") };
    const QStringList vorrel { QStringLiteral("vorrel") };
    const QStringList belltrove { QStringLiteral("belltrove") };
    const QStringList yarrowick { QStringLiteral("yarrowick") };
    const QStringList plaxon { QStringLiteral("plaxon") };
    const QStringList tollaby { QStringLiteral("tollaby") };
    const QStringList wenholt { QStringLiteral("wenholt") };
    const QStringList dunstaval { QStringLiteral("dunstaval") };
    const QStringList both_to_code { QStringLiteral("pirrowen"), QStringLiteral("tibbard") };
    const auto code = [](const char* action, const char* validation_type) {
        return context_of({ { "user_action", action }, { "validation_type", validation_type } });
    };
    const std::vector<Road> roads {
        { home_to_action, "Home", std::nullopt, "Action" },
        { { QStringLiteral("pirrowen") }, "Home", std::nullopt, "Reservation" },
        // A drop-off answers the vehicle checks before it gives its code; a collection gives its code at once.
        { checked, "Action", context_of({ { "user_action", "dropoff" } }), "Miles" },
        { checked, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { jossamer, "Action", context_of({ { "user_action", "dropoff" } }), "Code_basic_validation" },
        { jossamer, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { kemberlow, "Action", context_of({ { "user_action", "dropoff" } }), "Personal_code_validation" },
        { kemberlow, "Action", context_of({ { "user_action", "checkout" } }), "Personal_code_validation" },
        // A vorrel drop-off accepts three sets of terms, then fills in the drop-off form.
        { vorrel, "Action", context_of({ { "user_action", "dropoff" } }), "Terms_and_conditions_1" },
        { vorrel, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { vorrel, "Terms_and_conditions_1", std::nullopt, "Terms_and_conditions_2" },
        { vorrel, "Terms_and_conditions_2", std::nullopt, "Terms_and_conditions_3" },
        { vorrel, "Terms_and_conditions_3", std::nullopt, "Dropoff_info" },
        // A belltrove resident names the access; the shredding platform asks its conditions and question first.
        { belltrove, "Action", context_of({ { "user_action", "dropoff" } }), "Access_type" },
        { belltrove, "Action", context_of({ { "user_action", "checkout" } }), "Access_type" },
        { belltrove, "Access_type",
            context_of({ { "user_action", "dropoff" }, { "access_type", "Plateforme de broyage" } }),
            "Broyage_conditions" },
        { belltrove, "Access_type",
            context_of({ { "user_action", "checkout" }, { "access_type", "Salles communales" } }),
            "Code_basic_validation" },
        { belltrove, "Access_type",
            context_of({ { "user_action", "dropoff" }, { "access_type", "Interventions entreprises" } }),
            "Code_basic_validation" },
        { belltrove, "Broyage_conditions", context_of({ { "user_action", "dropoff" } }), "Broyat_question" },
        { belltrove, "Broyat_question", JsonValue::Object {}, "Code_basic_validation" },
        { { QStringLiteral("default") }, "Miles", JsonValue::Object {}, "Check_anomalies" },
        { vehicles, "Miles", JsonValue::Object {}, "Fuel_level" },
        { vehicles, "Fuel_level", std::nullopt, "Anomalies" },
        { vehicles, "Anomalies", context_of({ { "user_action", "yes" } }), "Check_anomalies" },
        { vehicles, "Anomalies", context_of({ { "user_action", "no" } }), "Code_basic_validation" },
        { checked, "Check_anomalies", JsonValue::Object {}, "Code_basic_validation" },
        // A return chooses its vehicle first; a car goes through its checks from the mileage on, a bike from its
        // battery level (both named by the pages themselves) on.
        { yarrowick, "Action", context_of({ { "user_action", "dropoff" } }), "Car_or_bike" },
        { yarrowick, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { yarrowick, "Miles", JsonValue::Object {}, "Fuel_level" },
        { yarrowick, "Fuel_level", std::nullopt, "Check_car_anomalies" },
        { yarrowick, "Check_car_anomalies", JsonValue::Object {}, "Check_car_cleaning" },
        { yarrowick, "Check_car_cleaning", JsonValue::Object {}, "Code_basic_validation" },
        { yarrowick, "Check_bike_anomalies", JsonValue::Object {}, "Check_bike_cleaning" },
        { yarrowick, "Check_bike_cleaning", JsonValue::Object {}, "Code_basic_validation" },
        { plaxon, "Action", context_of({ { "user_action", "dropoff" } }), "Driving_licence" },
        { plaxon, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { plaxon, "Fuel_level", std::nullopt, "Check_car_anomalies" },
        { plaxon, "Check_car_anomalies", JsonValue::Object {}, "Code_basic_validation" },
        { tollaby, "Action", context_of({ { "user_action", "dropoff" } }), "Drop_off" },
        { tollaby, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { wenholt, "Action", context_of({ { "user_action", "dropoff" } }), "Miles" },
        { wenholt, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { wenholt, "Miles", JsonValue::Object {}, "Fuel_level" },
        { wenholt, "Fuel_level", std::nullopt, "Check_anomalies" },
        { wenholt, "Check_anomalies", JsonValue::Object {}, "Check_car_cleaning" },
        { wenholt, "Check_car_cleaning", JsonValue::Object {}, "Code_basic_validation" },
        { dunstaval, "Action", context_of({ { "user_action", "dropoff" } }), "Parking_info" },
        { dunstaval, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        { dunstaval, "Miles", JsonValue::Object {}, "Fuel_level" },
        { dunstaval, "Fuel_level", std::nullopt, "Check_anomalies" },
        { dunstaval, "Check_anomalies", JsonValue::Object {}, "Code_basic_validation" },
        { both_to_code, "Action", context_of({ { "user_action", "dropoff" } }), "Code_basic_validation" },
        { both_to_code, "Action", context_of({ { "user_action", "checkout" } }), "Code_basic_validation" },
        // The code opens and the opening page follows, whatever the action; a badge lists the holder's cells.
        { all, "Code_basic_validation", code("dropoff", "basic_code"), "Open_locker" },
        { all, "Code_basic_validation", code("checkout", "basic_code"), "Open_locker" },
        { all, "Code_basic_validation", context_of({ { "validation_type", "rfid" } }), "Lockers" },
        { all, "Algo_identification", code("dropoff", "basic_code"), "Open_locker" },
        { all, "Algo_identification", code("checkout", "rfid"), "Lockers" },
        { all, "Algo_validation", code("dropoff", "basic_code"), "Open_locker" },
        { all, "Lockers", std::nullopt, "Open_locker" },
        { all, "Open_locker", std::nullopt, "End" },
    };
    for (const QString& name : all) {
        const Navigation_manager navigator(name);
        for (const Road& road : roads) {
            if (!road.journeys.contains(name)) {
                continue;
            }
            SCOPED_TRACE(name.toStdString() + " " + road.page);
            const QStringList next = navigator.get_next_possible_pages(QString::fromLatin1(road.page), road.context);
            ASSERT_FALSE(next.isEmpty());
            EXPECT_EQ(next.first(), QString::fromLatin1(road.next));
        }
    }
}

// The trenmor journey: the registry files the edition's five pages and six template pages; the journey lists them
// and the lock page, which comes from "default" (the booking code page is not built); and its roads.
TEST_F(JourneyFilesTest, TrenmorTableFileAndRoads)
{
    const QStringList own { QStringLiteral("Code_unlock_screen"), QStringLiteral("End"),
        QStringLiteral("Error_message"), QStringLiteral("Lockers"), QStringLiteral("Open_locker") };
    const QStringList templates { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
        QStringLiteral("Algo_validation"), QStringLiteral("Help"), QStringLiteral("Home"),
        QStringLiteral("Personal_code_validation") };
    QStringList filed;
    for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(QStringLiteral("trenmor"))) {
        filed << page;
        // An edition page is no class of the default table; a template page is the default table's class.
        const auto in_default = PAGES_BY_JOURNEY().at(QStringLiteral("default")).find(page);
        if (own.contains(page)) {
            EXPECT_TRUE(in_default == PAGES_BY_JOURNEY().at(QStringLiteral("default")).end()
                || in_default->second.make.target_type() != cls.make.target_type())
                << page.toStdString();
        }
    }
    QStringList expected = own + templates;
    expected.sort();
    EXPECT_EQ(filed, expected);

    QStringList listed = journey(QStringLiteral("trenmor")).pages;
    listed.sort();
    expected << QStringLiteral("Screen_lock");
    expected.sort();
    EXPECT_EQ(listed, expected);
    EXPECT_EQ(resolve_page(QStringLiteral("Screen_lock"), QStringLiteral("trenmor")),
        resolve_page(QStringLiteral("Screen_lock"), QStringLiteral("default")));

    const Navigation_manager navigator(QStringLiteral("trenmor"));
    const auto first = [&](const char* page, const NavigationContext& context) {
        const QStringList next = navigator.get_next_possible_pages(QString::fromLatin1(page), context);
        return next.isEmpty() ? QString() : next.first();
    };
    EXPECT_EQ(first("Home", std::nullopt), QStringLiteral("Action"));
    for (const char* action : { "dropoff", "checkout" }) {
        SCOPED_TRACE(action);
        EXPECT_EQ(
            first("Action", context_of({ { "user_action", action } })), QStringLiteral("Personal_code_validation"));
        for (const char* page : { "Algo_identification", "Algo_validation" }) {
            EXPECT_EQ(first(page, context_of({ { "user_action", action }, { "validation_type", "basic_code" } })),
                QStringLiteral("Open_locker"));
        }
    }
    // The edition's pages name their next page themselves: the journey gives them no road.
    for (const QString& page : own) {
        EXPECT_FALSE(journey(QStringLiteral("trenmor")).transitions.contains(page)) << page.toStdString();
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
        named({ "Screen_lock" });
    } else if (page == QStringLiteral("Algo_identification")) {
        ask(code("basic_code"), action);
        named({ "Algo_validation", "Screen_lock" });
    } else if (page == QStringLiteral("Algo_validation")) {
        ask(code("algo_validation"), action);
        named({ "Algo_identification", "Screen_lock" });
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
// reaches by pointing the code road at them) and the locker list (a badge's road), and a drop-off opens on the
// drop-off door page, a collection on the collection one, never the other way round.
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
        for (const QString& unreached :
            { QStringLiteral("Lockers"), QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") }) {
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

// The pages of the ostravel journey, its table and its file alike.
const QStringList OSTRAVEL_PAGES { QStringLiteral("Action"), QStringLiteral("Algo_identification"),
    QStringLiteral("Algo_validation"), QStringLiteral("Code_basic_validation"), QStringLiteral("Code_unlock_screen"),
    QStringLiteral("End"), QStringLiteral("Help"), QStringLiteral("Home"), QStringLiteral("Lockers"),
    QStringLiteral("Open_locker"), QStringLiteral("Qrcode_validation"), QStringLiteral("Screen_lock") };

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

// The ostravel journey: its table and its file hold its twelve pages; the action leads to the QR-code page, whose
// button leads to the typed code; every page reached from Home leads back to Home and to an opening, and nothing
// leads to the two-part code pages.
TEST_F(JourneyFilesTest, OstravelJourneyLeadsByTheQrCodePage)
{
    const QString name = QStringLiteral("ostravel");
    QStringList filed;
    for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(name)) {
        filed << page;
        EXPECT_EQ(cls.page_name, page);
    }
    EXPECT_EQ(filed, OSTRAVEL_PAGES);
    QStringList listed = journey(name).pages;
    listed.sort();
    EXPECT_EQ(listed, OSTRAVEL_PAGES);
    EXPECT_EQ(customer_profile(name).JOURNEY, name);

    const Navigation_manager navigator(name);
    const auto first = [&](const char* page, const NavigationContext& context) {
        const QStringList next = navigator.get_next_possible_pages(QString::fromLatin1(page), context);
        return next.isEmpty() ? QString() : next.first();
    };
    const auto code = [](const char* action, const char* validation_type) {
        return context_of({ { "user_action", action }, { "validation_type", validation_type } });
    };
    EXPECT_EQ(first("Home", std::nullopt), QStringLiteral("Action"));
    EXPECT_EQ(first("Action", context_of({ { "user_action", "dropoff" } })), QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(first("Action", context_of({ { "user_action", "checkout" } })), QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(first("Qrcode_validation", std::nullopt), QStringLiteral("Code_basic_validation"));
    EXPECT_EQ(first("Algo_identification", code("checkout", "basic_code")), QStringLiteral("Open_locker"));
    EXPECT_EQ(first("Algo_identification", code("checkout", "rfid")), QStringLiteral("Lockers"));
    EXPECT_EQ(first("Algo_validation", code("dropoff", "basic_code")), QStringLiteral("Open_locker"));

    const QSet<QString> reached = ostravel_reach(navigator, HOME);
    QStringList unreachable;
    for (const QString& page : OSTRAVEL_PAGES) {
        if (!reached.contains(page) && page != QStringLiteral("Help")) {
            unreachable << page;
        }
    }
    EXPECT_EQ(unreachable,
        (QStringList {
            QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation"), QStringLiteral("Lockers") }));
    for (const QString& page : OSTRAVEL_PAGES) {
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

// The mirvelle journey: its table files the edition's own pages and the template two-part code pages, and its file
// lists them. The edition's pages name their next pages themselves: the file's one road is the template code pages'
// badge road.
TEST_F(JourneyFilesTest, MirvelleTableAndFileHoldItsPagesAndRoads)
{
    const QStringList own { QStringLiteral("Home"), QStringLiteral("Select_user_type"), QStringLiteral("Action"),
        QStringLiteral("Miles"), QStringLiteral("Terms_and_conditions"), QStringLiteral("Special_terms_and_conditions"),
        QStringLiteral("Repair_order"), QStringLiteral("Qr_code"), QStringLiteral("Help"),
        QStringLiteral("Code_basic_validation"), QStringLiteral("Lockers"), QStringLiteral("Open_locker"),
        QStringLiteral("End") };
    const QStringList templates { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") };
    QStringList expected = own + templates;
    expected.sort();
    QStringList filed;
    for (const auto& [page, cls] : PAGES_BY_JOURNEY().at(QStringLiteral("mirvelle"))) {
        filed << page;
        // An edition page is its own class, a template page the default journey's.
        const PageClass* template_class = PAGES_BY_JOURNEY().at(QStringLiteral("default")).contains(page)
            ? &PAGES_BY_JOURNEY().at(QStringLiteral("default")).at(page)
            : nullptr;
        if (templates.contains(page)) {
            ASSERT_NE(template_class, nullptr) << page.toStdString();
            EXPECT_TRUE(cls.make.target_type() == template_class->make.target_type()) << page.toStdString();
        } else if (template_class) {
            EXPECT_FALSE(cls.make.target_type() == template_class->make.target_type()) << page.toStdString();
        }
    }
    EXPECT_EQ(filed, expected);
    QStringList listed = journey(QStringLiteral("mirvelle")).pages;
    listed.sort();
    EXPECT_EQ(listed, expected);
    // The two-part code pages lead a badge holder to the edition's locker list.
    EXPECT_EQ(journey(QStringLiteral("mirvelle")).source.at("transitions"),
        nlohmann::ordered_json::parse(R"({"Algo_identification": {"next_pages": {"Lockers": {"condition":
            {"equals": {"key": "validation_type", "value": "rfid"}}}}}})"));
}

} // namespace
} // namespace kelta
