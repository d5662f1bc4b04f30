// The trenmor locker list under the page manager, against the test database and the locker service on a loopback
// peer: the two opening rules asked on each tap and examined in their order, the refusal page, the opening recorded
// with the interval rule, the tiles of the edition, and a personal code that never reaches the log.

#include "tests/support/eventually.h"
#include "tests/ui/page_customs/trenmor/trenmor_test_support.h"
#include "ui/i18n.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/home.h"
#include "ui/page_templates/personal_code_validation.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QToolButton>

#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using namespace std::chrono_literals;

const QString LOGGER = QStringLiteral("pages_lockers_trenmor");
const ScriptedResponse DOORS_CLOSED { 200, R"({"message": "ok", "states": {"1": "CLOSED", "2": "CLOSED"}})" };
const ScriptedResponse DOOR_OPEN { 200, R"({"message": "ok", "states": {"1": "CLOSED", "2": "OPENED"}})" };

// The tile of cell `number` on the current page of tiles.
QPushButton* tile_of(trenmor::Lockers& page, qint64 number)
{
    for (int i = 0; i < page.page_layout->count(); ++i) {
        auto* button = qobject_cast<QPushButton*>(page.page_layout->itemAt(i)->widget());
        const auto* header = button->layout()->itemAt(0)->widget();
        const auto* cellnumber = qobject_cast<QLabel*>(header->layout()->itemAt(0)->widget());
        if (cellnumber->text() == QStringLiteral("N\u00BA%1").arg(number)) {
            return button;
        }
    }
    ADD_FAILURE() << "no tile " << number;
    return nullptr;
}

QLabel* last_action_of(QPushButton* tile)
{
    return qobject_cast<QLabel*>(tile->layout()->itemAt(0)->widget()->layout()->itemAt(1)->widget());
}

QLabel* item_label_of(QPushButton* tile)
{
    return qobject_cast<QLabel*>(tile->layout()->itemAt(1)->widget());
}

void tap(QWidget* widget)
{
    widget->window()->layout()->activate();
    QTest::mouseClick(widget, Qt::LeftButton);
}

class TrenmorLockersTest : public TrenmorPagesTest
{
};

// Each combination of the two rules: one all-states request per tap whenever the door rule is on, the door rule
// examined first, and an opening only when both allow it.
TEST_F(TrenmorLockersTest, RulesAreAskedTogetherAndExaminedInTheirOrder)
{
    struct Case
    {
        const char* name;
        std::optional<ScriptedResponse> doors;
        // The interval rule on, with an opening recorded this many seconds before the tap.
        std::optional<qint64> last_opening_age;
        bool opens;
        QStringList warnings;
    };
    const QString door_warning
        = QStringLiteral("WARNING - Ouverture refusée : une porte est déjà ouverte (simultaneous openings)");
    // The opening recorded 30 s before the tap, with an interval of one minute.
    const QString interval_warning = QStringLiteral("WARNING - Ouverture refusée : délai minimum non respecté. "
                                                    "Prochaine ouverture autorisée à 2024-03-01 08:00:30.250000");
    const std::vector<Case> cases {
        { "both rules off", std::nullopt, std::nullopt, true, {} },
        { "doors closed, interval passed", DOORS_CLOSED, 120, true, {} },
        { "interval passed to the microsecond", DOORS_CLOSED, 60, true, {} },
        { "a door open", DOOR_OPEN, std::nullopt, false, { door_warning } },
        { "a door open, interval too short: the door alone is named", DOOR_OPEN, 30, false, { door_warning } },
        { "doors closed, interval too short", DOORS_CLOSED, 30, false, { interval_warning } },
        { "door states refused by the service", ScriptedResponse { 500, "boom" }, std::nullopt, false,
            { door_warning } },
        { "door states not answered in time", ScriptedResponse { 200, DOORS_CLOSED.body, "application/json", 2500ms },
            std::nullopt, false, { door_warning } },
    };
    give_cells({ 1, 2 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.unset("PREVENT_SIMULTANEOUS_OPENINGS");
        if (c.doors) {
            door_rule(*c.doors);
        }
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        singleton<SuccessiveOpenings>::forget();
        if (c.last_opening_age) {
            interval_rule("1:00");
            SuccessiveOpenings::instance()->last_opening_date = kiosk_now().add_seconds(-*c.last_opening_age);
        }
        // The door rule reads its switch when the page is built.
        build_trenmor();
        trenmor::Lockers& page = show_holder_list();
        peer.clear_requests();
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        const qsizetype logged = lines_of(LOGGER).size();

        tap(tile_of(page, 2));

        EXPECT_EQ(state_requests(), c.doors ? 1u : 0u);
        EXPECT_EQ(opening_requests().size(), c.opens ? 1u : 0u);
        EXPECT_EQ(activities().size(), c.opens ? 1u : 0u);
        EXPECT_EQ(shown(), c.opens ? QStringLiteral("Open_locker") : QStringLiteral("Error_message"));
        QStringList warnings = lines_of(LOGGER).mid(logged);
        warnings.removeIf([](const QString& line) { return !line.startsWith(QStringLiteral("WARNING")); });
        EXPECT_EQ(warnings, c.warnings);
        manager.reset();
    }
}

// A locked kiosk: whatever its doors and the interval rule would answer, a cell tap asks the locker service nothing
// (the lock does not let the doors' states be probed) and shows the lock page; neither rule logs a refusal.
TEST_F(TrenmorLockersTest, ALockedKioskAsksTheLockerServiceNothing)
{
    struct Case
    {
        const char* name;
        ScriptedResponse doors;
        // An opening recorded this many seconds before the tap, with an interval of one minute.
        std::optional<qint64> last_opening_age;
    };
    const std::vector<Case> cases {
        { "doors closed", DOORS_CLOSED, std::nullopt },
        { "a door open", DOOR_OPEN, std::nullopt },
        { "door states refused by the service", ScriptedResponse { 500, "boom" }, std::nullopt },
        { "doors closed, interval too short", DOORS_CLOSED, 30 },
    };
    give_cells({ 1, 2 });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        door_rule(c.doors);
        interval_rule("1:00");
        if (c.last_opening_age) {
            SuccessiveOpenings::instance()->last_opening_date = kiosk_now().add_seconds(-*c.last_opening_age);
        }
        build_trenmor();
        trenmor::Lockers& page = show_holder_list();
        lock_kiosk();
        peer.clear_requests();
        const qsizetype logged = lines_of(LOGGER).size();

        tap(tile_of(page, 2));

        EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
        EXPECT_EQ(state_requests(), 0u);
        EXPECT_TRUE(opening_requests().empty());
        EXPECT_TRUE(activities().empty());
        EXPECT_EQ(code_activities(), std::vector<std::string> { "X A404 0" });
        QStringList warnings = lines_of(LOGGER).mid(logged);
        warnings.removeIf([](const QString& line) { return !line.startsWith(QStringLiteral("WARNING")); });
        EXPECT_EQ(warnings, QStringList());
        lift_lock();
        manager.reset();
    }
}

TEST_F(TrenmorLockersTest, AnOpeningIsRecordedWithTheIntervalRuleOnly)
{
    give_cells({ 1, 2 });
    for (const bool rule_on : { false, true }) {
        SCOPED_TRACE(rule_on);
        if (rule_on) {
            interval_rule("2:00");
        }
        build_trenmor();
        trenmor::Lockers& page = show_holder_list();
        app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));

        tap(tile_of(page, 1));

        EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
        const std::shared_ptr<SuccessiveOpenings> rule = SuccessiveOpenings::instance();
        EXPECT_EQ(rule->last_opening_date, rule_on ? std::optional<DateTime>(kiosk_now()) : std::optional<DateTime>());
        EXPECT_EQ(lines_of(LOGGER).contains(
                      QStringLiteral("INFO - Ouverture enregistrée pour le contrôle des ouvertures successives")),
            rule_on);
        // The next opening waits for the interval.
        EXPECT_EQ(rule->status().isAllowed, !rule_on);
        manager.reset();
    }
}

// BLOCK_SUCCESSIVE_OPENINGS unset: no interval can be checked, so the tap is refused.
TEST_F(TrenmorLockersTest, InvalidIntervalSettingsRefuseTheOpening)
{
    give_cells({ 1 });
    env.unset("BLOCK_SUCCESSIVE_OPENINGS");
    build_trenmor();
    trenmor::Lockers& page = show_holder_list();

    tap(tile_of(page, 1));

    EXPECT_EQ(shown(), QStringLiteral("Error_message"));
    EXPECT_TRUE(opening_requests().empty());
    EXPECT_TRUE(activities().empty());
    EXPECT_TRUE(lines_of(LOGGER).contains(
        QStringLiteral("ERROR - Ouverture refusée : réglage du délai minimum invalide: Invalid "
                       "BLOCK_SUCCESSIVE_OPENINGS env variable, 0 or 1 expected, None received")));

    // The refusal page leads back to the same list, from its first page of tiles.
    tap(page_named<trenmor::Error_message>("Error_message").return_button);
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_NE(tile_of(trenmor_lockers(), 1), nullptr);
}

// Refused, failed and successful taps: no line of the log holds the personal code.
TEST_F(TrenmorLockersTest, NoLogLineOfATapHoldsThePersonalCode)
{
    give_cells({ 1, 2 });
    door_rule(DOOR_OPEN);
    build_trenmor();
    BoxCloser boxes;
    tap(tile_of(show_holder_list(), 1));
    EXPECT_EQ(shown(), QStringLiteral("Error_message"));

    peer.respond("POST", STATES_PATH, DOORS_CLOSED);
    open_answers(false);
    manager->navigate_to(QStringLiteral("Home"));
    tap(tile_of(show_holder_list(), 1));
    EXPECT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));

    open_answers(true);
    tap(tile_of(trenmor_lockers(), 2));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));

    const QStringList lines = log.lines();
    EXPECT_EQ(lines.filter(QStringLiteral("Submit lockercell Trenmor")),
        QStringList({ QStringLiteral("pages_lockers_trenmor - INFO - Submit lockercell Trenmor - Code: ****..., "
                                     "Lockercell: 1"),
            QStringLiteral("pages_lockers_trenmor - INFO - Submit lockercell Trenmor - Code: ****..., Lockercell: 1"),
            QStringLiteral(
                "pages_lockers_trenmor - INFO - Submit lockercell Trenmor - Code: ****..., Lockercell: 2") }));
    EXPECT_EQ(lines.filter(PERSONAL_CODE).join(QLatin1Char('\n')).toStdString(), std::string());
    EXPECT_EQ(lines.filter(PERSONAL_CODE.right(4)).join(QLatin1Char('\n')).toStdString(), std::string());
}

// A holder whose result has no personal code: the tap opens nothing and says why.
TEST_F(TrenmorLockersTest, CellTileWithoutAPersonalCodeOpensNothing)
{
    give_cells({ 1 });
    build_trenmor();
    identify_badge_holder();
    manager->navigate_to(QStringLiteral("Lockers"));

    tap(tile_of(trenmor_lockers(), 1));

    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_TRUE(lines_of(LOGGER).contains(QStringLiteral("ERROR - Aucun code personnel pour ouvrir le lockercell 1")));
}

TEST_F(TrenmorLockersTest, TilesShowTheEditionsLabelsAndLooks)
{
    insert_running_booking();
    build_trenmor();
    trenmor::Lockers& page = trenmor_lockers();
    const ThemeValue& item_btn = theme()[QStringLiteral("trenmor")][QStringLiteral("lockers")]["item_btn"];
    const QString radius = to_text(item_btn["last_action"]["border-radius"]);
    const QString tag(60, QLatin1Char('t'));
    UidDatas data;
    data.insert_or_assign(QStringLiteral("lockercells"),
        std::vector<LockercellExtra> { LockercellExtra { 101, 1, 1, QStringLiteral("AVAILABLE"), std::nullopt,
                                           std::nullopt, std::nullopt, std::nullopt },
            LockercellExtra { 102, 1, 2, QStringLiteral("AVAILABLE"), std::nullopt, QStringLiteral("dropoff"),
                std::nullopt, QStringLiteral("Clés <b>Clio</b>") },
            LockercellExtra { 103, 1, 3, QStringLiteral("AVAILABLE"), std::nullopt, QStringLiteral("lost"),
                std::nullopt, std::nullopt } });
    const auto booking = [&](qint64 cell, const char* state, std::optional<QString> lastaction) {
        return Booking { cell, 1, 20 + cell, cell, QStringLiteral("Jane"), QString::fromLatin1(state), kiosk_now(),
            DateTime::from_parts(2099, 1, 1), 42, std::nullopt, QStringLiteral("12ABC3"), std::nullopt,
            std::move(lastaction), std::nullopt, tag, std::nullopt };
    };
    data.insert_or_assign(QStringLiteral("bookings"),
        std::vector<Booking> { booking(4, "BOOKED", QStringLiteral("checkout")), booking(5, "EXPIRED", std::nullopt),
            booking(6, "EXPIRED", QStringLiteral("lost")) });
    app_state().set_uid_datas(data);
    manager->navigate_to(QStringLiteral("Lockers"));

    // No last action: an empty label on the theme's "None" colour.
    EXPECT_EQ(last_action_of(tile_of(page, 1))->text(), QString());
    EXPECT_TRUE(last_action_of(tile_of(page, 1))
                    ->styleSheet()
                    .startsWith(QStringLiteral("background:") + to_text(item_btn["last_action"]["None"])));
    EXPECT_EQ(item_label_of(tile_of(page, 1))->text(), QStringLiteral("None"));
    EXPECT_EQ(last_action_of(tile_of(page, 2))->text(), QStringLiteral("Dropped off"));
    EXPECT_EQ(item_label_of(tile_of(page, 2))->text(), QStringLiteral("Clés <b>Clio</b>"));
    EXPECT_EQ(item_label_of(tile_of(page, 2))->textFormat(), Qt::PlainText);
    // A last action the theme has no colour for: the background is left out.
    EXPECT_EQ(last_action_of(tile_of(page, 3))->text(), QStringLiteral("[lost]"));
    EXPECT_TRUE(last_action_of(tile_of(page, 3))->styleSheet().startsWith(QStringLiteral("border-radius:") + radius));
    // A booking shows its tag, cut to 52 characters, and opens through the template's booking path.
    QPushButton* running = tile_of(page, 4);
    EXPECT_EQ(item_label_of(running)->text(), tag.left(52));
    EXPECT_TRUE(running->isEnabled());
    // An expired booking: the whole tile in the expired look, disabled.
    QPushButton* expired = tile_of(page, 5);
    EXPECT_FALSE(expired->isEnabled());
    EXPECT_EQ(expired->styleSheet(),
        QStringLiteral("background:%1; border:%2; border-radius:%3; max-height: %4; padding:%5;")
            .arg(to_text(item_btn["EXPIREDNone"]["background"]), to_text(item_btn["EXPIREDNone"]["border"]),
                to_text(theme()[QStringLiteral("trenmor")][QStringLiteral("lockers")]["item_label"]["border-radius"]),
                to_text(item_btn["last_action"]["max-height"]), to_text(item_btn["last_action"]["padding"])));
    EXPECT_TRUE(tile_of(page, 6)->styleSheet().startsWith(QStringLiteral("border-radius:")));

    tap(running);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    // A booking's opening is not recorded with the interval rule.
    EXPECT_FALSE(SuccessiveOpenings::instance()->last_opening_date);
}

// The kiosk as it ships for COMPANY trenmor (its journey file and page tables): a holder walks from the start page
// with their personal code, opens the cell they choose, and the kiosk comes back to the start page by itself.
TEST_F(TrenmorLockersTest, AWalkFromHomeWithAPersonalCodeOpensTheChosenCell)
{
    give_cells({ 1, 2, 3 });
    JourneysDir::get().make_empty();
    QFile shipped(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/journeys/trenmor_journey.json"));
    ASSERT_TRUE(shipped.open(QIODevice::ReadOnly));
    JourneysDir::get().write(QStringLiteral("trenmor_journey.json"), shipped.readAll());
    env.set("MIN_CODE_LENGTH", "6");
    manager = std::make_unique<PageManager>(app_state(), PAGES_BY_JOURNEY(), nullptr);
    manager->resize(1024, 600);
    manager->show();
    ASSERT_EQ(shown(), QStringLiteral("Home"));

    tap(page_named<Home>("Home").start_button);
    ASSERT_EQ(shown(), QStringLiteral("Action"));
    tap(page_named<Action>("Action").collect_button);
    ASSERT_EQ(shown(), QStringLiteral("Personal_code_validation"));
    auto& code_page = page_named<Personal_code_validation>("Personal_code_validation");
    QTest::keyClicks(code_page.code_input, PERSONAL_CODE);
    tap(code_page.validate_button);
    ASSERT_EQ(shown(), QStringLiteral("Lockers"));

    tap(tile_of(trenmor_lockers(), 2));

    EXPECT_EQ(opening_requests(), (std::vector<std::string> { "/open {\"locker-number\": 2}" }));
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(std::get<1>(activities()[0]), 2);
    EXPECT_EQ(std::get<2>(activities()[0]), QStringLiteral("checkout"));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EVENTUALLY_EQ_WITHIN(shown(), QStringLiteral("End"), 7000);
    // No opening waits for an interval: the end page leaves at its first check.
    EXPECT_EVENTUALLY_EQ(shown(), QStringLiteral("Home"));
    EXPECT_TRUE(
        std::get<std::vector<LockercellExtra>>(app_state().uid_datas().at(QStringLiteral("lockercells"))).empty());
}

} // namespace
} // namespace kelta::test
