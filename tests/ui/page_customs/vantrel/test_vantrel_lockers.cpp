// The vantrel locker list in the window of the page manager, on a 1024x600 screen, over the test database and the
// recording locker service. The tile cases run on a list whose requests are recorded and refused as the code manager
// refuses them; the openings run through the real code manager. The door-open pages are recording stand-ins.

#include "ui/page_customs/vantrel/lockers.h"

#include "tests/ui/page_templates/code_pages_support.h"
#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/page_templates/locker_tiles_support.h"
#include "ui/page_customs/vantrel/code_basic_validation.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/vantrel/header.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::booking_record;
using test::BoxCloser;
using test::cell_record;
using test::result_of;
using test::tap;
using test::tiles;

// The badge road into the list, and the door-open page of each action.
constexpr auto WITH_ROADS = R"({"vantrel_journey": {
  "pages": ["Home", "Action", "Code_basic_validation", "Lockers", "Open_to_dropoff", "Open_to_collect", "Screen_lock"],
  "transitions": {
    "Code_basic_validation": {"next_pages": {
      "Lockers": {"condition": {"equals": {"key": "validation_type", "value": "rfid"}}}}},
    "Lockers": {"next_pages": {
      "Open_to_dropoff": {"condition": {"equals": {"key": "user_action", "value": "dropoff"}}},
      "Open_to_collect": {"condition": {"always": true}}}}
  }}})";
// No road out of the list: the page picks the door-open page of the action itself.
constexpr auto WITHOUT_ROADS = R"({"vantrel_journey": {
  "pages": ["Home", "Action", "Code_basic_validation", "Lockers", "Open_to_dropoff", "Open_to_collect", "Screen_lock"],
  "transitions": {}}})";
// A kiosk whose every opening goes to the collection page: the journey's road wins over the action.
constexpr auto ALL_TO_COLLECT = R"({"vantrel_journey": {
  "pages": ["Home", "Action", "Code_basic_validation", "Lockers", "Open_to_dropoff", "Open_to_collect", "Screen_lock"],
  "transitions": {"Lockers": {"next_pages": {"Open_to_collect": {"condition": {"always": true}}}}}}})";

// What a tap asked for.
struct Request
{
    QString what;
    std::optional<QString> action;
    std::optional<ActivityExtras> extra;
};

// The list with its two requests recorded and refused, as the code manager refuses a cell the locker service did
// not open and a booking code it did not accept.
class RecordingLockers : public vantrel::Lockers
{
public:
    using vantrel::Lockers::Lockers;

    void submit_lockercell(const QString& rfid, const LockercellExtra& lockercell_id,
        const std::optional<QString>& action, const std::optional<ActivityExtras>& extra) override
    {
        requests.push_back(
            { rfid + QStringLiteral(" cell ") + QString::number(lockercell_id.cellnumber), action, extra });
        on_lockercell_failure(QStringLiteral("A600: The locker could not be opened."));
    }
    void submit_booking(const std::optional<QString>& booking_code, const std::optional<QString>& action,
        const std::optional<ActivityExtras>& extra) override
    {
        requests.push_back({ QStringLiteral("booking ") + booking_code.value_or(QStringLiteral("-")), action, extra });
        on_booking_failure(QStringLiteral("A404: CODE NOT FOUND."));
    }

    std::vector<Request> requests;
};

const QString NUMBER_SIGN = QStringLiteral("N\u00BA");

// The written looks under the vantrel theme.
const QString ENABLED_NAV = QStringLiteral(
    "background-color: #FFD400; color:#000000; margin:52px; padding:16px; border-radius:25px; width:200px");
const QString DISABLED_NAV = QStringLiteral(
    "background-color: lightgrey;color:#000000; margin:52px; padding:16px; border-radius:25px; width:200px");

class VantrelLockersTest : public test::KioskPagesTest
{
public:
    void SetUp() override
    {
        KioskPagesTest::SetUp();
        env.set("COMPANY", "vantrel");
        env.set("MIN_CODE_LENGTH", "3");
        env.set("LANGUAGES", "fr,Français;en,English");
        for (const char* name : { "DEFAULT_ACTION", "RFID_DEV_UID", "STOVANE_WORKER_URL" }) {
            env.unset(name);
        }
    }

    // The window on a 1024x600 screen, Home on show; the list records its requests with `recording`.
    vantrel::Lockers& build_list(bool recording, const char* journey = WITH_ROADS)
    {
        test::JourneysDir::get().make_empty();
        test::JourneysDir::get().write(QStringLiteral("vantrel_journey.json"), journey);
        registry = {};
        const QString table = QStringLiteral("vantrel");
        if (recording) {
            _register(registry, table, page_class<RecordingLockers>());
        } else {
            _register(registry, table, page_class<vantrel::Lockers>());
        }
        _register(registry, table, page_class<test::Quick<vantrel::Code_basic_validation>>());
        for (const char* name : { "Home", "Action", "Screen_lock", "Open_to_dropoff", "Open_to_collect" }) {
            _register(registry, table, test::recording_class(QString::fromLatin1(name)));
        }
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->resize(1024, 600);
        manager->show();
        return list();
    }

    vantrel::Lockers& list() const
    {
        return *qobject_cast<vantrel::Lockers*>(manager->pages().at(QStringLiteral("Lockers")).data());
    }
    RecordingLockers& recording() const { return static_cast<RecordingLockers&>(list()); }

    vantrel::Lockers& show_list(UidDatas data)
    {
        app_state().set_uid_datas(std::move(data));
        manager->navigate_to(QStringLiteral("Home"));
        manager->navigate_to(QStringLiteral("Lockers"));
        EXPECT_EQ(shown(), QStringLiteral("Lockers"));
        return list();
    }

    // `count` cells numbered from 1, each dropped off with its own name.
    static std::vector<LockercellExtra> cells(int count)
    {
        std::vector<LockercellExtra> made;
        for (int i = 1; i <= count; ++i) {
            made.push_back(cell_record(100 + i, i, QStringLiteral("dropoff"), QStringLiteral("Keys %1").arg(i)));
        }
        return made;
    }

    // "row,column Nº.." of each tile.
    static QStringList places(vantrel::Lockers& page) { return test::places(page); }
};

QStringList numbered(std::initializer_list<const char*> places)
{
    QStringList out;
    for (const char* place : places) {
        out << QString::fromUtf8(place).replace(QStringLiteral("N"), NUMBER_SIGN);
    }
    return out;
}

// Six tiles to a page in two rows of three, in the result's order; the paging buttons enabled only where they lead
// somewhere, grey where they do not.
TEST_F(VantrelLockersTest, PagesOfSixInTwoRowsOfThree)
{
    struct Case
    {
        const char* name;
        int cells;
        std::vector<QStringList> pages;
    };
    const std::vector<Case> cases {
        { "no record", 0, { {} } },
        { "exactly six", 6, { numbered({ "0,1 N1", "0,2 N2", "0,3 N3", "1,1 N4", "1,2 N5", "1,3 N6" }) } },
        { "seven", 7,
            { numbered({ "0,1 N1", "0,2 N2", "0,3 N3", "1,1 N4", "1,2 N5", "1,3 N6" }), numbered({ "0,1 N7" }) } },
        { "thirteen", 13,
            { numbered({ "0,1 N1", "0,2 N2", "0,3 N3", "1,1 N4", "1,2 N5", "1,3 N6" }),
                numbered({ "0,1 N7", "0,2 N8", "0,3 N9", "1,1 N10", "1,2 N11", "1,3 N12" }),
                numbered({ "0,1 N13" }) } },
    };
    build_list(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        vantrel::Lockers& page = show_list(result_of(cells(c.cells)));
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(page.current_page, int(p));
            EXPECT_EQ(places(page), c.pages[p]);
            const bool back = p > 0;
            const bool on = p + 1 < c.pages.size();
            EXPECT_EQ(page.prev_button->isEnabled(), back);
            EXPECT_EQ(page.next_button->isEnabled(), on);
            EXPECT_EQ(page.prev_button->styleSheet().left((back ? ENABLED_NAV : DISABLED_NAV).size()),
                back ? ENABLED_NAV : DISABLED_NAV);
            EXPECT_EQ(page.next_button->styleSheet().left((on ? ENABLED_NAV : DISABLED_NAV).size()),
                on ? ENABLED_NAV : DISABLED_NAV);
            if (on) {
                tap(page.next_button);
            }
        }
        // Past the last page and before the first, nothing moves.
        const int last = page.current_page;
        page.next_page();
        EXPECT_EQ(page.current_page, last);
        while (page.current_page > 0) {
            tap(page.prev_button);
        }
        page.prev_page();
        EXPECT_EQ(page.current_page, 0);
    }
}

// LOCKER_FILTER, read when the page is built, picks the list: the cells before the bookings for "all"; any other
// text than the three names shows nothing, with both paging buttons disabled.
TEST_F(VantrelLockersTest, FilterPicksTheListShown)
{
    struct Case
    {
        std::optional<const char*> filter;
        QStringList shown;
    };
    const std::vector<Case> cases {
        { std::nullopt, numbered({ "0,1 N2", "0,2 N1", "0,3 N9" }) },
        { "all", numbered({ "0,1 N2", "0,2 N1", "0,3 N9" }) },
        { "bookings", numbered({ "0,1 N9" }) },
        { "lockercells", numbered({ "0,1 N2", "0,2 N1" }) },
        { "ALL", {} },
        { "cells", {} },
    };
    const UidDatas data = result_of({ cell_record(102, 2, QStringLiteral("dropoff"), QStringLiteral("B")),
                                        cell_record(101, 1, QStringLiteral("checkout"), QStringLiteral("A")) },
        { booking_record(9, QStringLiteral("ACTIVE"), QStringLiteral("registered"), QStringLiteral("Tag")) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.filter.value_or("unset"));
        if (c.filter) {
            env.set("LOCKER_FILTER", *c.filter);
        } else {
            env.unset("LOCKER_FILTER");
        }
        vantrel::Lockers& page = build_list(true);
        EXPECT_FALSE(page.prev_button->isEnabled());
        EXPECT_FALSE(page.next_button->isEnabled());
        show_list(data);
        EXPECT_EQ(places(page), c.shown);
        EXPECT_FALSE(page.prev_button->isEnabled());
        EXPECT_FALSE(page.next_button->isEnabled());
        EXPECT_TRUE(page.next_button->styleSheet().startsWith(DISABLED_NAV));
        manager.reset();
    }
}

// The tile's parts in their written looks: the number, the translated last action ("[None]" on the colour of "None"
// without one), the label cut to 52 characters ("None" without one), a booking's tag wrapped, and an expired
// booking disabled in the expired look of its last action; "expired" in small letters is an ordinary booking.
TEST_F(VantrelLockersTest, TilesShowTheWrittenLooks)
{
    const QString sixty = QString(50, QLatin1Char('x')) + QStringLiteral("yyyyyyyyyy");
    const QString first_52 = QString(50, QLatin1Char('x')) + QStringLiteral("yy");
    build_list(true);
    vantrel::Lockers& page = show_list(result_of(
        { cell_record(101, 12, std::nullopt, sixty), cell_record(102, 13, QStringLiteral("checkout"), std::nullopt) },
        { booking_record(21, QStringLiteral("ACTIVE"), QStringLiteral("dropoff"), sixty),
            booking_record(22, QStringLiteral("EXPIRED"), QStringLiteral("dropoff"), QStringLiteral("Gone")),
            booking_record(23, QStringLiteral("expired"), QStringLiteral("registered"), std::nullopt) }));
    const std::vector<test::Tile> shown = tiles(page);
    ASSERT_EQ(shown.size(), 5U);

    const QString tile_look = QStringLiteral("\n          QPushButton {\n              background: #FFFFFF; \n"
                                             "              border: 1px solid #FFD400; \n"
                                             "              border-radius: 5px; \n              max-width: 270px; \n"
                                             "              height: 230px;\n          }\n"
                                             "          QPushButton:hover {\n              background-color: #D3D3D3;\n"
                                             "          }\n          ");
    const test::Tile& cell = shown[0];
    EXPECT_EQ(cell.cellnumber->text(), NUMBER_SIGN + QStringLiteral("12"));
    EXPECT_EQ(cell.cellnumber->styleSheet(),
        QStringLiteral("color: #000000; background:#FFD400;border-radius:5px; padding: 10px"));
    EXPECT_EQ(cell.last_action->text(), QStringLiteral("[None]"));
    EXPECT_EQ(cell.last_action->styleSheet(),
        QStringLiteral("background:#D3D3D3; border-radius:5px; max-height: 40px; padding:10px"));
    EXPECT_EQ(cell.item_label->text(), first_52);
    EXPECT_FALSE(cell.item_label->wordWrap());
    EXPECT_EQ(cell.item_label->styleSheet(), QStringLiteral("color:#000000; border: none; border-radius:5px"));
    EXPECT_EQ(cell.open->text(), QStringLiteral("Open the locker"));
    EXPECT_EQ(cell.open->styleSheet(), QStringLiteral("color: #000000; background:#FFD400; border-radius:5px"));
    EXPECT_EQ(cell.button->styleSheet(), tile_look);
    EXPECT_TRUE(cell.button->isEnabled());

    EXPECT_EQ(shown[1].last_action->text(), QStringLiteral("Collected"));
    EXPECT_TRUE(shown[1].last_action->styleSheet().startsWith(QStringLiteral("background:#F44336;")));
    EXPECT_EQ(shown[1].item_label->text(), QStringLiteral("None"));

    const test::Tile& active = shown[2];
    EXPECT_EQ(active.last_action->text(), QStringLiteral("Dropped off"));
    EXPECT_TRUE(active.last_action->styleSheet().startsWith(QStringLiteral("background:#4CAF50;")));
    EXPECT_EQ(active.item_label->text(), first_52);
    EXPECT_TRUE(active.item_label->wordWrap());
    EXPECT_EQ(active.item_label->styleSheet(),
        QStringLiteral("color:#000000; border: none; border-radius:5px;height:100px;"));
    EXPECT_EQ(active.button->styleSheet(), tile_look);
    EXPECT_TRUE(active.button->isEnabled());

    const test::Tile& expired = shown[3];
    EXPECT_FALSE(expired.button->isEnabled());
    EXPECT_EQ(expired.button->styleSheet(),
        QStringLiteral(
            "background:#D3D3D3; border:2px solid #4CAF50; border-radius:5px; max-height: 40px; padding:10px;"));
    EXPECT_EQ(expired.item_label->text(), QStringLiteral("Gone"));

    EXPECT_TRUE(shown[4].button->isEnabled());
    EXPECT_EQ(shown[4].button->styleSheet(), tile_look);
    EXPECT_EQ(shown[4].item_label->text(), QStringLiteral("None"));

    // A tap on the expired tile asks for nothing.
    BoxCloser boxes;
    tap(expired.button);
    EXPECT_TRUE(recording().requests.empty());
    EXPECT_TRUE(boxes.seen.empty());
}

// A cell tap sends the badge UID, the cell and the action of when the tile was built, with the pending extras, or
// none when there are none; a booking tap sends its code and that action, and its opening takes the pending extras
// itself. Each failure shows the template's box and keeps the page and the extras as they were.
TEST_F(VantrelLockersTest, TapsSendTheBuildTimeActionAndTheExtrasAndFailuresKeepThePage)
{
    build_list(true);
    app_state().set_action(QStringLiteral("dropoff"));
    std::vector<LockercellExtra> seven = cells(7);
    vantrel::Lockers& page = show_list(result_of(seven,
        { booking_record(
            30, QStringLiteral("ACTIVE"), QStringLiteral("dropoff"), QStringLiteral("Tag"), QStringLiteral("BK30")) }));
    tap(page.next_button);
    ASSERT_EQ(places(page), numbered({ "0,1 N7", "0,2 N30" }));
    // Chosen after the tiles were built: the taps keep the earlier action.
    app_state().set_action(QStringLiteral("checkout"));
    BoxCloser boxes;
    auto& requests = recording().requests;

    tap(tiles(page)[0].button);
    ASSERT_EQ(requests.size(), 1U);
    EXPECT_EQ(requests[0].what, QStringLiteral("04A1B2C3 cell 7"));
    EXPECT_EQ(requests[0].action, QStringLiteral("dropoff"));
    EXPECT_EQ(requests[0].extra, std::nullopt);

    const ActivityExtras two = extras_of({ { "mileage", "1200Km" }, { "fuel", "half" } });
    app_state().set_booking_activities_extras(two);
    tap(tiles(page)[0].button);
    ASSERT_EQ(requests.size(), 2U);
    EXPECT_EQ(requests[1].extra, std::optional<ActivityExtras>(two));
    EXPECT_EQ(app_state().booking_activities_extras(), two);

    tap(tiles(page)[1].button);
    ASSERT_EQ(requests.size(), 3U);
    EXPECT_EQ(requests[2].what, QStringLiteral("booking BK30"));
    EXPECT_EQ(requests[2].action, QStringLiteral("dropoff"));
    EXPECT_EQ(requests[2].extra, std::nullopt);
    EXPECT_EQ(app_state().booking_activities_extras(), two);

    ASSERT_EQ(boxes.seen.size(), 3U);
    for (std::size_t i = 0; i < boxes.seen.size(); ++i) {
        EXPECT_EQ(boxes.seen[i].title, QStringLiteral("ERROR"));
        EXPECT_EQ(boxes.seen[i].icon, QMessageBox::Critical);
        EXPECT_TRUE(boxes.seen[i].style.contains(QStringLiteral("#0F2C3F")));
    }
    EXPECT_EQ(boxes.seen[1].text, QStringLiteral("An error occurred during the lockercell opening."));
    EXPECT_EQ(boxes.seen[2].text, QStringLiteral("An error occurred during the process."));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_EQ(page.current_page, 1);
    EXPECT_EQ(places(page), numbered({ "0,1 N7", "0,2 N30" }));
}

// A new identification rebuilds the tiles at the page index of the moment; the next showing starts on the first
// page again, with the texts of the current language and the help button's text.
TEST_F(VantrelLockersTest, NewResultRebuildsInPlaceAndEachShowingStartsOnTheFirstPage)
{
    build_list(true);
    vantrel::Lockers& page = show_list(result_of(cells(13)));
    tap(page.next_button);
    app_state().set_uid_datas(result_of(cells(8)));
    EXPECT_EQ(page.current_page, 1);
    EXPECT_EQ(places(page), numbered({ "0,1 N7", "0,2 N8" }));
    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("Home"));
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(page.current_page, 0);
    EXPECT_EQ(places(page).size(), 6);
    EXPECT_EQ(page.prev_button->text(), QStringLiteral("Précédent"));
    EXPECT_EQ(page.next_button->text(), QStringLiteral("Suivant"));
    EXPECT_EQ(tiles(page)[0].open->text(), QStringLiteral("Ouvrir le casier"));
    EXPECT_EQ(tiles(page)[0].last_action->text(), QStringLiteral("Déposé"));
    EXPECT_EQ(page.header->btn_help->text(), QStringLiteral("AIDE"));
    // The edition's header only: no title.
    EXPECT_EQ(page.kelta::Lockers::header, nullptr);
    test::run_deferred_deletes();
    EXPECT_TRUE(page.findChildren<kelta::Header*>().isEmpty());
}

// Two full rows of tiles, the header and the paging buttons on the 600-pixel screen, in both languages: every tile
// and button whole on the screen and apart from the others, the two rows of tiles equal, no text cut.
TEST_F(VantrelLockersTest, TwoRowsOfTilesFitTheSmallScreen)
{
    build_list(true);
    for (const char* language : { "fr", "en" }) {
        SCOPED_TRACE(language);
        app_state().set_language(QString::fromLatin1(language));
        vantrel::Lockers& page = show_list(result_of(cells(7)));
        test::run_deferred_deletes();
        manager->layout()->activate();
        EXPECT_EQ(test::unreachable_controls(*manager, QRect(manager->mapToGlobal(QPoint(0, 0)), QSize(1024, 600))),
            QStringList());
        EXPECT_EQ(test::clipped_texts(page), QStringList());
        EXPECT_EQ(test::unequal_grid_buttons(page), QStringList());
        EXPECT_EQ(test::missing_translations(page), QStringList());
        EXPECT_LE(page.minimumSizeHint().height(), 600);
        EXPECT_LE(page.minimumSizeHint().width(), 1024);
    }
}

// Through the real code manager: a tapped cell gets exactly one opening request, then the door-open page of its
// action shows, the journey's when it has a road out of the list, else the action's own; never Home.
TEST_F(VantrelLockersTest, OpenedCellLeadsToTheDoorPageOfItsAction)
{
    struct Case
    {
        const char* journey_name;
        const char* journey;
        const char* action;
        const char* door;
    };
    const std::vector<Case> cases {
        { "roads", WITH_ROADS, "dropoff", "Open_to_dropoff" },
        { "roads", WITH_ROADS, "checkout", "Open_to_collect" },
        { "no road", WITHOUT_ROADS, "dropoff", "Open_to_dropoff" },
        { "no road", WITHOUT_ROADS, "checkout", "Open_to_collect" },
        { "every opening to the collection page", ALL_TO_COLLECT, "dropoff", "Open_to_collect" },
    };
    give_cells({ 1, 2 });
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.journey_name) + " " + c.action);
        build_list(false, c.journey);
        app_state().set_action(QString::fromLatin1(c.action));
        identify_badge_holder();
        app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));
        vantrel::Lockers& page = show_list(app_state().uid_datas());
        ASSERT_EQ(tiles(page).size(), 2U);
        peer.clear_requests();
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        tap(tiles(page)[1].button);
        EXPECT_EQ(openings().size(), 1U);
        ASSERT_EQ(activities().size(), 1U);
        EXPECT_EQ(std::get<1>(activities()[0]), 2);
        EXPECT_EQ(shown(), QString::fromLatin1(c.door));
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
        manager.reset();
    }
}

// A booking tile's code goes through the whole code processing: one opening, then the door-open page of the action
// the tile was built with, even when the action changed since.
TEST_F(VantrelLockersTest, AcceptedBookingLeadsToTheDoorPageOfTheTilesAction)
{
    insert_running_booking();
    build_list(false);
    app_state().set_action(QStringLiteral("dropoff"));
    vantrel::Lockers& page = show_list(result_of({},
        { booking_record(3, QStringLiteral("ACTIVE"), QStringLiteral("checkout"), QStringLiteral("Tag"),
            QStringLiteral("12ABC3")) }));
    app_state().set_action(QStringLiteral("checkout"));
    peer.clear_requests();
    tap(tiles(page)[0].button);
    EXPECT_EQ(openings().size(), 1U);
    ASSERT_EQ(code_activities().size(), 1U);
    EXPECT_EQ(code_activities()[0].substr(0, 7), "12ABC3 ");
    EXPECT_EQ(shown(), QStringLiteral("Open_to_dropoff"));
}

// A cell the locker service does not open keeps the page, with the template's box, records nothing and keeps the
// visit's answers for the next tap.
TEST_F(VantrelLockersTest, RefusedOpeningKeepsThePageWithTheBox)
{
    give_cells({ 1, 2 });
    build_list(false);
    identify_badge_holder();
    open_answers(false);
    vantrel::Lockers& page = show_list(app_state().uid_datas());
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));
    BoxCloser boxes;
    peer.clear_requests();
    tap(tiles(page)[0].button);
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    ASSERT_EQ(boxes.seen.size(), 1U);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("An error occurred during the lockercell opening."));
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(boxes.seen[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_TRUE(activities().empty());
    EXPECT_EQ(app_state().booking_activities_extras(), extras_of({ { "mileage", "1200Km" } }));
    EXPECT_EQ(tiles(page).size(), 2U);
}

// A locked kiosk shows the lock page alone: the list is neither shown nor refreshed.
TEST_F(VantrelLockersTest, LockedKioskShowsOnlyTheLockPage)
{
    build_list(true);
    vantrel::Lockers& page = show_list(result_of(cells(7)));
    tap(page.next_button);
    manager->navigate_to(QStringLiteral("Home"));
    lock_kiosk();
    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    const QWidget* lock = manager->pages().at(QStringLiteral("Screen_lock")).data();
    EXPECT_TRUE(lock->isVisible());
    EXPECT_FALSE(page.isVisible());
    EXPECT_EQ(page.current_page, 1);
    EXPECT_EQ(page.next_button->text(), QStringLiteral("Next"));
}

// A badge read on the code page identifies its holder and the journey leads to their tiles; a tap opens the cell.
TEST_F(VantrelLockersTest, BadgeWalkReachesTheTiles)
{
    give_cells({ 1, 2, 3 });
    build_list(false);
    app_state().set_action(QStringLiteral("checkout"));
    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    auto* code_page = qobject_cast<vantrel::Code_basic_validation*>(
        manager->pages().at(QStringLiteral("Code_basic_validation")).data());
    ASSERT_NE(code_page, nullptr);
    code_page->handle_uid_read({ { QStringLiteral("uid"), QStringLiteral("04A1B2C3") } });
    ASSERT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_EQ(places(list()), numbered({ "0,1 N1", "0,2 N2", "0,3 N3" }));
    // Extras gathered before the tap are stored with this opening.
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" }, { "fuel", "half" } }));
    peer.clear_requests();
    tap(tiles(list())[2].button);
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(shown(), QStringLiteral("Open_to_collect"));
    ASSERT_EQ(activities().size(), 1U);
    EXPECT_EQ(std::get<1>(activities()[0]), 3);
    // One row holding both, on this opening's activity.
    const auto rows = extras_rows();
    ASSERT_EQ(rows.size(), 1U);
    EXPECT_EQ(rows[0].first, std::get<0>(activities()[0]));
    const QString& stored = rows[0].second;
    EXPECT_TRUE(stored.contains(QStringLiteral("1200Km")) && stored.contains(QStringLiteral("half")))
        << stored.toStdString();
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
}

} // namespace
} // namespace kelta
