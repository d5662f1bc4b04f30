/*
 * PageManager is built over small recording pages, then switched between them, and each test
 * compares three traces: the calls the pages received, the log records, and the state left in the
 * window, the shared app state and the application object. Most tests describe a journey and a
 * registry of page classes and pass them to build(), which leaves the construction's records in
 * build_records; later records come from capture. Construction makes the pages of the journey and
 * then tries to show Home, so a test starts after one switch. show() moves to a starting page and
 * forgets that switch's traces. Failing pages, deleted pages and refreshes that navigate cover the
 * error paths.
 */
#include "ui/page_manager.h"

#include "tests/support/env_scope.h"
#include "tests/support/qt_print.h"
#include "tests/ui/page_test_support.h"
#include "ui/activity_event_filter.h"
#include "ui/code_manager.h"
#include "ui/custom_application.h"
#include "ui/idle_manager.h"
#include "ui/navigation_manager.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QFile>
#include <QLayout>
#include <QLineEdit>
#include <QPointer>
#include <QStackedLayout>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::page_calls;
using test::PageBehaviour;
using test::recording_class;

// Has to stay above the NO_ADVERTISEMENT constants: they are built by warning(), which reads PM,
// and objects at namespace scope in one source file are initialized in the order of their
// definition.
const QString PM = QStringLiteral("Page_Manager - ");

// Behaviour of a page whose construction throws a KeyError. The manager logs it, leaves the page
// out and goes on with the remaining ones.
PageBehaviour failing_build()
{
    PageBehaviour behaviour;
    behaviour.fail_build = true;
    return behaviour;
}

// A test page that signs up with the code manager when it is built, as the code pages do.
PageClass signed_up_class(const QString& name, PageBehaviour behaviour = {})
{
    // CodeManager is the only service declared, so it is found at index 0. Name and behaviour are
    // captured by value because the factory runs later, when the manager builds its pages.
    // Registration comes before the page object exists, so a constructor that fails afterwards
    // leaves a registration to be withdrawn.
    return PageClass { name, { QStringLiteral("CodeManager") },
        [name, behaviour](const PageArgs& args, const PageServices& services) {
            qobject_cast<CodeManager*>(services.at(0))->register_page(name);
            return std::make_unique<test::RecordingPage>(args, services, name, behaviour);
        } };
}

// Unlike failing_build, the page is built and stays available. Only its refresh throws, a
// ValueError, and a switch to it still ends with the page on screen.
PageBehaviour failing_refresh()
{
    PageBehaviour behaviour;
    behaviour.fail_refresh = true;
    return behaviour;
}

// The three helpers below compose a whole record, logger name and level included, because the
// tests compare complete lines. info("x") gives "Page_Manager - INFO - x".
QString info(const QString& text)
{
    return PM + QStringLiteral("INFO - ") + text;
}
QString error(const QString& text)
{
    return PM + QStringLiteral("ERROR - ") + text;
}
QString warning(const QString& text)
{
    return PM + QStringLiteral("WARNING - ") + text;
}

// Both lines open the page manager's records when a build has neither an advertisement class nor
// an address for one. Tests that count records or pick one by index have to allow for these two.
const QString NO_ADVERTISEMENT_1
    = warning(QStringLiteral("Advertisement non disponible: aucune page Advertisement dans ce programme"));
const QString NO_ADVERTISEMENT_2 = warning(QStringLiteral("La page Advertisement ne sera pas chargée."));

// The records of one logger, or of the page manager and the navigator.
QStringList of(const QStringList& records, const QStringList& prefixes)
{
    // Keeps the records in their order. The break stops at the first matching prefix, so a record
    // that fits two of them, such as PM and PM with a level, is kept once.
    QStringList kept;
    for (const QString& record : records) {
        for (const QString& prefix : prefixes) {
            if (record.startsWith(prefix)) {
                kept << record;
                break;
            }
        }
    }
    return kept;
}

// A switch is told by two loggers, the navigator that resolves the name and the manager that shows
// the page. Keeping both in one list lets the tests check the order between them.
QStringList switching(const QStringList& records)
{
    return of(records, { PM, QStringLiteral("Navigation_manager - ") });
}

class PageManagerTest : public test::PageManagerFixture
{
protected:
    // at() throws for a name that was not built, so a wrong name ends the test at once instead of
    // handing on a null page.
    Page* page(const char* name) const { return manager->pages().at(QString::fromUtf8(name)); }

    // Shows `name` and forgets the records and calls of that switch.
    void show(const char* name)
    {
        manager->navigate_to(QString::fromUtf8(name));
        // An ASSERT in a helper returns from the helper only; the calling test goes on. After a
        // failure here the old records and calls have not been cleared, so later mismatches in the
        // same test may be mere consequences.
        ASSERT_EQ(manager->current_page(), page(name));
        capture->take();
        page_calls().clear();
    }

    QWidget* container() const { return manager->centralWidget(); }
    // The pages live in a stacked layout on the central widget. The cast gives null should the
    // container ever get another kind of layout.
    QStackedLayout* stack() const { return qobject_cast<QStackedLayout*>(container()->layout()); }
};

TEST_F(PageManagerTest, BuildsEveryPageOfTheJourneyInOrderThenShowsHome)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") }));

    // Each page is constructed and built completely before the next one starts, in the order of
    // the journey. Only Home is refreshed, because a refresh belongs to a switch and not to the
    // building.
    EXPECT_EQ(page_calls(),
        (QStringList { QStringLiteral("Home.constructor"), QStringLiteral("Home.build"),
            QStringLiteral("Action.constructor"), QStringLiteral("Action.build"), QStringLiteral("End.constructor"),
            QStringLiteral("End.build"), QStringLiteral("Home.refresh_ui") }));
    EXPECT_EQ(manager->page_names(),
        (QStringList { QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") }));
    EXPECT_EQ(of(build_records, { PM }),
        (QStringList { NO_ADVERTISEMENT_1, NO_ADVERTISEMENT_2,
            info(QStringLiteral("Démarrage de l'initialisation des pages avec le journey: default")),
            info(QStringLiteral("Page Home ajoutée au dictionnaire self.pages")),
            info(QStringLiteral("Page Action ajoutée au dictionnaire self.pages")),
            info(QStringLiteral("Page End ajoutée au dictionnaire self.pages")),
            info(QStringLiteral("Navigation réussie vers la page 'Home'")) }));

    EXPECT_EQ(manager->current_page(), page("Home"));
    // Qt reports a child as not visible while its window has not been shown. The second half of
    // the condition therefore accepts a window that is still hidden.
    EXPECT_TRUE(page("Home")->isVisible() || manager->isHidden());
    EXPECT_EQ(manager->windowTitle(), QStringLiteral("KeltaBox"));
    // The fixed position and size belong to the windowed mode, which the manager uses only when
    // ENV is exactly "dev".
    EXPECT_EQ(manager->geometry(), QRect(100, 100, 1280, 800));
    EXPECT_FALSE(manager->windowState() & Qt::WindowFullScreen);
    EXPECT_EQ(container()->styleSheet(), QStringLiteral("QWidget {background-color: white;}"));
    EXPECT_EQ(container()->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(manager->cursor().shape(), Qt::ArrowCursor);
    // The first switch reports to the application object.
    EXPECT_EQ(CustomApplication::instance()->page(), QStringLiteral("Home"));
    EXPECT_EQ(manager->get_current_page(), QStringLiteral("Home"));
    EXPECT_EQ(state.prev_page(), QStringLiteral("Home"));
}

TEST_F(PageManagerTest, EveryPageGetsTheSameSixArguments)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    const PageArgs& home = page("Home")->args();
    const PageArgs& action = page("Action")->args();
    // The addresses of the theme and the state are compared, so the pages must share the same
    // objects. A copy would hide later changes made by one page from the others.
    EXPECT_EQ(home.theme, &theme());
    EXPECT_EQ(home.theme_name, QStringLiteral("default"));
    EXPECT_EQ(home.assets_name, QStringLiteral("default"));
    EXPECT_EQ(home.app_state, &state);
    EXPECT_EQ(action.theme, home.theme);
    EXPECT_EQ(action.app_state, home.app_state);
    EXPECT_TRUE(page("Home")->services().isEmpty());

    // The next-pages operation is the navigator's, context passed on as given.
    EXPECT_EQ(home.get_next_pages_func(QStringLiteral("Home"), std::nullopt), QStringList { QStringLiteral("Action") });
    // navigate_to is the window's own.
    home.navigate_to(QStringLiteral("Action"));
    // The call went through Home's own argument, and the window's current page has changed: the
    // function handed to the pages is bound to this manager.
    EXPECT_EQ(manager->current_page(), page("Action"));
}

// A road to a page that the window did not build (a theme without a section it reads, a constructor that failed) is
// passed over: the page that asks takes the journey's next road, where the first one would have led to Home.
TEST_F(PageManagerTest, NextPagesLeaveOutThePagesThatWereNotBuilt)
{
    // The journey is written by hand and the manager constructed directly, since build() takes a
    // list of page names and has no place for transitions. The file must be in place before the
    // construction.
    test::JourneysDir::get().make_empty();
    test::JourneysDir::get().write(QStringLiteral("default_journey.json"),
        R"({"default_journey": {"pages": ["Home", "Action", "Checks", "Code"], "transitions": {
            "Home": {"next_pages": {"Checks": {"condition": {"always": true}}}},
            "Action": {"next_pages": {
                "Checks": {"condition": {"equals": {"key": "user_action", "value": "dropoff"}}},
                "Code": {"condition": {"always": true}}}}}}})");
    PageRegistry table = registry_of({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("Code") });
    // Checks is registered, so its name is known, but its constructor throws. An unregistered name
    // would stop the whole building and would test something else.
    _register(table, QStringLiteral("default"), recording_class(QStringLiteral("Checks"), failing_build()));
    registry = std::move(table);
    manager = std::make_unique<PageManager>(state, registry, nullptr);
    ASSERT_FALSE(manager->pages().contains(QStringLiteral("Checks")));

    const NavigationContext dropoff
        = JsonValue::Object { { QStringLiteral("user_action"), QStringLiteral("dropoff") } };
    // With "dropoff" both conditions of Action hold, so the navigator still lists Checks and then
    // Code. Leaving out the page that does not exist is the window's work, and the two
    // expectations after this one check it both on the window and on the function given to the
    // pages.
    EXPECT_EQ(manager->navigation_manager().get_next_possible_pages(QStringLiteral("Action"), dropoff),
        (QStringList { QStringLiteral("Checks"), QStringLiteral("Code") }));
    EXPECT_EQ(
        manager->get_next_possible_pages(QStringLiteral("Action"), dropoff), QStringList { QStringLiteral("Code") });
    EXPECT_EQ(page("Action")->args().get_next_pages_func(QStringLiteral("Action"), dropoff),
        QStringList { QStringLiteral("Code") });
    // A page whose only road leads to a page left out gets no next page.
    EXPECT_EQ(manager->get_next_possible_pages(QStringLiteral("Home")), QStringList());
}

TEST_F(PageManagerTest, DeclaredServicesAreSuppliedWhenHeld)
{
    PageRegistry table = registry_of({ QStringLiteral("Home") });
    _register(table, QStringLiteral("default"),
        recording_class(QStringLiteral("Lockers"), {}, { QStringLiteral("CodeManager") }));
    // The first of the two services is not held by this manager. It is passed over without a gap,
    // so the page receives a list of one with the code manager at index 0, and a page cannot rely
    // on the position in its declaration.
    _register(table, QStringLiteral("default"),
        recording_class(
            QStringLiteral("Action"), {}, { QStringLiteral("RFIDQtService"), QStringLiteral("CodeManager") }));
    // Service names are case-sensitive: the lower-case spelling finds nothing, and End is still
    // built, with an empty service list.
    _register(table, QStringLiteral("default"),
        recording_class(QStringLiteral("End"), {}, { QStringLiteral("codemanager") }));
    build(
        { QStringLiteral("Home"), QStringLiteral("Lockers"), QStringLiteral("Action"), QStringLiteral("End") }, table);

    QObject* code_manager = &manager->code_manager();
    EXPECT_EQ(manager->get_service_instance(QStringLiteral("CodeManager")), code_manager);
    EXPECT_EQ(manager->get_service_instance(QStringLiteral("codemanager")), nullptr);
    EXPECT_EQ(page("Lockers")->services(), PageServices { code_manager });
    EXPECT_EQ(page("Action")->services(), PageServices { code_manager });
    EXPECT_TRUE(page("End")->services().isEmpty());
}

TEST_F(PageManagerTest, PageThatFailsIsLeftOutWithFiveErrorLines)
{
    PageRegistry table = registry_of({ QStringLiteral("Home"), QStringLiteral("Lockers") });
    _register(table, QStringLiteral("default"), recording_class(QStringLiteral("Broken"), failing_build()));
    build({ QStringLiteral("Home"), QStringLiteral("Broken"), QStringLiteral("Lockers") }, table);

    EXPECT_EQ(manager->page_names(), (QStringList { QStringLiteral("Home"), QStringLiteral("Lockers") }));
    const QStringList errors = of(build_records, { PM + QStringLiteral("ERROR") });
    // Five records for one failure: a heading with the page name, the error type, the message, a
    // caption, and the trace as one record. The ASSERT protects the access to errors[4] below.
    ASSERT_EQ(errors.size(), 5);
    EXPECT_EQ(errors.mid(0, 4),
        (QStringList { error(QStringLiteral("Erreur lors de l'initialisation de la page Broken:")),
            error(QStringLiteral("  Type d'erreur: KeyError")), error(QStringLiteral("  Message: 'no_such_section'")),
            error(QStringLiteral("  Stack trace complet:")) }));
    EXPECT_TRUE(errors[4].startsWith(error(QStringLiteral("Traceback"))));
    EXPECT_TRUE(errors[4].endsWith(QStringLiteral("KeyError: 'no_such_section'")));

    // The Lockers page redraws on every data change, and the window hides the pointer.
    page_calls().clear();
    // One signal stands for a data change. Lockers redraws although it is not the page on screen,
    // the pointer disappears, and the current page remains Home.
    emit state.data_updated();
    EXPECT_EQ(page_calls(), QStringList { QStringLiteral("Lockers.create_page") });
    EXPECT_EQ(manager->cursor().shape(), Qt::BlankCursor);
    EXPECT_EQ(manager->current_page(), page("Home"));
}

TEST_F(PageManagerTest, NameBuiltTwiceKeepsTheLaterPage)
{
    // The list names Lockers twice, so two page objects are made while the name is kept once. Both
    // objects stay connected to the state, which is why one data change gives two redraws.
    build({ QStringLiteral("Home"), QStringLiteral("Lockers"), QStringLiteral("Lockers") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Lockers") }));
    EXPECT_EQ(manager->page_names(), (QStringList { QStringLiteral("Home"), QStringLiteral("Lockers") }));
    page_calls().clear();
    emit state.data_updated();
    EXPECT_EQ(
        page_calls(), (QStringList { QStringLiteral("Lockers.create_page"), QStringLiteral("Lockers.create_page") }));
}

TEST_F(PageManagerTest, UnknownNameInTheListBuildsNoPage)
{
    build({ QStringLiteral("Home"), QStringLiteral("Nope"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    // One unknown name stops the building as a whole: Home, though listed before it and
    // registered, is not even constructed. The names are thus resolved before the first
    // constructor runs.
    EXPECT_TRUE(manager->pages().empty());
    EXPECT_TRUE(page_calls().isEmpty());
    EXPECT_EQ(manager->current_page(), nullptr);
    const QStringList records = switching(build_records);
    // The six records are the two advertisement warnings, the start line, the error at index 3,
    // its trace, and the navigator's refusal. The last one shows that Home is still asked for
    // after the failure, against an empty page list.
    ASSERT_EQ(records.size(), 6);
    EXPECT_EQ(records[3],
        error(QStringLiteral("Erreur lors de l'initialisation des pages : \"Page inconnue 'Nope' "
                             "pour journey 'default'. Disponibles: ['Action', 'Home']\"")));
    EXPECT_TRUE(records[4].startsWith(error(QStringLiteral("Traceback"))));
    EXPECT_EQ(records[5],
        QStringLiteral("Navigation_manager - ERROR - Navigation impossible : la page 'Home' n'existe "
                       "pas dans les pages disponibles. Pages disponibles : []"));
}

TEST_F(PageManagerTest, JourneyWithoutPagesBuildsNothingAndLogsNoError)
{
    test::JourneysDir::get().make_empty();
    test::JourneysDir::get().write(QStringLiteral("default_journey.json"), R"({"default_journey": {}})");
    registry = registry_of({ QStringLiteral("Home") });
    manager = std::make_unique<PageManager>(state, registry, nullptr);
    EXPECT_TRUE(manager->pages().empty());
    // Only errors of the page manager are looked at. Other records of the construction are outside
    // this check.
    EXPECT_TRUE(of(capture->take(), { PM + QStringLiteral("ERROR") }).isEmpty());
}

TEST_F(PageManagerTest, JourneyThatWasNotLoadedFailsTheConstruction)
{
    test::write_default_journey({ QStringLiteral("Home") });
    // The journey is chosen by COMPANY, and only the default journey has a file. The navigator's
    // ValueError has to leave the constructor, before a single page is made, rather than end in a
    // window without pages.
    m_env.set("COMPANY", "mirvelle");
    registry = registry_of({ QStringLiteral("Home") });
    EXPECT_THROW(PageManager(state, registry, nullptr), ValueError);
    EXPECT_TRUE(page_calls().isEmpty());
}

TEST_F(PageManagerTest, FullScreenUnlessEnvIsExactlyDev)
{
    // "DEV" is in the list because the comparison is case-sensitive: anything other than the exact
    // lower-case "dev" gives a full screen window.
    for (const char* env : { "production", "DEV" }) {
        SCOPED_TRACE(env);
        m_env.set("ENV", env);
        build({ QStringLiteral("Home"), QStringLiteral("Action") },
            registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
        EXPECT_TRUE(manager->windowState() & Qt::WindowFullScreen);
        manager->navigate_to(QStringLiteral("Action"));
        // The page is checked apart from the window, since a switch sets the full screen state on
        // the page widget too.
        EXPECT_TRUE(page("Action")->windowState() & Qt::WindowFullScreen);
        manager.reset();
    }
    // A missing variable counts as not "dev", so a machine without any setting starts in full
    // screen.
    m_env.unset("ENV");
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    EXPECT_TRUE(manager->windowState() & Qt::WindowFullScreen);
}

// A page whose widgets need more room than the screen has does not make the window grow past the screen: every
// page is laid out at the window's size, full screen the screen's, and the start page shown next is whole again.
TEST_F(PageManagerTest, EveryPageIsShownAtTheWindowSizeAfterATallerPage)
{
    const QSize screen = QGuiApplication::primaryScreen()->size();
    struct Case
    {
        const char* name;
        const char* env;
        QSize window;
    };
    for (const Case& row :
        { Case { "full screen", "production", screen }, Case { "windowed", "dev", QSize(1280, 800) } }) {
        SCOPED_TRACE(row.name);
        m_env.set("ENV", row.env);
        PageBehaviour tall;
        // Each page exceeds the window in one direction only. For the 1280 by 800 window, Tall
        // asks for at least 640 by 1100 and Wide for at least 1580 by 400, so growth in height and
        // in width are tested apart.
        tall.minimum = QSize(row.window.width() / 2, row.window.height() + 300);
        PageBehaviour wide;
        wide.minimum = QSize(row.window.width() + 300, row.window.height() / 2);
        PageRegistry table = registry_of({ QStringLiteral("Home") });
        _register(table, QStringLiteral("default"), recording_class(QStringLiteral("Tall"), tall));
        _register(table, QStringLiteral("default"), recording_class(QStringLiteral("Wide"), wide));
        build({ QStringLiteral("Home"), QStringLiteral("Tall"), QStringLiteral("Wide") }, std::move(table));
        manager->show();
        // Home comes back after each oversized page, because a window that had grown would show it
        // at the wrong size.
        for (const char* name : { "Home", "Tall", "Home", "Wide", "Home" }) {
            SCOPED_TRACE(name);
            manager->navigate_to(QString::fromLatin1(name));
            // Qt handles layout requests through posted events. Without this call the sizes would
            // be read before the page's minimum size could have any effect, and the check would
            // prove nothing.
            QApplication::processEvents();
            EXPECT_EQ(manager->size(), row.window);
            // A child's geometry is relative to its parent, so a page that fills the window starts
            // at 0, 0 even where the window itself stands elsewhere.
            EXPECT_EQ(page(name)->geometry(), QRect(QPoint(0, 0), row.window));
        }
        manager.reset();
    }
}

TEST_F(PageManagerTest, HomeBackgroundFollowsThePictureOfTheAssetFolder)
{
    const ThemeValue& homepage = theme()[QStringLiteral("default")][QStringLiteral("homepage")];
    const ThemeValue before = homepage[QStringLiteral("background")];
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    // No matching picture is found from the usual working directory, so the theme's own background
    // stays.
    EXPECT_EQ(homepage[QStringLiteral("background")], before);
    manager.reset();

    QTemporaryDir dir;
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("ui/assets/img/default")));
    QFile picture(dir.filePath(QStringLiteral("ui/assets/img/default/background_1280x800.png")));
    // An empty file is enough: the manager goes by the presence of the picture under its name,
    // which carries the window size, and not by its contents.
    ASSERT_TRUE(picture.open(QIODevice::WriteOnly));
    picture.close();
    const QString previous = QDir::currentPath();
    // The asset path is relative, so the working directory decides which picture is found. It is
    // set only for the build and put back before the checks, because it belongs to the whole
    // process.
    QDir::setCurrent(dir.path());
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }));
    QDir::setCurrent(previous);
    EXPECT_EQ(homepage[QStringLiteral("background")],
        ThemeValue(QStringLiteral("url(ui/assets/img/default/background_1280x800.png)")));
    // The theme is shared by the whole test program, so the background is put back. Otherwise
    // later tests would read a path into a directory that is gone.
    theme()[QStringLiteral("default")][QStringLiteral("homepage")].set(QStringLiteral("background"), before);
}

TEST_F(PageManagerTest, SwitchShowsThePageAndHidesTheOthersInThePlace)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    // isVisible() is true only when the ancestors are shown as well. Without showing the window,
    // the visibility checks on Action below would fail even after a correct switch.
    manager->show();
    show("Home");
    manager->navigate_to(QStringLiteral("Action"));

    EXPECT_EQ(page_calls(), QStringList { QStringLiteral("Action.refresh_ui") });
    EXPECT_EQ(
        switching(capture->take()), QStringList { info(QStringLiteral("Navigation réussie vers la page 'Action'")) });
    EXPECT_EQ(stack()->currentWidget(), page("Action"));
    EXPECT_TRUE(page("Action")->isVisible());
    EXPECT_FALSE(page("Home")->isVisible());
    // In the stacked layout without margins the page takes the whole area of its container.
    EXPECT_EQ(page("Action")->geometry(), container()->rect());
    EXPECT_EQ(state.prev_page(), QStringLiteral("Action"));
    EXPECT_EQ(CustomApplication::instance()->page(), QStringLiteral("Action"));
}

// Each page joins the window when every page is built, and stays there through every switch, without a second
// entry: Qt then styles it once and never again because it moved.
TEST_F(PageManagerTest, APageSwitchedToManyTimesKeepsOneParentAndOneEntry)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("End") }));
    manager->show();
    // The count is read after the build and compared with itself after 60 switches, so the test
    // depends on no fixed number of entries, only on none being added or lost.
    const int entries = stack()->count();
    int polished = 0;
    for (int round = 0; round < 20; ++round) {
        for (const char* name : { "Action", "End", "Home" }) {
            manager->navigate_to(QString::fromLatin1(name));
            ASSERT_EQ(manager->current_page(), page(name));
            ASSERT_TRUE(page(name)->isVisible());
            if (round == 0) {
                // Counted in the first round only, when each of the three pages has just been
                // shown once. The attribute is a bool, so a full round adds up to 3.
                polished += page(name)->testAttribute(Qt::WA_WState_Polished);
            }
        }
    }
    EXPECT_EQ(polished, 3);
    EXPECT_EQ(stack()->count(), entries);
    for (const char* name : { "Home", "Action", "End" }) {
        SCOPED_TRACE(name);
        EXPECT_EQ(page(name)->parentWidget(), container());
        int found = 0;
        for (int i = 0; i < stack()->count(); ++i) {
            // Each match adds one, so a page entered twice gives 2 and a page that dropped out
            // gives 0. The parent check alone would miss both cases.
            found += stack()->widget(i) == page(name);
        }
        EXPECT_EQ(found, 1);
        EXPECT_EQ(page(name)->isVisible(), std::string(name) == "Home");
    }
}

// What a page meets at each step of a switch to it: its refresh runs while the page is not yet shown and before the
// code manager is lent to it; the leaving page gave the code manager back and lost the focus before; once shown, the
// widgets made since its last showing, by its refresh or while it was hidden, are watched for activity too.
TEST_F(PageManagerTest, SwitchStepsComeInTheirOrder)
{
    PageRegistry table = registry_of({ QStringLiteral("Home") });
    struct Seen
    {
        // The defaults are the values the expectations below reject, so a field that the hook
        // failed to fill cannot pass by accident.
        bool visible = true;
        QString code_manager = QStringLiteral("unset");
        bool old_page_visible = true;
        bool focus_on_old_page = true;
    };
    std::vector<Seen> seen;
    QPointer<QLineEdit> added;
    PageBehaviour lockers;
    // Runs inside the switch, when the refresh of Lockers is called, and notes what is true at
    // that moment. It holds references to locals of this test while the manager lives in the
    // fixture, so nothing may refresh Lockers once the test body has ended.
    lockers.in_refresh = [&](Page& refreshed) {
        Page* home = manager->pages().at(QStringLiteral("Home"));
        QWidget* focus = QApplication::focusWidget();
        seen.push_back(Seen { refreshed.isVisible(), manager->code_manager().current_page(), home->isVisible(),
            focus && home->isAncestorOf(focus) });
        // The field is made in the first round only and found again in the second. The QPointer is
        // null until then and would become null again if the page were to delete the field.
        if (!added) {
            added = new QLineEdit(&refreshed);
            refreshed.layout()->addWidget(added);
        }
    };
    _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Home")));
    _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Lockers"), lockers));
    build({ QStringLiteral("Home"), QStringLiteral("Lockers") }, table);
    manager->show();
    // Keyboard focus is given only in an active window. The focus checks would fail or mean
    // nothing if they ran before the window system has activated it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(manager.get()));

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        auto* home_field = static_cast<test::RecordingPage*>(page("Home"))->field;
        home_field->setFocus();
        ASSERT_EQ(QApplication::focusWidget(), home_field);
        ASSERT_EQ(manager->code_manager().current_page(), QStringLiteral("Home"));
        // Made while the page is hidden, as the locker list makes its tiles when the holder's cells change.
        auto* between = new QLineEdit(page("Lockers"));
        page("Lockers")->layout()->addWidget(between);

        manager->navigate_to(QStringLiteral("Lockers"));
        // Exactly one refresh for each switch, so one entry more in each round. The ASSERT also
        // guards the calls to back() that follow.
        ASSERT_EQ(seen.size(), std::size_t(round + 1));
        EXPECT_FALSE(seen.back().visible);
        // During the refresh the code manager belongs to nobody: Home has already given it back
        // and Lockers has not received it yet. A code read at this point reaches neither page.
        EXPECT_EQ(seen.back().code_manager, QString());
        EXPECT_FALSE(seen.back().old_page_visible);
        EXPECT_FALSE(seen.back().focus_on_old_page);
        EXPECT_EQ(manager->code_manager().current_page(), QStringLiteral("Lockers"));
        EXPECT_TRUE(page("Lockers")->isVisible());

        ASSERT_FALSE(added.isNull());
        IdleManager& idle = CustomApplication::instance()->idle_manager();
        for (QLineEdit* field : { added.data(), between }) {
            // The timer is stopped by hand, so finding it active after the key press proves that
            // the press was noticed as activity. Both fields were made after the page was built,
            // which is why the filter has to be put on at each showing.
            idle.timer().stop();
            QTest::keyPress(field, Qt::Key_A);
            EXPECT_TRUE(idle.timer().isActive());
        }
        // Going back to Home lets the second round start from the same state, now with a page that
        // has been shown before.
        manager->navigate_to(QStringLiteral("Home"));
    }
}

TEST_F(PageManagerTest, SamePageIsNotShownAgain)
{
    m_env.set("ENV", "dev");
    capture.emplace();
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    show("Action");
    // Marker values that no switch would write. A switch that ran in full would replace both with
    // "Action", so finding them unchanged proves that it stopped early, which a check on the
    // current page could not show.
    state.set_prev_page(QStringLiteral("Elsewhere"));
    CustomApplication::instance()->on_page_changed(QStringLiteral("Reported"));
    capture->take();

    manager->navigate_to(QStringLiteral("Action"));
    EXPECT_TRUE(page_calls().isEmpty());
    EXPECT_EQ(switching(capture->take()),
        QStringList { PM + QStringLiteral("DEBUG - Already on page 'Action', skipping navigation") });
    EXPECT_EQ(state.prev_page(), QStringLiteral("Elsewhere"));
    EXPECT_EQ(CustomApplication::instance()->page(), QStringLiteral("Reported"));
}

TEST_F(PageManagerTest, UnresolvableNamesChangeNothingOrLeadHome)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    show("Action");

    // A null name is refused outright and the page on screen stays. An unknown name, tried next,
    // is different: it leads to Home.
    manager->navigate_to(QString());
    EXPECT_EQ(switching(capture->take()),
        QStringList { QStringLiteral("Navigation_manager - ERROR - Nom de page invalide : la valeur est vide") });
    EXPECT_EQ(manager->current_page(), page("Action"));

    manager->navigate_to(QStringLiteral("Nope"));
    EXPECT_EQ(switching(capture->take()),
        (QStringList {
            QStringLiteral("Navigation_manager - ERROR - Navigation impossible : la page 'Nope' n'existe pas "
                           "dans les pages disponibles. Pages disponibles : ['Home', 'Action']"),
            QStringLiteral("Navigation_manager - INFO - Redirection vers la page d'accueil"),
            info(QStringLiteral("Navigation réussie vers la page 'Home'")) }));
    EXPECT_EQ(manager->current_page(), page("Home"));
}

TEST_F(PageManagerTest, NothingHappensWithoutHome)
{
    build({ QStringLiteral("Action"), QStringLiteral("End") },
        registry_of({ QStringLiteral("Action"), QStringLiteral("End") }));
    // Without Home in the journey the first switch finds no target, so the window starts with no
    // current page. It can still be used, as the switch to End shows.
    EXPECT_EQ(manager->current_page(), nullptr);
    show("End");
    manager->navigate_to(QStringLiteral("Nope"));
    // The fallback needs Home to exist. Here the refusal is the only record, with no redirection
    // line, and End stays on screen.
    EXPECT_EQ(switching(capture->take()),
        QStringList { QStringLiteral("Navigation_manager - ERROR - Navigation impossible : la page 'Nope' n'existe pas "
                                     "dans les pages disponibles. Pages disponibles : ['Action', 'End']") });
    EXPECT_EQ(manager->current_page(), page("End"));
}

TEST_F(PageManagerTest, HelpKeepsThePreviousPage)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("Help") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("Help") }));
    show("Action");
    manager->navigate_to(QStringLiteral("Help"));
    // Help leaves the stored previous page untouched, so it still names Action. That is what
    // allows a way back from Help: going to prev_page() leads to the page that was open before it.
    EXPECT_EQ(state.prev_page(), QStringLiteral("Action"));
    manager->navigate_to(state.prev_page());
    EXPECT_EQ(manager->current_page(), page("Action"));
}

TEST_F(PageManagerTest, FailingRefreshIsLoggedAndThePageStillShown)
{
    PageRegistry table = registry_of({ QStringLiteral("Home") });
    _register(table, QStringLiteral("default"), recording_class(QStringLiteral("Action"), failing_refresh()));
    build({ QStringLiteral("Home"), QStringLiteral("Action") }, table);
    manager->show();
    show("Home");

    manager->navigate_to(QStringLiteral("Action"));
    const QStringList records = switching(capture->take());
    // Error, trace, then the usual success line: the failure is caught around the refresh alone,
    // and the rest of the switch goes on as if it had succeeded.
    ASSERT_EQ(records.size(), 3);
    EXPECT_EQ(records[0],
        error(QStringLiteral("Erreur lors du rafraîchissement de l'interface de la page 'Action': "
                             "rafraîchissement impossible")));
    EXPECT_TRUE(records[1].startsWith(error(QStringLiteral("Traceback"))));
    EXPECT_TRUE(records[1].endsWith(QStringLiteral("ValueError: rafraîchissement impossible")));
    EXPECT_EQ(records[2], info(QStringLiteral("Navigation réussie vers la page 'Action'")));
    EXPECT_EQ(manager->current_page(), page("Action"));
    EXPECT_TRUE(page("Action")->isVisible());
}

// A switch asked for from a refresh runs to its end inside the switch that refreshed: the last page asked for is the
// one on screen, alone in the layout, holding the readers, reported to the application and named by the last success
// line. A request that changes nothing leaves the outer switch to end as usual.
TEST_F(PageManagerTest, SwitchAskedForFromARefreshEndsOnTheLastPageAskedFor)
{
    // Each row gives the switches that the two refreshes ask for and the page that must end on
    // screen. The records are the complete list from the one navigate_to() below, so an extra
    // success line of the outer switch would fail the row.
    struct Case
    {
        const char* name;
        // What the refreshes of Lockers and Screen_lock ask for.
        const char* from_lockers;
        const char* from_screen_lock;
        const char* shown;
        QStringList records;
    };
    const QString lock_line = info(QStringLiteral("Navigation réussie vers la page 'Screen_lock'"));
    const QString lockers_line = info(QStringLiteral("Navigation réussie vers la page 'Lockers'"));
    // In the first row Lockers refreshes and asks for Screen_lock; the inner switch logs its
    // success and the outer one stays silent, leaving one line. When Lockers asks for itself it
    // already counts as the current page, so the request is skipped and the outer switch ends with
    // its own success line.
    const std::vector<Case> cases {
        { "refresh sends the kiosk elsewhere", "Screen_lock", "", "Screen_lock", { lock_line } },
        { "two refreshes send it on", "Screen_lock", "Code_unlock_screen", "Code_unlock_screen",
            { info(QStringLiteral("Navigation réussie vers la page 'Code_unlock_screen'")) } },
        { "refresh asks for its own page", "Lockers", "", "Lockers",
            { PM + QStringLiteral("DEBUG - Already on page 'Lockers', skipping navigation"), lockers_line } },
        { "refresh asks for nothing", "", "", "Lockers", { lockers_line } },
        { "refresh asks for a missing page, which leads Home", "Nope", "", "Home",
            { QStringLiteral("Navigation_manager - ERROR - Navigation impossible : la page 'Nope' n'existe pas dans "
                             "les pages disponibles. Pages disponibles : ['Home', 'Lockers', 'Screen_lock', "
                             "'Code_unlock_screen']"),
                QStringLiteral("Navigation_manager - INFO - Redirection vers la page d'accueil"),
                info(QStringLiteral("Navigation réussie vers la page 'Home'")) } },
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        PageBehaviour lockers;
        lockers.navigate_in_refresh = QString::fromLatin1(row.from_lockers);
        PageBehaviour screen_lock;
        screen_lock.navigate_in_refresh = QString::fromLatin1(row.from_screen_lock);
        // Registry and window are made anew for each row, because the behaviour of a page is fixed
        // when its class is registered.
        PageRegistry table;
        _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Home")));
        _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Lockers"), lockers));
        _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Screen_lock"), screen_lock));
        _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Code_unlock_screen")));
        build({ QStringLiteral("Home"), QStringLiteral("Lockers"), QStringLiteral("Screen_lock"),
                  QStringLiteral("Code_unlock_screen") },
            table);
        manager->show();
        ASSERT_EQ(manager->current_page(), page("Home"));
        IdleManager& idle = CustomApplication::instance()->idle_manager();
        // Home runs with the inactivity timer on. This start state gives the later timer check its
        // meaning: a lock page has to have stopped the timer.
        ASSERT_TRUE(idle.timer().isActive());
        capture->take();

        manager->navigate_to(QStringLiteral("Lockers"));
        const QString shown = QString::fromLatin1(row.shown);
        Page* const on_screen = manager->pages().at(shown);
        EXPECT_EQ(manager->current_page(), on_screen);
        EXPECT_EQ(stack()->currentWidget(), on_screen);
        // Goes over all built pages, not only the expected one, so a page left visible by the
        // interrupted outer switch is noticed.
        for (const auto& [name, built] : manager->pages()) {
            EXPECT_EQ(built->isVisible(), built.data() == on_screen) << name.toStdString();
        }
        // The code manager, the application object and the idle manager each keep a page name of
        // their own. An outer switch that carried on after its refresh would overwrite them with
        // Lockers, although another page is on screen.
        EXPECT_EQ(manager->code_manager().current_page(), shown);
        EXPECT_EQ(CustomApplication::instance()->page(), shown);
        EXPECT_EQ(idle.current_page(), shown);
        // The lock and unlock pages run without the inactivity timer.
        EXPECT_EQ(idle.timer().isActive(), !IdleManager::should_stop_timer(shown));
        EXPECT_EQ(switching(capture->take()), row.records);
        EXPECT_EQ(state.prev_page(), shown);
        manager.reset();
    }
}

TEST_F(PageManagerTest, UnexpectedErrorLeadsOnceToHome)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    show("Home");
    // The page object is destroyed behind the manager's back while its name stays in the page
    // list. The name still resolves, and the error appears only in the middle of the switch.
    delete page("Action");

    manager->navigate_to(QStringLiteral("Action"));
    const QStringList records = switching(capture->take());
    // Seven records in order: refresh error and trace, unexpected error and trace, the
    // redirection, the warning about the old page, and the success on Home. The ASSERT guards the
    // indexes used below.
    ASSERT_EQ(records.size(), 7);
    EXPECT_TRUE(records[0].startsWith(error(QStringLiteral("Erreur lors du rafraîchissement"))));
    EXPECT_EQ(records[2],
        error(QStringLiteral("Erreur inattendue lors de la navigation vers la page 'Action': "
                             "la page 'Action' n'existe plus")));
    EXPECT_TRUE(records[3].startsWith(error(QStringLiteral("Traceback"))));
    EXPECT_EQ(records[4], info(QStringLiteral("Redirection vers la page d'accueil suite à une erreur critique")));
    // The failed switch had already left Home: the redirection finds no page to take down.
    EXPECT_TRUE(records[5].startsWith(warning(QStringLiteral("Erreur lors de la suppression de l'ancienne page"))));
    EXPECT_EQ(records[6], info(QStringLiteral("Navigation réussie vers la page 'Home'")));
    EXPECT_EQ(manager->current_page(), page("Home"));
}

TEST_F(PageManagerTest, UnexpectedErrorOnHomeEndsAfterTwoLines)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    show("Action");
    // This time Home itself is the destroyed page, so the fallback for a critical error would lead
    // straight back to the failure.
    delete page("Home");

    manager->navigate_to(QStringLiteral("Home"));
    const QStringList records
        = of(capture->take(), { PM + QStringLiteral("ERROR - Erreur inattendue"), PM + QStringLiteral("INFO") });
    // The filter lets through the unexpected error and any INFO line. Finding the error once and
    // no INFO shows that no redirection was tried and no success claimed; a second attempt on Home
    // would repeat the error.
    EXPECT_EQ(records,
        QStringList { error(QStringLiteral("Erreur inattendue lors de la navigation vers la page 'Home': "
                                           "la page 'Home' n'existe plus")) });
}

TEST_F(PageManagerTest, PageGoneWhenLeftIsWarnedAndTheSwitchGoesOn)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    show("Action");
    // The destroyed page is the one being left, not the target. Taking it down gives a warning
    // only, because the new page does not depend on it.
    delete page("Action");

    manager->navigate_to(QStringLiteral("Home"));
    EXPECT_EQ(switching(capture->take()),
        (QStringList { warning(QStringLiteral("Erreur lors de la suppression de l'ancienne page (probablement déjà "
                                              "détruite): la page affichée n'existe plus")),
            info(QStringLiteral("Navigation réussie vers la page 'Home'")) }));
    EXPECT_EQ(manager->current_page(), page("Home"));
}

TEST_F(PageManagerTest, CodeManagerIsLentToThePageShownOnly)
{
    PageRegistry table = registry_of({ QStringLiteral("Home") });
    _register(table, QStringLiteral("default"), signed_up_class(QStringLiteral("Lockers")));
    build({ QStringLiteral("Home"), QStringLiteral("Lockers") }, table);
    // Home did not sign up with the code manager, so nobody holds it after the build. It goes to
    // Lockers on arrival and is given back on leaving, and no code is delivered to a page that is
    // out of sight.
    EXPECT_EQ(manager->code_manager().current_page(), QString());
    manager->navigate_to(QStringLiteral("Lockers"));
    EXPECT_EQ(manager->code_manager().current_page(), QStringLiteral("Lockers"));
    manager->navigate_to(QStringLiteral("Home"));
    EXPECT_EQ(manager->code_manager().current_page(), QString());
}

TEST_F(PageManagerTest, PageThatFailsAfterSigningUpLeavesNoCallbackBehind)
{
    PageRegistry table = registry_of({ QStringLiteral("Home") });
    int calls = 0;
    table[QStringLiteral("default")].insert_or_assign(QStringLiteral("Broken"),
        PageClass { QStringLiteral("Broken"), { QStringLiteral("CodeManager") },
            [&calls](const PageArgs& args, const PageServices& services) {
                PageCallbacks callbacks;
                callbacks.insert_or_assign(QStringLiteral("on_code_read"), [&calls](const QVariant&) { ++calls; });
                // Signs up with a callback first and fails afterwards, when the RecordingPage is
                // constructed. The registration is then in the code manager with no page behind
                // it, and the page manager has to withdraw it.
                qobject_cast<CodeManager*>(services.at(0))->register_page(QStringLiteral("Broken"), callbacks);
                return std::make_unique<test::RecordingPage>(args, services, QStringLiteral("Broken"), failing_build());
            } });
    build({ QStringLiteral("Home"), QStringLiteral("Broken") }, table);
    EXPECT_EQ(manager->page_names(), QStringList { QStringLiteral("Home") });
    // Activating the name changes nothing, since current_page() stays empty: the registration is
    // gone and a code has no callback to reach.
    manager->code_manager().activate_page(QStringLiteral("Broken"));
    EXPECT_EQ(manager->code_manager().current_page(), QString());
    EXPECT_EQ(calls, 0);
}

TEST_F(PageManagerTest, ShownPageCarriesTheActivityFilter)
{
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }));
    manager->show();
    manager->navigate_to(QStringLiteral("Action"));
    auto* field = static_cast<test::RecordingPage*>(page("Action"))->field;
    // Showing the page may have left the timer running, so it is stopped first. Only then does an
    // active timer prove that the key press was seen.
    CustomApplication::instance()->idle_manager().timer().stop();
    QTest::keyPress(field, Qt::Key_A);
    EXPECT_TRUE(CustomApplication::instance()->idle_manager().timer().isActive());
    // The filter only watches: the key still arrives in the field, so typing is not swallowed.
    EXPECT_EQ(field->text(), QStringLiteral("a"));
}

TEST_F(PageManagerTest, AdvertisementIsAddedWhenConfigured)
{
    const PageClass advertisement = recording_class(QStringLiteral("Advertisement"));
    // The page needs both an address in ADVERTISEMENT_URL and a class passed to the manager. The
    // three builds try both present, the class missing, and the address missing.
    m_env.set("ADVERTISEMENT_URL", "http://127.0.0.1/ad");
    build({ QStringLiteral("Home"), QStringLiteral("Action") },
        registry_of({ QStringLiteral("Home"), QStringLiteral("Action") }), &advertisement);
    // The advertisement page is added after the pages of the journey, although the journey does
    // not list it.
    EXPECT_EQ(manager->page_names(),
        (QStringList { QStringLiteral("Home"), QStringLiteral("Action"), QStringLiteral("Advertisement") }));
    EXPECT_TRUE(build_records.contains(info(QStringLiteral("Page Advertisement ajoutée au dictionnaire self.pages"))));
    manager.reset();

    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }), nullptr);
    EXPECT_EQ(manager->page_names(), QStringList { QStringLiteral("Home") });
    // An address without a class is reported, because something that was configured cannot be
    // shown. The remaining pages are built as usual.
    EXPECT_TRUE(build_records.contains(warning(QStringLiteral(
        "ADVERTISEMENT_URL est défini mais Advertisement n'est pas disponible (QtWebEngine manquant)"))));
    manager.reset();

    m_env.set("ADVERTISEMENT_URL", "");
    build({ QStringLiteral("Home") }, registry_of({ QStringLiteral("Home") }), &advertisement);
    EXPECT_EQ(manager->page_names(), QStringList { QStringLiteral("Home") });
    // A class without an address counts as a normal setup: no page and no warning.
    EXPECT_TRUE(of(build_records, { PM + QStringLiteral("WARNING") }).isEmpty());
}

} // namespace
} // namespace kelta
