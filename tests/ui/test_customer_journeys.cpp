/*
 * Writes journey files into a directory, runs load_all() and compares three results: the registry
 * of definitions, the table of import errors and the log records. Both tables are keyed by client
 * name, which comes from the file name without its "_journey.json" ending. The directory is shared
 * by the tests and emptied before each one, and taking the log records also clears them, so a test
 * with several loads can look at each separately. A second fixture checks only how the directory
 * setting is turned into an absolute path, with its own temporary directory and environment value.
 */
#include "ui/customer_journeys.h"

#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/ui/journey_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::JourneysDir;
using test::RecordCapture;

// Expected in every full record list below, after the records of the single files and before the
// list of available journeys.
const QString NO_PACKAGED
    = QStringLiteral("Customer_journeys - WARNING - Aucun module '*_journey' découvert dans ui.customer_journeys");

// The caller passes the list already formatted as the log shows it, for instance ['brindol'] or []
// when nothing was registered.
QString available(const QString& list)
{
    return QStringLiteral("Customer_journeys - INFO - Journeys disponibles: ") + list;
}

QString loaded(const QString& name)
{
    return QStringLiteral("Customer_journeys - INFO - Journey externe chargé: ") + name;
}

// Wraps a definition under the key the loader looks up: client "brindol" with "{}" gives
// {"brindol_journey": {}}. The definition is pasted in unchecked, so tests can also pass one of
// the wrong shape.
QByteArray journey(const QByteArray& client, const QByteArray& definition)
{
    return "{\"" + client + "_journey\": " + definition + "}";
}

// The blanks around " End " are deliberate: the page list must keep names exactly as written,
// while the transition leads to "End" without blanks.
const QByteArray SIMPLE
    = R"({"pages": ["Home", " End "], "transitions": {"Home": {"next_pages": {"End": {"condition": {"always": true}}}}}})";

class CustomerJourneysTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    // Files left by an earlier test would be loaded too and would add entries and records, so each
    // test starts from an empty directory.
    void SetUp() override { dir().make_empty(); }

    static const JourneysDir& dir() { return JourneysDir::get(); }

    RecordCapture logs;
};

TEST_F(CustomerJourneysTest, DirectoryIsReadFromTheSettingMadeAbsolute)
{
    EXPECT_EQ(EXTERNAL_JOURNEYS_DIR(), dir().path());
}

TEST_F(CustomerJourneysTest, GoodFileIsRegisteredWithItsPagesAndTransitions)
{
    dir().write(QStringLiteral("brindol_journey.json"), journey("brindol", SIMPLE));
    load_all();

    // A complete comparison also fixes the order: the file's own record first, then the two
    // closing ones. The absence of a final "en erreur" warning is checked as well.
    EXPECT_EQ(logs.take(),
        QStringList(
            { loaded(QStringLiteral("brindol_journey.json")), NO_PACKAGED, available(QStringLiteral("['brindol']")) }));
    // Fatal, because the at() call below needs this entry to exist.
    ASSERT_EQ(customer_journeys().keys(), std::vector<QString> { QStringLiteral("brindol") });
    EXPECT_TRUE(import_errors().empty());
    const JourneyDefinition& definition = *customer_journeys().at(QStringLiteral("brindol"));
    EXPECT_EQ(definition.pages, QStringList({ QStringLiteral("Home"), QStringLiteral(" End ") }));
    ASSERT_EQ(definition.transitions.keys(), std::vector<QString> { QStringLiteral("Home") });
    const auto& next = definition.transitions.at(QStringLiteral("Home")).next_pages;
    ASSERT_EQ(next.keys(), std::vector<QString> { QStringLiteral("End") });
    // The condition is evaluated without a context, which "always" does not need in order to be
    // true.
    EXPECT_TRUE(next.at(QStringLiteral("End")).condition.evaluate(std::nullopt));
}

TEST_F(CustomerJourneysTest, AbsentDirectoryIsLoggedAndLeavesNothing)
{
    // A first load fills the registry, so that finding it empty after the second shows that a load
    // replaces the old entries even when the directory is gone.
    dir().write(QStringLiteral("brindol_journey.json"), journey("brindol", SIMPLE));
    load_all();
    logs.take();

    dir().remove();
    load_all();
    EXPECT_EQ(logs.take(),
        QStringList({ QStringLiteral("Customer_journeys - INFO - Répertoire journeys externe absent: ") + dir().path(),
            NO_PACKAGED, available(QStringLiteral("[]")) }));
    EXPECT_TRUE(customer_journeys().empty());
    EXPECT_TRUE(import_errors().empty());
}

TEST_F(CustomerJourneysTest, RegularFileInPlaceOfTheDirectoryIsAbsent)
{
    // Puts a plain file at the directory's own path. Existence alone is not enough for the loader:
    // the records are the same as for a path where nothing exists.
    dir().remove();
    QFile file(dir().path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    load_all();
    EXPECT_EQ(logs.take(),
        QStringList({ QStringLiteral("Customer_journeys - INFO - Répertoire journeys externe absent: ") + dir().path(),
            NO_PACKAGED, available(QStringLiteral("[]")) }));
}

TEST_F(CustomerJourneysTest, EmptyDirectoryLogsOnlyTheEndOfLoad)
{
    load_all();
    EXPECT_EQ(logs.take(), QStringList({ NO_PACKAGED, available(QStringLiteral("[]")) }));
    EXPECT_TRUE(customer_journeys().empty());
}

TEST_F(CustomerJourneysTest, FileBindingAnotherNameIsAFailureRecord)
{
    // The file is named for x but its only key is y_journey. The loader takes the expected key
    // from the file name, so the failure is stored under "x" and nothing is registered under "y".
    dir().write(QStringLiteral("x_journey.json"), journey("y", SIMPLE));
    load_all();

    const QString path = dir().file(QStringLiteral("x_journey.json"));
    const QString message
        = QStringLiteral("Attribut 'x_journey' introuvable dans 'external_customer_journeys.x_journey'");
    // The traceback repeats the message after the file path and the error kind, so the message
    // occurs twice in the log record below.
    const QString traceback = QStringLiteral("Fichier \"") + path + QStringLiteral("\"\nAttributeError: ") + message;
    EXPECT_TRUE(customer_journeys().empty());
    ASSERT_EQ(import_errors().keys(), std::vector<QString> { QStringLiteral("x") });
    EXPECT_EQ(import_errors().at(QStringLiteral("x")),
        (ImportErrorRecord { message, traceback, QStringLiteral("x_journey"), QStringLiteral("x") }));
    // With a failed file the load still writes its two closing records, then adds a last warning
    // that lists the clients in error.
    EXPECT_EQ(logs.take(),
        QStringList({ QStringLiteral("Customer_journeys - ERROR - Erreur import journey externe '") + path
                + QStringLiteral("': ") + message + QLatin1Char('\n') + traceback,
            NO_PACKAGED, available(QStringLiteral("[]")),
            QStringLiteral("Customer_journeys - WARNING - Journeys en erreur: ['x']") }));
}

TEST_F(CustomerJourneysTest, FileNamedOnlyJourneyHasTheEmptyClientName)
{
    // Removing "_journey.json" from this name leaves an empty client name. It is accepted as a key
    // like any other and appears as '' in the list.
    dir().write(QStringLiteral("_journey.json"), journey("", SIMPLE));
    load_all();
    EXPECT_EQ(customer_journeys().keys(), std::vector<QString> { QString() });
    EXPECT_EQ(logs.take(),
        QStringList({ loaded(QStringLiteral("_journey.json")), NO_PACKAGED, available(QStringLiteral("['']")) }));
}

TEST_F(CustomerJourneysTest, OnlyLowerCaseSuffixAtTheTopLevelIsRead)
{
    // Four near misses: a capital J in the suffix, a file in a subdirectory, an extra ending after
    // .json and a different extension. They are passed over silently, with neither a log record
    // nor an import error.
    dir().write(QStringLiteral("X_Journey.json"), journey("X", SIMPLE));
    dir().write(QStringLiteral("sub/a_journey.json"), journey("a", SIMPLE));
    dir().write(QStringLiteral("b_journey.json.bak"), journey("b", SIMPLE));
    dir().write(QStringLiteral("c_journey.py"), "c_journey = {}");
    load_all();
    EXPECT_EQ(logs.take(), QStringList({ NO_PACKAGED, available(QStringLiteral("[]")) }));
    EXPECT_TRUE(customer_journeys().empty());
    EXPECT_TRUE(import_errors().empty());
}

TEST_F(CustomerJourneysTest, FilesAreLoadedInCodePointOrder)
{
    // Written in an order that differs from the expected one. Capital Z is code point 90 and small
    // a is 97, so Zeta comes before alpha; an order that ignored case would put it last.
    dir().write(QStringLiteral("alpha_journey.json"), journey("alpha", "{}"));
    dir().write(QStringLiteral("Zeta_journey.json"), journey("Zeta", "{}"));
    dir().write(QStringLiteral("beta_journey.json"), journey("beta", "{}"));
    load_all();
    EXPECT_EQ(logs.take(),
        QStringList({ loaded(QStringLiteral("Zeta_journey.json")), loaded(QStringLiteral("alpha_journey.json")),
            loaded(QStringLiteral("beta_journey.json")), NO_PACKAGED,
            available(QStringLiteral("['Zeta', 'alpha', 'beta']")) }));
    EXPECT_EQ(customer_journeys().keys(),
        (std::vector<QString> { QStringLiteral("Zeta"), QStringLiteral("alpha"), QStringLiteral("beta") }));
}

TEST_F(CustomerJourneysTest, EmptyMapIsRegisteredWithoutPagesOrTransitions)
{
    // Neither "pages" nor "transitions" is required, so an empty object is a valid definition and
    // not an import error.
    dir().write(QStringLiteral("plaxon_journey.json"), journey("plaxon", "{}"));
    load_all();
    const JourneyDefinition& definition = *customer_journeys().at(QStringLiteral("plaxon"));
    EXPECT_TRUE(definition.pages.isEmpty());
    EXPECT_TRUE(definition.transitions.empty());
}

TEST_F(CustomerJourneysTest, TwoLoadsGiveEqualTables)
{
    dir().write(QStringLiteral("b_journey.json"), journey("b", SIMPLE));
    dir().write(QStringLiteral("a_journey.json"), journey("a", R"({"pages": ["Home"]})"));
    // This file binds d_journey instead of c_journey, so it fails and gives the two loads an error
    // table to compare as well.
    dir().write(QStringLiteral("c_journey.json"), journey("d", SIMPLE));
    load_all();
    // Copies are needed because the next load_all() changes what the accessors return. The copied
    // registry holds shared pointers, so the definitions of the first load stay alive for the
    // comparison.
    const JourneyRegistry first = customer_journeys();
    const ImportErrors first_errors = import_errors();
    load_all();

    ASSERT_EQ(customer_journeys().keys(), first.keys());
    for (const auto& [client, definition] : first) {
        SCOPED_TRACE(client.toStdString());
        // The pointers must differ while the contents are equal: the second load builds new
        // definitions and does not reuse or alter the old ones.
        EXPECT_NE(customer_journeys().at(client), definition);
        EXPECT_EQ(*customer_journeys().at(client), *definition);
    }
    EXPECT_EQ(import_errors(), first_errors);
    EXPECT_EQ(import_errors().keys(), std::vector<QString> { QStringLiteral("c") });
}

TEST_F(CustomerJourneysTest, FailedAndLoadedFilesBothEndTheLoad)
{
    dir().write(QStringLiteral("vorrel_journey.json"), journey("vorrel", SIMPLE));
    // A lone opening brace is incomplete JSON. Since trenmor sorts before vorrel, the failure
    // comes first and the test shows that the load goes on to the next file.
    dir().write(QStringLiteral("trenmor_journey.json"), "{");
    load_all();
    const QStringList records = logs.take();
    // Fatal, because records[0] and mid(1) below rely on the count: one failure, one loaded file,
    // two closing records and the warning about errors.
    ASSERT_EQ(records.size(), 5);
    // Only the beginning is compared, as the rest of the record is the JSON parser's own text; the
    // test of malformed JSON below checks one such message in full.
    EXPECT_TRUE(records[0].startsWith(QStringLiteral("Customer_journeys - ERROR - Erreur import journey externe '")
        + dir().file(QStringLiteral("trenmor_journey.json")) + QStringLiteral("': Invalid JSON in ")));
    EXPECT_EQ(records.mid(1),
        QStringList(
            { loaded(QStringLiteral("vorrel_journey.json")), NO_PACKAGED, available(QStringLiteral("['vorrel']")),
                QStringLiteral("Customer_journeys - WARNING - Journeys en erreur: ['trenmor']") }));
    EXPECT_EQ(customer_journeys().keys(), std::vector<QString> { QStringLiteral("vorrel") });
    EXPECT_EQ(import_errors().keys(), std::vector<QString> { QStringLiteral("trenmor") });
}

TEST_F(CustomerJourneysTest, MalformedJsonNamesTheFileAndThePlace)
{
    // The comma after "Home" makes the parser expect another value. The closing bracket it meets
    // instead is the 33rd character of the line, which is the column given in the message.
    dir().write(QStringLiteral("m_journey.json"), "{\"m_journey\": {\"pages\": [\"Home\",]}}");
    load_all();
    const QString path = dir().file(QStringLiteral("m_journey.json"));
    const QString message = QStringLiteral("Invalid JSON in ") + path
        + QStringLiteral(": [json.exception.parse_error.101] parse error at line 1, column 33: syntax error while "
                         "parsing value - unexpected ']'; expected '[', '{', or a literal");
    ASSERT_TRUE(import_errors().contains(QStringLiteral("m")));
    EXPECT_EQ(import_errors().at(QStringLiteral("m")).error, message);
    EXPECT_EQ(import_errors().at(QStringLiteral("m")).traceback,
        QStringLiteral("Fichier \"") + path + QStringLiteral("\"\nValueError: ") + message);
}

TEST_F(CustomerJourneysTest, DirectoryWithAJourneyFileNameIsAFailureRecord)
{
    // Entries are chosen by name, not by type, so a directory with a matching name is not skipped
    // but fails when it is read. Its traceback says EnvironmentError, where bad content gives
    // ValueError.
    ASSERT_TRUE(QDir(dir().path()).mkdir(QStringLiteral("d_journey.json")));
    load_all();
    const QString path = dir().file(QStringLiteral("d_journey.json"));
    const QString message = QStringLiteral("Cannot read ") + path + QStringLiteral(": file to open is a directory");
    ASSERT_TRUE(import_errors().contains(QStringLiteral("d")));
    EXPECT_EQ(import_errors().at(QStringLiteral("d")),
        (ImportErrorRecord { message,
            QStringLiteral("Fichier \"") + path + QStringLiteral("\"\nEnvironmentError: ") + message,
            QStringLiteral("d_journey"), QStringLiteral("d") }));
}

TEST_F(CustomerJourneysTest, FileThatIsNotAnObjectMakesNoUnit)
{
    // Valid JSON, but a list at the top level has no keys in which to look up list_journey, so the
    // file is refused as a whole and the message carries no pointer.
    dir().write(QStringLiteral("list_journey.json"), "[]");
    load_all();
    const QString path = dir().file(QStringLiteral("list_journey.json"));
    EXPECT_EQ(import_errors().at(QStringLiteral("list")).error,
        QStringLiteral("Impossible de créer un module depuis ") + path);
}

// Definitions that are not of the expected shape: the message names the file and the JSON pointer.
TEST_F(CustomerJourneysTest, ShapeErrorsNameTheFileAndThePlace)
{
    // One row holds the label for the trace, the JSON placed under k_journey, the JSON pointer
    // where the fault is reported and the text that ends the message.
    struct Case
    {
        const char* name;
        QByteArray definition;
        QString place;
        QString what;
    };
    // Most rows fail at or below this transition, so their pointers are built from these two
    // prefixes.
    const QString home = QStringLiteral("/k_journey/transitions/Home");
    const QString condition = home + QStringLiteral("/next_pages/End/condition");
    // A missing key is reported at the object that should hold it, a wrong value or an unexpected
    // key at its own pointer: without next_pages the place is .../Home, with a list there it is
    // .../Home/next_pages. List items are counted from 0, so the 3 in ["Home", 3] is at /pages/1.
    // A slash inside a name is escaped as ~1, which turns A/B into A~1B. The number
    // 18446744073709551615 is the largest unsigned 64-bit value and exceeds the signed maximum of
    // 9223372036854775807.
    const std::vector<Case> cases {
        { "definition not an object", "[]", QStringLiteral("/k_journey"), QStringLiteral("un objet JSON est attendu") },
        { "pages not a list", R"({"pages": "Home"})", QStringLiteral("/k_journey/pages"),
            QStringLiteral("une liste de noms de pages est attendue") },
        { "page not a text", R"({"pages": ["Home", 3]})", QStringLiteral("/k_journey/pages/1"),
            QStringLiteral("un nom de page (texte) est attendu") },
        { "transitions not an object", R"({"transitions": []})", QStringLiteral("/k_journey/transitions"),
            QStringLiteral("un objet JSON est attendu") },
        { "transition entry not an object", R"({"transitions": {"Home": 1}})", home,
            QStringLiteral("un objet JSON est attendu") },
        { "next_pages missing", R"({"transitions": {"Home": {"next": {}}}})", home,
            QStringLiteral("la clé 'next_pages' est absente") },
        { "next_pages not an object", R"({"transitions": {"Home": {"next_pages": ["End"]}}})",
            home + QStringLiteral("/next_pages"), QStringLiteral("un objet JSON est attendu") },
        { "next-page entry not an object", R"({"transitions": {"Home": {"next_pages": {"End": true}}}})",
            home + QStringLiteral("/next_pages/End"), QStringLiteral("un objet JSON est attendu") },
        { "condition missing", R"({"transitions": {"Home": {"next_pages": {"End": {"if": {"always": true}}}}}})",
            home + QStringLiteral("/next_pages/End"), QStringLiteral("la clé 'condition' est absente") },
        { "unknown condition",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"sometimes": true}}}}}})", condition,
            QStringLiteral("condition inconnue 'sometimes'") },
        { "code in place of a condition",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": "lambda ctx: True"}}}}})", condition,
            QStringLiteral("une condition est un objet JSON à une seule clé") },
        { "two operators",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"always": true, "not": {"always": true}}}}}}})",
            condition, QStringLiteral("une condition est un objet JSON à une seule clé") },
        { "always not true", R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"always": 1}}}}}})",
            condition + QStringLiteral("/always"), QStringLiteral("la valeur true est attendue") },
        { "equals without value",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"equals": {"key": "user_action"}}}}}}})",
            condition + QStringLiteral("/equals"), QStringLiteral("la clé 'value' est absente") },
        { "equals with an extra key",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"equals": {"key": "a", "value": 1, "vlaue": 2}}}}}}})",
            condition + QStringLiteral("/equals/vlaue"), QStringLiteral("clé inattendue") },
        { "equals on a key that is not a text",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"equals": {"key": 1, "value": 1}}}}}}})",
            condition + QStringLiteral("/equals/key"),
            QStringLiteral("un nom de clé du contexte (texte) est attendu") },
        { "equals a list",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"equals": {"key": "a", "value": [1]}}}}}}})",
            condition + QStringLiteral("/equals/value"),
            QStringLiteral("une valeur simple est attendue (texte, nombre, booléen ou null)") },
        { "in without a list",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"in": {"key": "a", "values": "x"}}}}}}})",
            condition + QStringLiteral("/in/values"), QStringLiteral("une liste de valeurs est attendue") },
        { "in with a map value",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"in": {"key": "a", "values": ["x", {}]}}}}}}})",
            condition + QStringLiteral("/in/values/1"),
            QStringLiteral("une valeur simple est attendue (texte, nombre, booléen ou null)") },
        { "truthy of a number", R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"truthy": 3}}}}}})",
            condition + QStringLiteral("/truthy"), QStringLiteral("un nom de clé du contexte (texte) est attendu") },
        { "all of a map",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"all": {"always": true}}}}}}})",
            condition + QStringLiteral("/all"), QStringLiteral("une liste de conditions est attendue") },
        { "unknown condition inside any",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"any": [{"always": true}, {"maybe": 1}]}}}}}})",
            condition + QStringLiteral("/any/1"), QStringLiteral("condition inconnue 'maybe'") },
        { "not of a list",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"not": [{"always": true}]}}}}}})",
            condition + QStringLiteral("/not"), QStringLiteral("une condition est un objet JSON à une seule clé") },
        { "page name with a slash", R"({"transitions": {"A/B": {"next_pages": {"End": {"condition": {}}}}}})",
            QStringLiteral("/k_journey/transitions/A~1B/next_pages/End/condition"),
            QStringLiteral("une condition est un objet JSON à une seule clé") },
        { "number too large",
            R"({"transitions": {"Home": {"next_pages": {"End": {"condition": {"equals": {"key": "a", "value": 18446744073709551615}}}}}}})",
            condition + QStringLiteral("/equals/value"), QStringLiteral("nombre trop grand") },
    };
    const QString path = dir().file(QStringLiteral("k_journey.json"));
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // The same file is overwritten for each row, so each load must replace the previous row's
        // error with its own.
        dir().write(QStringLiteral("k_journey.json"), journey("k", row.definition));
        load_all();
        // One fault anywhere in the definition rejects all of it; no partly read journey is
        // registered.
        EXPECT_TRUE(customer_journeys().empty());
        ASSERT_TRUE(import_errors().contains(QStringLiteral("k")));
        const QString message = QStringLiteral("Journey invalide dans ") + path + QStringLiteral(" à ") + row.place
            + QStringLiteral(" : ") + row.what;
        // Compares the whole record: the message, the traceback built from it, the name looked up
        // in the file and the client name.
        EXPECT_EQ(import_errors().at(QStringLiteral("k")),
            (ImportErrorRecord { message,
                QStringLiteral("Fichier \"") + path + QStringLiteral("\"\nValueError: ") + message,
                QStringLiteral("k_journey"), QStringLiteral("k") }));
    }
}

// Client names only of the form of the profiles' journey names; a file name with a control
// character is logged in quoted form.
TEST_F(CustomerJourneysTest, BadClientNamesAreRefused)
{
    // The raw client name and the path as logged are separate columns because they differ when the
    // name holds a control character.
    struct Case
    {
        const char* name;
        QString file;
        QString client;
        QString logged_path;
        QString message;
    };
    // In the last row the name on disk has a real line break. The log shows it as a backslash and
    // an n, with the whole path in single quotes, so that the file name cannot split a record.
    // Blanks, dots and é are refused in client names too, but their paths are logged unchanged.
    const std::vector<Case> cases {
        { "blank", QStringLiteral("bad name_journey.json"), QStringLiteral("bad name"),
            dir().file(QStringLiteral("bad name_journey.json")),
            QStringLiteral("Nom de journey invalide : 'bad name'") },
        { "dot", QStringLiteral("a.b_journey.json"), QStringLiteral("a.b"),
            dir().file(QStringLiteral("a.b_journey.json")), QStringLiteral("Nom de journey invalide : 'a.b'") },
        { "hidden", QStringLiteral(".x_journey.json"), QStringLiteral(".x"),
            dir().file(QStringLiteral(".x_journey.json")), QStringLiteral("Nom de journey invalide : '.x'") },
        { "non-ASCII", QStringLiteral("é_journey.json"), QStringLiteral("é"),
            dir().file(QStringLiteral("é_journey.json")), QStringLiteral("Nom de journey invalide : 'é'") },
        { "line break", QStringLiteral("a\nb_journey.json"), QStringLiteral("a\nb"),
            QLatin1Char('\'') + dir().file(QStringLiteral("a\\nb_journey.json")) + QLatin1Char('\''),
            QStringLiteral("Nom de journey invalide : 'a\\nb'") },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        // Each row uses a different file name, so the previous row's file has to go; otherwise it
        // would be loaded again and add a second key to the error table.
        dir().make_empty();
        // The key matches the file name and the definition is valid, so the client name is the
        // only reason left for refusal.
        dir().write(row.file, journey(row.client.toUtf8(), SIMPLE));
        logs.take();
        load_all();
        EXPECT_TRUE(customer_journeys().empty());
        // The table keeps the name as it is, line break included; escaping applies only to the
        // texts.
        ASSERT_EQ(import_errors().keys(), std::vector<QString> { row.client });
        EXPECT_EQ(import_errors().at(row.client).error, row.message);
        const QStringList records = logs.take();
        ASSERT_FALSE(records.isEmpty());
        // The path occurs twice, in the heading and in the traceback. In the line break row its
        // own single quotes stand inside the quotes that the record already puts around it.
        EXPECT_EQ(records.first(),
            QStringLiteral("Customer_journeys - ERROR - Erreur import journey externe '") + row.logged_path
                + QStringLiteral("': ") + row.message + QStringLiteral("\nFichier \"") + row.logged_path
                + QStringLiteral("\"\nValueError: ") + row.message);
    }
}

TEST_F(CustomerJourneysTest, DefinitionHeldByAReaderOutlivesTheNextLoad)
{
    dir().write(QStringLiteral("a_journey.json"), journey("a", SIMPLE));
    load_all();
    // Takes a shared pointer of its own, not a reference into the registry, because the next load
    // replaces the entry.
    const std::shared_ptr<const JourneyDefinition> held = customer_journeys().at(QStringLiteral("a"));
    dir().write(QStringLiteral("a_journey.json"), journey("a", "{}"));
    load_all();
    // The registry now gives the empty definition, while the held pointer still shows the
    // transition from Home: a load never changes a definition that a reader may be using.
    EXPECT_TRUE(customer_journeys().at(QStringLiteral("a"))->transitions.empty());
    EXPECT_EQ(held->transitions.keys(), std::vector<QString> { QStringLiteral("Home") });
}

// The setting as the program finds it at start-up; the working directory is the test's own.
class JourneysDirSettingTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    // The root is resolved to its canonical form because the temporary path may itself contain
    // links, and the expected paths are compared with links resolved. It becomes the working
    // directory so that relative settings resolve below it.
    void SetUp() override
    {
        ASSERT_TRUE(m_tmp.isValid());
        m_saved_cwd = QDir::currentPath();
        m_saved = qgetenv("KELTA_JOURNEYS_DIR");
        m_root = QFileInfo(m_tmp.path()).canonicalFilePath();
        ASSERT_TRUE(QDir::setCurrent(m_root));
    }
    // Leaves the temporary directory before m_tmp is destroyed, since the directory is removed
    // with it and the process would be left in a place that no longer exists. The setting is put
    // back because the other tests of this process use it too.
    void TearDown() override
    {
        QDir::setCurrent(m_saved_cwd);
        m_env.set("KELTA_JOURNEYS_DIR", m_saved);
    }

    QTemporaryDir m_tmp;
    QString m_root;
    QString m_saved_cwd;
    QByteArray m_saved;
};

TEST_F(JourneysDirSettingTest, AbsoluteRelativeLinkedAndDefault)
{
    // Only real/journeys exists, and link points to real. This lets the rows tell a path that
    // exists behind a link from one whose last parts are absent.
    ASSERT_TRUE(QDir(m_root).mkpath(QStringLiteral("real/journeys")));
    ASSERT_TRUE(QFile::link(m_root + QStringLiteral("/real"), m_root + QStringLiteral("/link")));
    // An empty optional means that the variable is not set at all, which is a different case from
    // a variable set to an empty text.
    struct Case
    {
        const char* name;
        std::optional<QString> value;
        QString expected;
    };
    // Dot-dot parts are folded, so /opt/kiosk/../kiosk/journeys becomes /opt/kiosk/journeys
    // although nothing needs to exist there. A link is followed even when the rest of the path is
    // absent: link/none/journeys gives real/none/journeys. The fixed default applies only when the
    // variable is unset.
    const std::vector<Case> cases {
        { "unset", std::nullopt, QStringLiteral("/etc/ihm-kelta/journeys") },
        { "absolute", QStringLiteral("/opt/kiosk/../kiosk/journeys"), QStringLiteral("/opt/kiosk/journeys") },
        { "relative", QStringLiteral("rel/journeys"), m_root + QStringLiteral("/rel/journeys") },
        { "through a link", QStringLiteral("link/journeys"), m_root + QStringLiteral("/real/journeys") },
        { "absent below a link", QStringLiteral("link/none/journeys"), m_root + QStringLiteral("/real/none/journeys") },
        { "empty", QString(), m_root },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.value) {
            m_env.set("KELTA_JOURNEYS_DIR", QFile::encodeName(*row.value));
        } else {
            m_env.unset("KELTA_JOURNEYS_DIR");
        }
        // Calls the reading function itself, so that every row is evaluated with the value just
        // set.
        EXPECT_EQ(read_journeys_dir(), row.expected);
    }
}

} // namespace
} // namespace kelta
