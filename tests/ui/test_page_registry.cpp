/*
 * Checks two things: how a page name or class is resolved against a registry of journeys, and how
 * a C++ page class becomes a PageClass that can construct its page. The resolution tests fill a
 * small registry through _register and compare the pointers they get back with the addresses of
 * the entries stored in it. The construction tests go through page_class and construct, and the
 * pages write each step to the list behind page_calls(). That list is shared, so a test that
 * compares it clears it first.
 */
#include "ui/page_registry.h"

#include "src/errors/base_errors.h"
#include "tests/support/expect_error.h"
#include "tests/ui/page_test_support.h"
#include "ui/code_manager.h"

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::page_calls;
using test::recording_class;

// A small registry shaped like the program's: a default table of templates, journeys with
// editions of their own.
class PageRegistryTest : public ::testing::Test
{
protected:
    // Runs before each test on a fresh fixture, so a test that replaces an entry leaves the
    // registry of the others as it is.
    void SetUp() override
    {
        // Home also stands in the two other journeys while Screen_lock stands in default alone, so
        // the tests can tell a journey's own entry from one found through default.
        for (const char* name : { "Home", "Screen_lock", "Miles", "End" }) {
            _register(registry, QStringLiteral("default"), recording_class(QString::fromUtf8(name)));
        }
        _register(registry, QStringLiteral("mirvelle"), recording_class(QStringLiteral("Home")));
        // The names are given out of alphabetical order, so the sorted list in the error message
        // cannot come from the order of registration.
        for (const char* name : { "Vehicle_mechanical", "Action", "Dropoff_info", "Home" }) {
            _register(registry, QStringLiteral("vorrel"), recording_class(QString::fromUtf8(name)));
        }
    }

    // Gives the address of the stored entry, so a comparison proves which table it came from. Two
    // classes named Home in different journeys would not compare equal.
    const PageClass* entry(const QString& journey, const QString& name) const { return &registry.at(journey).at(name); }

    PageRegistry registry;
};

TEST_F(PageRegistryTest, ResolvesInTheJourneyThenInDefault)
{
    struct Case
    {
        const char* label;
        QString page;
        QString journey;
        const PageClass* expected;
    };
    const std::vector<Case> cases = {
        { "edition class of the journey", QStringLiteral("Home"), QStringLiteral("mirvelle"),
            entry(QStringLiteral("mirvelle"), QStringLiteral("Home")) },
        { "template through default", QStringLiteral("Screen_lock"), QStringLiteral("vorrel"),
            entry(QStringLiteral("default"), QStringLiteral("Screen_lock")) },
        { "journey without a table", QStringLiteral("Home"), QStringLiteral("nowhere"),
            entry(QStringLiteral("default"), QStringLiteral("Home")) },
        { "the default journey itself", QStringLiteral("Home"), QStringLiteral("default"),
            entry(QStringLiteral("default"), QStringLiteral("Home")) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // Compares pointers, not contents. Screen_lock asked for in vorrel is not in that table,
        // so the expected address is the one in default.
        EXPECT_EQ(resolve_page(c.page, c.journey, registry), c.expected);
    }
}

// Default is searched too, yet its names stay out of the message: a miss in vorrel lists its four
// own names and not Miles or End. A journey without a table lists []. The outer double quotes
// belong to the message text, and names match exactly, without trimming or case folding.
TEST_F(PageRegistryTest, MissingNameListsOnlyTheJourneysOwnNamesSorted)
{
    struct Case
    {
        const char* label;
        QString page;
        QString journey;
        QString message;
    };
    const std::vector<Case> cases = {
        { "own table", QStringLiteral("Personal_code_validation"), QStringLiteral("vorrel"),
            QStringLiteral("\"Page inconnue 'Personal_code_validation' pour journey 'vorrel'. Disponibles: "
                           "['Action', 'Dropoff_info', 'Home', 'Vehicle_mechanical']\"") },
        { "no table", QStringLiteral("Reservation"), QStringLiteral("nowhere"),
            QStringLiteral("\"Page inconnue 'Reservation' pour journey 'nowhere'. Disponibles: []\"") },
        { "leading blank", QStringLiteral(" Home"), QStringLiteral("default"),
            QStringLiteral("\"Page inconnue ' Home' pour journey 'default'. Disponibles: "
                           "['End', 'Home', 'Miles', 'Screen_lock']\"") },
        { "other letter case", QStringLiteral("home"), QStringLiteral("mirvelle"),
            QStringLiteral("\"Page inconnue 'home' pour journey 'mirvelle'. Disponibles: ['Home']\"") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::expect_error<KeyError>([&] { resolve_page(c.page, c.journey, registry); }, c.message);
    }
}

TEST_F(PageRegistryTest, BlankEntriesAreInvalid)
{
    struct Case
    {
        const char* label;
        // An entry holds either a name or a class pointer, so one table covers both kinds. The
        // null in the last row is cast to the pointer type to make it a class entry, which the
        // message shows as None instead of a quoted name.
        PageEntry page;
        QString message;
    };
    const std::vector<Case> cases = {
        { "empty name", QString(), QStringLiteral("Page invalide: ''") },
        { "blanks", QStringLiteral("   "), QStringLiteral("Page invalide: '   '") },
        { "tab and line break", QStringLiteral("\t\n"), QStringLiteral("Page invalide: '\\t\\n'") },
        { "no class", static_cast<const PageClass*>(nullptr), QStringLiteral("Page invalide: None") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        test::expect_error<ValueError>([&] { resolve_page(c.page, QStringLiteral("default"), registry); }, c.message);
    }
}

TEST_F(PageRegistryTest, ClassGivenDirectlyComesBackUnchanged)
{
    // This class is never registered, so getting its own address back shows that a class given
    // directly needs no entry in the journey or in default.
    const PageClass advertisement = recording_class(QStringLiteral("Advertisement"));
    EXPECT_EQ(resolve_page(&advertisement, QStringLiteral("mirvelle"), registry), &advertisement);
}

TEST_F(PageRegistryTest, ResolvesAListInOrderOrNotAtAll)
{
    EXPECT_TRUE(resolve_pages(QStringList(), QStringLiteral("vorrel"), registry).empty());

    // Home is asked for twice and must come back twice, at its own positions, with Screen_lock
    // from default between the two entries of vorrel.
    const auto twice
        = resolve_pages(QStringList { QStringLiteral("Home"), QStringLiteral("Screen_lock"), QStringLiteral("Home") },
            QStringLiteral("vorrel"), registry);
    const std::vector<const PageClass*> expected = { entry(QStringLiteral("vorrel"), QStringLiteral("Home")),
        entry(QStringLiteral("default"), QStringLiteral("Screen_lock")),
        entry(QStringLiteral("vorrel"), QStringLiteral("Home")) };
    EXPECT_EQ(twice, expected);

    // The names around the empty one are both known in default. The whole call still throws, so
    // the caller gets no partial list.
    test::expect_error<ValueError>(
        [&] {
            resolve_pages(QStringList { QStringLiteral("Home"), QString(), QStringLiteral("End") },
                QStringLiteral("default"), registry);
        },
        QStringLiteral("Page invalide: ''"));
}

TEST_F(PageRegistryTest, RegisteringAPairAgainReplacesTheClass)
{
    // The new class differs from the one of SetUp by its service X, which is how the lookup below
    // shows that the later registration won.
    _register(
        registry, QStringLiteral("mirvelle"), recording_class(QStringLiteral("Home"), {}, { QStringLiteral("X") }));
    EXPECT_EQ(registry.at(QStringLiteral("mirvelle")).size(), 1U);
    EXPECT_EQ(resolve_page(QStringLiteral("Home"), QStringLiteral("mirvelle"), registry)->services,
        QStringList { QStringLiteral("X") });
}

// A page class as later pages declare theirs: name and services are static members.
class ReaderPage : public Page
{
public:
    static constexpr auto class_page_name = "Lockers";
    static inline const QStringList services = { QStringLiteral("RFIDQtService"), QStringLiteral("CodeManager") };

    ReaderPage(PageArgs args, PageServices given)
        : Page(std::move(args), std::move(given))
    {
        // The member initializer of built has already run here, so the log reads 0 unless build()
        // came first. That fixes the order of construction and build.
        page_calls() << QStringLiteral("ReaderPage.constructor:%1").arg(built);
    }
    void build() override
    {
        built = true;
        page_calls() << QStringLiteral("ReaderPage.build");
    }

    bool built = false;
};

// Declares no services member, so page_class has to accept a class without one and give an empty
// list.
class PlainPage : public Page
{
public:
    static constexpr auto class_page_name = "Plain";
    using Page::Page;
};

TEST(PageClassTest, TakesNameAndServicesFromTheClass)
{
    const PageClass reader = page_class<ReaderPage>();
    EXPECT_EQ(reader.page_name, QStringLiteral("Lockers"));
    EXPECT_EQ(reader.services, (QStringList { QStringLiteral("RFIDQtService"), QStringLiteral("CodeManager") }));
    const PageClass plain = page_class<PlainPage>();
    EXPECT_EQ(plain.page_name, QStringLiteral("Plain"));
    EXPECT_TRUE(plain.services.isEmpty());
}

TEST(PageClassTest, ConstructsThenBuildsWithTheArgumentsGiven)
{
    page_calls().clear();
    // Declared before the page, so it is destroyed after the page that holds its address.
    CodeManager code_manager;
    PageArgs args;
    args.theme_name = QStringLiteral("default");
    args.assets_name = QStringLiteral("default");
    const std::unique_ptr<Page> page = page_class<ReaderPage>().construct(args, { &code_manager });
    EXPECT_EQ(
        page_calls(), (QStringList { QStringLiteral("ReaderPage.constructor:0"), QStringLiteral("ReaderPage.build") }));
    // The class names two services but one is passed, and exactly that one comes back: construct
    // hands on what it is given.
    EXPECT_EQ(page->services(), PageServices { &code_manager });
    EXPECT_EQ(page->args().theme_name, QStringLiteral("default"));
}

// A template page whose build registers under the name it is given, and an edition page derived from it.
class TemplatePage : public Page
{
public:
    static constexpr auto class_page_name = "Code_basic_validation";
    using Page::Page;
    // Logs the name at the time of the build, so a name set only after build() would show up as a
    // wrong entry.
    void build() override { page_calls() << QStringLiteral("build:") + page_name(); }
};

class EditionPage : public TemplatePage
{
public:
    // Hides the name of the base class. EditionPage inherits build() unchanged, so the two log
    // entries can differ only by the name each page was given.
    static constexpr auto class_page_name = "Qrcode_validation";
    using TemplatePage::TemplatePage;
};

TEST(PageClassTest, PageKnowsTheNameOfItsRowBeforeBuild)
{
    page_calls().clear();
    PageArgs args;
    const std::unique_ptr<Page> base = page_class<TemplatePage>().construct(args, {});
    const std::unique_ptr<Page> derived = page_class<EditionPage>().construct(args, {});
    EXPECT_EQ(page_calls(),
        (QStringList { QStringLiteral("build:Code_basic_validation"), QStringLiteral("build:Qrcode_validation") }));
    EXPECT_EQ(derived->page_name(), QStringLiteral("Qrcode_validation"));
}

} // namespace
} // namespace kelta
