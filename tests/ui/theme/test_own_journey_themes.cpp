// The themes of the editions with a journey of their own: each loads from its base, carries the
// sections that its journey's pages read, and builds those pages offscreen.

#include "customer_profiles_config.h"
#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/qt_print.h"
#include "tests/support/test_database.h"
#include "ui/app_state.h"
#include "ui/code_manager.h"
#include "ui/customer_journeys.h"
#include "ui/design_manager.h"
#include "ui/error_report.h"
#include "ui/page_registry.h"

#include <QSet>
#include <QStringList>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <tuple>
#include <vector>

namespace kelta
{
namespace
{

// Checks the theme table of the source tree against expectations written out in the maps below:
// the sections that each theme carries, the pages of each journey and the sections that a page
// reads. The fixture loads the table once for the suite, and the tests then read it through
// theme_of, with dotted paths that leaf_paths makes and at_path follows. Most tests compare stored
// data only; two go further and construct page objects through page_classes and pages_left_out.
// KELTA_SOURCE_DIR has to name the source root before the suite starts, because the journeys
// folder and the themes folder are both derived from it.
QString source_dir()
{
    // An unset variable gives an empty string here, so the folders would become "/journeys" and
    // "/ui/theme/themes" at the root of the file system.
    return qEnvironmentVariable("KELTA_SOURCE_DIR");
}

using Names = QSet<QString>;

// The own-journey themes, each with the journey of the profile that selects it.
const std::map<QString, QString> OWN_JOURNEY_THEMES {
    { "vorrel", "vorrel" },
    { "plaxon", "plaxon" },
    { "trenmor", "trenmor" },
    { "mirvelle", "mirvelle" },
    { "dunstaval", "dunstaval" },
    { "tollaby", "tollaby" },
    { "harrowby", "harrowby" },
    { "vantrel", "vantrel" },
    { "vantrelcity", "vantrelcity" },
    { "dovrin", "dovrin" },
    { "belltrove", "belltrove" },
    { "wenholt", "wenholt" },
    { "pirrowen", "pirrowen" },
    { "ostravel", "ostravel" },
    { "kemberlow", "kemberlow" },
    { "yarrowick", "yarrowick" },
    { "tibbard", "tibbard" },
};

// The sections that every theme carries.
const Names COMMON_SECTIONS { "homepage", "actionpage", "code_basic_validation", "code_algo_identification",
    "code_algo_validation", "lockers", "open_locker", "screen_lock", "unlock_screen", "end", "help", "global",
    "settings" };

// The two standard sections that few themes carry, and every section of an edition, with the
// themes that carry each.
const std::map<QString, Names> SECTION_CARRIERS {
    { "miles", { "default", "dovrin", "yarrowick", "plaxon", "mirvelle", "dunstaval", "wenholt", "harrowby" } },
    { "check_anomalies", { "default", "dovrin", "dunstaval", "wenholt", "belltrove", "harrowby" } },
    { "reservation", { "pirrowen", "quaddle" } },
    { "web", { "pirrowen", "quaddle" } },
    { "open_to_dropoff", { "vantrel", "vantrelcity" } },
    { "open_to_collect", { "vantrel", "vantrelcity" } },
    { "check_dropoff", { "vantrel", "vantrelcity" } },
    { "terms_and_conditions", { "vantrel", "vantrelcity", "vorrel", "mirvelle", "belltrove" } },
    { "qrcode_validation", { "ostravel" } },
    { "dropoff_info", { "vorrel", "belltrove" } },
    { "vehicle_bodywork", { "vorrel", "belltrove" } },
    { "vehicle_mechanical", { "vorrel", "belltrove" } },
    { "vehicle_cleanliness", { "vorrel", "belltrove" } },
    { "fuel_level", { "dovrin", "yarrowick", "plaxon", "dunstaval", "wenholt", "harrowby" } },
    { "anomalies", { "dovrin", "yarrowick", "plaxon", "dunstaval", "wenholt", "harrowby" } },
    { "drop_off", { "tollaby" } },
    { "personal_code_validation", { "trenmor", "kemberlow" } },
    { "error_message", { "trenmor", "halvik" } },
    { "car_or_bike", { "yarrowick" } },
    { "bike_battery_level", { "yarrowick" } },
    { "check_car_anomalies", { "yarrowick", "plaxon" } },
    { "check_bike_anomalies", { "yarrowick" } },
    { "check_car_cleaning", { "yarrowick", "plaxon", "wenholt" } },
    { "check_bike_cleaning", { "yarrowick" } },
    { "driving_licence", { "plaxon", "wenholt" } },
    { "select_user_type", { "mirvelle" } },
    { "special_terms_and_conditions", { "mirvelle" } },
    { "qr_code", { "mirvelle" } },
    { "repair_order", { "mirvelle" } },
    { "parking_info", { "dunstaval" } },
    { "access_type_page", { "belltrove" } },
    { "broyage_conditions", { "belltrove" } },
    { "broyat_question", { "belltrove" } },
};

// The pages of each own journey, until the journey files and page classes carry them.
const std::map<QString, QStringList> JOURNEY_PAGES {
    { "vorrel",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "Dropoff_info", "End", "Help", "Lockers", "Open_locker", "Screen_lock", "Terms_and_conditions_1",
            "Terms_and_conditions_2", "Terms_and_conditions_3", "Vehicle_bodywork", "Vehicle_cleanliness",
            "Vehicle_mechanical" } },
    { "plaxon",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Check_car_anomalies",
            "Code_basic_validation", "Code_unlock_screen", "Driving_licence", "End", "Fuel_level", "Help", "Lockers",
            "Miles", "Open_locker", "Screen_lock" } },
    { "trenmor",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Error_message", "Help", "Lockers", "Open_locker", "Personal_code_validation", "Screen_lock" } },
    { "mirvelle",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Help", "Lockers", "Miles", "Open_locker", "Qr_code", "Repair_order", "Screen_lock",
            "Select_user_type", "Special_terms_and_conditions", "Terms_and_conditions" } },
    { "dunstaval",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Check_anomalies",
            "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Lockers", "Miles",
            "Open_locker", "Parking_info", "Screen_lock" } },
    { "tollaby",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "Drop_off", "End", "Help", "Lockers", "Open_locker", "Screen_lock" } },
    { "harrowby",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Check_anomalies",
            "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Lockers", "Miles",
            "Open_locker", "Screen_lock" } },
    { "vantrel",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Check_dropoff", "Code_basic_validation",
            "Code_unlock_screen", "End", "Help", "Lockers", "Open_to_collect", "Open_to_dropoff", "Screen_lock",
            "Terms_and_conditions" } },
    { "vantrelcity",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Check_dropoff", "Code_basic_validation",
            "Code_unlock_screen", "End", "Help", "Lockers", "Open_to_collect", "Open_to_dropoff", "Screen_lock" } },
    { "dovrin",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Check_anomalies",
            "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Lockers", "Miles",
            "Open_locker", "Screen_lock" } },
    { "belltrove",
        { "Home", "Access_type", "Action", "Algo_identification", "Algo_validation", "Broyage_conditions",
            "Broyat_question", "Code_basic_validation", "Code_unlock_screen", "Dropoff_info", "End", "Help", "Lockers",
            "Open_locker", "Screen_lock" } },
    { "wenholt",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Check_anomalies",
            "Check_car_cleaning", "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Lockers",
            "Miles", "Open_locker", "Screen_lock" } },
    { "pirrowen",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Help", "Lockers", "Open_locker", "Reservation", "Screen_lock", "Web" } },
    { "ostravel",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Help", "Lockers", "Open_locker", "Qrcode_validation", "Screen_lock" } },
    { "kemberlow",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Help", "Lockers", "Open_locker", "Personal_code_validation", "Screen_lock" } },
    { "yarrowick",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Anomalies", "Bike_battery_level", "Car_or_bike",
            "Check_bike_anomalies", "Check_bike_cleaning", "Check_car_anomalies", "Check_car_cleaning",
            "Code_basic_validation", "Code_unlock_screen", "End", "Fuel_level", "Help", "Lockers", "Miles",
            "Open_locker", "Screen_lock" } },
    { "tibbard",
        { "Home", "Action", "Algo_identification", "Algo_validation", "Code_basic_validation", "Code_unlock_screen",
            "End", "Help", "Lockers", "Open_locker", "Screen_lock" } },
};

// The sections that a page reads, besides "global" and "settings" (header, keyboards, fonts).
const std::map<QString, QStringList> PAGE_SECTIONS {
    { "Home", { "homepage" } },
    { "Action", { "actionpage" } },
    { "Code_basic_validation", { "code_basic_validation" } },
    { "Algo_identification", { "code_algo_identification", "code_basic_validation" } },
    { "Algo_validation", { "code_algo_validation", "code_basic_validation" } },
    { "Code_unlock_screen", { "unlock_screen", "code_basic_validation", "code_algo_validation" } },
    { "Lockers", { "lockers" } },
    { "Open_locker", { "open_locker" } },
    { "Screen_lock", { "screen_lock" } },
    { "End", { "end" } },
    { "Help", { "help" } },
    { "Miles", { "miles" } },
    { "Check_anomalies", { "check_anomalies" } },
    { "Anomalies", { "anomalies" } },
    { "Fuel_level", { "fuel_level" } },
    { "Personal_code_validation", { "personal_code_validation" } },
    { "Access_type", { "access_type_page" } },
    { "Broyage_conditions", { "broyage_conditions" } },
    // Its validate button takes its font size from the checklist section.
    { "Broyat_question", { "broyat_question", "check_anomalies" } },
    { "Dropoff_info", { "dropoff_info" } },
    { "Parking_info", { "parking_info" } },
    { "Select_user_type", { "select_user_type" } },
    { "Terms_and_conditions", { "terms_and_conditions" } },
    { "Terms_and_conditions_1", { "terms_and_conditions" } },
    { "Terms_and_conditions_2", { "terms_and_conditions" } },
    { "Terms_and_conditions_3", { "terms_and_conditions" } },
    { "Special_terms_and_conditions", { "special_terms_and_conditions" } },
    { "Qr_code", { "qr_code" } },
    { "Repair_order", { "repair_order", "special_terms_and_conditions" } },
    { "Qrcode_validation", { "qrcode_validation" } },
    { "Reservation", { "reservation", "actionpage" } },
    { "Web", { "web" } },
    { "Check_car_anomalies", { "check_car_anomalies" } },
    { "Check_bike_anomalies", { "check_bike_anomalies" } },
    { "Check_car_cleaning", { "check_car_cleaning" } },
    { "Check_bike_cleaning", { "check_bike_cleaning" } },
    { "Driving_licence", { "driving_licence" } },
    { "Drop_off", { "drop_off" } },
    { "Error_message", { "error_message" } },
    { "Open_to_dropoff", { "open_to_dropoff", "open_to_collect", "actionpage" } },
    { "Open_to_collect", { "open_to_collect", "actionpage" } },
    { "Check_dropoff", { "check_dropoff", "actionpage" } },
    { "Vehicle_bodywork", { "vehicle_bodywork" } },
    { "Vehicle_mechanical", { "vehicle_mechanical" } },
    { "Vehicle_cleanliness", { "vehicle_cleanliness" } },
    { "Bike_battery_level", { "bike_battery_level" } },
    { "Car_or_bike", { "car_or_bike" } },
};

// Returns a set, so the stored order is dropped on purpose: the section test asks which keys
// exist, not where they stand. Use ordered_keys where the order is part of the expectation.
Names keys_of(const ThemeValue& node)
{
    Names out;
    for (const auto& item : node.map()) {
        out << item.first;
    }
    return out;
}

// Keeps the order in which map() iterates. QStringList equality compares position as well as
// content, so a test that uses this result fails on a moved key just as it does on a missing one.
QStringList ordered_keys(const ThemeValue& node)
{
    QStringList out;
    for (const auto& item : node.map()) {
        out << item.first;
    }
    return out;
}

// Every leaf path of a tree ("section.widget.property").
void leaf_paths(const ThemeValue& node, const QString& path, QStringList& out)
{
    // Walks depth first and appends to the caller's list, so one list serves the whole recursion
    // and the paths come out in stored order. Callers start with an empty path and an empty list.
    for (const auto& [key, value] : node.map()) {
        // The top level gets no leading dot, because at_path splits on dots and would look up an
        // empty first key. From "" the key "help" gives "help", and below it "title" gives
        // "help.title". A key that held a dot itself could not be found again by its path.
        const QString child = path.isEmpty() ? key : path + QLatin1Char('.') + key;
        // Only values that are not maps count as leaves. An empty map is entered, yields nothing
        // and so leaves no path in the list.
        if (value.is_map()) {
            leaf_paths(value, child, out);
        } else {
            out << child;
        }
    }
}

// Follows one key for each dotted part and returns a reference into the tree, so the result lives
// only as long as root does. A missing key throws, which the leaf test relies on when it wraps
// this call in EXPECT_NO_THROW.
const ThemeValue& at_path(const ThemeValue& root, const QString& path)
{
    // A pointer, because a reference could not be moved on to the next node. The walk copies no
    // part of the tree.
    const ThemeValue* node = &root;
    // Splitting an empty path still gives one empty key, so "" does not mean the root; a caller
    // that wants the root uses it directly.
    for (const QString& key : path.split(QLatin1Char('.'))) {
        node = &(*node)[key];
    }
    return *node;
}

// The theme table of the source tree, shared by the program's own look-ups.
class OwnJourneyThemes : public ::testing::Test
{
protected:
    // Runs once before the first test of the suite, not before each test, so all the tests share
    // one loaded table. A test that changed the table would change it for those that run after it.
    static void SetUpTestSuite()
    {
        m_suite_env.emplace();
        // Set before the two loading calls, so that a look-up of the journeys folder during
        // loading or later in the suite finds the one in the source tree.
        m_suite_env->set("KELTA_JOURNEYS_DIR", (source_dir() + QStringLiteral("/journeys")).toUtf8());
        load_theme_table(source_dir() + QStringLiteral("/ui/theme/themes"));
        load_all();
    }

    // Destroys the environment scope when the suite ends; without this the static member would
    // keep it until the program exits.
    static void TearDownTestSuite() { m_suite_env.reset(); }

    // Hands out a reference into the shared table, so a node that at_path takes from it stays
    // valid after the call and can be held in a local reference for the rest of the test.
    static const ThemeValue& theme_of(const QString& name) { return theme()[name]; }

    // Optional, so that no scope exists before SetUpTestSuite creates it. It is static because the
    // suite's set-up and tear-down are static and have no fixture object, and inline so that it is
    // defined here in the class.
    static inline std::optional<test::EnvScope> m_suite_env;
};

// Ties three names together for each entry of OWN_JOURNEY_THEMES: the key in the theme table, the
// theme that the customer profile of the same name selects, and the journey of that profile. A
// renamed theme fails here before the more detailed tests have to be read.
TEST_F(OwnJourneyThemes, EveryThemeLoadsUnderItsNameAndProfile)
{
    // With the names that the table's own test allows, the 46 themes of the package and no other.
    EXPECT_EQ(theme().size(), 46u);
    for (const auto& [name, journey] : OWN_JOURNEY_THEMES) {
        SCOPED_TRACE(name.toStdString());
        // Fatal, because the lines below index the table with this name. An ASSERT leaves the
        // whole test, so the themes that come after the missing one are not checked in that run.
        ASSERT_TRUE(theme().contains(name));
        const CustomerProfile& profile = customer_profile(name);
        EXPECT_EQ(profile.THEME, name);
        EXPECT_EQ(profile.JOURNEY, journey);
        // Start-up reads the application font from here.
        EXPECT_TRUE(theme_of(name)["settings"]["fonts"]["default-font"].is_text());
        // The kind of the value matters as much as its presence: a size written with a unit, such
        // as "20px", is a text and fails here.
        EXPECT_TRUE(theme_of(name)["settings"]["fonts"]["default-size"].is_integer());
    }
}

// Goes through every theme in the table, not only those with a journey of their own, and compares
// whole sets. A section that is missing and a section that is not expected both fail. tibbard
// stands in no carrier list and must have exactly the 13 common sections; yarrowick stands in nine
// lists and must have 22.
TEST_F(OwnJourneyThemes, EachSectionInExactlyTheThemesThatCarryIt)
{
    for (const QString& name : theme().names()) {
        SCOPED_TRACE(name.toStdString());
        // A fresh copy for each theme, since the loop below adds to it; sections added for one
        // theme must not reach the next.
        Names expected = COMMON_SECTIONS;
        // A new section needs an entry in SECTION_CARRIERS that names its themes, otherwise each
        // theme that has it fails with one key too many. belltrove is listed for check_anomalies
        // although its journey has no Check_anomalies page, because its Broyat_question page reads
        // that section.
        for (const auto& [section, carriers] : SECTION_CARRIERS) {
            if (carriers.contains(name)) {
                expected << section;
            }
        }
        EXPECT_EQ(keys_of(theme_of(name)), expected);
    }
}

// A theme written over the default theme keeps every leaf of the sections it carries; one written
// over the customer template keeps every template leaf (tibbard is the template with its palette
// and changed values only).
TEST_F(OwnJourneyThemes, StandardSectionsKeepEveryLeafOfTheirBase)
{
    // The base of each theme decides which leaves it has to keep. tibbard has no entry, as it
    // serves as the base of the second group.
    const std::map<QString, QString> bases { { "vorrel", "default" }, { "plaxon", "default" }, { "trenmor", "default" },
        { "mirvelle", "default" }, { "dunstaval", "default" }, { "tollaby", "default" }, { "harrowby", "default" },
        { "vantrel", "tibbard" }, { "vantrelcity", "tibbard" }, { "dovrin", "tibbard" }, { "belltrove", "tibbard" },
        { "wenholt", "tibbard" }, { "pirrowen", "tibbard" }, { "ostravel", "tibbard" }, { "kemberlow", "tibbard" },
        { "yarrowick", "tibbard" } };
    // The one added stands for tibbard: 16 entries here and 17 own-journey themes. A theme added
    // to OWN_JOURNEY_THEMES without a base stops the test here, so it cannot go unchecked.
    ASSERT_EQ(bases.size() + 1, OWN_JOURNEY_THEMES.size());
    for (const auto& [name, base] : bases) {
        SCOPED_TRACE(name.toStdString());
        const ThemeValue& own = theme_of(name);
        QStringList paths;
        // The paths come from the base, so the comparison runs one way only. A theme may add
        // leaves and change values; what it may not do is drop a leaf of a section that it
        // carries.
        leaf_paths(theme_of(base), QString(), paths);
        for (const QString& path : paths) {
            // Takes the first part of the path, so "miles.title.color" would give "miles", and
            // skips sections that the theme does not carry. This matters for the default theme,
            // which has miles and check_anomalies while tollaby, for example, has neither. Whether
            // a whole section may be absent is decided by the section test.
            if (!own.contains(path.section(QLatin1Char('.'), 0, 0))) {
                continue;
            }
            // Not fatal, so one run lists every missing leaf of every theme. The path is printed
            // because the trace names only the theme.
            EXPECT_NO_THROW(at_path(own, path)) << path.toStdString();
        }
    }
}

// Joins the three tables of this test program: the journey gives its pages, each page gives the
// sections it reads, and the theme must carry them all. No page is constructed, so a failure here
// points to the data and not to a page class.
TEST_F(OwnJourneyThemes, JourneyPagesFindTheirSections)
{
    for (const auto& [name, journey] : OWN_JOURNEY_THEMES) {
        SCOPED_TRACE(name.toStdString());
        const ThemeValue& own = theme_of(name);
        // Fatal, because at() on the next line throws for a key that the map lacks. The check on
        // PAGE_SECTIONS inside the loop is fatal for the same reason, so a page added to a journey
        // needs its sections listed too.
        ASSERT_TRUE(JOURNEY_PAGES.contains(journey));
        for (const QString& page : JOURNEY_PAGES.at(journey)) {
            ASSERT_TRUE(PAGE_SECTIONS.contains(page)) << page.toStdString();
            // The sum is a new list and leaves the table as it is. For Broyat_question it holds
            // broyat_question, check_anomalies, global and settings.
            for (const QString& section : PAGE_SECTIONS.at(page) + QStringList { "global", "settings" }) {
                EXPECT_TRUE(own.contains(section)) << page.toStdString() << " reads " << section.toStdString();
            }
        }
    }
}

// The page classes of a journey: those its file lists, then the rest of its own table, each
// resolved as the page manager does. Names that no table holds yet are not built.
std::vector<const PageClass*> page_classes(const QString& journey, const PageRegistry& registry)
{
    QStringList names;
    const JourneyRegistry& journeys = customer_journeys();
    // A journey can be absent from the registry or be present with an empty definition. Both cases
    // leave the list of names empty here, and the names then come from the page table alone.
    if (const auto definition = journeys.find(journey); definition != journeys.end() && definition->second) {
        names = definition->second->pages;
    }
    if (const auto table = registry.find(journey); table != registry.end()) {
        for (const auto& entry : table->second) {
            // A page named by both the journey file and the table is kept once, at its place in
            // the file's order, so it is neither built nor reported twice.
            if (!names.contains(entry.first)) {
                names << entry.first;
            }
        }
    }
    std::vector<const PageClass*> classes;
    for (const QString& name : names) {
        // Only KeyError is caught, and the name is then dropped without a trace in the result.
        // Another kind of error leaves the function and fails the calling test.
        try {
            classes.push_back(resolve_page(name, journey, registry));
        } catch (const KeyError&) {
        }
    }
    return classes;
}

// Builds every page of the journey offscreen against the theme, as the page manager does, and
// names each page that would be left out with the error that left it out.
QStringList pages_left_out(const QString& theme_name, const QString& journey, const PageRegistry& registry)
{
    // Pages receive the addresses of these two objects, so they are declared outside the loop and
    // outlive each page, which is destroyed at the end of its try block.
    AppState state;
    CodeManager code_manager;
    PageArgs args;
    // Pages get the whole table and pick their theme by theme_name. Theme and journey are
    // therefore independent arguments, and a journey can be built against a theme that is not its
    // own.
    args.theme = &theme();
    args.theme_name = theme_name;
    args.assets_name = customer_profile(theme_name).ASSETS;
    // Navigation does nothing here, and the function for the next pages returns an empty list, so
    // each page is built on its own without leading to another.
    args.navigate_to = [](const QString&) {};
    args.app_state = &state;
    args.get_next_pages_func = [](const QString&, const NavigationContext&) { return QStringList {}; };
    QStringList left_out;
    for (const PageClass* cls : page_classes(journey, registry)) {
        PageServices services;
        // The service list is made anew for each class, in the order in which the class names its
        // services. CodeManager is the one name that is served; other names add nothing, so the
        // list can be shorter than the one the class declares.
        for (const QString& service : cls->services) {
            if (service == QStringLiteral("CodeManager")) {
                services << &code_manager;
            }
        }
        try {
            // The page is dropped at once, as only the success of its construction counts.
            // BuildWalkNamesThePageThatLacksItsSection expects an error thrown by build() to
            // arrive from this call, so construct has to run build() as well as create the object.
            const std::unique_ptr<Page> page = cls->construct(args, services);
        } catch (const std::exception& e) {
            // Gives one line for each page, for example "Check_anomalies: KeyError
            // 'check_anomalies'". The walk goes on after an error, so one run names all the pages
            // that fail.
            left_out << cls->page_name + QStringLiteral(": ") + error_type_name(e) + QLatin1Char(' ') + error_text(e);
        }
    }
    return left_out;
}

// Repeats the walk for three screen widths and 17 themes, which makes 51 walks. Comparing with an
// empty list instead of testing for emptiness makes a failure print the pages and their errors.
TEST_F(OwnJourneyThemes, JourneyPagesBuildAgainstTheirTheme)
{
    // Pages take their texts from the translation folder of the edition that COMPANY selects. The code pages read
    // the kiosk's shortest code, the help page the kiosk's name from its database, the review stars of an end page the
    // inactivity time.
    test::EnvScope env;
    env.set("MIN_CODE_LENGTH", "6");
    env.set("IDLE_TIME", "60");
    // Declared before the loops so that it exists while pages are built, and filled before the
    // first walk because the help page reads its row during construction.
    const test::TestDatabase database;
    database.execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0, 7)"));
    for (const char* screen : { "1024", "1280", "1920" }) {
        env.set("SCREEN_RES", screen);
        for (const auto& [name, journey] : OWN_JOURNEY_THEMES) {
            SCOPED_TRACE((name + QStringLiteral(" at ") + QString::fromLatin1(screen)).toStdString());
            // Has to be set before the walk, since pages take their texts while they are
            // constructed. The theme name serves as the edition name here.
            env.set("COMPANY", name.toUtf8());
            EXPECT_EQ(pages_left_out(name, journey, PAGES_BY_JOURNEY()), QStringList {});
        }
    }
}

// A page that reads one section of its theme when it is built.
class SectionReader : public Page
{
public:
    SectionReader(PageArgs args, PageServices services, QString section)
        : Page(std::move(args), std::move(services))
        , m_section(std::move(section))
    {
    }

    // The value is thrown away because only the look-up matters. If the theme lacks the section,
    // the first index throws with the section's name, and "validate_button" is never reached; a
    // section used with this class must have that key.
    void build() override { (void)page_theme()[m_section]["validate_button"]; }

private:
    QString m_section;
};

// Makes a page class that asks for no services. The lambda captures the section by value, because
// it is called long after this function's parameter may have gone.
PageClass section_reader(const QString& name, const QString& section)
{
    return PageClass { name, {}, [section](const PageArgs& args, const PageServices& services) {
                          return std::make_unique<SectionReader>(args, services, section);
                      } };
}

// Shows that the walk really reports a failing page; without it, the empty lists expected by the
// test above could also come from a walk that notices nothing.
TEST_F(OwnJourneyThemes, BuildWalkNamesThePageThatLacksItsSection)
{
    // A local registry, so the two readers do not end up in the program's own page table. Names
    // from the plaxon journey file that cannot be resolved through it drop out in page_classes.
    PageRegistry registry;
    _register(registry, QStringLiteral("plaxon"), section_reader(QStringLiteral("Check_anomalies"), "check_anomalies"));
    _register(registry, QStringLiteral("plaxon"),
        section_reader(QStringLiteral("Check_car_anomalies"), "check_car_anomalies"));
    // The plaxon theme carries check_car_anomalies but not check_anomalies, so exactly one of the
    // two readers fails.
    EXPECT_EQ(pages_left_out(QStringLiteral("plaxon"), QStringLiteral("plaxon"), registry),
        QStringList { "Check_anomalies: KeyError 'check_anomalies'" });
    // The same journey with another theme turns the result round: dunstaval carries
    // check_anomalies and lacks check_car_anomalies. This shows that the theme argument decides,
    // not the journey's name.
    EXPECT_EQ(pages_left_out(QStringLiteral("dunstaval"), QStringLiteral("plaxon"), registry),
        QStringList { "Check_car_anomalies: KeyError 'check_car_anomalies'" });
}

// Values where a transcription goes wrong most easily: whole style sheets with their line breaks
// and indentation, values kept as written although a reader may stumble on them, and changes
// against the base.
TEST_F(OwnJourneyThemes, ExactValues)
{
    // The value is a ThemeValue and not a text, so that one list can hold both kinds: the same
    // indicator radius is the text "20px" in dunstaval and the integer 18 in harrowby.
    struct Case
    {
        const char* theme;
        const char* path;
        ThemeValue value;
    };
    // Neighbouring string literals are joined by the compiler, and each blank and line break
    // inside them belongs to the expected value. Rewrapping a literal is harmless only if the
    // joined text stays the same.
    const std::vector<Case> cases {
        // Style sheets joined from palette colours.
        { "belltrove", "broyage_conditions.checkbox_style",
            "\n            QCheckBox::indicator {\n                width: 40px;\n                height: 40px;\n"
            "                border: 3px solid #3D8987;\n                border-radius: 5px;\n"
            "                background: #FFFFFF;\n            }\n            QCheckBox::indicator:checked {\n"
            "                image: url(ui/assets/img/belltrove/check.png);\n                border: 3px solid "
            "#3D8987;\n"
            "                background: #FFFFFF;\n            }\n        " },
        // Blanks at the end of a line.
        { "belltrove", "vehicle_mechanical.section_title_style",
            "\n            QLabel {\n                font-size: 28px; \n                color: #000000;\n"
            "                font-weight: bold;\n                margin-bottom: 20px;\n            }\n        " },
        { "vorrel", "dropoff_info.checkbox_img_style",
            "\n            QCheckBox::indicator {\n                width: 60px;\n                height: 60px;\n"
            "                background: none;\n                border: none;\n            }\n"
            "            QCheckBox::indicator:unchecked {\n"
            "                image: url(ui/assets/img/vorrel/empty_checkbox.png);   \n"
            "                background: none;\n                border: none;\n            }\n"
            "            QCheckBox::indicator:checked {\n"
            "                image: url(ui/assets/img/vorrel/checked_checkbox.png);\n"
            "                background: none;\n                border: none;\n            }\n        " },
        // A rule over two selector lines, a declaration without its semicolon, an empty colour.
        { "vantrel", "terms_and_conditions.scrollbar",
            "\n            QScrollBar {\n                background: #FFFFFF;\n                width: 30\n            "
            "}\n"
            "            QScrollBar::add-line:vertical,\n            QScrollBar::sub-line:vertical {\n"
            "                background: #FFFFFF;\n            }\n            QScrollBar::handle:vertical {\n"
            "                background: ;\n            }\n        " },
        { "mirvelle", "qr_code.instruction_text",
            "\n                font-size: 26px;\n                font-weight: 600;\n                line-height: 2;\n"
            "                padding-left: 40px;\n                border: none;\n                color: #0F2C3F\n      "
            "  " },
        { "vorrel", "terms_and_conditions.choice_buttons", "background: #1E1E1E; border: none; color: #FFFFFF;" },
        // Values that carry the semicolon their reader leaves out.
        { "ostravel", "qrcode_validation.text_instructions_container.background", "#F0F0F0;" },
        { "ostravel", "qrcode_validation.text_instructions_container.padding", "0 20px;" },
        { "ostravel", "qrcode_validation.go_to_basic_validation.color", "#FFF;" },
        // Gradients with an empty stop or a blank before the parenthesis.
        { "plaxon", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #09002E, stop:1 #202089 )" },
        { "wenholt", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #0F2C3F, stop:1 )" },
        { "harrowby", "homepage.start_button.bottom-top.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 , stop:1 #3a3e44)" },
        // Sizes that a reader writes "px" after, stored with their unit.
        { "dunstaval", "check_anomalies.radio_button_yes_indicator.border-radius", "20px" },
        { "dunstaval", "check_anomalies.validate_button.font-size", "20px" },
        { "harrowby", "check_anomalies.radio_button_yes_indicator.border-radius", 18 },
        { "belltrove", "dropoff_info.next_button.default.height", "48px" },
        // Empty texts, not absent keys.
        { "mirvelle", "homepage.language_button_active.background", "" },
        { "dunstaval", "fuel_level.jauge.button.hover.background", "" },
        // Changed against the base, or added to a standard section.
        { "vantrel", "homepage.language_button_inactive.border-radius", "20px" },
        { "vantrelcity", "homepage.language_button_inactive.border-radius", "10px" },
        { "vorrel", "homepage.background", "url('ui/assets/img/vorrel/bg.png')" },
        { "tollaby", "lockers.item_btn.EXPIREDregistered.border-radius", "none" },
        { "trenmor", "end.time_successive_openings.font-size", 90 },
        { "pirrowen", "global.delete_button", "delete.png" },
        { "pirrowen", "help.title.color", "#4B4B4E" },
        { "kemberlow", "personal_code_validation.code_input.border", "3px solid #0064EC" },
        { "mirvelle", "miles.numeric_keyboard.button.button_hover.background", "#71C146" },
        { "harrowby", "global.header.bottom-border.background",
            "qlineargradient(spread:pad, x1:0, y1:0.5, x2:1, y2:0.5, stop:0 #ff8f00, stop:1 #3a3e44)" },
        { "yarrowick", "bike_battery_level.jauge.progress_bar.border", "3px solid #009FE3" },
        { "tibbard", "homepage.start_button.border-radius", "60%" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.theme) + " " + c.path);
        const ThemeValue& value = at_path(theme_of(QString::fromUtf8(c.theme)), QString::fromUtf8(c.path));
        // The comparison yields only true or false, so the stored value is added to the message;
        // the trace already names the theme and the path.
        EXPECT_TRUE(value == c.value) << to_text(value).toStdString();
    }
}

// The widget itself must exist, because at_path throws if a part of the path is missing. A widget
// removed altogether therefore fails the test instead of passing as one without a border-radius.
TEST_F(OwnJourneyThemes, KeysLeftOutOfAWidget)
{
    const std::vector<std::pair<const char*, const char*>> absent {
        { "trenmor", "personal_code_validation.code_input" },
        { "trenmor", "personal_code_validation.validate_button" },
        { "harrowby", "unlock_screen.validate_button" },
        { "harrowby", "lockers.item_btn.EXPIREDregistered" },
    };
    for (const auto& [name, path] : absent) {
        SCOPED_TRACE(std::string(name) + " " + path);
        EXPECT_FALSE(at_path(theme_of(QString::fromUtf8(name)), QString::fromUtf8(path)).contains("border-radius"));
    }
}

// The order of a map reaches the screen where a reader turns the whole map into a style sheet.
TEST_F(OwnJourneyThemes, KeyOrderAsStored)
{
    // Each list is the complete set of keys, so an added key fails as well as a moved one. The
    // vorrel entry begins with "padding" and ends with "active", which a container that sorts its
    // keys would not reproduce.
    const std::vector<std::tuple<const char*, const char*, QStringList>> cases {
        { "trenmor", "help.lockersystem_name", { "background", "color", "font-size", "margin" } },
        { "vorrel", "global.help_button", { "padding", "border", "background", "border-radius", "color", "active" } },
        { "plaxon", "code_algo_identification.validate_button", { "background", "border-radius", "color", "border" } },
        { "vantrel", "actionpage.action_button",
            { "dropoff", "checkout", "background", "border-radius", "color", "text-align", "padding" } },
        { "vantrel", "homepage.start_button",
            { "background", "color", "border-radius", "top-border", "bottom-top", "padding", "border", "text-align" } },
        { "pirrowen", "actionpage.action_button.dropoff",
            { "background", "border", "border-radius", "color", "icon-width", "icon-height", "button-width",
                "button-height", "font-weight", "padding" } },
        { "dunstaval", "parking_info",
            { "container", "instruction_label", "label_style", "field_style", "combo_style", "combo_dropdown_style",
                "next_button" } },
    };
    for (const auto& [name, path, keys] : cases) {
        SCOPED_TRACE(std::string(name) + " " + path);
        EXPECT_EQ(ordered_keys(at_path(theme_of(QString::fromUtf8(name)), QString::fromUtf8(path))), keys);
    }
}

// Equal values in separate places: a reader names one place and never reads another in its stead.
TEST_F(OwnJourneyThemes, TwinSectionsHoldEqualValues)
{
    // Held by reference, since several pairs are compared within the same theme and nothing is
    // changed.
    const ThemeValue& yarrowick = theme_of(QStringLiteral("yarrowick"));
    EXPECT_TRUE(yarrowick["check_bike_anomalies"] == yarrowick["check_car_anomalies"]);
    EXPECT_TRUE(yarrowick["check_bike_cleaning"] == yarrowick["check_car_cleaning"]);
    EXPECT_TRUE(yarrowick["bike_battery_level"]["jauge"] == yarrowick["fuel_level"]["jauge"]);
    // Fixes only the first two keys of the section; the order of those after them is left open.
    EXPECT_EQ(
        ordered_keys(yarrowick["check_car_cleaning"]).mid(0, 2), (QStringList { "cleaning_frame", "cleaning_label" }));
    const ThemeValue& plaxon = theme_of(QStringLiteral("plaxon"));
    // This pair crosses both themes and section names: plaxon keeps the default checklist under
    // the name that its own page reads. A change to the default section has to be repeated in
    // plaxon, or this line fails.
    EXPECT_TRUE(plaxon["check_car_anomalies"] == theme_of(QStringLiteral("default"))["check_anomalies"]);
    EXPECT_TRUE(plaxon["driving_licence"] == plaxon["anomalies"]);
    const ThemeValue& harrowby = theme_of(QStringLiteral("harrowby"));
    // Only these three entries have to agree between the two sections; the rest of help and end
    // may differ.
    for (const char* entry : { "logo", "back_home_button", "end_message" }) {
        EXPECT_TRUE(harrowby["help"][entry] == harrowby["end"][entry]) << entry;
    }
    // The drop-off form of belltrove is vorrel's, with belltrove's secondary colour.
    const ThemeValue& vorrel = theme_of(QStringLiteral("vorrel"));
    const ThemeValue& belltrove = theme_of(QStringLiteral("belltrove"));
    // Keys and selected styles are compared one by one instead of the whole section, because the
    // background takes belltrove's own colour, which the last line of the test checks.
    EXPECT_EQ(ordered_keys(belltrove["dropoff_info"]), ordered_keys(vorrel["dropoff_info"]));
    EXPECT_TRUE(belltrove["dropoff_info"]["combo_style"] == vorrel["dropoff_info"]["combo_style"]);
    EXPECT_TRUE(belltrove["vehicle_cleanliness"]["validate_button_style"]
        == vorrel["vehicle_cleanliness"]["validate_button_style"]);
    EXPECT_EQ(belltrove["dropoff_info"]["background"].text(), QStringLiteral("#3D8987"));
}

// The one palette colour that harrowby uses nowhere else.
TEST_F(OwnJourneyThemes, HarrowbyTertiaryInExactlyFourPlaces)
{
    // Collects all the leaves of the theme first, then keeps the paths whose text holds the
    // colour, so a use in an unexpected place shows up with its full path.
    QStringList paths;
    const ThemeValue& harrowby = theme_of(QStringLiteral("harrowby"));
    leaf_paths(harrowby, QString(), paths);
    QStringList tertiary;
    for (const QString& path : paths) {
        const ThemeValue& value = at_path(harrowby, path);
        // The kind is checked first because leaves can be integers, such as the radius 18.
        // Searching inside the text also finds the colour within a gradient or a style sheet. The
        // search is case-sensitive, so only the upper-case spelling counts.
        if (value.is_text() && value.text().contains(QStringLiteral("#FFB300"))) {
            tertiary << path;
        }
    }
    // The expected list follows the stored order of the sections, miles before fuel_level before
    // anomalies. Moving a section or a key in the theme can fail this test even if the colour is
    // still used in the same four places.
    EXPECT_EQ(tertiary,
        (QStringList { "miles.numeric_keyboard.button.button_pressed.background",
            "fuel_level.validate_button.button_pressed.background", "fuel_level.jauge.button.pressed.background",
            "anomalies.no_button.hover.background" }));
}

} // namespace
} // namespace kelta
