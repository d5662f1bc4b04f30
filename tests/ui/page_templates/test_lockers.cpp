// The locker list page under the page manager, against the test database and the locker service on a loopback
// peer: the tiles and their pages, the taps and what they open, the failures, the filter and the rebuilds.

#include "ui/page_templates/lockers.h"

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "tests/ui/page_templates/locker_tiles_support.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::BoxCloser;
using test::page_calls;

using test::booking_record;
using test::cell_record;
using test::places;
using test::result_of;
using test::run_deferred_deletes;
using test::tap;
using test::Tile;
using test::tile_of;
using test::tiles;

const QString ENABLED_NAV = QStringLiteral(
    "background-color: #09002E; color:#FFFFFF; margin:52px; padding:16px; border-radius:0; width:200px");
const QString DISABLED_NAV = QStringLiteral(
    "background-color: lightgrey;color:#FFFFFF; margin:52px; padding:16px; border-radius:0; width:200px");

class LockersTest : public test::KioskPagesTest
{
public:
    // The page on show for this identification result.
    Lockers& show_list(UidDatas data)
    {
        if (!manager) {
            build();
            manager->resize(1024, 600);
            manager->show();
        }
        app_state().set_uid_datas(std::move(data));
        manager->navigate_to(QStringLiteral("Home"));
        manager->navigate_to(QStringLiteral("Lockers"));
        EXPECT_EQ(shown(), QStringLiteral("Lockers"));
        return lockers();
    }

    Lockers& show_badge_holder_list()
    {
        build();
        manager->resize(1024, 600);
        manager->show();
        identify_badge_holder();
        manager->navigate_to(QStringLiteral("Lockers"));
        EXPECT_EQ(shown(), QStringLiteral("Lockers"));
        return lockers();
    }

    // A booking of user 42 in cell 3 (key 21), running now on the kiosk's clock.
    void give_booking(const QString& code, const QString& tag)
    {
        insert_booking({ .tablekey = 1,
            .lockercell = 21,
            .code = code,
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42,
            .tag = tag });
    }
};

TEST_F(LockersTest, EightCellsShowTwoPagesOfTilesInTheirOrder)
{
    give_cells({ 14, 11, 18, 12, 17, 13, 16, 15 });
    Lockers& page = show_badge_holder_list();

    // The holder's cells come in the order of their rights list; the tiles keep it.
    EXPECT_EQ(places(page),
        (QStringList { QStringLiteral("0,1 N\u00BA14"), QStringLiteral("0,2 N\u00BA11"),
            QStringLiteral("0,3 N\u00BA18"), QStringLiteral("1,1 N\u00BA12"), QStringLiteral("1,2 N\u00BA17"),
            QStringLiteral("1,3 N\u00BA13") }));
    EXPECT_FALSE(page.prev_button->isEnabled());
    EXPECT_EQ(page.prev_button->styleSheet(), DISABLED_NAV);
    EXPECT_TRUE(page.next_button->isEnabled());
    EXPECT_EQ(page.next_button->styleSheet(), ENABLED_NAV);

    testing::internal::CaptureStdout();
    tap(page.next_button);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "update_page: 8\n");
    EXPECT_EQ(places(page), (QStringList { QStringLiteral("0,1 N\u00BA16"), QStringLiteral("0,2 N\u00BA15") }));
    EXPECT_TRUE(page.prev_button->isEnabled());
    EXPECT_FALSE(page.next_button->isEnabled());
    EXPECT_EQ(page.next_button->styleSheet(), DISABLED_NAV);

    // Past the last page and before the first, the buttons lay nothing out.
    testing::internal::CaptureStdout();
    page.next_page();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(page.current_page, 1);

    tap(page.prev_button);
    EXPECT_EQ(places(page).first(), QStringLiteral("0,1 N\u00BA14"));
    testing::internal::CaptureStdout();
    page.prev_page();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(page.current_page, 0);
}

TEST_F(LockersTest, PagesOfTilesForEachCount)
{
    struct Case
    {
        const char* name;
        int items;
        std::vector<int> per_page;
    };
    const std::vector<Case> cases {
        { "none", 0, { 0 } },
        { "one", 1, { 1 } },
        { "six", 6, { 6 } },
        { "seven", 7, { 6, 1 } },
        { "thirteen", 13, { 6, 6, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LockercellExtra> cells;
        for (int i = 0; i < c.items; ++i) {
            cells.push_back(cell_record(100 + i, 1 + i));
        }
        Lockers& page = show_list(result_of(cells));
        for (std::size_t p = 0; p < c.per_page.size(); ++p) {
            EXPECT_EQ(tiles(page).size(), std::size_t(c.per_page[p])) << "page " << p;
            EXPECT_EQ(page.prev_button->isEnabled(), p > 0);
            EXPECT_EQ(page.next_button->isEnabled(), p + 1 < c.per_page.size());
            page.next_page();
            run_deferred_deletes();
        }
        if (c.items == 1) {
            EXPECT_EQ(places(page), QStringList { QStringLiteral("0,1 N\u00BA1") });
        }
    }
}

TEST_F(LockersTest, TappingATileOpensThatCellOfTheHolderAndLeadsToTheOpeningPage)
{
    give_cells({ 11, 12, 13 });
    Lockers& page = show_badge_holder_list();
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));

    tap(tile_of(page, QStringLiteral("12")).button);

    EXPECT_EQ(openings(), (std::vector<std::string> { "/open {\"locker-number\": 12}" }));
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(std::get<1>(activities()[0]), 12);
    EXPECT_EQ(std::get<2>(activities()[0]), QStringLiteral("checkout"));
    // The extras travel with the request and are not pending afterwards.
    ASSERT_EQ(extras_rows().size(), 1u);
    EXPECT_EQ(extras_rows()[0].first, std::get<0>(activities()[0]));
    EXPECT_EQ(extras_rows()[0].second, QStringLiteral(R"([{"extra_field": "mileage", "value": "1200Km"}])"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
}

TEST_F(LockersTest, ACellNoLongerTheHoldersIsNotOpened)
{
    give_cells({ 11, 12 });
    Lockers& page = show_badge_holder_list();
    // The holder's rights change while the list is on show.
    database().execute(QStringLiteral("UPDATE tarnelbkg_users_sites SET lockercells = '11' WHERE user_tablekey = 42"));
    BoxCloser boxes;

    tap(tile_of(page, QStringLiteral("12")).button);

    EXPECT_TRUE(openings().empty());
    EXPECT_TRUE(activities().empty());
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("An error occurred during the lockercell opening."));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_TRUE(lines_of(QStringLiteral("pages_lockers"))
                    .contains(QStringLiteral(
                        "ERROR - Erreur lors de l'ouverture du lockercell: A500: This code is not allowed.")));
}

TEST_F(LockersTest, RefusedOpeningKeepsTheListWithTheWrittenBox)
{
    give_cells({ 11, 12 });
    Lockers& page = show_badge_holder_list();
    open_answers(false);
    app_state().set_booking_activities_extras(extras_of({ { "repair_order", "validé" } }));
    const QStringList before = places(page);
    BoxCloser boxes;

    tap(tile_of(page, QStringLiteral("11")).button);

    ASSERT_EQ(boxes.seen.size(), 1u);
    const test::SeenBox& box = boxes.seen[0];
    EXPECT_EQ(box.text, QStringLiteral("An error occurred during the lockercell opening."));
    EXPECT_EQ(box.title, QStringLiteral("ERROR"));
    EXPECT_EQ(box.icon, QMessageBox::Critical);
    EXPECT_EQ(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    EXPECT_EQ(box.style,
        QStringLiteral("QMessageBox {background-color: #f9fafb;border: 1px solid #e5e7eb;border-radius: 10px;"
                       "font-family: 'Inter', sans-serif;font-size: 14px;color: #0F2C3F;padding: 20px;}"
                       "QMessageBox QLabel {color: #0F2C3F;font-weight: 500;font-size: 16px;}"
                       "QMessageBox QPushButton {background-color: #0F2C3F;color: #ffffff;padding: 8px 24px;"
                       "width:30%;border-radius: 8px;font-size: 14px;font-weight: 600;outline: none;}"
                       "QMessageBox QPushButton:hover {background-color: #2563eb;}"
                       "QMessageBox QPushButton:pressed {background-color: #1d4ed8;}"));
    EXPECT_EQ(lines_of(QStringLiteral("pages_lockers")),
        QStringList { QStringLiteral(
            "ERROR - Erreur lors de l'ouverture du lockercell: A600: The locker could not be opened.") });
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    EXPECT_EQ(places(page), before);
    EXPECT_EQ(page.current_page, 0);
    // The door did not open: the visit's answers wait for its next attempt.
    EXPECT_EQ(app_state().booking_activities_extras(), extras_of({ { "repair_order", "validé" } }));
    EXPECT_TRUE(extras_rows().empty());

    // The second tap opens the cell and stores them with its activity.
    open_answers(true);
    tap(tile_of(page, QStringLiteral("11")).button);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(activities().size(), 1u);
    ASSERT_EQ(extras_rows().size(), 1u);
    EXPECT_EQ(extras_rows()[0].first, std::get<0>(activities()[0]));
    EXPECT_EQ(extras_rows()[0].second, QStringLiteral(R"([{"extra_field": "repair_order", "value": "validé"}])"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
}

TEST_F(LockersTest, BookingTileOpensWithTheVisitsAnswers)
{
    give_cells({ 11 });
    give_booking(QStringLiteral("12ABC3"), QStringLiteral("Clés Clio"));
    Lockers& page = show_badge_holder_list();
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));

    tap(tile_of(page, QStringLiteral("3")).button);

    EXPECT_EQ(openings(), (std::vector<std::string> { "/open {\"locker-number\": 3}" }));
    EXPECT_EQ(code_activities(), (std::vector<std::string> { "12ABC3 A200 100" }));
    ASSERT_EQ(activities().size(), 1u);
    ASSERT_EQ(extras_rows().size(), 1u);
    EXPECT_EQ(extras_rows()[0].first, std::get<0>(activities()[0]));
    EXPECT_EQ(extras_rows()[0].second, QStringLiteral(R"([{"extra_field": "mileage", "value": "1200Km"}])"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(lines_of(QStringLiteral("pages_lockers")),
        QStringList { QStringLiteral("ERROR - C'est moi que tu as lancé submit_booking dans le TEMPLATE: ") });
}

TEST_F(LockersTest, RefusedBookingCodeIsLoggedAsInformation)
{
    // The booking's code is one the kiosk does not know.
    Lockers& page = show_list(result_of({ cell_record(111, 11) },
        { booking_record(
            3, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("Clés"), QStringLiteral("99ZZZ9")) }));
    BoxCloser boxes;

    tap(tile_of(page, QStringLiteral("3")).button);

    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("An error occurred during the process."));
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(lines_of(QStringLiteral("pages_lockers")),
        (QStringList { QStringLiteral("ERROR - C'est moi que tu as lancé submit_booking dans le TEMPLATE: "),
            QStringLiteral("INFO - Erreur lors du traitement de la réservation: A404: CODE NOT FOUND.") }));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
}

TEST_F(LockersTest, BookingWithoutACodeFailsWithoutCodeProcessing)
{
    Lockers& page = show_list(result_of(
        {}, { booking_record(3, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("Clés"), std::nullopt) }));
    BoxCloser boxes;

    tap(tile_of(page, QStringLiteral("3")).button);

    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("An error occurred during the process."));
    EXPECT_TRUE(code_activities().empty());
    EXPECT_TRUE(openings().empty());
    EXPECT_TRUE(lines_of(QStringLiteral("pages_lockers"))
                    .contains(QStringLiteral("INFO - Erreur lors du traitement de la réservation: ERROR")));
}

TEST_F(LockersTest, BlockedKioskGoesToTheLockPageWithoutABox)
{
    // The safety level goes 80, 40, then 0: the third refusal blocks the kiosk.
    Lockers& page = show_list(result_of({},
        { booking_record(
            3, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("Clés"), QStringLiteral("99ZZZ9")) }));
    BoxCloser boxes;
    tap(tile_of(page, QStringLiteral("3")).button);
    tap(tile_of(page, QStringLiteral("3")).button);
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));

    tap(tile_of(page, QStringLiteral("3")).button);

    EXPECT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_TRUE(lines_of(QStringLiteral("pages_lockers"))
                    .contains(QStringLiteral("INFO - Erreur lors du traitement de la réservation: BLOCKED")));

    // While the lock lasts, showing the list leads to the lock page, the list rebuilt behind it.
    page_calls().clear();
    manager->navigate_to(QStringLiteral("Home"));
    app_state().set_uid_datas(result_of({ cell_record(111, 11) }));
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_EQ(places(page), QStringList { QStringLiteral("0,1 N\u00BA11") });
}

TEST_F(LockersTest, PersonalCodeHolderOpensWithTheirCode)
{
    give_cells({ 11, 12 });
    SubmitPersonalCodeResponse answer = ProcessController().submit_personal_code(QStringLiteral("PC4242"));
    UidDatas data = answer.to_response_dict();
    data.insert_or_assign(QStringLiteral("code"), QStringLiteral("PC4242"));
    Lockers& page = show_list(data);

    tap(tile_of(page, QStringLiteral("12")).button);

    EXPECT_EQ(openings(), (std::vector<std::string> { "/open {\"locker-number\": 12}" }));
    const std::vector<Row> rows = database().query(QStringLiteral("SELECT code FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(QStringLiteral("code")), DbValue(QStringLiteral("AGENT")));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
}

TEST_F(LockersTest, TileSendsTheActionOfWhenItWasBuilt)
{
    give_cells({ 11 });
    Lockers& page = show_badge_holder_list();
    app_state().set_action(QStringLiteral("dropoff"));

    tap(tile_of(page, QStringLiteral("11")).button);

    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(std::get<2>(activities()[0]), QStringLiteral("checkout"));
}

TEST_F(LockersTest, ReturningToTheListBuildsOneSetOfTiles)
{
    give_cells({ 11, 12, 13, 14, 15, 16, 17 });
    Lockers& page = show_badge_holder_list();
    tap(page.next_button);
    for (int round = 0; round < 2; ++round) {
        manager->navigate_to(QStringLiteral("Help"));
        manager->navigate_to(QStringLiteral("Lockers"));
    }
    run_deferred_deletes();

    EXPECT_EQ(page.current_page, 0);
    EXPECT_EQ(page.page_layout->count(), 6);
    int tile_buttons = 0;
    for (QPushButton* button : page.findChildren<QPushButton*>()) {
        tile_buttons += button != page.prev_button && button != page.next_button && !page.header->isAncestorOf(button);
    }
    EXPECT_EQ(tile_buttons, 6);
}

TEST_F(LockersTest, NewResultRelaysTheOldListUntilTheNextShowing)
{
    give_cells({ 11, 12, 13, 14, 15, 16, 17 });
    Lockers& page = show_badge_holder_list();
    tap(page.next_button);
    page_calls().clear();

    testing::internal::CaptureStdout();
    app_state().set_uid_datas(result_of({ cell_record(120, 20) }));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "update_page: 7\n");
    EXPECT_EQ(places(page), QStringList { QStringLiteral("0,1 N\u00BA17") });

    manager->navigate_to(QStringLiteral("Home"));
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(places(page), QStringList { QStringLiteral("0,1 N\u00BA20") });
    EXPECT_FALSE(page.next_button->isEnabled());
}

TEST_F(LockersTest, FilterChoosesTheListsShown)
{
    struct Case
    {
        const char* name;
        std::optional<const char*> filter;
        QStringList numbers;
    };
    const std::vector<Case> cases {
        { "unset: cells then bookings", std::nullopt,
            { QStringLiteral("N\u00BA8"), QStringLiteral("N\u00BA2"), QStringLiteral("N\u00BA5"),
                QStringLiteral("N\u00BA1") } },
        { "all", "all",
            { QStringLiteral("N\u00BA8"), QStringLiteral("N\u00BA2"), QStringLiteral("N\u00BA5"),
                QStringLiteral("N\u00BA1") } },
        { "cells only", "lockercells", { QStringLiteral("N\u00BA8"), QStringLiteral("N\u00BA2") } },
        { "bookings only", "bookings", { QStringLiteral("N\u00BA5"), QStringLiteral("N\u00BA1") } },
    };
    UidDatas data = result_of({ cell_record(108, 8), cell_record(102, 2) },
        { booking_record(5, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("a")),
            booking_record(1, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("b")) });
    data.insert_or_assign(QStringLiteral("expiredBookings"),
        std::vector<Booking> { booking_record(9, QStringLiteral("EXPIRED"), std::nullopt, QStringLiteral("c")) });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        manager.reset();
        if (c.filter) {
            env.set("LOCKER_FILTER", *c.filter);
        } else {
            env.unset("LOCKER_FILTER");
        }
        Lockers& page = show_list(data);
        QStringList shown_numbers;
        for (const Tile& tile : tiles(page)) {
            shown_numbers << tile.cellnumber->text();
        }
        EXPECT_EQ(shown_numbers, c.numbers);
    }
}

TEST_F(LockersTest, ResultWithoutBookingsShowsTheCellsOnly)
{
    UidDatas data;
    data.insert_or_assign(QStringLiteral("lockercells"), std::vector<LockercellExtra> { cell_record(104, 4) });
    EXPECT_EQ(places(show_list(data)), QStringList { QStringLiteral("0,1 N\u00BA4") });
}

TEST_F(LockersTest, FilterNamingNoListLeavesThePageOut)
{
    for (const char* filter : { "ALL", "Bookings", "" }) {
        SCOPED_TRACE(filter);
        manager.reset();
        env.set("LOCKER_FILTER", filter);
        log.take();
        build();
        EXPECT_FALSE(manager->pages().contains(QStringLiteral("Lockers")));
        EXPECT_TRUE(manager->pages().contains(QStringLiteral("Open_locker")));
        EXPECT_TRUE(log.lines_of(QStringLiteral("Page_Manager"))
                        .contains(QStringLiteral("ERROR - Erreur lors de l'initialisation de la page Lockers:")));
        EXPECT_TRUE(log.lines_of(QStringLiteral("Page_Manager"))
                        .contains(QStringLiteral("ERROR -   Message: LOCKER_FILTER names no list: '%1'")
                                      .arg(QString::fromLatin1(filter))));
    }
}

TEST_F(LockersTest, CellTileShowsNumberLastActionAndObjectName)
{
    struct Case
    {
        const char* name;
        LockercellExtra cell;
        QString number;
        QString action_text;
        QString action_colour;
        QString label;
    };
    const QString sixty = QStringLiteral("É").repeated(60);
    const std::vector<Case> cases {
        { "dropoff, long name cut", cell_record(107, 7, QStringLiteral("dropoff"), sixty), QStringLiteral("N\u00BA7"),
            QStringLiteral("Dropped off"), QStringLiteral("#4CAF50"), sixty.left(52) },
        { "checkout, name of 52", cell_record(108, 8, QStringLiteral("checkout"), sixty.left(52)),
            QStringLiteral("N\u00BA8"), QStringLiteral("Collected"), QStringLiteral("#F44336"), sixty.left(52) },
        { "no last action, no name", cell_record(109, 9), QStringLiteral("N\u00BA9"), QStringLiteral("No action yet"),
            QStringLiteral("#D3D3D3"), QStringLiteral("None") },
        // A last action the theme has no colour for takes the colour of none.
        { "unknown last action", cell_record(110, 10, QStringLiteral("<b>moved</b>"), QStringLiteral("<i>x</i>")),
            QStringLiteral("N\u00BA10"), QStringLiteral("[<b>moved</b>]"), QStringLiteral("#D3D3D3"),
            QStringLiteral("<i>x</i>") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tile tile = tiles(show_list(result_of({ c.cell }))).at(0);
        EXPECT_EQ(tile.cellnumber->text(), c.number);
        EXPECT_EQ(tile.cellnumber->styleSheet(),
            QStringLiteral("color: #FFFFFF; background:#09002E;border-radius:5px; padding: 10px"));
        EXPECT_EQ(tile.last_action->text(), c.action_text);
        EXPECT_EQ(tile.last_action->textFormat(), Qt::PlainText);
        EXPECT_EQ(tile.last_action->styleSheet(),
            QStringLiteral("background:") + c.action_colour
                + QStringLiteral("; border-radius:5px; max-height: 40px; padding:10px"));
        EXPECT_EQ(tile.item_label->text(), c.label);
        EXPECT_EQ(tile.item_label->textFormat(), Qt::PlainText);
        EXPECT_FALSE(tile.item_label->wordWrap());
        EXPECT_EQ(tile.item_label->styleSheet(), QStringLiteral("color:#09002E; border: none; border-radius:5px"));
        EXPECT_EQ(tile.open->text(), QStringLiteral("Open the locker"));
        EXPECT_EQ(tile.open->styleSheet(), QStringLiteral("color: #FFFFFF; background:#09002E; border-radius:5px"));
        EXPECT_TRUE(tile.button->isEnabled());
        EXPECT_EQ(tile.button->cursor().shape(), Qt::PointingHandCursor);
        EXPECT_EQ(tile.button->styleSheet(),
            QStringLiteral("\n          QPushButton {\n              background: #FFFFFF; \n"
                           "              border: 1px solid #09002E; \n              border-radius: 5px; \n"
                           "              max-width: 256px; \n              height: 210px;\n          }\n"
                           "          QPushButton:hover {\n              background-color: #D3D3D3;\n          }\n"
                           "          "));
    }
}

TEST_F(LockersTest, BookingTileShowsItsStartInRedAndItsTagEscaped)
{
    struct Case
    {
        const char* name;
        Booking booking;
        QString html_tail;
        bool enabled;
        QString action_style;
    };
    const QString sixty = QStringLiteral("x").repeated(60);
    const QString red = QStringLiteral("<span style=\"color: red;\">Starts on 05/03/2024 14:07</span><br>");
    const std::vector<Case> cases {
        { "tag cut to 52", booking_record(4, QStringLiteral("BOOKED"), QStringLiteral("dropoff"), sixty),
            sixty.left(52), true,
            QStringLiteral("background:#4CAF50; border-radius:5px; max-height: 40px; padding:10px") },
        { "tag escaped", booking_record(4, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("<b>Clés & co</b>")),
            QStringLiteral("&lt;b&gt;Clés &amp; co&lt;/b&gt;"), true,
            QStringLiteral("background:#D3D3D3; border-radius:5px; max-height: 40px; padding:10px") },
        { "no tag", booking_record(4, QStringLiteral("BOOKED"), std::nullopt, std::nullopt), QStringLiteral("None"),
            true, QStringLiteral("background:#D3D3D3; border-radius:5px; max-height: 40px; padding:10px") },
        { "expired dropoff",
            booking_record(4, QStringLiteral("EXPIRED"), QStringLiteral("dropoff"), QStringLiteral("t")),
            QStringLiteral("t"), false,
            QStringLiteral(
                "background:#D3D3D3; border:2px solid #4CAF50; border-radius:5px; max-height: 40px; padding:10px;") },
        { "expired, no last action", booking_record(4, QStringLiteral("EXPIRED"), std::nullopt, QStringLiteral("t")),
            QStringLiteral("t"), false,
            QStringLiteral("background:#D3D3D3; border:none; border-radius:5px; max-height: 40px; padding:10px;") },
        { "expired in small letters is active",
            booking_record(4, QStringLiteral("expired"), std::nullopt, QStringLiteral("t")), QStringLiteral("t"), true,
            QStringLiteral("background:#D3D3D3; border-radius:5px; max-height: 40px; padding:10px") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Tile tile = tiles(show_list(result_of({}, { c.booking }))).at(0);
        EXPECT_EQ(tile.cellnumber->text(), QStringLiteral("N\u00BA4"));
        EXPECT_EQ(tile.item_label->textFormat(), Qt::RichText);
        EXPECT_EQ(tile.item_label->text(), red + c.html_tail);
        EXPECT_TRUE(tile.item_label->wordWrap());
        EXPECT_EQ(tile.item_label->styleSheet(),
            QStringLiteral("color:#09002E; border: none; border-radius:5px;height:100px;"));
        EXPECT_EQ(tile.button->isEnabled(), c.enabled);
        EXPECT_EQ(tile.last_action->styleSheet(), c.action_style);
    }
}

TEST_F(LockersTest, ExpiredBookingTileIgnoresTaps)
{
    Lockers& page = show_list(result_of(
        {}, { booking_record(4, QStringLiteral("EXPIRED"), QStringLiteral("dropoff"), QStringLiteral("t")) }));
    tap(tiles(page).at(0).button);
    EXPECT_TRUE(lines_of(QStringLiteral("pages_lockers")).isEmpty());
    EXPECT_TRUE(code_activities().empty());
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
}

TEST_F(LockersTest, TextsFollowTheLanguageOfEachShowing)
{
    Lockers& page = show_list(result_of({ cell_record(101, 1, QStringLiteral("dropoff")) }));
    EXPECT_EQ(page.header->titleLabel->text(), QStringLiteral("Your lockers"));
    EXPECT_EQ(page.prev_button->text(), QStringLiteral("Previous"));
    EXPECT_EQ(page.next_button->text(), QStringLiteral("Next"));
    EXPECT_EQ(page.header->btnHelp->text(), QStringLiteral("HELP"));

    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("Home"));
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(page.header->titleLabel->text(), QStringLiteral("Vos casiers"));
    EXPECT_EQ(page.prev_button->text(), QStringLiteral("Précédent"));
    EXPECT_EQ(page.next_button->text(), QStringLiteral("Suivant"));
    EXPECT_EQ(page.header->btnHelp->text(), QStringLiteral("AIDE"));
    EXPECT_EQ(tiles(page).at(0).last_action->text(), QStringLiteral("Déposé"));
    EXPECT_EQ(tiles(page).at(0).open->text(), QStringLiteral("Ouvrir le casier"));
}

TEST_F(LockersTest, ButtonsBeforeTheFirstShowing)
{
    build();
    Lockers& page = lockers();
    EXPECT_FALSE(page.prev_button->isEnabled());
    EXPECT_TRUE(page.next_button->isEnabled());
    EXPECT_TRUE(page.prev_button->styleSheet().isEmpty());
    EXPECT_TRUE(page.next_button->styleSheet().isEmpty());
    EXPECT_EQ(page.page_layout->horizontalSpacing(), 40);
    EXPECT_EQ(page.page_layout->verticalSpacing(), 20);
    EXPECT_EQ(page.page_layout->rowMinimumHeight(0), 190);
}

TEST_F(LockersTest, PageLooksRightOnEveryScreen)
{
    std::vector<LockercellExtra> cells { cell_record(101, 1, QStringLiteral("dropoff"), QStringLiteral("Clés Clio")),
        cell_record(102, 2, QStringLiteral("checkout"), QStringLiteral("Badge parking")),
        cell_record(103, 3, std::nullopt, std::nullopt) };
    std::vector<Booking> bookings {
        booking_record(4, QStringLiteral("BOOKED"), QStringLiteral("registered"), QStringLiteral("Dossier 4421")),
        booking_record(5, QStringLiteral("EXPIRED"), QStringLiteral("dropoff"), QStringLiteral("Clés Twingo")),
        booking_record(6, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("Documents")),
        booking_record(7, QStringLiteral("BOOKED"), std::nullopt, QStringLiteral("Page 2")),
    };
    for (const test::ScreenClass& screen : test::screen_classes()) {
        SCOPED_TRACE(screen.screen_res);
        manager.reset();
        env.set("SCREEN_RES", screen.screen_res);
        Lockers& page = show_list(result_of(cells, bookings));
        manager->resize(screen.size);
        const QImage image = test::render(*manager, screen.size, QStringLiteral("lockers_") + screen.screen_res);
        EXPECT_FALSE(image.isNull());
        // The paging buttons are drawn inside the theme's 52-pixel margin, which is all the screen may cut.
        for (QPushButton* button : { page.prev_button, page.next_button }) {
            EXPECT_LE(button->mapTo(manager.get(), QPoint(0, button->height() - 52)).y(), screen.size.height());
        }
        for (const Tile& tile : tiles(page)) {
            EXPECT_FALSE(tile.last_action->text().startsWith(QLatin1Char('[')));
            EXPECT_FALSE(tile.open->text().startsWith(QLatin1Char('[')));
            EXPECT_TRUE(tile.button->isVisible());
            EXPECT_TRUE(page.rect().contains(tile.button->geometry()));
        }
    }
}

} // namespace
} // namespace kelta
