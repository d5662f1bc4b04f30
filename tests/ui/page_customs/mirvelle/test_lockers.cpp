// The mirvelle locker list in the window of the page manager, over the real database and the recording locker
// service: paging, the tiles, and what a tap on a cell or a booking leads to.

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/page_customs/mirvelle/end.h"
#include "ui/page_customs/mirvelle/lockers.h"
#include "ui/page_customs/mirvelle/open_locker.h"
#include "ui/shared_components/header.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

// Drives the mirvelle locker list inside a real page manager and follows a tap from the tile
// through the locker service or the code check to the page shown next. build_list() registers the
// pages and builds the manager, the holder's data in the application state becomes the tiles, and
// show_list() brings the list to the front. The data may be set before or after the building, as a
// change rebuilds the tiles at once. Outcomes are read from the shown page, the message boxes, the
// requests to the service and the recorded activities.
class MirvelleLockersTest : public KioskPagesTest
{
public:
    void SetUp() override
    {
        // The base set-up runs first, so that these settings have the last word. With
        // DEFAULT_ACTION unset, a tap without an action cannot pick one up from the surroundings.
        KioskPagesTest::SetUp();
        env.set("COMPANY", "mirvelle");
        env.unset("DEFAULT_ACTION");
    }

    // The opening and end pages are the edition's own with `real_opening`, else stand-ins.
    mirvelle::Lockers& build_list(bool real_opening = false)
    {
        // The folder is emptied first, so that a journey left there earlier is not read along with
        // this one.
        JourneysDir::get().make_empty();
        JourneysDir::get().write(QStringLiteral("mirvelle_journey.json"),
            R"({"mirvelle_journey": {"pages": ["Home", "Action", "Lockers", "Open_locker", "End", "Screen_lock"],
            "transitions": {}}})");
        // Emptied because a test may build the list twice. Registration then goes from general to
        // special: the defaults, the edition's pages and last the recording pages, which take the
        // place of those already registered under the same names.
        registry = {};
        register_default_pages(registry);
        register_mirvelle_pages(registry);
        QStringList stand_ins { "Home", "Action", "Screen_lock" };
        if (!real_opening) {
            stand_ins << "Open_locker"
                      << "End";
        }
        for (const QString& name : stand_ins) {
            _register(registry, QStringLiteral("mirvelle"), recording_class(name));
        }
        // Built once the journey file and the registry are complete. It is given a size and shown
        // because the taps need a laid-out window.
        manager = std::make_unique<PageManager>(app_state(), registry, nullptr);
        manager->resize(1024, 600);
        manager->show();
        return list();
    }

    // Looks the page up afresh, so the result belongs to the current manager; a reference taken
    // before manager.reset() is dead. build_list() must have run.
    mirvelle::Lockers& list() const
    {
        return *qobject_cast<mirvelle::Lockers*>(manager->pages().at(QStringLiteral("Lockers")).data());
    }

    // Meant for an unlocked kiosk: under a lock the navigation ends on the lock page and the
    // expectation fails.
    mirvelle::Lockers& show_list()
    {
        manager->navigate_to(QStringLiteral("Lockers"));
        EXPECT_EQ(shown(), QStringLiteral("Lockers"));
        return list();
    }

    // The table key is 100 more than the cell number, so mixing the two up gives a different
    // number: cell 2 has key 102.
    static LockercellExtra cell(qint64 number, std::optional<QString> lastaction = QStringLiteral("dropoff"),
        std::optional<QString> objectname = QStringLiteral("Keys"))
    {
        return { .tablekey = 100 + number,
            .lockersystem = 1,
            .cellnumber = number,
            .state = QStringLiteral("BOOKED"),
            .bookingid = qint64(1),
            .lastaction = std::move(lastaction),
            .object = std::nullopt,
            .objectname = std::move(objectname) };
    }

    // `lockercell` follows the key rule of cell(): booking 51 points to key 151.
    static Booking booking(qint64 number, const QString& state = QStringLiteral("ACTIVE"),
        std::optional<QString> lastaction = QStringLiteral("checkout"),
        std::optional<QString> tag = QStringLiteral("Tag"))
    {
        Booking b {};
        b.tablekey = number;
        b.lockersystem = 1;
        b.lockercell = 100 + number;
        b.cellnumber = number;
        b.state = state;
        b.code = QStringLiteral("CODE%1").arg(number);
        b.lastaction = std::move(lastaction);
        b.tag = std::move(tag);
        return b;
    }

    static UidDatas holder(
        std::vector<LockercellExtra> cells, std::vector<Booking> bookings, std::vector<Booking> expired = {})
    {
        UidDatas data;
        data.insert_or_assign(QStringLiteral("rfid"), QStringLiteral("04A1B2C3"));
        data.insert_or_assign(QStringLiteral("lockercells"), std::move(cells));
        data.insert_or_assign(QStringLiteral("bookings"), std::move(bookings));
        data.insert_or_assign(QStringLiteral("expiredBookings"), std::move(expired));
        return data;
    }

    // The tiles on the grid: (row, column, cell number text).
    static std::vector<std::tuple<int, int, QString>> tiles(const mirvelle::Lockers& page)
    {
        std::vector<std::tuple<int, int, QString>> found;
        for (int i = 0; i < page.page_layout->count(); ++i) {
            int row = 0;
            int column = 0;
            int rows = 0;
            int columns = 0;
            page.page_layout->getItemPosition(i, &row, &column, &rows, &columns);
            found.emplace_back(row, column, number_label(tile_at(page, i))->text());
        }
        return found;
    }

    static QPushButton* tile_at(const mirvelle::Lockers& page, int index)
    {
        return qobject_cast<QPushButton*>(page.page_layout->itemAt(index)->widget());
    }

    static QLabel* number_label(QPushButton* tile)
    {
        // A tile's layout holds a box first and the item label second; the box holds the number
        // first and the last action second. These helpers go by position and not by name, so a
        // widget inserted in front breaks them.
        return qobject_cast<QLabel*>(tile->layout()->itemAt(0)->widget()->layout()->itemAt(0)->widget());
    }
    static QLabel* last_action_label(QPushButton* tile)
    {
        return qobject_cast<QLabel*>(tile->layout()->itemAt(0)->widget()->layout()->itemAt(1)->widget());
    }
    static QLabel* item_label(QPushButton* tile) { return qobject_cast<QLabel*>(tile->layout()->itemAt(1)->widget()); }

    static void tap(QWidget* widget)
    {
        // The click lands in the widget's centre. Tiles just rebuilt may have no final geometry
        // until the layout has run, so it is run here first.
        widget->window()->layout()->activate();
        QTest::mouseClick(widget, Qt::LeftButton);
    }
};

QString number_text(qint64 number)
{
    return QStringLiteral("N\u00BA%1").arg(number);
}

TEST_F(MirvelleLockersTest, PagesOfSixInTheWrittenOrder)
{
    struct Case
    {
        const char* name;
        int cells;
        int bookings;
        // Tiles per page of tiles, in order.
        std::vector<int> pages;
    };
    // Cells come before bookings and a page may hold both: with 5 cells and 8 bookings the first
    // page shows the cells and booking 51, the second bookings 52 to 57 and the last booking 58.
    // Empty data still makes one page, without tiles.
    const std::vector<Case> cases {
        { "nothing", 0, 0, { 0 } },
        { "exactly six", 6, 0, { 6 } },
        { "seven", 7, 0, { 6, 1 } },
        { "thirteen", 5, 8, { 6, 6, 1 } },
        { "four cells and five bookings", 4, 5, { 6, 3 } },
    };
    build_list();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<LockercellExtra> cells;
        std::vector<Booking> bookings;
        std::vector<QString> order;
        for (int i = 1; i <= c.cells; ++i) {
            cells.push_back(cell(i));
            order.push_back(number_text(i));
        }
        for (int i = 1; i <= c.bookings; ++i) {
            bookings.push_back(booking(50 + i));
            order.push_back(number_text(50 + i));
        }
        // Expired bookings are neither counted nor shown.
        app_state().set_uid_datas(holder(cells, bookings, { booking(90, QStringLiteral("EXPIRED")) }));
        mirvelle::Lockers& page = show_list();
        // Runs on across the pages, so a tile repeated or skipped at a page break shows up as a
        // wrong number.
        std::size_t seen = 0;
        for (std::size_t p = 0; p < c.pages.size(); ++p) {
            SCOPED_TRACE(p);
            EXPECT_EQ(page.current_page, int(p));
            const auto shown_tiles = tiles(page);
            ASSERT_EQ(shown_tiles.size(), std::size_t(c.pages[p]));
            for (std::size_t i = 0; i < shown_tiles.size(); ++i) {
                // Three tiles to a row, in columns 1 to 3: the fifth tile, index 4, is at row 1,
                // column 2.
                EXPECT_EQ(shown_tiles[i], std::make_tuple(int(i) / 3, int(i) % 3 + 1, order[seen++]));
            }
            EXPECT_EQ(page.prev_button->isEnabled(), p > 0);
            EXPECT_EQ(page.next_button->isEnabled(), p + 1 < c.pages.size() && c.pages[0] > 0);
            if (p + 1 < c.pages.size()) {
                tap(page.next_button);
            }
        }
        EXPECT_EQ(seen, order.size());
        // "next" on the last page changes nothing.
        const int last = page.current_page;
        // Called directly, since the button is disabled here and a tap would not reach the page's
        // own bound.
        page.next_page();
        EXPECT_EQ(page.current_page, last);
        // Back to the first page, where "previous" is disabled again.
        while (page.current_page > 0) {
            tap(page.prev_button);
        }
        EXPECT_FALSE(page.prev_button->isEnabled());
        page.prev_page();
        EXPECT_EQ(page.current_page, 0);
        // The buttons keep the written look in both states.
        EXPECT_EQ(page.prev_button->styleSheet(), page.next_button->styleSheet());
        // Leaving makes the next round a new showing, which starts again at page 0.
        manager->navigate_to(QStringLiteral("Home"));
    }
}

TEST_F(MirvelleLockersTest, NewDataRebuildsAtTheCurrentIndexAndTheNextShowingReturnsToTheFirstPage)
{
    std::vector<LockercellExtra> cells;
    for (int i = 1; i <= 13; ++i) {
        cells.push_back(cell(i));
    }
    app_state().set_uid_datas(holder(cells, {}));
    mirvelle::Lockers& page = build_list();
    // Built before any showing, "next" is not disabled.
    EXPECT_TRUE(page.next_button->isEnabled());
    show_list();
    // Thirteen items make pages of 6, 6 and 1, so two taps lead to index 2 with its single tile.
    tap(page.next_button);
    tap(page.next_button);
    EXPECT_EQ(tiles(page).size(), 1u);
    // Twelve items: page index 2 holds nothing.
    cells.pop_back();
    app_state().set_uid_datas(holder(cells, {}));
    // A rebuild leaves the index alone, even where it now points past the end: with twelve items,
    // index 2 would start at the thirteenth.
    EXPECT_EQ(page.current_page, 2);
    EXPECT_TRUE(tiles(page).empty());
    manager->navigate_to(QStringLiteral("Home"));
    show_list();
    EXPECT_EQ(page.current_page, 0);
    EXPECT_EQ(tiles(page).size(), 6u);
}

TEST_F(MirvelleLockersTest, TilesShowNumberLastActionAndLabelsCut)
{
    const QString sixty(60, QLatin1Char('x'));
    // The expired booking is put among the running ones here, not in the separate expired list, so
    // it does get a tile, though a disabled one. Labels of 60 characters are cut to 52.
    app_state().set_uid_datas(holder({ cell(12, std::nullopt, sixty) },
        { booking(51, QStringLiteral("ACTIVE"), QStringLiteral("dropoff"), sixty),
            booking(52, QStringLiteral("EXPIRED"), QStringLiteral("dropoff")) }));
    build_list();
    mirvelle::Lockers& page = show_list();
    ASSERT_EQ(page.page_layout->count(), 3);
    QPushButton* cell_tile = tile_at(page, 0);
    EXPECT_EQ(number_label(cell_tile)->text(), number_text(12));
    // No last action: the text and the colour of "None".
    EXPECT_EQ(last_action_label(cell_tile)->text(), QStringLiteral("No action yet"));
    EXPECT_TRUE(last_action_label(cell_tile)->styleSheet().startsWith(QStringLiteral("background:#D3D3D3;")))
        << last_action_label(cell_tile)->styleSheet().toStdString();
    EXPECT_EQ(item_label(cell_tile)->text(), QString(52, QLatin1Char('x')));
    // The two kinds of tile differ here: a booking's tag may wrap, a cell's object name may not.
    EXPECT_FALSE(item_label(cell_tile)->wordWrap());
    EXPECT_TRUE(cell_tile->isEnabled());

    QPushButton* booking_tile = tile_at(page, 1);
    EXPECT_EQ(last_action_label(booking_tile)->text(), QStringLiteral("Dropped off"));
    EXPECT_EQ(item_label(booking_tile)->text(), QString(52, QLatin1Char('x')));
    EXPECT_TRUE(item_label(booking_tile)->wordWrap());
    EXPECT_TRUE(booking_tile->isEnabled());

    QPushButton* expired_tile = tile_at(page, 2);
    EXPECT_FALSE(expired_tile->isEnabled());
    EXPECT_TRUE(last_action_label(expired_tile)->styleSheet().contains(QStringLiteral("border:2px solid #4CAF50;")))
        << last_action_label(expired_tile)->styleSheet().toStdString();
}

TEST_F(MirvelleLockersTest, CellTapOpensOnlyWhenTheServiceOpens)
{
    give_cells({ 1, 2 });
    build_list();
    identify_badge_holder();
    // Records the message boxes and gets them closed; a modal one would otherwise hold up the tap
    // until somebody dismissed it.
    BoxCloser boxes;

    // The locker service refuses: the user is not told the door is open.
    open_answers(false);
    mirvelle::Lockers& page = show_list();
    // Earlier steps may have sent requests of their own; clearing them lets the later count belong
    // to the tap alone.
    peer.clear_requests();
    // The second tile is used, so that a handler tied to the first cell would be found out by the
    // cell number checked below.
    tap(tile_at(page, 1));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_EQ(boxes.seen[0].title, QStringLiteral("ERROR"));
    EXPECT_EQ(boxes.seen[0].text, QStringLiteral("A600: THE LOCKER COULD NOT BE OPENED."));
    EXPECT_TRUE(activities().empty());

    // The service opens: exactly one request, for that cell.
    open_answers(true);
    peer.clear_requests();
    // The tile is fetched again, since a rebuild of the list replaces the tiles and a kept pointer
    // could dangle.
    tap(tile_at(page, 1));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    ASSERT_EQ(openings().size(), 1u);
    ASSERT_EQ(activities().size(), 1u);
    EXPECT_EQ(std::get<1>(activities()[0]), 2);
    EXPECT_EQ(boxes.seen.size(), 1u);
}

TEST_F(MirvelleLockersTest, BookingTapsByTheirAnswer)
{
    insert_running_booking();
    build_list();
    BoxCloser boxes;
    // Carries the code of the booking that insert_running_booking() put in the database; the other
    // code belongs to none, so its check is refused.
    Booking running = booking(3);
    running.code = QStringLiteral("12ABC3");
    Booking unknown = booking(4);
    unknown.code = QStringLiteral("ZZ99ZZ");

    // A refused code: its status code and message in capitals, the list stays.
    app_state().set_uid_datas(holder({}, { unknown }));
    mirvelle::Lockers& page = show_list();
    tap(tile_at(page, 0));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    ASSERT_EQ(boxes.seen.size(), 1u);
    EXPECT_TRUE(boxes.seen[0].text.startsWith(QStringLiteral("A4"))) << boxes.seen[0].text.toStdString();
    EXPECT_EQ(boxes.seen[0].text, boxes.seen[0].text.toUpper());
    EXPECT_TRUE(boxes.seen[0].style.contains(QStringLiteral("#0F2C3F")));

    // With no action in the state and DEFAULT_ACTION unset, code processing is given none and fails inside:
    // the internal-error box, unstyled.
    app_state().set_action(QString());
    app_state().set_uid_datas(holder({}, { running }));
    show_list();
    tap(tile_at(page, 0));
    EXPECT_EQ(shown(), QStringLiteral("Lockers"));
    ASSERT_EQ(boxes.seen.size(), 2u);
    EXPECT_EQ(boxes.seen[1].text,
        QStringLiteral("Une erreur interne s'est produite. veuillez contacter le support technique."));
    EXPECT_EQ(boxes.seen[1].style, QString());
    EXPECT_TRUE(openings().empty());

    // DEFAULT_ACTION, read when the page is built, stands in for the empty action.
    env.set("DEFAULT_ACTION", "checkout");
    // The setting is read at construction, so the page has to be built anew. The old manager goes
    // first, and with it the page that `page` refers to; from here on list() is used.
    manager.reset();
    build_list();
    show_list();
    tap(tile_at(list(), 0));
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_EQ(openings().size(), 1u);
    EXPECT_EQ(boxes.seen.size(), 2u);
}

TEST_F(MirvelleLockersTest, BlockingBookingTapShowsTheLockPageWithoutABox)
{
    build_list();
    BoxCloser boxes;
    // The safety level reaches zero with this refusal.
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                      "safety_level, lockersystem) VALUES ('ref-1', 'X', 'A404', ?, 1, 1)"),
        { kiosk_now() });
    // This booking's code is unknown to the database, so the tap is refused and takes the level
    // from 1 to 0. That locks the kiosk, and the lock page replaces the usual refusal box.
    app_state().set_uid_datas(holder({}, { booking(4) }));
    tap(tile_at(show_list(), 0));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_TRUE(boxes.seen.empty());
}

TEST_F(MirvelleLockersTest, LockedKioskShowsTheLockPageAndStillRefreshesTheList)
{
    build_list();
    std::vector<LockercellExtra> cells;
    for (int i = 1; i <= 7; ++i) {
        cells.push_back(cell(i));
    }
    app_state().set_uid_datas(holder(cells, {}));
    mirvelle::Lockers& page = show_list();
    // Moves to the second page, so that the return to index 0 below can be seen.
    tap(page.next_button);
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                      "safety_level, lockersystem) VALUES ('ref-1', 'X', 'A404', ?, 0, 1)"),
        { kiosk_now() });
    manager->navigate_to(QStringLiteral("Home"));
    app_state().set_language(QStringLiteral("fr"));
    // Navigated to directly, because show_list() expects the list itself to come up. The lock page
    // appears, but the list behind it has still been refreshed: first page, six of the seven
    // tiles, French texts.
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
    EXPECT_EQ(page.current_page, 0);
    EXPECT_EQ(tiles(page).size(), 6u);
    EXPECT_EQ(page.header->titleLabel->text(), QStringLiteral("Vos casiers"));
    EXPECT_EQ(page.next_button->text(), QStringLiteral("Suivant"));
}

// The opening page after a tap: its texts and alignment follow the action and the language, each showing forgets
// the transaction once (one rebuild of the list), and its button leads to "End".
TEST_F(MirvelleLockersTest, OpeningPageFollowsTheActionAndForgetsTheTransaction)
{
    struct Case
    {
        const char* language;
        const char* action;
        Qt::Alignment alignment;
        const char* instruction;
        const char* button;
    };
    const std::vector<Case> cases {
        { "fr", "dropoff", Qt::AlignLeft, "Déposez vos clés dans le casier,\npuis refermez bien la porte.",
            "J'ai déposé mes clés" },
        { "en", "checkout", Qt::AlignHCenter | Qt::AlignVCenter,
            "Take your keys from the locker,\nthen close the door firmly.", "I have collected my keys" },
    };
    give_cells({ 1 });
    build_list(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.action);
        app_state().set_language(QString::fromLatin1(c.language));
        app_state().set_action(QString::fromLatin1(c.action));
        // Needed in each round, because the opening page shown in the round before has emptied the
        // holder's data.
        identify_badge_holder();
        // Gives the page something to forget: with no extras set, the emptiness checked after the
        // tap would prove nothing.
        app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));
        mirvelle::Lockers& page = show_list();
        ASSERT_EQ(tiles(page).size(), 1u);
        // Made after the list is shown, so it counts just the updates that the tap causes.
        QSignalSpy rebuilds(&app_state(), &AppState::data_updated);
        tap(tile_at(page, 0));
        ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
        EXPECT_EQ(rebuilds.count(), 1);
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
        EXPECT_TRUE(tiles(page).empty());
        auto& opening
            = *qobject_cast<mirvelle::Open_locker*>(manager->pages().at(QStringLiteral("Open_locker")).data());
        EXPECT_EQ(opening.instruction->alignment(), c.alignment);
        EXPECT_EQ(opening.instruction->text(), QString::fromUtf8(c.instruction));
        EXPECT_EQ(opening.confirm_drop_or_checkout->text(), QString::fromUtf8(c.button));
        EXPECT_EQ(opening.header->titleLabel->text(),
            QString::fromLatin1(c.language) == QStringLiteral("fr") ? QStringLiteral("Casier ouvert")
                                                                    : QStringLiteral("Locker open"));
        tap(opening.confirm_drop_or_checkout);
        EXPECT_EQ(shown(), QStringLiteral("End"));
    }
}

// The end page's two messages by user type and action, matched exactly; its buttons change nothing in the state.
TEST_F(MirvelleLockersTest, EndPageMessagesFollowTheUserTypeAndTheAction)
{
    struct Case
    {
        const char* user_type;
        std::optional<QString> action;
        const char* end_text;
        const char* service_text;
    };
    // An exact "customer" picks the customer texts and an exact "checkout" the checkout ones; an
    // empty type, a capital letter or a missing action falls to the other side. So "Customer" with
    // "Checkout" reads like an employee's drop-off.
    const std::vector<Case> cases {
        { "customer", QStringLiteral("checkout"), "Thank you for your visit!",
            "Our customer service is here for you." },
        { "customer", QStringLiteral("dropoff"), "Your vehicle has been dropped off.",
            "We will keep you informed by text message." },
        { "employee", QStringLiteral("checkout"), "Thank you!", "Good work on the vehicle." },
        { "employee", QStringLiteral("dropoff"), "Thank you!", "The vehicle is ready for its customer." },
        { "", QStringLiteral("checkout"), "Thank you!", "Good work on the vehicle." },
        { "Customer", QStringLiteral("Checkout"), "Thank you!", "The vehicle is ready for its customer." },
        { "customer", std::nullopt, "Your vehicle has been dropped off.",
            "We will keep you informed by text message." },
    };
    build_list(true);
    auto& end = *qobject_cast<mirvelle::End*>(manager->pages().at(QStringLiteral("End")).data());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.user_type) + " " + c.action.value_or(QStringLiteral("none")).toStdString());
        app_state().set_user_type(QString::fromLatin1(c.user_type));
        app_state().set_action(c.action);
        manager->navigate_to(QStringLiteral("End"));
        EXPECT_EQ(end.end_message->text(), QString::fromUtf8(c.end_text));
        EXPECT_EQ(end.customer_service_message->text(), QString::fromUtf8(c.service_text));
        tap(end.open_again_button);
        EXPECT_EQ(shown(), QStringLiteral("Action"));
        // Opening again starts from the same user and action. The comparison below covers the
        // missing action too, which must not turn into an empty text.
        EXPECT_EQ(app_state().user_type(), QString::fromLatin1(c.user_type));
        EXPECT_EQ(app_state().action(), c.action);
    }
    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("End"));
    EXPECT_EQ(end.back_home_button->text(), QStringLiteral("Retour à l'accueil"));
    // The state is still that of the last case, a customer without an action, so the drop-off
    // message is due, now in French.
    EXPECT_EQ(end.end_message->text(), QStringLiteral("Votre véhicule est bien déposé."));
    tap(end.back_home_button);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
}

} // namespace
} // namespace kelta::test
