/*
 * Navigation_manager is run against journey files written to a test directory, to check which
 * pages may follow a page in a given context, how a requested name is resolved, and what a
 * construction logs or throws. The base fixture empties the directory and writes the sample
 * journey; make() then builds a navigator and drops its loading lines, so a later logs.take()
 * holds only what the call under test wrote. A journey file has to be on disk before the navigator
 * is constructed, because the construction loads the files. The table tests run their rows on one
 * const navigator. A derived fixture puts the shipped default journey in the sample's place and
 * walks its pages from Home.
 */
#include "ui/navigation_manager.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"
#include "tests/ui/journey_test_support.h"
#include "ui/customer_journeys.h"

#include <QFile>

#include <gtest/gtest.h>

#include <map>

namespace kelta
{
namespace
{

using test::JourneysDir;
using test::RecordCapture;

// The path hangs on KELTA_SOURCE_DIR: unset, the variable reads as empty text, the path starts at
// the root and the open fails. The check is an EXPECT because an ASSERT can only return from a
// function without a result; after a failed open the function goes on and returns an empty array.
QByteArray sample_journey()
{
    QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/tests/ui/journeys/sample_journey.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Expected line for a page that the journey knows but that no condition lets go on. Page and
// journey names are spliced into the fixed French text, and the tests compare the whole line, so a
// change of wording in the manager has to be made here too.
QString no_next_page(const QString& page, const QString& journey = QStringLiteral("sample"))
{
    return QStringLiteral("Navigation_manager - ERROR - La fonction get_next_possible_pages est utilisée sur la page '")
        + page + QStringLiteral("' mais la liste retournée est vide. Il faut faire un ajout dans le fichier journey '")
        + journey + QStringLiteral("' pour la page '") + page
        + QStringLiteral("' ou bien vérifier les conditions de navigation et leur contexte.");
}

// Expected line for a page with no entry in the transitions. It replaces the "empty list" line of
// no_next_page rather than coming on top of it.
QString absent_page(const QString& page, const QString& journey)
{
    return QStringLiteral("Navigation_manager - ERROR - La page '") + page
        + QStringLiteral("' n'existe pas dans les pages ou les transitions du parcours '") + journey
        + QStringLiteral("'.");
}

// Builds the filled kind of NavigationContext. context({}) is a context that exists and has no
// keys, which is a different input from std::nullopt, and the tables try both. A key given twice
// keeps its later value.
JsonValue::Object context(std::initializer_list<std::pair<QString, JsonValue>> items)
{
    JsonValue::Object object;
    for (const auto& [key, value] : items) {
        object.insert_or_assign(key, value);
    }
    return object;
}

class NavigationManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The directory is reached through one shared accessor, so files of an earlier test would
        // still be there. They would be loaded as well and would show up in the "Journeys
        // disponibles" lists that several tests compare word for word.
        dir().make_empty();
        dir().write(QStringLiteral("sample_journey.json"), sample_journey());
    }

    static const JourneysDir& dir() { return JourneysDir::get(); }

    // A navigator of the journey, its loading lines already read.
    Navigation_manager make(const QString& journey = QStringLiteral("sample"))
    {
        // Constructing the navigator loads the journey files and logs that work. Taking the
        // records here leaves the capture empty for the caller; a test that wants the loading
        // lines has to construct the navigator itself.
        Navigation_manager navigator(journey);
        logs.take();
        return navigator;
    }

    // A member of the fixture, so it exists before SetUp and before the first navigator is built.
    // take() hands over the records gathered so far, and each check therefore sees only the lines
    // since the previous take().
    RecordCapture logs;
};

TEST_F(NavigationManagerTest, NextPagesFollowTheConditionsOverTheContext)
{
    // An empty expected list stands for two things in a row: no page is returned, and one error
    // line is logged. No row has to spell out its log lines.
    struct Case
    {
        const char* name;
        QString page;
        NavigationContext context;
        QStringList expected;
    };
    const QString dropoff = QStringLiteral("dropoff");
    // The rows pin how values are judged. A missing context, a missing key, empty text, null, 0
    // and an empty list all count as not truthy, so Action leads to Help. Numbers compare by
    // value: attempts 3 and 3.0 both lead to End, while the text "3" does not. With user_action
    // "dropoff" and validation_type "badge" two conditions hold, and both pages come back in the
    // order of the definition, Lockers and then Open_locker.
    const std::vector<Case> cases {
        { "always without context", QStringLiteral("Home"), std::nullopt, { QStringLiteral("Action") } },
        { "always with an empty context", QStringLiteral("Home"), context({}), { QStringLiteral("Action") } },
        { "in: dropoff", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), dropoff } }),
            { QStringLiteral("Code_basic_validation") } },
        { "in: checkout", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), "checkout" } }),
            { QStringLiteral("Code_basic_validation") } },
        { "in: other action, no page", QStringLiteral("Action"),
            context({ { QStringLiteral("user_action"), "other" } }), {} },
        { "in: case matters", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), "DROPOFF" } }), {} },
        { "not truthy: no context", QStringLiteral("Action"), std::nullopt, { QStringLiteral("Help") } },
        { "not truthy: key missing", QStringLiteral("Action"),
            context({ { QStringLiteral("validation_type"), "badge" } }), { QStringLiteral("Help") } },
        { "not truthy: empty text", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), "" } }),
            { QStringLiteral("Help") } },
        { "not truthy: none", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), nullptr } }),
            { QStringLiteral("Help") } },
        { "not truthy: zero", QStringLiteral("Action"), context({ { QStringLiteral("user_action"), 0 } }),
            { QStringLiteral("Help") } },
        { "not truthy: empty list", QStringLiteral("Action"),
            context({ { QStringLiteral("user_action"), JsonValue::Array {} } }), { QStringLiteral("Help") } },
        { "equals: badge", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("validation_type"), "badge" } }), { QStringLiteral("Lockers") } },
        { "any: code", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("validation_type"), "code" } }), { QStringLiteral("Open_locker") } },
        { "two conditions hold, definition order", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("user_action"), dropoff }, { QStringLiteral("validation_type"), "badge" } }),
            { QStringLiteral("Lockers"), QStringLiteral("Open_locker") } },
        { "all: second part false", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("user_action"), dropoff }, { QStringLiteral("validation_type"), "" } }), {} },
        { "equals: integer", QStringLiteral("Code_basic_validation"), context({ { QStringLiteral("attempts"), 3 } }),
            { QStringLiteral("End") } },
        { "equals: same number as a decimal", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("attempts"), 3.0 } }), { QStringLiteral("End") } },
        { "equals: text is not a number", QStringLiteral("Code_basic_validation"),
            context({ { QStringLiteral("attempts"), "3" } }), {} },
        { "no context, no condition holds", QStringLiteral("Code_basic_validation"), std::nullopt, {} },
        { "every condition is evaluated", QStringLiteral("Open_locker"), std::nullopt,
            { QStringLiteral("End"), QStringLiteral("Home") } },
    };
    const Navigation_manager navigator = make();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(navigator.get_next_possible_pages(row.page, row.context), row.expected);
        // The log expectation follows from the pages: Action with user_action "other" expects no
        // page, hence the one line no_next_page("Action"); Home expects Action, hence silence.
        // Taking the records also clears them for the next row.
        const QStringList expected_logs
            = row.expected.isEmpty() ? QStringList { no_next_page(row.page) } : QStringList {};
        EXPECT_EQ(logs.take(), expected_logs);
    }
}

// An unknown page gives the same empty list as a page whose conditions all fail. Only the log line
// tells the two apart, which is why it is compared as a whole.
TEST_F(NavigationManagerTest, UnknownPageLogsOneLine)
{
    const Navigation_manager navigator = make();
    EXPECT_EQ(navigator.get_next_possible_pages(QStringLiteral("Nowhere"), std::nullopt), QStringList());
    EXPECT_EQ(logs.take(), QStringList { absent_page(QStringLiteral("Nowhere"), QStringLiteral("sample")) });
}

// End is known to the journey but defines no next page at all. That case logs its own line first
// and the general one after it, whereas a page whose conditions merely fail logs the general line
// alone.
TEST_F(NavigationManagerTest, EmptyNextPagesLogsBothLines)
{
    const Navigation_manager navigator = make();
    EXPECT_EQ(navigator.get_next_possible_pages(QStringLiteral("End"), context({})), QStringList());
    EXPECT_EQ(logs.take(),
        QStringList(
            { QStringLiteral("Navigation_manager - ERROR - La fonction get_next_possible_pages est utilisée sur "
                             "la page 'End'Il faut faire un ajout dans le fichier journey 'sample' pour la page "
                             "'End' ou bien vérifier les conditions de navigation."),
                no_next_page(QStringLiteral("End")) }));
}

TEST_F(NavigationManagerTest, JourneyWithoutTransitionsKnowsNoPage)
{
    // Home is listed under "pages" here and has no transition. The lookup goes by transitions
    // only, so the page is reported as absent although the journey names it.
    dir().write(QStringLiteral("pagesonly_journey.json"), R"({"pagesonly_journey": {"pages": ["Home"]}})");
    const Navigation_manager navigator = make(QStringLiteral("pagesonly"));
    EXPECT_TRUE(navigator.transitions().empty());
    EXPECT_EQ(navigator.get_next_possible_pages(QStringLiteral("Home"), std::nullopt), QStringList());
    EXPECT_EQ(logs.take(), QStringList { absent_page(QStringLiteral("Home"), QStringLiteral("pagesonly")) });
}

TEST_F(NavigationManagerTest, TransitionsAreTheDefinitionsOwnMap)
{
    const Navigation_manager navigator = make();
    EXPECT_EQ(navigator.journey_name(), QStringLiteral("sample"));
    // Addresses are compared, not contents: transitions() has to hand out the very map held by the
    // registry, and a copy with equal entries would fail. The registry is read after the
    // construction, since constructing a navigator reloads it.
    EXPECT_EQ(&navigator.transitions(), &customer_journeys().at(QStringLiteral("sample"))->transitions);
}

TEST_F(NavigationManagerTest, AnotherNavigatorLeavesTheFirstAsItWas)
{
    const Navigation_manager first = make();
    // The same file is overwritten so that Home leads to Help, and the second construction reloads
    // it. The first navigator still answers Action, so a reload has to leave a definition already
    // in use alone instead of changing it in place.
    dir().write(QStringLiteral("sample_journey.json"),
        R"({"sample_journey": {"transitions": {"Home": {"next_pages": {"Help": {"condition": {"always": true}}}}}}})");
    const Navigation_manager second = make();
    EXPECT_EQ(
        first.get_next_possible_pages(QStringLiteral("Home"), std::nullopt), QStringList { QStringLiteral("Action") });
    EXPECT_EQ(
        second.get_next_possible_pages(QStringLiteral("Home"), std::nullopt), QStringList { QStringLiteral("Help") });
}

TEST_F(NavigationManagerTest, ConstructionReloadsTheFiles)
{
    dir().write(QStringLiteral("late_journey.json"), R"({"late_journey": {}})");
    // Constructed directly, because make() would throw away the loading lines that are compared
    // next. An empty object under the key late_journey is enough for the journey to be registered.
    const Navigation_manager navigator(QStringLiteral("late"));
    // The files are loaded in name order and not in the order they were written: late comes before
    // sample, though SetUp wrote sample first. The warning about built-in modules is part of a
    // normal load here.
    EXPECT_EQ(logs.take(),
        QStringList({ QStringLiteral("Customer_journeys - INFO - Journey externe chargé: late_journey.json"),
            QStringLiteral("Customer_journeys - INFO - Journey externe chargé: sample_journey.json"),
            QStringLiteral(
                "Customer_journeys - WARNING - Aucun module '*_journey' découvert dans ui.customer_journeys"),
            QStringLiteral("Customer_journeys - INFO - Journeys disponibles: ['late', 'sample']") }));
}

TEST_F(NavigationManagerTest, NavigatorWithoutANameUsesTheDefaultJourney)
{
    // The default journey needs its file like any other journey. Without it the construction below
    // would throw, as the test on the empty registry shows for the same name.
    dir().write(QStringLiteral("default_journey.json"), R"({"default_journey": {}})");
    const Navigation_manager navigator;
    EXPECT_EQ(navigator.journey_name(), QStringLiteral("default"));
}

TEST_F(NavigationManagerTest, UnregisteredJourneyFailsWithTheRegisteredList)
{
    dir().write(QStringLiteral("brindol_journey.json"), R"({"brindol_journey": {}})");
    // The constructor throws, so the navigator is built inside a callable. The message lists the
    // registered journeys in sorted order, which puts brindol before sample.
    test::expect_error<ValueError>([] { Navigation_manager navigator(QStringLiteral("vantrel")); },
        QStringLiteral("Journey 'vantrel' non trouvé dans customer_journeys.\n"
                       "Journeys disponibles : ['brindol', 'sample']"));
    const QStringList records = logs.take();
    // Loading lines come first and are of no interest here, so only the last two records are
    // compared. The ASSERT keeps the start index of mid() from going below zero when fewer records
    // came in.
    ASSERT_GE(records.size(), 2);
    EXPECT_EQ(records.mid(records.size() - 2),
        QStringList({ QStringLiteral("Navigation_manager - ERROR - Journey 'vantrel' non trouvé"),
            QStringLiteral("Navigation_manager - ERROR - Journeys disponibles : ['brindol', 'sample']") }));
}

TEST_F(NavigationManagerTest, FailedJourneyFailsWithItsReport)
{
    // The file name promises the key vantrel_journey but the object carries vantrel, so loading
    // this one file fails. The failure is kept and comes to light only when a navigator asks for
    // that journey.
    dir().write(QStringLiteral("vantrel_journey.json"), R"({"vantrel": {}})");
    const QString report = QStringLiteral("Fichier \"") + dir().file(QStringLiteral("vantrel_journey.json"))
        + QStringLiteral("\"\nAttributeError: Attribut 'vantrel_journey' introuvable dans "
                         "'external_customer_journeys.vantrel_journey'");
    // A journey that failed to load gives its load report in the exception, in place of the list
    // of journeys that an unregistered name gets.
    test::expect_error<ValueError>([] { Navigation_manager navigator(QStringLiteral("vantrel")); },
        QStringLiteral("Erreur d'import pour le journey 'vantrel':\n\n") + report);
    const QStringList records = logs.take();
    ASSERT_GE(records.size(), 2);
    // The two log lines keep the form they have for an unregistered journey, so the cause is found
    // in the exception alone. The failed journey is missing from the list, which names only
    // sample.
    EXPECT_EQ(records.mid(records.size() - 2),
        QStringList({ QStringLiteral("Navigation_manager - ERROR - Journey 'vantrel' non trouvé"),
            QStringLiteral("Navigation_manager - ERROR - Journeys disponibles : ['sample']") }));
}

TEST_F(NavigationManagerTest, LoadJourneyOnAnEmptyRegistryListsNothing)
{
    // SetUp has already written the sample, so the directory is emptied a second time. With
    // nothing registered the list is printed as an empty pair of brackets.
    dir().make_empty();
    test::expect_error<ValueError>([] { Navigation_manager navigator(QStringLiteral("default")); },
        QStringLiteral("Journey 'default' non trouvé dans customer_journeys.\nJourneys disponibles : []"));
}

TEST_F(NavigationManagerTest, ResolveNavigationTarget)
{
    // An empty optional in expected means that there is nowhere to go. The logged lines are
    // compared whole and in order, so silence has to be stated as an empty list.
    struct Case
    {
        const char* name;
        QString requested;
        QStringList available;
        std::optional<QString> expected;
        QStringList logged;
    };
    // Whether Home is among the available pages decides the fate of an unknown name: with it the
    // target becomes Home, without it there is no target.
    const QStringList with_home { QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") };
    const QStringList without_home { QStringLiteral("Action"), QStringLiteral("End") };
    const QString invalid = QStringLiteral("Navigation_manager - ERROR - Nom de page invalide : la valeur est vide");
    const auto impossible = [](const QString& page, const QString& list) {
        return QStringLiteral("Navigation_manager - ERROR - Navigation impossible : la page '") + page
            + QStringLiteral("' n'existe pas dans les pages disponibles. Pages disponibles : ") + list;
    };
    const QString redirect = QStringLiteral("Navigation_manager - INFO - Redirection vers la page d'accueil");
    // Empty and null names are refused before the page list is looked at, and they do not fall
    // back to Home. "Lockers" falls back when Home is available, logging the impossible line and
    // then the redirection. "Home" itself missing has no fallback left, so only the first line
    // appears. "end" does not match "End" and is treated like any other unknown name.
    const std::vector<Case> cases {
        { "existing page", QStringLiteral("End"), with_home, QStringLiteral("End"), {} },
        { "empty name", QString(""), with_home, std::nullopt, { invalid } },
        { "null name", QString(), with_home, std::nullopt, { invalid } },
        { "absent page, Home exists", QStringLiteral("Lockers"), with_home, QStringLiteral("Home"),
            { impossible(QStringLiteral("Lockers"), QStringLiteral("['Home', 'Action', 'End']")), redirect } },
        { "absent page, no Home", QStringLiteral("Lockers"), without_home, std::nullopt,
            { impossible(QStringLiteral("Lockers"), QStringLiteral("['Action', 'End']")) } },
        { "Home itself absent", QStringLiteral("Home"), without_home, std::nullopt,
            { impossible(QStringLiteral("Home"), QStringLiteral("['Action', 'End']")) } },
        { "no pages at all", QStringLiteral("Home"), {}, std::nullopt,
            { impossible(QStringLiteral("Home"), QStringLiteral("[]")) } },
        { "names are case-sensitive", QStringLiteral("end"), with_home, QStringLiteral("Home"),
            { impossible(QStringLiteral("end"), QStringLiteral("['Home', 'Action', 'End']")), redirect } },
    };
    const Navigation_manager navigator = make();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(navigator.resolve_navigation_target(row.requested, row.available), row.expected);
        EXPECT_EQ(logs.take(), row.logged);
    }
}

TEST_F(NavigationManagerTest, ValidatePageNameAndPageExists)
{
    const Navigation_manager navigator = make();
    // A single blank is a valid name: the check asks for non-empty text and does no trimming.
    // Records are taken before the null name is tried, so the error line is known to come from
    // that call.
    EXPECT_TRUE(navigator.validate_page_name(QStringLiteral(" ")));
    EXPECT_TRUE(navigator.page_exists(QStringLiteral("Home"), { QStringLiteral("Home") }));
    EXPECT_EQ(logs.take(), QStringList());
    EXPECT_FALSE(navigator.validate_page_name(QString()));
    EXPECT_EQ(logs.take(),
        QStringList { QStringLiteral("Navigation_manager - ERROR - Nom de page invalide : la valeur est vide") });
}

// Only the exact text "Help" leaves the previous page as it is. Other case, a trailing blank and
// even a null name count as ordinary pages, and none of the answers writes a log line.
TEST_F(NavigationManagerTest, PreviousPageIsKeptOnlyForHelp)
{
    struct Case
    {
        const char* name;
        QString page;
        bool expected;
    };
    const std::vector<Case> cases {
        { "Help", QStringLiteral("Help"), false },
        { "lower-case help", QStringLiteral("help"), true },
        { "Help with a blank", QStringLiteral("Help "), true },
        { "Home", QStringLiteral("Home"), true },
        { "empty", QString(), true },
    };
    const Navigation_manager navigator = make();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(navigator.should_update_prev_page(row.page), row.expected);
    }
    EXPECT_EQ(logs.take(), QStringList());
}

// The shipped default journey, over the contexts that its pages pass (the action page, the vehicle checks, the code
// pages after a code or a badge).
class DefaultJourneyTest : public NavigationManagerTest
{
protected:
    // The base SetUp is deliberately not called, so the sample journey is absent and the default
    // one stands alone. If the file cannot be opened the ASSERT ends SetUp with a fatal failure,
    // and GoogleTest then skips the test body.
    void SetUp() override
    {
        dir().make_empty();
        QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/default_journey.json"));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        dir().write(QStringLiteral("default_journey.json"), file.readAll());
    }
};

TEST_F(DefaultJourneyTest, EveryQuestionOfItsPagesHasAnAnswer)
{
    struct Case
    {
        QString page;
        NavigationContext context;
        QStringList expected;
    };
    // Both keys are set in each context it makes, so an empty action arrives as a present key with
    // empty text and not as a missing key. The badge context below is the one without an action.
    const auto after = [](const char* action, const char* validation) {
        return context(
            { { QStringLiteral("user_action"), action }, { QStringLiteral("validation_type"), validation } });
    };
    const NavigationContext badge = context({ { QStringLiteral("validation_type"), "rfid" } });
    const QString code_entry = QStringLiteral("Code_basic_validation");
    const QString opening = QStringLiteral("Open_locker");
    // A drop-off answers the vehicle checks before its code; every accepted code leads to the opening page.
    std::vector<Case> cases {
        { QStringLiteral("Home"), std::nullopt, { QStringLiteral("Action") } },
        // The code entry follows each check too, for an edition whose theme leaves the check pages out.
        { QStringLiteral("Action"), context({ { QStringLiteral("user_action"), "dropoff" } }),
            { QStringLiteral("Miles"), code_entry } },
        { QStringLiteral("Action"), context({ { QStringLiteral("user_action"), "checkout" } }), { code_entry } },
        { QStringLiteral("Miles"), context({}), { QStringLiteral("Check_anomalies"), code_entry } },
        { QStringLiteral("Check_anomalies"), context({}), { code_entry } },
        { QStringLiteral("Algo_validation"), after("dropoff", "basic_code"), { opening } },
        { QStringLiteral("Algo_validation"), after("checkout", "basic_code"), { opening } },
        // An empty action: the code went out with DEFAULT_ACTION, the context carries the empty text.
        { QStringLiteral("Algo_validation"), after("", "basic_code"), { opening } },
    };
    // Both code entry pages must give the same four answers, which brings the table from 8 rows to
    // 16: the three actions with a code lead to the opening page, a badge leads to the lockers.
    for (const char* code_page : { "Code_basic_validation", "Algo_identification" }) {
        const QString page = QString::fromLatin1(code_page);
        cases.push_back({ page, after("dropoff", "basic_code"), { opening } });
        cases.push_back({ page, after("checkout", "basic_code"), { opening } });
        cases.push_back({ page, after("", "basic_code"), { opening } });
        cases.push_back({ page, badge, { QStringLiteral("Lockers") } });
    }
    const Navigation_manager navigator = make(QStringLiteral("default"));
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case& row = cases[i];
        // Rows have no name of their own and a page occurs several times, so the index is what
        // identifies a failing row.
        SCOPED_TRACE(row.page.toStdString() + ", case " + std::to_string(i));
        EXPECT_EQ(navigator.get_next_possible_pages(row.page, row.context), row.expected);
    }
    EXPECT_EQ(logs.take(), QStringList());
}

TEST_F(DefaultJourneyTest, FromHomeEveryPageButTheTwoPartCodeIsReached)
{
    const Navigation_manager navigator = make(QStringLiteral("default"));
    const QStringList pages = customer_journeys().at(QStringLiteral("default"))->pages;
    // Where pages go by name rather than through the journey; the header's help button is on every page.
    const std::multimap<QString, QString> by_name {
        { QStringLiteral("Home"), QStringLiteral("Screen_lock") },
        { QStringLiteral("Code_basic_validation"), QStringLiteral("Screen_lock") },
        { QStringLiteral("Algo_identification"), QStringLiteral("Algo_validation") },
        { QStringLiteral("Algo_validation"), QStringLiteral("Algo_identification") },
        { QStringLiteral("Lockers"), QStringLiteral("Open_locker") },
        { QStringLiteral("Lockers"), QStringLiteral("Screen_lock") },
        { QStringLiteral("Open_locker"), QStringLiteral("End") },
        { QStringLiteral("End"), QStringLiteral("Home") },
        { QStringLiteral("End"), QStringLiteral("Action") },
        { QStringLiteral("Screen_lock"), QStringLiteral("Code_unlock_screen") },
        { QStringLiteral("Code_unlock_screen"), QStringLiteral("Home") },
        { QStringLiteral("Home"), QStringLiteral("Help") },
    };
    // A breadth-first walk in which reached is both the result and the queue: the index advances
    // while new names are appended at the end. The contains() check enters a name once, so the
    // walk ends in spite of loops such as End back to Home.
    QStringList reached { QStringLiteral("Home") };
    for (qsizetype i = 0; i < reached.size(); ++i) {
        // Copied rather than referenced, because appending to reached further down may move its
        // storage.
        const QString page = reached[i];
        QStringList next;
        if (navigator.transitions().contains(page)) {
            // Conditions are ignored here: a road counts as soon as the journey defines it,
            // whatever context it would need. contains() comes first because at() throws for a
            // page without transitions.
            for (const auto& [target, entry] : navigator.transitions().at(page).next_pages) {
                next << target;
            }
        }
        for (auto [it, end] = by_name.equal_range(page); it != end; ++it) {
            next << it->second;
        }
        for (const QString& target : next) {
            // A name outside the journey would fall back to Home without a word.
            EXPECT_TRUE(pages.contains(target)) << page.toStdString() << " -> " << target.toStdString();
            if (!reached.contains(target)) {
                reached << target;
            }
        }
    }
    // The action page's context holds the action alone, so it cannot choose between the one-part and the two-part
    // code pages: the default journey takes the one-part code. An edition whose codes come in two parts names
    // Algo_identification first in the transitions of Action.
    QStringList expected = pages;
    // In by_name these two pages lead only to each other, so the walk can enter the pair only
    // through the transitions. Both are taken out of the expectation because the default journey
    // offers no such way in.
    expected.removeAll(QStringLiteral("Algo_identification"));
    expected.removeAll(QStringLiteral("Algo_validation"));
    // One list is in walk order, the other in definition order, so both are sorted. Joining them
    // into one text makes a failure print both lists in full.
    reached.sort();
    expected.sort();
    EXPECT_EQ(reached.join(QStringLiteral(", ")).toStdString(), expected.join(QStringLiteral(", ")).toStdString());
}

TEST(NavigationConditionTest, EvaluateGivesThePredicatesAnswer)
{
    int calls = 0;
    // The predicate answers by whether a context is present, which shows that evaluate() hands
    // over the context unchanged: nullopt gives false, an empty object true. The counter reaches 2
    // after two calls, so no answer is kept from one call to the next.
    const Navigation_condition condition([&calls](const NavigationContext& context) {
        ++calls;
        return context.has_value();
    });
    EXPECT_FALSE(condition.evaluate(std::nullopt));
    EXPECT_TRUE(condition.evaluate(JsonValue::Object {}));
    EXPECT_EQ(calls, 2);
}

} // namespace
} // namespace kelta
