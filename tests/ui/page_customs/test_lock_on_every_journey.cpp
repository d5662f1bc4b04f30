// Every journey as it ships, on a locked kiosk: whatever road a guesser takes (a restart, the unlock page's help
// button and the inactivity timer, any kind of code on any code page, a personal code, a badge, a cell or booking
// tile of a locker list left on show, with the door rule on or off), nothing is looked up, recorded or asked of the
// locker service, and the kiosk shows its lock page. Each road is checked as soon as it is taken, before the lock is
// lifted for the next. A right unlock answer still ends the lock.

#include "tests/support/eventually.h"
#include "tests/support/unlock_shifts.h"
#include "tests/ui/page_customs/edition_journey_fixture.h"
#include "tests/ui/page_templates/locker_tiles_support.h"

#include "src/services/security/locking_service.h"
#include "src/services/security/successive_openings.h"
#include "src/services/security/unlock_code_config.h"
#include "src/utils/singleton.h"
#include "ui/idle_manager.h"
#include "ui/page_customs/mirvelle/qr_code.h"
#include "ui/page_customs/ostravel/qrcode_validation.h"
#include "ui/page_customs/vantrel/code_unlock_screen.h"
#include "ui/page_templates/algo_identification.h"
#include "ui/page_templates/code_unlock_screen.h"
#include "ui/page_templates/screen_lock.h"
#include "ui/page_templates/unlock_page.h"
#include "ui/shared_components/help_button.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <stdexcept>
#include <string>

namespace kelta::test
{
namespace
{

const QString SCREEN_LOCK = QStringLiteral("Screen_lock");
const QString UNLOCK = QStringLiteral("Code_unlock_screen");
const QString LOCKERS = QStringLiteral("Lockers");
const QString PERSONAL_PAGE = QStringLiteral("Personal_code_validation");
// Booking 1's code: it opens cell 3 on an unlocked kiosk.
const QString VALID_CODE = QStringLiteral("12ABC3");
// The holder's booking, in cell 9: a booking tile of their list.
const QString HOLDER_BOOKING_CODE = QStringLiteral("34DEF5");
const QString HOLDER_BOOKING_CELL = QStringLiteral("9");
const QString HOLDER_CELL = QStringLiteral("1");
// A booking of cell 5 that ended a minute ago, with its one-more-time token unused.
const QString EXPIRED_CODE = QStringLiteral("56GHI7");
const QString BADGE = QStringLiteral("04A1B2C3");
const QString PERSONAL_CODE = QStringLiteral("PC4242");
const std::string DOOR_STATES_PATH = "/lockercells/all-states";

struct JourneyRow
{
    const char* company;
    const char* journey;
};

void PrintTo(const JourneyRow& row, std::ostream* os)
{
    *os << row.journey;
}

// Each journey with the company whose kiosk runs it (jossamer's profile names the default journey).
const std::vector<JourneyRow> JOURNEYS {
    { "belltrove", "belltrove" },
    { "default", "default" },
    { "dovrin", "dovrin" },
    { "dunstaval", "dunstaval" },
    { "harrowby", "harrowby" },
    { "jossamer", "jossamer" },
    { "kemberlow", "kemberlow" },
    { "mirvelle", "mirvelle" },
    { "ostravel", "ostravel" },
    { "pirrowen", "pirrowen" },
    { "plaxon", "plaxon" },
    { "tibbard", "tibbard" },
    { "tollaby", "tollaby" },
    { "trenmor", "trenmor" },
    { "vantrel", "vantrel" },
    { "vantrelcity", "vantrelcity" },
    { "vorrel", "vorrel" },
    { "wenholt", "wenholt" },
    { "yarrowick", "yarrowick" },
};

// The page as its class; a page of another class fails the test.
template <typename T> T& as(Page& page)
{
    auto* typed = qobject_cast<T*>(&page);
    if (!typed) {
        throw std::logic_error("page " + page.page_name().toStdString() + " is not of the expected class");
    }
    return *typed;
}

// The one field the page offers for typing.
QLineEdit& only_field(Page& page)
{
    const QList<QLineEdit*> fields = page.findChildren<QLineEdit*>();
    if (fields.size() != 1) {
        throw std::logic_error("page " + page.page_name().toStdString() + " has not one field");
    }
    return *fields.first();
}

void type_and_validate(Page& page, const QString& code)
{
    only_field(page).setText(code);
    QPushButton* validate = as<CodePage>(page).validate_button;
    ASSERT_TRUE(validate->isEnabled());
    QTest::mouseClick(validate, Qt::LeftButton);
}

void read_badge(Page& page)
{
    as<CodePage>(page).handle_uid_read({ { QStringLiteral("uid"), BADGE } });
}

// The cells of an identified holder that the state holds.
std::size_t cells_in_the_state()
{
    const UidDatas& data = app_state().uid_datas();
    const auto found = data.find(QStringLiteral("lockercells"));
    if (found == data.end()) {
        return 0;
    }
    const auto* cells = std::get_if<std::vector<LockercellExtra>>(&found->second);
    return cells ? cells->size() : 0;
}

class LockedKioskTest : public EditionJourneyTest
{
public:
    void SetUp() override
    {
        EditionJourneyTest::SetUp();
        ASSERT_TRUE(m_unlock_shifts.install(env));
        // The interval rule of the trenmor tiles, off; the door rule off unless a test turns it on.
        env.set("BLOCK_SUCCESSIVE_OPENINGS", "0");
        env.unset("PREVENT_SIMULTANEOUS_OPENINGS");
        singleton<SuccessiveOpenings>::forget();
        // An expired booking opens once more, at once.
        env.set("OMT", "True");
        env.set("OMT_DELAY", "0");
        insert_running_booking();
        give_cells({ 1, 2 });
        insert_booking({ .tablekey = 2,
            .lockercell = 23,
            .code = HOLDER_BOOKING_CODE,
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42 });
        insert_booking({ .tablekey = 3,
            .lockercell = 22,
            .code = EXPIRED_CODE,
            .startdate = kiosk_now().add_seconds(-7200),
            .enddate = kiosk_now().add_seconds(-60) });
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_omt_token (booking, original_lockercell, "
                                          "init_date) VALUES (3, 22, ?)"),
            { kiosk_now().add_seconds(-3600) });
        m_codes = {
            { "booking code", VALID_CODE },
            { "administrator code", new_support_code() },
            { "offline code", offline_code(NOW_HOUR - 1, 2, 3) },
            { "expired booking with one more time", EXPIRED_CODE },
        };
    }

    void TearDown() override
    {
        EditionJourneyTest::TearDown();
        UnlockCodeConfig::reset();
        singleton<SuccessiveOpenings>::forget();
        app_state().reset_inputs_value();
    }

    // A kind of code a guesser may hold, and one that opens its cell on an unlocked kiosk.
    struct Code
    {
        const char* what;
        QString code;
    };
    const std::vector<Code>& codes() const { return m_codes; }

    // The kiosk of the journey; a support code is long enough to be typed in two parts.
    void open_journey(const JourneyRow& row) { ASSERT_NO_FATAL_FAILURE(open_kiosk(row.company, row.journey, "3")); }

    void show(const QString& page)
    {
        manager->navigate_to(page);
        ASSERT_EQ(shown(), page);
    }

    Page& page_named(const QString& name) const { return *manager->pages().at(name).data(); }

    // What the pages before a code page leave: a customer's action. Without one a code would be refused before
    // its look-up, and a road that misses the lock would go unseen.
    static void choose_action() { app_state().set_action(QStringLiteral("checkout")); }

    // The page the kiosk shows while locked: its lock page, or its start page for the journey that has none.
    QString lock_page() const
    {
        return manager->page_names().contains(SCREEN_LOCK) ? SCREEN_LOCK : QStringLiteral("Home");
    }

    // The road left nothing behind: the kiosk shows its lock page, the locker service heard nothing, the only
    // attempt is the one that locked, and no opening or answer was recorded. Whatever a failing road left is then
    // forgotten, the lock kept, so that each road is judged on its own.
    void expect_refused_by_the_lock()
    {
        EXPECT_EQ(shown(), lock_page());
        EXPECT_EQ(openings(), std::vector<std::string> {});
        EXPECT_EQ(code_activities(), std::vector<std::string> { "X A404 0" });
        EXPECT_TRUE(activities().empty());
        EXPECT_TRUE(extras_rows().empty());
        EXPECT_TRUE(boxes.seen.empty());
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity WHERE reference <> 'lock'"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity_extra"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        peer.clear_requests();
        boxes.seen.clear();
    }

    // The holder's list on show while the kiosk is open, by personal code where the journey has that page and by
    // badge otherwise; then the lock falls, and the tile of `cell` is tapped.
    void tap_once_locked(const QString& cell)
    {
        lift_lock();
        identify_holder(manager->page_names().contains(PERSONAL_PAGE));
        choose_action();
        ASSERT_NO_FATAL_FAILURE(show(LOCKERS));
        lock_kiosk();
        const Tile tile = tile_of(as<Lockers>(page_named(LOCKERS)), cell);
        ASSERT_NE(tile.button, nullptr);
        test::tap(tile.button);
    }

    // A cell tile, then a booking tile, each checked.
    void tap_each_kind_of_tile_once_locked()
    {
        for (const auto& [what, cell] :
            { std::pair("cell tile", HOLDER_CELL), std::pair("booking tile", HOLDER_BOOKING_CELL) }) {
            SCOPED_TRACE(what);
            ASSERT_NO_FATAL_FAILURE(tap_once_locked(cell));
            expect_refused_by_the_lock();
        }
    }

    // A failure box would wait for a finger: closed at once, and kept to be seen.
    BoxCloser boxes;

private:
    void identify_holder(bool by_personal_code)
    {
        if (!by_personal_code) {
            identify_badge_holder();
            return;
        }
        UidDatas data = ProcessController().submit_personal_code(PERSONAL_CODE).to_response_dict();
        data.insert_or_assign(QStringLiteral("code"), PERSONAL_CODE);
        app_state().set_uid_datas(std::move(data));
    }

    UnlockShiftsFile m_unlock_shifts;
    std::vector<Code> m_codes;
};

// Where a code page takes a code, and how; `page` is where the road starts.
struct CodeRoad
{
    const char* page;
    const char* how;
    std::function<void(LockedKioskTest&, const QString&)> present;
};

template <typename T> CodeRoad scanned_on(const char* page)
{
    return { page, "scanned", [page](LockedKioskTest& t, const QString& code) {
                as<T>(t.page_named(QString::fromLatin1(page))).handle_qr_code(code);
            } };
}

const std::vector<CodeRoad> CODE_ROADS {
    { "Code_basic_validation", "typed",
        [](LockedKioskTest& t, const QString& code) {
            type_and_validate(t.page_named(QStringLiteral("Code_basic_validation")), code);
        } },
    { "Algo_identification", "typed in two parts",
        [](LockedKioskTest& t, const QString& code) { t.type_two_part_code(code); } },
    scanned_on<Algo_identification>("Algo_identification"),
    scanned_on<ostravel::Qrcode_validation>("Qrcode_validation"),
    scanned_on<mirvelle::Qr_code>("Qr_code"),
};

// What identifies a holder rather than a booking, on the page that takes it.
struct HolderRoad
{
    const char* page;
    const char* what;
    std::function<void(Page&)> present;
};

const std::vector<HolderRoad> HOLDER_ROADS {
    { "Code_basic_validation", "badge", read_badge },
    { "Personal_code_validation", "typed personal code", [](Page& page) { type_and_validate(page, PERSONAL_CODE); } },
    { "Personal_code_validation", "badge", read_badge },
    { "Algo_identification", "badge", read_badge },
};

class LockOnEveryJourney : public LockedKioskTest, public testing::WithParamInterface<JourneyRow>
{
public:
    // The lock page's button when the journey has one, else the page shown as another road would.
    void go_to_unlock_page()
    {
        if (lock_page() == SCREEN_LOCK) {
            ASSERT_EQ(shown(), SCREEN_LOCK);
            QTest::mouseClick(as<Screen_lock>(page_named(SCREEN_LOCK)).unlock_button, Qt::LeftButton);
            ASSERT_EQ(shown(), UNLOCK);
        } else {
            show(UNLOCK);
        }
    }

    // The unlock page's answer typed and validated, whichever edition's page it is.
    void answer_challenge()
    {
        Page& page = page_named(UNLOCK);
        const auto answer = [](const QString& sav_code, QLineEdit* field, QPushButton* validate) {
            field->setText(LockingService().generate_unlocking_code(sav_code));
            ASSERT_TRUE(validate->isEnabled());
            QTest::mouseClick(validate, Qt::LeftButton);
        };
        if (auto* unlock = qobject_cast<Code_unlock_screen*>(&page)) {
            answer(unlock->sav_code, unlock->code_input, unlock->validate_button);
        } else if (auto* edition = qobject_cast<UnlockPage*>(&page)) {
            answer(edition->sav_code, edition->code_input, edition->validate_button);
        } else {
            auto& own = as<vantrel::Code_unlock_screen>(page);
            answer(own.sav_code, own.code_input, own.validate_button);
        }
    }
};

TEST(LockOnEveryJourneyTable, HoldsEveryShippedJourney)
{
    QStringList listed;
    for (const JourneyRow& row : JOURNEYS) {
        listed << QLatin1String(row.journey);
    }
    listed.sort();
    EXPECT_EQ(listed, shipped_journeys());
}

// The codes of the table are no dead letters: on an open kiosk each one opens its cell from the code page.
TEST_F(LockedKioskTest, EveryCodeOfTheTableOpensOnAnOpenKiosk)
{
    ASSERT_NO_FATAL_FAILURE(open_journey({ "default", "default" }));
    std::size_t opened = 0;
    for (const Code& code : codes()) {
        SCOPED_TRACE(code.what);
        ASSERT_NO_FATAL_FAILURE(show(QStringLiteral("Code_basic_validation")));
        choose_action();
        type_and_validate(page_named(QStringLiteral("Code_basic_validation")), code.code);
        EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
        EXPECT_EQ(openings().size(), ++opened);
        EXPECT_EQ(activities().size(), opened);
    }
}

TEST_P(LockOnEveryJourney, NoRoadGetsAnIdentificationThroughTheLock)
{
    lock_kiosk();
    // (a) The kiosk restarted while locked: its first page sends it to the lock page.
    ASSERT_NO_FATAL_FAILURE(open_journey(GetParam()));
    const QStringList pages = manager->page_names();
    // The one journey without a lock page, jossamer's, stays on its start page.
    EXPECT_EQ(pages.contains(SCREEN_LOCK), std::string(GetParam().journey) != "jossamer");
    {
        SCOPED_TRACE("restart");
        expect_refused_by_the_lock();
    }

    // (b) The unlock page's help button, then the inactivity timer: the start page it brings back sends the kiosk
    // to the lock page again.
    if (pages.contains(UNLOCK)) {
        SCOPED_TRACE("help button of the unlock page, then the inactivity timer");
        ASSERT_NO_FATAL_FAILURE(go_to_unlock_page());
        // Each edition's unlock page has the help button in its header.
        auto* help = page_named(UNLOCK).findChild<HelpButton*>();
        ASSERT_NE(help, nullptr);
        QTest::mouseClick(help, Qt::LeftButton);
        ASSERT_EQ(shown(), QStringLiteral("Help"));
        IdleManager idle(10, manager.get());
        idle.on_page_changed(shown());
        EXPECT_EVENTUALLY(!idle.timer().isActive());
        expect_refused_by_the_lock();
    }

    // (c) Each code page of the journey, reached by any road: every kind of code, typed, in two parts or scanned.
    for (const CodeRoad& road : CODE_ROADS) {
        if (!pages.contains(QString::fromLatin1(road.page))) {
            continue;
        }
        for (const Code& code : codes()) {
            SCOPED_TRACE(std::string(road.page) + ", " + code.what + " " + road.how);
            ASSERT_NO_FATAL_FAILURE(show(QString::fromLatin1(road.page)));
            choose_action();
            ASSERT_NO_FATAL_FAILURE(road.present(*this, code.code));
            expect_refused_by_the_lock();
        }
    }
    // A personal code, a badge.
    for (const HolderRoad& road : HOLDER_ROADS) {
        const QString page = QString::fromLatin1(road.page);
        if (!pages.contains(page)) {
            continue;
        }
        SCOPED_TRACE(std::string(road.page) + ", " + road.what);
        ASSERT_NO_FATAL_FAILURE(show(page));
        choose_action();
        app_state().clear_uid_datas();
        ASSERT_NO_FATAL_FAILURE(road.present(page_named(page)));
        // A look-up records nothing: what it found would be the holder's cells in the state.
        EXPECT_EQ(cells_in_the_state(), 0u);
        expect_refused_by_the_lock();
    }

    // (d) A locker list on show when the lock falls: a tap on the holder's tiles opens nothing.
    if (pages.contains(LOCKERS)) {
        tap_each_kind_of_tile_once_locked();
    }

    // A right answer on the unlock page ends the lock and shows the start page.
    if (pages.contains(UNLOCK)) {
        ASSERT_NO_FATAL_FAILURE(go_to_unlock_page());
        ASSERT_NO_FATAL_FAILURE(answer_challenge());
        EXPECT_EQ(shown(), QStringLiteral("Home"));
        EXPECT_FALSE(LockingService().is_locked());
    }
    EXPECT_TRUE(openings().empty());
}

// The door rule on, and a door standing open elsewhere: a tile tapped once the kiosk is locked asks the locker
// service nothing, not even the doors' states, and shows the lock page rather than a refusal.
TEST_P(LockOnEveryJourney, WithTheDoorRuleOnNoTileAsksTheLockerServiceAnything)
{
    env.set("PREVENT_SIMULTANEOUS_OPENINGS", "1");
    peer.respond("POST", DOOR_STATES_PATH, { 200, R"({"message": "ok", "states": {"1": "CLOSED", "5": "OPENED"}})" });
    ASSERT_NO_FATAL_FAILURE(open_journey(GetParam()));
    ASSERT_TRUE(manager->page_names().contains(LOCKERS));
    tap_each_kind_of_tile_once_locked();
}

INSTANTIATE_TEST_SUITE_P(Journeys, LockOnEveryJourney, testing::ValuesIn(JOURNEYS),
    [](const testing::TestParamInfo<JourneyRow>& info) { return std::string(info.param.journey); });

} // namespace
} // namespace kelta::test
