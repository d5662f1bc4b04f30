// The vantrel code pages offscreen under the vantrel theme and texts, without the database: the length gates, the
// written style texts, the reset timings, what the journey is asked after each outcome, and the fixed pages they
// lead to. The answers of code processing are handed to the pages' callbacks as the code manager hands them.

#include "src/process/process_controller.h"
#include "src/services/opening_responses/opening_reponses.h"
#include "src/services/status_codes/status_codes.h"
#include "tests/support/env_scope.h"
#include "tests/support/eventually.h"
#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_test_support.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/code_manager.h"
#include "ui/design_manager.h"
#include "ui/page_customs/vantrel/algo_identification.h"
#include "ui/page_customs/vantrel/algo_validation.h"
#include "ui/page_customs/vantrel/code_basic_validation.h"
#include "ui/page_registry.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/vantrel/header.h"

#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelta
{
namespace
{

using Asked = std::pair<QString, NavigationContext>;

// Builds the context a page is expected to hand to get_next_pages_func. Tests compare it whole, so
// a missing or additional key fails as much as a wrong value. An empty action still writes its
// key: code_context("", "basic_code") holds user_action with an empty text, which is not the same
// as leaving user_action out.
NavigationContext code_context(const char* action, const char* validation_type)
{
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("user_action"), JsonValue(QString::fromLatin1(action)));
    context.insert_or_assign(QStringLiteral("validation_type"), JsonValue(QString::fromLatin1(validation_type)));
    return context;
}

// The code manager's answer to an accepted code; the pages do not read it.
OpeningResponse opened()
{
    return OpeningResponse(StatusCodes::OPENED_AS_REPLICATION, QStringLiteral("fr"));
}

// Builds one page at a time on a state of its own and records what the page asks and where it
// goes. GoogleTest makes a new fixture object for each test, so the recorders start empty; a test
// that loops over rows shares them between its rows and has to clear them itself.
class VantrelCodePages : public ::testing::Test
{
public:
    // An opening's answer reads its texts through the program's application state.
    static void SetUpTestSuite()
    {
        // A static function has no fixture object, so the member env is out of reach here and the
        // languages need a scope of their own. They must be set before create_app_state() is
        // called.
        test::EnvScope env;
        env.set("LANGUAGES", "fr,Français;en,English");
        create_app_state();
    }

    void SetUp() override
    {
        // The theme table has to exist before make() takes the address of theme(), and the
        // variables below have to be set before a page is constructed and refreshed.
        test::ensure_theme_table();
        env.set("COMPANY", "vantrel");
        // The gate tests count on this value: "12ABC" has five characters and stays below it, and
        // one more key reaches it.
        env.set("MIN_CODE_LENGTH", "6");
        env.set("ENV", "prod");
        env.set("SCREEN_RES", "1024");
        // Removed so that values set in the environment the tests are started from do not reach
        // the pages.
        for (const char* name : { "RFID", "QRCODE", "DEFAULT_ACTION", "RFID_DEV_UID", "STOVANE_WORKER_URL" }) {
            env.unset(name);
        }
    }

    // Constructs the page through its page class, as the program's registry does, then refreshes
    // it once, so a test receives it in the state of a first showing. The page keeps pointers to
    // the fixture's state and manager and its callbacks capture the fixture, so it must not
    // outlive the test; the tests hold it in a local variable.
    template <typename T> std::unique_ptr<T> make()
    {
        PageArgs a;
        a.theme = &theme();
        a.theme_name = QStringLiteral("vantrel");
        a.assets_name = QStringLiteral("vantrel");
        // Only the name is recorded. No other page replaces the one under test, which can
        // therefore still be inspected after it has navigated.
        a.navigate_to = [this](const QString& name) { navigations << name; };
        a.app_state = &state;
        // Records the question, then answers with the list as it stands at that moment, so a test
        // can change next_pages after the page is made.
        a.get_next_pages_func = [this](const QString& page, const NavigationContext& context) {
            asked.push_back({ page, context });
            return next_pages;
        };
        // The code manager is the one service handed to these pages; it has to live as long as
        // they do.
        std::unique_ptr<Page> page = page_class<T>().construct(a, { &manager });
        // release() gives up the base pointer before the cast, so a single unique_ptr owns the
        // page. The static_cast holds because the object was constructed by the page class of T
        // itself.
        auto made = std::unique_ptr<T>(static_cast<T*>(page.release()));
        made->refresh_ui();
        return made;
    }

    // Members are destroyed in reverse order of declaration, so the environment scope, declared
    // first, outlives the state and the manager.
    test::EnvScope env;
    test::ProgramDirScope program_dir;
    AppState state { QStringLiteral("fr"), QStringLiteral("checkout") };
    // Made with two null pointers: the tests call on_code_success, on_code_failure and
    // on_uid_success on the page themselves instead of having the manager process a code.
    CodeManager manager { nullptr, nullptr };
    QStringList navigations;
    std::vector<Asked> asked;
    // Two names, so that the tests can tell that the first one alone is followed: a page going to
    // the last, or to both, would not match the expected navigations.
    QStringList next_pages { QStringLiteral("Open_to_collect"), QStringLiteral("Lockers") };
};

using Basic = test::Quick<vantrel::Code_basic_validation>;
using First = test::Quick<vantrel::Algo_identification>;
using Second = test::Quick<vantrel::Algo_validation>;

// The written style of the 50-pixel validate button, its radius then brought to half its height: the written 30
// pixels do not fit it and would square its corners over the bar's round end.
QString rounded(const QString& written)
{
    // When a style sheet declares a property twice, Qt applies the later declaration, so the
    // appended 25px (50 / 2) wins over the written 30px while the written text stays unchanged in
    // front of it.
    return written + QStringLiteral("\nborder-radius:25px;");
}

// A typed code of at least MIN_CODE_LENGTH characters enables the button in the yellow style; below, it is grey.
TEST_F(VantrelCodePages, BasicCodeGateFollowsTheTypedLength)
{
    const auto page = make<Basic>();
    // The bar has its ready style from the first showing; in this test the typed length changes
    // the button alone.
    EXPECT_EQ(page->input_container->styleSheet(), vantrel::Code_basic_validation::READY_BAR_STYLE);
    EXPECT_EQ(page->validate_button->styleSheet(), rounded(vantrel::Code_basic_validation::DISABLED_BUTTON_STYLE));
    // Five characters, one short of the limit: a gate comparing with 5, or opening at the first
    // key, would fail here.
    test::type_on(*page->virtual_keyboard, QStringLiteral("12ABC"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), rounded(vantrel::Code_basic_validation::DISABLED_BUTTON_STYLE));
    // The sixth character is the limit itself, so 6 out of 6 must already open the gate.
    test::type_on(*page->virtual_keyboard, QStringLiteral("3"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(),
        rounded(QStringLiteral("background:#FFD400;color:#000;border:2px solid #FFD400;border-radius:30px;")));
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:none;color:#000;padding:12px;"));
    // Back to five characters. The gate must close again, so it has to be computed from the
    // current length and not latched once it was reached.
    test::press_delete(*page->virtual_keyboard);
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(),
        rounded(QStringLiteral("background:lightGrey;color:#FFF;border:2px solid lightGrey;border-radius:30px;")));
}

// An accepted code asks the journey with the state's action (empty as it stands) and resets 3000 ms later.
TEST_F(VantrelCodePages, BasicCodeSuccessFollowsTheJourneyThenResets)
{
    struct Row
    {
        const char* name;
        const char* action;
    };
    // The state is shared by the rows, so the action is set before each page is made, and the
    // recorders are emptied to let the expected sizes count one row only.
    for (const Row& row : { Row { "collection", "checkout" }, Row { "drop-off", "dropoff" }, Row { "none", "" } }) {
        SCOPED_TRACE(row.name);
        state.set_action(QString::fromLatin1(row.action));
        asked.clear();
        navigations.clear();
        const auto page = make<Basic>();
        // Set directly, without the keyboard, to give the later reset a text to remove.
        page->code_input->setText(QStringLiteral("12ABC3"));
        page->on_code_success(opened());
        ASSERT_EQ(asked.size(), 1U);
        EXPECT_EQ(asked[0], Asked(QStringLiteral("Code_basic_validation"), code_context(row.action, "basic_code")));
        EXPECT_EQ(navigations, QStringList { QStringLiteral("Open_to_collect") });
        // A hundredth of the written 3000 ms; the code stays until then.
        EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 30);
        // Checked before the wait below, since waiting lets the event loop run and the timer fire.
        EXPECT_EQ(page->code_input->text(), QStringLiteral("12ABC3"));
        EXPECT_EVENTUALLY_EQ(page->code_input->text(), QString());
        // The timer must have stopped after its one reset; if it kept repeating, it would go on
        // emptying what is typed later.
        EXPECT_FALSE(page->timer_to_reset_input_and_label_error.isActive());
    }
}

// With an empty answer from the journey there is no first page to take. The page must neither
// navigate nor fail, and the reset still has to be started, otherwise the accepted code would stay
// in the field.
TEST_F(VantrelCodePages, BasicCodeSuccessWithoutANextPageStays)
{
    next_pages.clear();
    const auto page = make<Basic>();
    page->on_code_success(opened());
    EXPECT_EQ(navigations, QStringList());
    EXPECT_TRUE(page->timer_to_reset_input_and_label_error.isActive());
}

// Failure texts are shown as received on a red bar; only "BLOCKED" leaves, for the lock page.
TEST_F(VantrelCodePages, BasicCodeFailuresShowTheirTextOnARedBar)
{
    struct Row
    {
        const char* text;
        QStringList navigations;
    };
    // Three refusals that stay on the page and the one text that leaves it. The expected
    // navigations are part of the row, so an unwanted move after an ordinary refusal is noticed
    // too.
    const std::vector<Row> rows {
        { "A404: CODE NOT FOUND.", {} },
        { "ERROR", {} },
        { "A601", {} },
        { "BLOCKED", { QStringLiteral("Screen_lock") } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        navigations.clear();
        // A new page for each row, so that no red bar, text or running timer is carried over from
        // the row before.
        const auto page = make<Basic>();
        page->code_input->setText(QStringLiteral("99ZZZ9"));
        page->on_code_failure(QString::fromLatin1(row.text));
        EXPECT_EQ(page->error_label->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(page->input_container->styleSheet(), QStringLiteral("border: 5px solid red; border-radius:30px;"));
        EXPECT_EQ(navigations, row.navigations);
        // By the same hundredth as for a success, 50 ms stands for 5000 written ms: a refusal
        // stays readable longer than an accepted code stays in the field.
        EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 50);
        // Only this line waits. The checks after it must hold as soon as the label is empty, so
        // the text, the code, the bar and the button have to be reset together.
        EXPECT_EVENTUALLY_EQ(page->error_label->text(), QString());
        EXPECT_EQ(page->code_input->text(), QString());
        EXPECT_EQ(page->input_container->styleSheet(), vantrel::Code_basic_validation::READY_BAR_STYLE);
        // The emptied field has 0 characters, below the limit of 6, so the reset must also leave
        // the button disabled.
        EXPECT_FALSE(page->validate_button->isEnabled());
    }
}

// Typing after a refusal clears the text; the bar stays red until the reset. A success after a refusal resets
// 3000 ms after the success.
TEST_F(VantrelCodePages, BasicCodeTypingAfterARefusalKeepsTheRedBar)
{
    const auto page = make<Basic>();
    // Starts the timer with the longer interval of a refusal, 50 ms here, and colours the bar.
    page->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    test::type_on(*page->virtual_keyboard, QStringLiteral("1"));
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_EQ(page->input_container->styleSheet(), QStringLiteral("border: 5px solid red; border-radius:30px;"));
    // Both outcomes share one timer. The success has to start it again with its own 30 ms, or the
    // accepted code would be removed after whatever remained of the refusal's 50 ms.
    page->on_code_success(opened());
    EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 30);
}

// A reader error takes another path than a refused code: the field itself gets the red border
// instead of the bar around it, and since no reset is pending, the message does not vanish with
// time.
TEST_F(VantrelCodePages, BasicCodeReaderErrorIsShownAsReceivedWithoutATimer)
{
    const auto page = make<Basic>();
    page->handle_rfid_error(QStringLiteral("lecteur absent"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("lecteur absent"));
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid red;color:#000;padding:12px;"));
    EXPECT_FALSE(page->timer_to_reset_input_and_label_error.isActive());
}

// A badge answer goes on with the validation type alone.
TEST_F(VantrelCodePages, BasicCodeBadgeAnswerAsksWithTheBadgeContext)
{
    const auto page = make<Basic>();
    UidDatas answer;
    // An empty list of cells is enough for this test: what counts is that the key reaches the
    // state, not what stands under it.
    answer.insert_or_assign(QStringLiteral("lockercells"), std::vector<LockercellExtra> {});
    page->on_uid_success(answer);
    // Built by hand because code_context() always writes user_action, which must be absent here;
    // the comparison of the whole context would reveal it.
    JsonValue::Object context;
    context.insert_or_assign(QStringLiteral("validation_type"), JsonValue(QStringLiteral("rfid")));
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], Asked(QStringLiteral("Code_basic_validation"), NavigationContext(context)));
    // The answer has to be kept in the state, where it remains available after this page is left.
    EXPECT_TRUE(state.uid_datas().contains(QStringLiteral("lockercells")));
}

// The logo goes Home first (the header's own connection), then the page is cleared.
TEST_F(VantrelCodePages, BasicCodeLogoGoesHomeAndClearsThePage)
{
    const auto page = make<Basic>();
    page->code_input->setText(QStringLiteral("12ABC3"));
    // Gives the logo something to undo: an error text, a red bar and a running timer, besides the
    // typed code.
    page->on_code_failure(QStringLiteral("A601"));
    navigations.clear();
    // A real click instead of a direct call, so that both the header's connection and the page's
    // own one are run.
    QTest::mouseClick(page->header->logo_button, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_EQ(page->error_label->text(), QString());
    EXPECT_EQ(page->input_container->styleSheet(), vantrel::Code_basic_validation::READY_BAR_STYLE);
    // The pending reset must be stopped along with the clearing, or it would still fire after the
    // customer has left the page.
    EXPECT_FALSE(page->timer_to_reset_input_and_label_error.isActive());
}

// The button, the help button and the keys follow the language; the instruction keeps the one of construction.
TEST_F(VantrelCodePages, BasicCodeRefreshFollowsTheLanguageButTheInstruction)
{
    const auto page = make<Basic>();
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Valider"));
    EXPECT_EQ(page->header->btn_help->text(), QStringLiteral("AIDE"));
    // Read before the language changes, to have the French text to compare with after the refresh.
    const QString instruction = page->instruction->text();
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(page->header->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->instruction->text(), instruction);
    EXPECT_EQ(page->virtual_keyboard->language, QStringLiteral("en"));
}

// The gate works as on the basic page, but a click only stores the part and moves on: the code is
// not complete yet, so there is no outcome to ask the journey about.
TEST_F(VantrelCodePages, FirstPartGateStoresThePartAndGoesToTheSecondPage)
{
    const auto page = make<First>();
    // The radius of the disabled style is read from the theme table, so the expected text follows
    // a change of the theme, while the colours around it are fixed in the text.
    const ThemeValue& button = theme()[QStringLiteral("vantrel")][QStringLiteral("code_algo_identification")]
                                      [QStringLiteral("validate_button")];
    const QString disabled
        = QStringLiteral("background:lightGrey;color:#FFF;border:2px solid lightGrey;border-radius: ")
        + to_text(button[QStringLiteral("border-radius")]) + QLatin1Char(';');
    EXPECT_EQ(page->validate_button->styleSheet(), disabled);
    test::type_on(*page->virtual_keyboard, QStringLiteral("12AB"));
    // Four characters and one more make five, still one short; the next key opens the gate.
    test::type_on(*page->virtual_keyboard, QStringLiteral("C"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    test::type_on(*page->virtual_keyboard, QStringLiteral("3"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(), page->validate_button_style);
    // The theme's map, as one style text and nothing of a nested map.
    EXPECT_FALSE(page->validate_button_style.contains(QLatin1Char('{')));
    QTest::mouseClick(page->validate_button, Qt::LeftButton);
    EXPECT_EQ(state.code_algo_identification(), page->code_input->text());
    // Guards the comparison above, which would also hold if the field and the stored part were
    // both empty.
    EXPECT_EQ(state.code_algo_identification().size(), 6);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Algo_validation") });
    // The second page is a fixed destination: the journey must not be asked between the two parts
    // of one code.
    EXPECT_TRUE(asked.empty());
}

// Each showing shows the first part kept in the state; no bookings digest is fetched (a fetch without a worker
// service would have cleared the one held).
TEST_F(VantrelCodePages, FirstPartRefreshShowsTheKeptPartAndFetchesNoDigest)
{
    const auto page = make<First>();
    // Set after make(), which already refreshes the page once; the refresh tested is the one
    // called below.
    state.set_server_hash(QStringLiteral("held"));
    page->code_input->setText(QStringLiteral("TYPED1"));
    state.set_code_algo_identification(QStringLiteral("KEPT"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->code_input->text(), QStringLiteral("KEPT"));
    // "KEPT" has four characters and "TYPED1" had six, so the gate must be computed again from the
    // text put back, not left as the typed one set it.
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Next"));
    // Unlike the basic page, this one translates its instruction at a refresh as well.
    EXPECT_EQ(page->instruction->text(), QStringLiteral("Type the first part of your code"));
    EXPECT_EQ(page->header->btn_help->text(), QStringLiteral("HELP"));
    EXPECT_EQ(state.server_hash(), std::optional<QString>(QStringLiteral("held")));
    state.set_server_hash(std::nullopt);
}

TEST_F(VantrelCodePages, FirstPartLogoGoesHomeAndKeepsTheStoredPart)
{
    // Stored before the page is made, so its first refresh already shows this part in the field.
    state.set_code_algo_identification(QStringLiteral("KEPT"));
    const auto page = make<First>();
    page->on_code_failure(QStringLiteral("A601"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("A601"));
    EXPECT_EQ(page->code_input->styleSheet(), QStringLiteral("border:3px solid red;color:#000;padding:12px;"));
    QTest::mouseClick(page->header->logo_button, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Home") });
    EXPECT_EQ(page->code_input->text(), QString());
    EXPECT_EQ(page->error_label->text(), QString());
    // Emptying the field must not be written through to the state. The stored part is forgotten
    // later, by the refresh of the Home page.
    EXPECT_EQ(state.code_algo_identification(), QStringLiteral("KEPT"));
}

// A scanned code accepted on the first page goes on as a booking code; a badge as a badge.
TEST_F(VantrelCodePages, FirstPartOutcomesAskTheJourneyWithTheWrittenContexts)
{
    state.set_action(QStringLiteral("dropoff"));
    const auto page = make<First>();
    page->on_code_success(opened());
    UidDatas answer;
    answer.insert_or_assign(QStringLiteral("bookings"), std::vector<Booking> {});
    // The second outcome on the same page adds a second question, hence the exact size of 2 below:
    // one question for each outcome.
    page->on_uid_success(answer);
    ASSERT_EQ(asked.size(), 2U);
    EXPECT_EQ(asked[0], Asked(QStringLiteral("Algo_identification"), code_context("dropoff", "basic_code")));
    // Here the badge context carries the user action too, which the basic page leaves out of its
    // own.
    EXPECT_EQ(asked[1], Asked(QStringLiteral("Algo_identification"), code_context("dropoff", "rfid")));
    page->on_code_failure(QStringLiteral("BLOCKED"));
    // Only the last entry is compared, because the two accepted outcomes above have already added
    // their navigations.
    EXPECT_EQ(navigations.last(), QStringLiteral("Screen_lock"));
}

TEST_F(VantrelCodePages, SecondPartGateCountsOnlyTheSecondPart)
{
    // Thirteen characters, more than the limit alone. If the gate counted both parts, the five
    // keys typed below would make 18 and open it; it must stay closed until the second part has
    // six of its own.
    state.set_code_algo_identification(QStringLiteral("LONGFIRSTPART"));
    const auto page = make<Second>();
    EXPECT_EQ(page->code_part_1->text(), QStringLiteral("LONGFIRSTPART"));
    EXPECT_EQ(page->input_container->styleSheet(),
        QStringLiteral("border: 3px solid #FFD400; border-radius: 30px; background: white;"));
    test::type_on(*page->virtual_keyboard, QStringLiteral("12345"));
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(page->validate_button->styleSheet(),
        QStringLiteral("background: lightGrey;color: #000000;border: none;border-radius: 30px;font-weight: 600;"));
    test::type_on(*page->virtual_keyboard, QStringLiteral("6"));
    EXPECT_TRUE(page->validate_button->isEnabled());
    const ThemeValue& button
        = theme()[QStringLiteral("vantrel")][QStringLiteral("code_algo_validation")][QStringLiteral("validate_button")];
    // Compared as an exact text, so the order of the five properties and the space after each
    // colon matter, not only the values taken from the theme.
    EXPECT_EQ(page->validate_button->styleSheet(),
        QStringLiteral("background: %1;color: %2;border: %3;border-radius: %4;font-weight: %5;")
            .arg(to_text(button[QStringLiteral("background")]), to_text(button[QStringLiteral("color")]),
                to_text(button[QStringLiteral("border")]), to_text(button[QStringLiteral("border-radius")]),
                to_text(button[QStringLiteral("font-weight")])));
    // Each key is written to the state at once.
    EXPECT_EQ(state.code_algo_validation(), QStringLiteral("123456"));
    // A deletion has to reach the state as a key does: "123456" becomes "12345" there, and the
    // gate closes with it.
    test::press_delete(*page->virtual_keyboard);
    EXPECT_FALSE(page->validate_button->isEnabled());
    EXPECT_EQ(state.code_algo_validation(), QStringLiteral("12345"));
}

TEST_F(VantrelCodePages, SecondPartSuccessEmptiesTheFirstPartAndFollowsTheJourney)
{
    state.set_action(QString());
    state.set_code_algo_identification(QStringLiteral("12A"));
    state.set_code_algo_validation(QStringLiteral("BC3"));
    const auto page = make<Second>();
    // A refusal first, so that the success finds a red frame, an error text and a running timer,
    // and the checks below can tell what it changes from what it leaves alone.
    page->on_code_failure(QStringLiteral("A404: CODE NOT FOUND."));
    page->on_code_success(opened());
    ASSERT_EQ(asked.size(), 1U);
    EXPECT_EQ(asked[0], Asked(QStringLiteral("Algo_validation"), code_context("", "algo_validation")));
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Open_to_collect") });
    // The first part has to go from the state and from the label together; if it stayed in the
    // state, the next refresh would show it again.
    EXPECT_EQ(state.code_algo_identification(), QString());
    EXPECT_EQ(page->code_part_1->text(), QString());
    // The second part, the failure text and the timer stay; the frame is the themed one.
    EXPECT_EQ(state.code_algo_validation(), QStringLiteral("BC3"));
    EXPECT_EQ(page->code_input_part_2->text(), QStringLiteral("BC3"));
    EXPECT_EQ(page->error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EQ(page->input_container->styleSheet(), page->input_container_style());
    // Guards the comparison above, which two empty styles would also satisfy.
    EXPECT_TRUE(page->input_container_style().startsWith(QStringLiteral("border: ")));
}

TEST_F(VantrelCodePages, SecondPartFailureShowsARedFrameThenResets)
{
    struct Row
    {
        const char* text;
        QStringList navigations;
        // The first part expected after the failure. An ordinary refusal keeps it, so the customer
        // can retype the second part alone; "BLOCKED" empties it before the lock page.
        QString first_part;
    };
    const std::vector<Row> rows {
        { "A404: CODE NOT FOUND.", {}, QStringLiteral("12A") },
        { "ERROR", {}, QStringLiteral("12A") },
        { "BLOCKED", { QStringLiteral("Screen_lock") }, QString() },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        navigations.clear();
        // Written again for each row, since a row may have changed the parts in the state which
        // all the rows share.
        state.set_code_algo_identification(QStringLiteral("12A"));
        state.set_code_algo_validation(QStringLiteral("ZZZ"));
        const auto page = make<Second>();
        page->on_code_failure(QString::fromLatin1(row.text));
        EXPECT_EQ(page->error_label->text(), QString::fromLatin1(row.text));
        EXPECT_EQ(page->input_container->styleSheet(),
            QStringLiteral("border: 3px solid red;border-radius: 30px;background: white;"));
        EXPECT_EQ(navigations, row.navigations);
        EXPECT_EQ(state.code_algo_identification(), row.first_part);
        EXPECT_EQ(page->code_part_1->text(), row.first_part);
        EXPECT_EQ(page->timer_to_reset_input_and_label_error.interval(), 50);
        EXPECT_EVENTUALLY_EQ(page->error_label->text(), QString());
        EXPECT_EQ(page->code_input_part_2->text(), QString());
        // The reset also has to empty the second part in the state, not only the field, or the
        // next refresh would bring the refused text back.
        EXPECT_EQ(state.code_algo_validation(), QString());
        EXPECT_EQ(page->input_container->styleSheet(), page->input_container_style());
        EXPECT_FALSE(page->timer_to_reset_input_and_label_error.isActive());
    }
}

TEST_F(VantrelCodePages, SecondPartBackAndRefreshKeepThePartsOfTheState)
{
    state.set_code_algo_identification(QStringLiteral("12A"));
    const auto page = make<Second>();
    test::type_on(*page->virtual_keyboard, QStringLiteral("BC3XYZ"));
    QTest::mouseClick(page->back_btn, Qt::LeftButton);
    EXPECT_EQ(navigations, QStringList { QStringLiteral("Algo_identification") });
    page->code_input_part_2->clear();
    // Written after the field is emptied, so that whatever the emptying does to the state, the
    // refresh has a full second part to bring back.
    state.set_code_algo_validation(QStringLiteral("BC3XYZ"));
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->code_part_1->text(), QStringLiteral("12A"));
    EXPECT_EQ(page->code_input_part_2->text(), QStringLiteral("BC3XYZ"));
    // No key was typed since the field was emptied: the refresh itself must open the gate for the
    // six characters it restores.
    EXPECT_TRUE(page->validate_button->isEnabled());
    EXPECT_EQ(page->back_btn->text(), QStringLiteral("Back"));
    EXPECT_EQ(page->validate_button->text(), QStringLiteral("Confirm"));
    EXPECT_EQ(page->invite_label->text(), QStringLiteral("Type the second part of your code"));
    EXPECT_EQ(page->header->btn_help->text(), QStringLiteral("HELP"));
}

// A first part typed as markup is shown as it stands.
TEST_F(VantrelCodePages, SecondPartShowsTheFirstPartAsPlainText)
{
    state.set_code_algo_identification(QStringLiteral("<b>1</b>"));
    const auto page = make<Second>();
    // The default format of a QLabel detects markup by itself and would show a bold 1 without its
    // tags.
    EXPECT_EQ(page->code_part_1->textFormat(), Qt::PlainText);
}

// On the kiosk's smallest screen each page's fixed sizes fit it whole; higher screens keep the written sizes.
TEST_F(VantrelCodePages, EveryPageFitsTheScreen)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    // Replaces the 1024 of SetUp() by the width of the screen in use, so the pages choose their
    // sizes for the same screen they are measured against.
    env.set("SCREEN_RES", QByteArray::number(screen.width()));
    // make() returns a different type for each page, so the builders are brought to one QWidget
    // type and called later, once the language is set.
    const std::vector<std::pair<const char*, std::function<std::unique_ptr<QWidget>()>>> pages {
        { "Code_basic_validation", [this] { return std::unique_ptr<QWidget>(make<Basic>()); } },
        { "Algo_identification", [this] { return std::unique_ptr<QWidget>(make<First>()); } },
        { "Algo_validation", [this] { return std::unique_ptr<QWidget>(make<Second>()); } },
    };
    for (const auto& [name, build] : pages) {
        SCOPED_TRACE(name);
        for (const char* language : { "fr", "en" }) {
            state.set_language(QString::fromLatin1(language));
            // Built anew for each language instead of refreshed, because the basic page keeps the
            // instruction of its construction and would otherwise be measured with French text
            // twice.
            const std::unique_ptr<QWidget> page = build();
            // The minimum hint is the smallest size the layout accepts; anything above the screen
            // would push part of the page out of sight.
            EXPECT_LE(page->minimumSizeHint().width(), screen.width());
            EXPECT_LE(page->minimumSizeHint().height(), screen.height());
            test::render(
                *page, screen, QStringLiteral("vantrel_%1_%2").arg(QLatin1String(name), QLatin1String(language)));
            // The findings are joined and compared with an empty text instead of counted, so that
            // a failure prints them.
            EXPECT_EQ(test::cut_widgets(*page).join(QLatin1Char('\n')).toStdString(), std::string());
            EXPECT_EQ(test::missing_translations(*page).join(QLatin1Char('\n')).toStdString(), std::string());
            // Every key's letter whole (the J keeps its hook on the small screen), and the validate button inside the
            // round ends of its bar.
            EXPECT_EQ(test::clipped_texts(*page).join(QLatin1Char('\n')).toStdString(), std::string());
            EXPECT_EQ(test::controls_standing_out(*page).join(QLatin1Char('\n')).toStdString(), std::string());
        }
    }
}

} // namespace
} // namespace kelta
