/*
 * Checks the application state: how it is built from the LANGUAGES and DEFAULT_ACTION settings,
 * what it holds at first, which writes signal, what each reset clears and how translators are
 * cached. Tests use their own AppState objects, made by build_app_state() when the settings matter
 * and by the constructor otherwise; the last test uses the single process-wide instance. The
 * default action is process-wide too: build_app_state() records it and later default constructions
 * take it, so a state built in one test can influence the next ones.
 */
#include "ui/app_state.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "tests/src/services/opening_responses/response_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/ui/journey_test_support.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace kelta
{
namespace
{

using test::expect_error;
using test::RecordCapture;

// Settings of the state and of its translators, cleared around every test.
class AppStateTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        // Unset rather than emptied, because the two differ for DEFAULT_ACTION: unset gives no
        // action, while an empty value gives an empty action.
        for (const char* name : { "LANGUAGES", "DEFAULT_ACTION" }) {
            m_env.unset(name);
        }
        // Names the directory under the translations directory where section files are looked up,
        // as in default/no_such_section/fr.json.
        m_env.set("COMPANY", "default");
    }
};

TEST(ParseLanguagesTest, PiecesAndParts)
{
    struct Case
    {
        const char* name;
        QString text;
        // One inner list per language piece, holding the comma-separated parts of that piece.
        std::vector<QStringList> expected;
    };
    // Only pieces of zero length are dropped, and nothing is trimmed. "fr;;en" splits into "fr",
    // "" and "en" and keeps two, whereas " ;en" keeps its blank piece. Within a piece empty parts
    // stay, so ",Français" gives an empty code followed by the label.
    const std::vector<Case> cases {
        { "two languages", QStringLiteral("fr,Français;en,English"),
            { { QStringLiteral("fr"), QStringLiteral("Français") },
                { QStringLiteral("en"), QStringLiteral("English") } } },
        { "final semicolon", QStringLiteral("fr,Français;"), { { QStringLiteral("fr"), QStringLiteral("Français") } } },
        { "leading semicolon", QStringLiteral(";fr,Français"),
            { { QStringLiteral("fr"), QStringLiteral("Français") } } },
        { "two semicolons", QStringLiteral("fr;;en"), { { QStringLiteral("fr") }, { QStringLiteral("en") } } },
        { "no comma", QStringLiteral("de"), { { QStringLiteral("de") } } },
        { "more commas", QStringLiteral("fr,Français,FR"),
            { { QStringLiteral("fr"), QStringLiteral("Français"), QStringLiteral("FR") } } },
        { "blanks kept", QStringLiteral("fr, Français"), { { QStringLiteral("fr"), QStringLiteral(" Français") } } },
        { "blank piece kept", QStringLiteral(" ;en"), { { QStringLiteral(" ") }, { QStringLiteral("en") } } },
        { "leading comma", QStringLiteral(",Français"), { { QString(), QStringLiteral("Français") } } },
        { "empty text", QString(), {} },
        { "only semicolons", QStringLiteral(";;;"), {} },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse_languages(row.text), row.expected);
    }
}

TEST_F(AppStateTest, StartLanguageIsTheFirstCode)
{
    struct Case
    {
        const char* name;
        QByteArray languages;
        QString expected;
    };
    // The first piece that is kept decides, even when its code is empty: ",Français;en,English"
    // starts with an empty language and does not move on to "en". Pieces of zero length are
    // skipped beforehand, so ";;fr,Français" starts with "fr".
    const std::vector<Case> cases {
        { "english first", "en,English;fr,Français", QStringLiteral("en") },
        { "one-element tuple", "de", QStringLiteral("de") },
        { "empty code", ",Français;en,English", QString() },
        { "after empty pieces", ";;fr,Français", QStringLiteral("fr") },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        m_env.set("LANGUAGES", row.languages);
        const std::unique_ptr<AppState> state = build_app_state();
        EXPECT_EQ(state->language(), row.expected);
    }
}

TEST_F(AppStateTest, NoLanguageStopsStartUp)
{
    struct Case
    {
        const char* name;
        // No value means the variable is unset, which must fail with the same message as an empty
        // one.
        std::optional<QByteArray> languages;
        QString message;
    };
    const std::vector<Case> cases {
        { "unset", std::nullopt, QStringLiteral("LANGUAGES ne définit aucune langue : ''") },
        { "empty", QByteArray(""), QStringLiteral("LANGUAGES ne définit aucune langue : ''") },
        { "only semicolons", QByteArray(";;"), QStringLiteral("LANGUAGES ne définit aucune langue : ';;'") },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        if (row.languages) {
            m_env.set("LANGUAGES", *row.languages);
        } else {
            m_env.unset("LANGUAGES");
        }
        // The message quotes the raw setting, so ";;" appears as written although it parses to no
        // language.
        expect_error<EnvironmentError>([&] { build_app_state(); }, row.message);
    }
}

TEST_F(AppStateTest, DefaultActionBecomesTheActionAtStartUp)
{
    // Needed even though the test is about the action, since building a state without any language
    // throws.
    m_env.set("LANGUAGES", "fr,Français");
    const std::unique_ptr<AppState> unset = build_app_state();
    EXPECT_EQ(unset->action(), std::nullopt);
    EXPECT_EQ(AppState::default_action(), std::nullopt);

    m_env.set("DEFAULT_ACTION", "dropoff");
    const std::unique_ptr<AppState> set = build_app_state();
    EXPECT_EQ(set->action(), QStringLiteral("dropoff"));
    // The constructor's default is the value of start-up, not read again.
    m_env.set("DEFAULT_ACTION", "checkout");
    EXPECT_EQ(AppState().action(), QStringLiteral("dropoff"));

    m_env.set("DEFAULT_ACTION", "");
    // A variable that is set but empty is kept as an empty action, distinct from the missing one
    // checked above.
    EXPECT_EQ(build_app_state()->action(), QString(""));
}

TEST_F(AppStateTest, InitialFields)
{
    const AppState state(QStringLiteral("en"), QStringLiteral("checkout"));
    EXPECT_EQ(state.parent(), nullptr);
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    // QString compares null and empty as equal, so these checks accept either form.
    EXPECT_EQ(state.prev_page(), QString());
    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
    EXPECT_EQ(state.code_unlock_validation(), QString());
    EXPECT_EQ(state.lockercell(), std::nullopt);
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_EQ(state.mileage(), 0);
    EXPECT_EQ(state.fuel_level(), 0);
    EXPECT_TRUE(state.anomalies().empty());
    // The keys are compared as a vector, so their order is part of what is checked, not just their
    // presence.
    ASSERT_EQ(state.uid_datas().keys(),
        (std::vector<QString> {
            QStringLiteral("lockercells"), QStringLiteral("bookings"), QStringLiteral("expiredBookings") }));
    // Variants are equal only when they hold the same type, so this also fixes which kind of list
    // is stored under each key, even while the lists are empty.
    EXPECT_EQ(state.uid_datas().at(QStringLiteral("lockercells")), UidDataValue(std::vector<LockercellExtra> {}));
    EXPECT_EQ(state.uid_datas().at(QStringLiteral("bookings")), UidDataValue(std::vector<Booking> {}));
    EXPECT_EQ(state.uid_datas().at(QStringLiteral("expiredBookings")), UidDataValue(std::vector<Booking> {}));
    EXPECT_TRUE(state.is_allowed_opening());
    EXPECT_EQ(state.user_type(), QString());
    EXPECT_EQ(state.server_hash(), std::nullopt);

    // With no arguments the language is "fr", whatever LANGUAGES says; only build_app_state()
    // reads that setting.
    const AppState defaults;
    EXPECT_EQ(defaults.language(), QStringLiteral("fr"));
}

TEST_F(AppStateTest, ReadsShareTheStoredListsAndMaps)
{
    AppState first;
    // Built before the first state is changed, so that lists shared between objects would show up
    // in the checks at the end.
    AppState second;
    first.booking_activities_extras().push_back(
        JsonValue::Object { { QStringLiteral("extra_field"), "mileage" }, { QStringLiteral("value"), "12000" } });
    // The accessor returns a reference into the state, so the push_back changes the stored list.
    // std::get must name the stored type, otherwise it throws.
    std::get<std::vector<LockercellExtra>>(first.uid_datas()[QStringLiteral("lockercells")])
        .push_back(LockercellExtra {
            7, 1, 12, QStringLiteral("BOOKED"), std::nullopt, std::nullopt, std::nullopt, std::nullopt });
    first.anomalies().insert_or_assign(QStringLiteral("scratch"), true);

    EXPECT_EQ(first.booking_activities_extras().size(), 1u);
    EXPECT_EQ(std::get<std::vector<LockercellExtra>>(first.uid_datas().at(QStringLiteral("lockercells"))).size(), 1u);
    EXPECT_TRUE(std::get<std::vector<Booking>>(first.uid_datas().at(QStringLiteral("bookings"))).empty());
    EXPECT_TRUE(std::get<std::vector<Booking>>(first.uid_datas().at(QStringLiteral("expiredBookings"))).empty());
    EXPECT_EQ(first.anomalies().size(), 1u);
    // Every construction has its own lists and maps.
    EXPECT_TRUE(second.booking_activities_extras().empty());
    EXPECT_TRUE(std::get<std::vector<LockercellExtra>>(second.uid_datas().at(QStringLiteral("lockercells"))).empty());
    EXPECT_TRUE(second.anomalies().empty());
}

TEST_F(AppStateTest, WritesStoreTheValueUnchanged)
{
    AppState state;
    const Lockercell cell { 4, 1, 12, QStringLiteral("BOOKED"), 99, std::nullopt, std::nullopt, std::nullopt };
    // The constructor may have taken a default action recorded by an earlier build, so this write
    // is needed before expecting no action.
    state.set_action(std::nullopt);
    state.set_prev_page(QStringLiteral(" Home "));
    state.set_lockercell(cell);
    // A negative mileage, an unknown user type and a page name with blanks are all stored as
    // given: the setters neither check nor trim.
    state.set_mileage(-3);
    state.set_is_allowed_opening(false);
    state.set_user_type(QStringLiteral("nobody"));
    state.set_server_hash(QStringLiteral("ab12"));
    EXPECT_EQ(state.action(), std::nullopt);
    EXPECT_EQ(state.prev_page(), QStringLiteral(" Home "));
    EXPECT_EQ(state.lockercell(), cell);
    EXPECT_EQ(state.mileage(), -3);
    EXPECT_FALSE(state.is_allowed_opening());
    EXPECT_EQ(state.user_type(), QStringLiteral("nobody"));
    EXPECT_EQ(state.server_hash(), QStringLiteral("ab12"));
}

TEST_F(AppStateTest, EachUidDatasWriteSignalsOnceAfterStoring)
{
    AppState state;
    QSignalSpy spy(&state, &AppState::data_updated);
    UidDatas seen;
    // Runs during the signal and copies what the state holds at that moment, so `seen` equals
    // `answer` only if the value is stored before the signal goes out.
    QObject::connect(&state, &AppState::data_updated, &state, [&] { seen = state.uid_datas(); });

    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    answer.insert_or_assign(QStringLiteral("lockercells"), std::vector<LockercellExtra> {});
    state.set_uid_datas(answer);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(seen, answer);

    // Writing an equal value still signals; the setter does not compare old and new.
    state.set_uid_datas(answer);
    EXPECT_EQ(spy.count(), 2);

    // Changes made through the returned reference bypass the setter and signal nothing. Code that
    // relies on data_updated has to write through set_uid_datas().
    state.uid_datas().insert_or_assign(QStringLiteral("message"), QStringLiteral("ok"));
    std::get<std::vector<LockercellExtra>>(state.uid_datas()[QStringLiteral("lockercells")]).push_back({});
    EXPECT_EQ(spy.count(), 2);
}

TEST_F(AppStateTest, ResetClearsOnlyTheTransactionEntries)
{
    AppState state(QStringLiteral("en"), QStringLiteral("dropoff"));
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    const Lockercell cell { 4, 1, 12, QStringLiteral("BOOKED"), 99, std::nullopt, std::nullopt, std::nullopt };
    state.set_uid_datas(answer);
    state.set_lockercell(cell);
    state.set_prev_page(QStringLiteral("Action"));
    state.set_user_type(QStringLiteral("employee"));
    state.set_is_allowed_opening(false);
    state.set_server_hash(QStringLiteral("ff"));
    state.set_code_algo_identification(QStringLiteral("1234"));
    state.set_code_algo_validation(QStringLiteral("5678"));
    state.set_code_unlock_validation(QStringLiteral("9999"));
    state.booking_activities_extras().push_back(JsonValue::Object { { QStringLiteral("extra_field"), "fuelLevel" } });

    // Created after the writes above, so it counts only what the reset emits, which must be
    // nothing.
    QSignalSpy spy(&state, &AppState::data_updated);
    state.reset_inputs_value();

    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
    EXPECT_EQ(state.code_unlock_validation(), QString());
    EXPECT_TRUE(state.booking_activities_extras().empty());
    // The reset clears the typed codes and the booking extras; the answer, the cell and everything
    // checked from here on must survive it.
    EXPECT_EQ(state.uid_datas(), answer);
    EXPECT_EQ(state.lockercell(), cell);
    EXPECT_EQ(state.action(), QStringLiteral("dropoff"));
    EXPECT_EQ(state.prev_page(), QStringLiteral("Action"));
    EXPECT_EQ(state.user_type(), QStringLiteral("employee"));
    EXPECT_FALSE(state.is_allowed_opening());
    EXPECT_EQ(state.server_hash(), QStringLiteral("ff"));
    EXPECT_EQ(state.language(), QStringLiteral("en"));
    EXPECT_EQ(spy.count(), 0);
}

TEST_F(AppStateTest, ANewVisitStartsAsTheFirstOfTheRunDid)
{
    m_env.set("LANGUAGES", "en,English");
    // Sets the recorded start-up action for this test. It differs from the "dropoff" given to the
    // constructor, so the test can tell which of the two reset_visit() restores.
    const test::StartUpDefaultAction start_up("checkout");
    AppState state(QStringLiteral("en"), QStringLiteral("dropoff"));
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    answer.insert_or_assign(QStringLiteral("code"), QStringLiteral("PERSO-1234"));
    const Lockercell cell { 4, 1, 12, QStringLiteral("BOOKED"), 99, std::nullopt, std::nullopt, std::nullopt };
    state.set_uid_datas(answer);
    state.set_lockercell(cell);
    state.set_prev_page(QStringLiteral("Action"));
    state.set_user_type(QStringLiteral("employee"));
    state.set_server_hash(QStringLiteral("ff"));
    state.set_code_algo_identification(QStringLiteral("1234"));
    state.set_code_algo_validation(QStringLiteral("5678"));
    state.set_opening_activity(QStringLiteral("last-opening"));
    state.booking_activities_extras().push_back(JsonValue::Object { { QStringLiteral("extra_field"), "fuelLevel" } });

    // Attached after the answer is written, so the single signal expected below belongs to the
    // reset alone.
    QSignalSpy spy(&state, &AppState::data_updated);
    QSignalSpy started(&state, &AppState::visit_started);
    state.reset_visit();

    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(state.code_algo_validation(), QString());
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_EQ(state.action(), QStringLiteral("checkout"));
    EXPECT_EQ(state.user_type(), QString());
    // Back to a new state's content: the three empty lists are there again, and the "status" and
    // "code" entries are gone rather than blanked.
    EXPECT_EQ(state.uid_datas(), AppState().uid_datas());
    EXPECT_EQ(spy.count(), 1);
    EXPECT_EQ(started.count(), 1);
    // The last customer's opening: nothing of the new visit is recorded on it, nor shown with its cell.
    EXPECT_FALSE(state.opening_activity());
    EXPECT_FALSE(state.lockercell());
    // Left as they were: the page to return to, the bookings digest and the language.
    EXPECT_EQ(state.prev_page(), QStringLiteral("Action"));
    EXPECT_EQ(state.server_hash(), QStringLiteral("ff"));
    EXPECT_EQ(state.language(), QStringLiteral("en"));
}

TEST_F(AppStateTest, ClearingUidDatasLeavesNothingOfTheLastHolder)
{
    AppState state;
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("status"), QStringLiteral("success"));
    answer.insert_or_assign(QStringLiteral("lockercells"),
        std::vector<LockercellExtra> {
            { 7, 1, 12, QStringLiteral("BOOKED"), std::nullopt, std::nullopt, std::nullopt, std::nullopt } });
    // Two default bookings are enough to make the list non-empty; their content plays no part.
    answer.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking>(2));
    answer.insert_or_assign(QStringLiteral("code"), QStringLiteral("PERSO-1234"));
    state.set_uid_datas(answer);

    QSignalSpy spy(&state, &AppState::data_updated);
    state.clear_uid_datas();
    EXPECT_EQ(spy.count(), 1);
    // Clearing restores the initial map instead of leaving an empty one, so "expiredBookings",
    // which the answer lacked, is present again as an empty list.
    EXPECT_EQ(state.uid_datas(), AppState().uid_datas());
}

TEST_F(AppStateTest, TranslatorIsKeptPerSectionUntilTheLanguageIsWritten)
{
    AppState state;
    const std::shared_ptr<Translator> home = state.get_translator(QStringLiteral("home"));
    EXPECT_EQ(home->lang(), QStringLiteral("fr"));
    EXPECT_EQ(home->tr(QStringLiteral("start_button")), QStringLiteral("Commencer"));
    // Shared pointers compare by address, so equality here means the cached object itself was
    // returned, not a second one loaded from the same file.
    EXPECT_EQ(state.get_translator(QStringLiteral("home")), home);
    EXPECT_NE(state.get_translator(QStringLiteral("global")), home);

    // Even writing the language already in use drops the cached translators. `home` keeps the old
    // object alive, so its address cannot be reused and the inequality below is reliable.
    state.set_language(QStringLiteral("fr"));
    const std::shared_ptr<Translator> again = state.get_translator(QStringLiteral("home"));
    EXPECT_NE(again, home);
    EXPECT_EQ(again->lang(), QStringLiteral("fr"));

    state.set_language(QStringLiteral("en"));
    EXPECT_EQ(state.get_translator(QStringLiteral("home"))->lang(), QStringLiteral("en"));
    // A translator handed out before keeps its language.
    EXPECT_EQ(home->lang(), QStringLiteral("fr"));
}

TEST_F(AppStateTest, MissingSectionFileIsCachedAndWarnedOncePerLanguage)
{
    RecordCapture logs;
    AppState state;
    const std::shared_ptr<Translator> first = state.get_translator(QStringLiteral("no_such_section"));
    // The empty translator is cached like a loaded one, so this second request does not search
    // again and adds no warning.
    EXPECT_EQ(state.get_translator(QStringLiteral("no_such_section")), first);
    EXPECT_TRUE(first->translations().isEmpty());
    const QString warning = QStringLiteral("TRANSLATION - WARNING - No translation file found for :")
        + TRANSLATIONS_DIR() + QStringLiteral("/default/no_such_section/fr.json");
    EXPECT_EQ(logs.take(), QStringList { warning });

    // The same language written again empties the cache, so the next request looks for the file
    // once more and warns a second time.
    state.set_language(QStringLiteral("fr"));
    state.get_translator(QStringLiteral("no_such_section"));
    EXPECT_EQ(logs.take(), QStringList { warning });
}

TEST_F(AppStateTest, FailedTranslatorIsNotCached)
{
    AppState state;
    m_env.set("COMPANY", "nobody");
    // The exception leaves no entry behind, so once COMPANY is valid again the same section loads
    // normally, and from then on it is cached.
    EXPECT_THROW(state.get_translator(QStringLiteral("home")), KeyError);
    m_env.set("COMPANY", "default");
    const std::shared_ptr<Translator> loaded = state.get_translator(QStringLiteral("home"));
    EXPECT_EQ(loaded->tr(QStringLiteral("start_button")), QStringLiteral("Commencer"));
    EXPECT_EQ(state.get_translator(QStringLiteral("home")), loaded);
}

TEST_F(AppStateTest, StartLanguageOfNoKnownFormGivesPagesTheirKeysInsteadOfLeavingThemOut)
{
    RecordCapture logs;
    // The pieces are not trimmed: the start language is " fr", which names no file.
    m_env.set("LANGUAGES", " fr,Français; en,English");
    const std::unique_ptr<AppState> state = build_app_state();
    ASSERT_EQ(state->language(), QStringLiteral(" fr"));
    std::shared_ptr<Translator> home;
    // Declared outside the macro because the macro runs its statement in a block of its own.
    ASSERT_NO_THROW(home = state->get_translator(QStringLiteral("home")));
    // A key without a translation comes back in square brackets, so the page still has a text to
    // show.
    EXPECT_EQ(home->tr(QStringLiteral("start_button")), QStringLiteral("[start_button]"));
    // A section that is not a plain name never reaches the file system either.
    std::shared_ptr<Translator> outside;
    // As a path, "../home" would climb out of the company's directory; it must be refused by its
    // form and give an empty translator.
    ASSERT_NO_THROW(outside = state->get_translator(QStringLiteral("../home")));
    EXPECT_TRUE(outside->translations().isEmpty());
    // One warning for each refused request, in call order, quoting the offending value, so the
    // blank in ' fr' stays visible.
    EXPECT_EQ(logs.take(),
        (QStringList {
            QStringLiteral("TRANSLATION - WARNING - No translation file found for :invalid language code ' fr'"),
            QStringLiteral("TRANSLATION - WARNING - No translation file found for :invalid page section '../home'") }));
}

// Badge look-ups read the language on their own thread while the GUI thread writes it.
TEST_F(AppStateTest, LanguageReadFromAnotherThreadIsAlwaysWhole)
{
    AppState state(QStringLiteral("fr"));
    const QString french = QStringLiteral("fr");
    // Much longer than "fr", 14 characters against 2, so a value mixing parts of both writes would
    // match neither string.
    const QString english = QStringLiteral("en-GB-oxendict");
    std::atomic<bool> done { false };
    std::atomic<int> reads { 0 };
    std::atomic<int> torn { 0 };
    std::thread reader([&] {
        while (!done.load()) {
            const QString seen = state.language();
            if (seen != french && seen != english) {
                // Only counted here; the main thread asserts on the total after the join.
                ++torn;
            }
            ++reads;
        }
    });
    // Enough writes for the reader to have read many times, within a bound.
    for (int i = 0; i < 20000 || (reads.load() < 1000 && i < 50000000); ++i) {
        // Even rounds write French and odd ones English, so after the first round every write
        // changes the value. Past 20000 writes the loop goes on only while the reader has made
        // fewer than 1000 reads and i is below 50000000.
        state.set_language(i % 2 ? english : french);
    }
    // The reader uses this function's locals by reference, so it must be told to stop and be
    // joined before they go out of scope.
    done = true;
    reader.join();
    EXPECT_EQ(torn.load(), 0);
}

TEST_F(AppStateTest, SingleInstanceIsCreatedOnce)
{
    // Holds only while nothing in the process has created the instance yet, so no earlier test may
    // call create_app_state(), and this one cannot run twice in the same process.
    expect_error<RuntimeError>([] { app_state(); }, QStringLiteral("L'état de l'application n'est pas encore créé"));
    m_env.set("LANGUAGES", "en,English;fr,Français");
    create_app_state();
    EXPECT_EQ(app_state().language(), QStringLiteral("en"));
    EXPECT_EQ(&app_state(), &app_state());
    // A second creation throws instead of replacing the instance, so references already taken from
    // app_state() keep pointing at the same object.
    expect_error<RuntimeError>([] { create_app_state(); }, QStringLiteral("L'état de l'application existe déjà"));
}

} // namespace
} // namespace kelta
