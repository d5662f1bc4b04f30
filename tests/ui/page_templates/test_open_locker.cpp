// The opening page under the page manager, against the test database and the locker service on a loopback peer:
// its layout at each screen class, its texts, the extras it records and the holder's data it forgets.

#include "ui/page_templates/open_locker.h"

#include "tests/ui/page_templates/kiosk_pages_fixture.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QFrame>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::has_picture;

// The page manager is built only when a test has not built it yet, so a test can call build()
// first to set up state or a spy, and later calls then reuse the same page objects.
class OpenLockerTest : public test::KioskPagesTest
{
public:
    // Passing through Home makes each call a real change of page, even when the opening page is
    // already current, so a second call in a test is a second showing. The EXPECT records a wrong
    // page without stopping, because a function that returns a reference cannot use ASSERT.
    Open_locker& show_page()
    {
        if (!manager) {
            build();
            manager->show();
        }
        manager->navigate_to(QStringLiteral("Home"));
        manager->navigate_to(QStringLiteral("Open_locker"));
        EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
        return open_locker();
    }

    // Cell 11 opened for the badge holder from the locker list, as a customer does.
    void open_cell_from_the_list()
    {
        give_cells({ 11 });
        if (!manager) {
            build();
            manager->show();
        }
        identify_badge_holder();
        manager->navigate_to(QStringLiteral("Lockers"));
        // Cell 11 is the only cell given, so its tile is the first item of the list's layout.
        QPushButton* tile = qobject_cast<QPushButton*>(lockers().page_layout->itemAt(0)->widget());
        QTest::mouseClick(tile, Qt::LeftButton);
        // A fatal assertion needs a function that returns void. It leaves only this helper, and
        // the calling test runs on after it.
        ASSERT_EQ(shown(), QStringLiteral("Open_locker"));
    }

    // Holds one cell and a badge number but no booking lists. After a showing, the missing "rfid"
    // key and the two added booking keys therefore tell the emptied result apart from this one.
    static UidDatas holder_result()
    {
        UidDatas data;
        data.insert_or_assign(QStringLiteral("lockercells"),
            std::vector<LockercellExtra> {
                { 111, 1, 11, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt, std::nullopt, std::nullopt } });
        data.insert_or_assign(QStringLiteral("rfid"), QStringLiteral("04A1B2C3"));
        return data;
    }
};

// The widths sit on both sides of the class boundary: 1280 still takes the small sizes and 1281 is
// the first to take the large ones.
TEST_F(OpenLockerTest, SizesFollowTheScreenClass)
{
    struct Case
    {
        const char* name;
        const char* screen_res;
        int icon;
        int instruction_points;
        int button_height;
        int button_width;
        int button_points;
        int margin;
    };
    const std::vector<Case> cases {
        { "1024", "1024", 90, 24, 70, 270, 16, 64 },
        { "1280", "1280", 90, 24, 70, 270, 16, 64 },
        { "1281", "1281", 120, 32, 90, 350, 24, 96 },
        { "1920", "1920", 120, 32, 90, 350, 24, 96 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous manager goes first so that build() makes new pages under the new
        // SCREEN_RES. The page is measured without being shown, so its sizes have to be set while
        // it is built.
        manager.reset();
        // Unset, the header's help button cannot be built, and the page with it.
        env.set("SCREEN_RES", c.screen_res);
        build();
        Open_locker& page = open_locker();
        EXPECT_EQ(page.locker_icon->iconSize(), QSize(c.icon, c.icon));
        EXPECT_EQ(page.instruction->font().pointSize(), c.instruction_points);
        // Equal minimum and maximum fix the height. Only a minimum is checked for the width, so a
        // longer translated text may still widen the button.
        EXPECT_EQ(page.confirm_drop_or_checkout->minimumHeight(), c.button_height);
        EXPECT_EQ(page.confirm_drop_or_checkout->maximumHeight(), c.button_height);
        EXPECT_EQ(page.confirm_drop_or_checkout->minimumWidth(), c.button_width);
        EXPECT_EQ(page.confirm_drop_or_checkout->font().pointSize(), c.button_points);
        EXPECT_EQ(page.confirm_drop_or_checkout->font().weight(), QFont::Normal);
        EXPECT_EQ(page.container->layout()->contentsMargins(), QMargins(0, c.margin, 0, c.margin));
    }
}

// Checks the built page without showing it, so structure and styles may not depend on a refresh.
TEST_F(OpenLockerTest, LayoutAndStylesAreTheWrittenOnes)
{
    build();
    Open_locker& page = open_locker();
    auto* main_layout = qobject_cast<QVBoxLayout*>(page.layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    ASSERT_EQ(main_layout->count(), 2);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page.header);
    EXPECT_EQ(main_layout->itemAt(1)->widget(), page.container);
    // With stretch 0 against 2, the spare height goes to the container and the header keeps its
    // own.
    EXPECT_EQ(main_layout->stretch(0), 0);
    EXPECT_EQ(main_layout->stretch(1), 2);

    QLayout* inside = page.container->layout();
    ASSERT_EQ(inside->count(), 3);
    EXPECT_EQ(inside->itemAt(0)->widget(), page.locker_icon);
    EXPECT_EQ(inside->itemAt(1)->widget(), page.instruction);
    EXPECT_EQ(inside->itemAt(2)->widget(), page.confirm_drop_or_checkout);
    // This is the alignment of the layout items, which centres each widget in its row at its own
    // size instead of stretching it. The instruction's own alignment, checked further down, places
    // the text inside the label.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(inside->itemAt(i)->alignment(), Qt::AlignCenter);
    }

    EXPECT_EQ(page.container->styleSheet(), QStringLiteral("background:#FFFFFF"));
    EXPECT_EQ(page.instruction->styleSheet(), QStringLiteral("color:#000000;"));
    EXPECT_EQ(page.confirm_drop_or_checkout->styleSheet(),
        QStringLiteral("background:#09002E;color:#FFFFFF;padding:12px;border: 3px solid #09002E;border-radius:none;"));
    EXPECT_EQ(page.locker_icon->styleSheet(), QStringLiteral("border:none;"));
    EXPECT_TRUE(has_picture(page.locker_icon->icon()));
    EXPECT_EQ(page.instruction->alignment(), Qt::AlignCenter);
    EXPECT_FALSE(page.instruction->wordWrap());
    EXPECT_EQ(page.confirm_drop_or_checkout->cursor().shape(), Qt::PointingHandCursor);
}

// The click is handled before mouseClick() returns, so the new page can be checked without
// waiting.
TEST_F(OpenLockerTest, ConfirmLeadsToTheEndPage)
{
    Open_locker& page = show_page();
    QTest::mouseClick(page.confirm_drop_or_checkout, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("End"));
}

TEST_F(OpenLockerTest, TextsFollowTheLanguageOfEachShowing)
{
    Open_locker& page = show_page();
    EXPECT_EQ(page.header->titleLabel->text(), QStringLiteral("Locker open"));
    EXPECT_EQ(page.instruction->text(), QStringLiteral("The locker is open. Close the door when you have finished."));
    EXPECT_EQ(page.confirm_drop_or_checkout->text(), QStringLiteral("I have finished"));
    EXPECT_EQ(page.header->btnHelp->text(), QStringLiteral("HELP"));

    // Changing the language is followed by a new showing before the texts are read again. The
    // manager is not rebuilt, so `page` still names the same widgets and the test sees them
    // retexted in place.
    app_state().set_language(QStringLiteral("fr"));
    show_page();
    EXPECT_EQ(page.header->titleLabel->text(), QStringLiteral("Casier ouvert"));
    EXPECT_EQ(page.instruction->text(), QStringLiteral("Le casier est ouvert. Refermez la porte une fois terminé."));
    EXPECT_EQ(page.confirm_drop_or_checkout->text(), QStringLiteral("J'ai terminé"));
    EXPECT_EQ(page.header->btnHelp->text(), QStringLiteral("AIDE"));
}

TEST_F(OpenLockerTest, EveryShowingForgetsTheHolder)
{
    build();
    // The spy is attached once the manager exists, so signals sent while the pages are built are
    // not counted.
    QSignalSpy updates(&app_state(), &AppState::data_updated);
    // The second round catches an empty result shared between showings: the Booking pushed at the
    // end of round 0 would then make "bookings" one long in round 1.
    for (int showing = 0; showing < 2; ++showing) {
        SCOPED_TRACE(showing);
        app_state().set_uid_datas(holder_result());
        // Drops the signal that setting the holder's data may have sent, so the count of 1 below
        // belongs to the showing alone.
        updates.clear();
        show_page();
        EXPECT_EQ(updates.count(), 1);
        UidDatas& data = app_state().uid_datas();
        // The three keys are "lockercells", "bookings" and "expiredBookings". A fourth would mean
        // that "rfid" had survived.
        EXPECT_EQ(data.size(), 3u);
        EXPECT_EQ(std::get<std::vector<LockercellExtra>>(data.at(QStringLiteral("lockercells"))).size(), 0u);
        EXPECT_EQ(std::get<std::vector<Booking>>(data.at(QStringLiteral("bookings"))).size(), 0u);
        EXPECT_EQ(std::get<std::vector<Booking>>(data.at(QStringLiteral("expiredBookings"))).size(), 0u);
        // A change made to this result does not reach the next one.
        std::get<std::vector<Booking>>(data.at(QStringLiteral("bookings"))).push_back(Booking {});
    }
    // The hidden locker list lays out its old list again when the result is replaced.
    EXPECT_TRUE(lines_of(QStringLiteral("Page_Manager")).filter(QStringLiteral("ERROR")).isEmpty());
}

// Covers two showings: the one the tile click leads to and the one show_page() makes through Home.
// Neither may write a row when no extras are pending.
TEST_F(OpenLockerTest, WithoutPendingExtrasNothingIsRecorded)
{
    open_cell_from_the_list();
    EXPECT_TRUE(extras_rows().empty());
    show_page();
    EXPECT_TRUE(extras_rows().empty());
}

TEST_F(OpenLockerTest, PendingExtrasAreRecordedOnceOnThisOpeningsActivity)
{
    open_cell_from_the_list();
    // Leaves the opening page so that the later navigation to it is a new showing, which is when
    // pending extras are recorded.
    manager->navigate_to(QStringLiteral("Home"));
    ASSERT_EQ(activities().size(), 1u);
    // The reference is kept before the other row is inserted, because afterwards the newest
    // activity is no longer this visit's. The size check above makes index 0 valid.
    const QString this_opening = std::get<0>(activities()[0]);
    // Another opening is recorded meanwhile: the newest row of the table is not this visit's.
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, cellnumber, "
                                      "eventname) VALUES ('another-kiosk-user', 2, 4, 'dropoff')"));

    // Answers collected after the opening, then the page again.
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" }, { "repair_order", "validé" } }));
    manager->navigate_to(QStringLiteral("Open_locker"));
    ASSERT_EQ(extras_rows().size(), 1u);
    EXPECT_EQ(extras_rows()[0].first, this_opening);
    // The stored JSON is compared as text, so the spaces after colons and commas count, and
    // "validé" must be stored with its accent and not as an escape.
    EXPECT_EQ(extras_rows()[0].second,
        QStringLiteral(R"([{"extra_field": "mileage", "value": "1200Km"}, {"extra_field": "repair_order", )"
                       R"("value": "validé"}])"));
    EXPECT_TRUE(app_state().booking_activities_extras().empty());

    // Help and back: nothing is recorded twice.
    manager->navigate_to(QStringLiteral("Help"));
    manager->navigate_to(QStringLiteral("Open_locker"));
    EXPECT_EQ(extras_rows().size(), 1u);
    // The row count alone would miss extras appended a second time to the same row; counting
    // "mileage" inside the metadata catches that.
    EXPECT_EQ(extras_rows()[0].second.count(QStringLiteral("mileage")), 1);
    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    EXPECT_TRUE(lines_of(QStringLiteral("Page_Manager")).filter(QStringLiteral("ERROR")).isEmpty());
}

// No cell is opened here, so there is no activity to attach the extras to. They must stay in the
// state instead of being dropped or written without an owner.
TEST_F(OpenLockerTest, WithoutAKnownOpeningTheExtrasStayPending)
{
    build();
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));
    show_page();
    EXPECT_TRUE(extras_rows().empty());
    EXPECT_EQ(app_state().booking_activities_extras().size(), 1u);
    // The whole list is compared, so a second warning or another line under this name would fail
    // the test.
    EXPECT_EQ(lines_of(QStringLiteral("pages_open_locker")),
        QStringList { QStringLiteral("WARNING - Aucune ouverture connue : extras non enregistrés") });
}

// The checks together fix the order of a refresh: texts first, then the recording, and the
// holder's data forgotten last. A failure in the recording therefore leaves the data and the
// extras untouched.
TEST_F(OpenLockerTest, FailedRecordingIsLoggedAndThePageShown)
{
    open_cell_from_the_list();
    manager->navigate_to(QStringLiteral("Home"));
    const QString this_opening = std::get<0>(activities()[0]);
    // A row with unreadable metadata already stands for this opening, so adding the new extras to
    // it has to fail.
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES (?, "
                                      "'not json')"),
        { this_opening });
    // Gives the state an "rfid" key, whose presence at the end shows that the data was not
    // forgotten.
    app_state().set_uid_datas(holder_result());
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "1200Km" } }));
    log.take();

    manager->navigate_to(QStringLiteral("Open_locker"));

    EXPECT_EQ(shown(), QStringLiteral("Open_locker"));
    // The one row is the broken one inserted above; the failure must not add another beside it.
    EXPECT_EQ(extras_rows().size(), 1u);
    EXPECT_TRUE(lines_of(QStringLiteral("Page_Manager"))
                    .contains(QStringLiteral("ERROR - Erreur lors du rafraîchissement de l'interface de la page "
                                             "'Open_locker': The stored activity extras are not valid JSON.")));
    // The texts are set; the holder's data and the extras stay for the next showing.
    EXPECT_EQ(open_locker().instruction->text(),
        QStringLiteral("The locker is open. Close the door when you have finished."));
    EXPECT_TRUE(app_state().uid_datas().contains(QStringLiteral("rfid")));
    EXPECT_EQ(app_state().booking_activities_extras().size(), 1u);
}

// The failure stays with the page: build() still yields a manager, which logs the error and does
// not list the page.
TEST_F(OpenLockerTest, ScreenResThatIsNoNumberLeavesThePageOut)
{
    env.set("SCREEN_RES", "1024px");
    build();
    EXPECT_FALSE(manager->pages().contains(QStringLiteral("Open_locker")));
    EXPECT_TRUE(lines_of(QStringLiteral("Page_Manager"))
                    .contains(QStringLiteral("ERROR - Erreur lors de l'initialisation de la page Open_locker:")));
}

TEST_F(OpenLockerTest, PageLooksRightOnEveryScreen)
{
    for (const test::ScreenClass& screen : test::screen_classes()) {
        SCOPED_TRACE(screen.screen_res);
        manager.reset();
        env.set("SCREEN_RES", screen.screen_res);
        // The manager was reset, so show_page() builds a new one under this SCREEN_RES before
        // navigating.
        Open_locker& page = show_page();
        const QImage image = test::render(*manager, screen.size, QStringLiteral("open_locker_") + screen.screen_res);
        EXPECT_FALSE(image.isNull());
        // The list type is spelled out because the parts are of different widget classes, from
        // which no common element type could be deduced.
        for (QWidget* part :
            std::initializer_list<QWidget*> { page.locker_icon, page.instruction, page.confirm_drop_or_checkout }) {
            EXPECT_TRUE(part->isVisible());
            // Moves the part's rectangle into the manager's coordinates, so that a part hanging
            // over the edge of the screen fails the check below.
            const QRect on_window(part->mapTo(manager.get(), QPoint(0, 0)), part->size());
            EXPECT_TRUE(QRect(QPoint(0, 0), screen.size).contains(on_window));
        }
        EXPECT_TRUE(has_picture(page.locker_icon->icon()));
    }
}

} // namespace
} // namespace kelta
