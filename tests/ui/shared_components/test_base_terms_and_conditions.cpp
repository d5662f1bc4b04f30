/*
 * Exercises the terms page against real HTML files: the fixture writes one small file per language
 * into the translation folder, and the tests compare the text the page loaded with what was
 * written. make() builds a page from args(), whose callbacks append to lists in the fixture, so
 * navigation is seen without any real page change. What a click on the accept button leaves behind
 * is read from the shared AppState, from those lists and from the captured log. Language, files,
 * theme section and environment have to be in place before make(), because build() runs inside it;
 * later changes are picked up through refresh_ui().
 */
#include "ui/shared_components/base_terms_and_conditions.h"

#include "src/config/paths.h"
#include "src/errors/base_errors.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/support/expect_error.h"
#include "tests/ui/shared_components/widget_test_support.h"
#include "ui/app_state.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QScroller>
#include <QTest>
#include <QTextBrowser>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <memory>

namespace kelta
{
namespace
{

// One text serves as the section given to the base class, as the folder name under the default
// translations and as the "extra_field" of the recorded acceptance. The theme key and the log name
// are spelled out separately below, so a change here has to be made there too.
const QString SECTION = QStringLiteral("terms_and_conditions");

// A terms page of an edition that keeps the default acceptance.
class TermsPage : public BaseTermsAndConditions
{
public:
    TermsPage(PageArgs args, PageServices services)
        : BaseTermsAndConditions(std::move(args), std::move(services), SECTION)
    {
    }
};

// One that records its own acceptance.
class OwnAcceptancePage : public BaseTermsAndConditions
{
public:
    OwnAcceptancePage(PageArgs args, PageServices services)
        : BaseTermsAndConditions(std::move(args), std::move(services), SECTION)
    {
    }
    // It does not call the base version, so neither the default recording nor the lookup of the
    // next page runs.
    void catch_action() override { ++own_actions; }
    int own_actions = 0;
};

ThemeValue terms_section()
{
    // Built anew on each call, so a test can take a key out of its own section while others still
    // compare with the full one. The four keys are those that EachThemeKeyIsRequired removes in
    // turn.
    return ThemeValue(ThemeValue::Map {
        { QStringLiteral("content_container"),
            ThemeValue(ThemeValue::Map { { QStringLiteral("background"), "#FFFFFF" } }) },
        { QStringLiteral("terms_browser"), "QTextBrowser { background: #F4F4F4; color: #09002E; border: none; }" },
        { QStringLiteral("scrollbar"),
            "QScrollBar:vertical { width: 16px; background: #E0E0E0; } "
            "QScrollBar::handle:vertical { background: #09002E; } "
            "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0px; }" },
        { QStringLiteral("choice_buttons"), "background: #09002E; border: none; color: #FFFFFF;" },
    });
}

// The default edition with a terms section, its HTML files written in the program's translation folder for the
// test and removed after it (the default edition ships none).
class TermsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Edition and screen are fixed here so that values of the calling shell do not decide
        // which page gets built.
        env.set("COMPANY", "default");
        env.set("SCREEN_RES", "1024");
        env.unset("TRANSLATION");
        (void)test::default_theme();
        // This changes the table that args() points the page at. TearDown does not restore it, but
        // the next SetUp overwrites the section, so one that lost a key in a test does not reach
        // the next test.
        table_theme().set(QStringLiteral("terms_and_conditions"), terms_section());
        dir = TRANSLATIONS_DIR() + QStringLiteral("/default/") + SECTION + QLatin1Char('/');
        // mkpath also succeeds when the folder is already there, for instance left from the test
        // before, since TearDown removes the files and not the folder.
        ASSERT_TRUE(QDir().mkpath(dir));
        // Each body names its own file, "<p>ES terms</p>" in ES.html for example, so the loaded
        // text tells which file was read.
        for (const char* language : { "FR", "GB-UKM", "ES" }) {
            write(QString::fromLatin1(language), QStringLiteral("<p>%1 terms</p>").arg(QLatin1String(language)));
        }
    }

    void TearDown() override
    {
        // The list has to match the one in SetUp, or a file stays behind in the translation
        // folder. A file that the test already removed just makes remove() return false, which is
        // ignored.
        for (const char* language : { "FR", "GB-UKM", "ES" }) {
            QFile::remove(dir + QString::fromLatin1(language) + QStringLiteral(".html"));
        }
    }

    // Returns a reference into the program's theme, not a copy, so a set() on it is what the next
    // page reads.
    static ThemeValue& table_theme() { return theme()[QStringLiteral("default")]; }

    void write(const QString& language, const QString& html) const
    {
        // The file closes when this object goes out of scope, so the text is on disk before the
        // caller builds or refreshes a page.
        QFile file(dir + language + QStringLiteral(".html"));
        // Truncating lets a test replace what SetUp wrote. A failed ASSERT leaves only this
        // helper; the calling test is marked as failed but runs on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(html.toUtf8());
    }

    // The callbacks capture the fixture, and the theme and state are passed as pointers, so a page
    // must not outlive the test. The tests keep their pages in local variables, which go first.
    PageArgs args()
    {
        PageArgs a;
        a.theme = &theme();
        a.theme_name = QStringLiteral("default");
        a.assets_name = QStringLiteral("default");
        a.navigate_to = [this](const QString& name) { targets << name; };
        a.app_state = &state;
        // The answer is read from next_pages at the time of the call, so a test can fill the list
        // after the page is built and see the next click follow it.
        a.get_next_pages_func = [this](const QString& page, const NavigationContext&) {
            asked << page;
            return next_pages;
        };
        return a;
    }

    template <typename T = TermsPage>
    std::unique_ptr<T> make(const QString& name = QStringLiteral("Terms_and_conditions"))
    {
        // Any page type with the same two constructor arguments fits. When build() throws, the
        // unique_ptr frees the page and the error reaches the test.
        auto page = std::make_unique<T>(args(), PageServices {});
        // The name is set apart from the section: it is what the page later passes to
        // get_next_pages_func, as the test with "Terms_and_conditions_2" shows.
        page->set_page_name(name);
        page->build();
        return page;
    }

    // Lines are picked by the log name alone and keep their level in front, as in "ERROR - Failed
    // to ...".
    QStringList errors() const { return log.lines_of(QStringLiteral("PAGE:terms_and_conditions")); }

    test::ProgramDirScope program_dir;
    test::EnvScope env;
    test::LogCapture log;
    AppState state { QStringLiteral("fr") };
    QString dir;
    QStringList targets;
    QStringList asked;
    // Empty unless a test fills it, in which case an acceptance is recorded but leads nowhere.
    QStringList next_pages;
};

TEST_F(TermsTest, FileLanguageComesFromTheApplicationsLanguage)
{
    struct Case
    {
        const char* language;
        const char* shown;
    };
    // Case does not matter, "en" and "gb-ukm" share one file, and a language without a mapping, or
    // an empty one, gets the French file.
    for (const Case& c :
        { Case { "fr", "FR" }, Case { "FR", "FR" }, Case { "en", "GB-UKM" }, Case { "gb-ukm", "GB-UKM" },
            Case { "GB-UKM", "GB-UKM" }, Case { "es", "ES" }, Case { "de", "FR" }, Case { "", "FR" } }) {
        state.set_language(QString::fromLatin1(c.language));
        const auto page = make();
        EXPECT_EQ(page->terms_and_conditions, QStringLiteral("<p>%1 terms</p>").arg(QLatin1String(c.shown)))
            << c.language;
    }
    // "de" and "" reach French through the mapping, not through a failed read, so nothing may be
    // logged. A missing file does log, as the next test shows.
    EXPECT_TRUE(errors().isEmpty());
}

TEST_F(TermsTest, LanguageWithoutItsFileFallsBackToFrench)
{
    // Spanish is a mapped language, so the page tries ES.html first and turns to FR.html only
    // after that read fails.
    QFile::remove(dir + QStringLiteral("ES.html"));
    state.set_language(QStringLiteral("es"));
    const auto page = make();
    EXPECT_EQ(page->terms_and_conditions, QStringLiteral("<p>FR terms</p>"));
    EXPECT_TRUE(page->terms_browser->toPlainText().contains(QStringLiteral("FR terms")));
    // The message gives the language as the application holds it, "es", while the path ends in the
    // file's own spelling, "ES.html".
    EXPECT_EQ(errors(),
        QStringList { QStringLiteral("ERROR - Failed to load terms and conditions for language es: "
                                     "No such file or directory: '")
            + dir + QStringLiteral("ES.html'") });
}

TEST_F(TermsTest, NeitherFileGivesTheErrorParagraph)
{
    // With French as the language, the first attempt and the fallback both need this one file, so
    // a single removal makes both fail.
    QFile::remove(dir + QStringLiteral("FR.html"));
    const auto page = make();
    EXPECT_EQ(page->terms_and_conditions, QStringLiteral("<p>Erreur de chargement des conditions générales</p>"));
    const QStringList lines = errors();
    // An ASSERT, because the next two checks index the list and must not run on a shorter one.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ERROR - Failed to load terms and conditions for language fr: ")));
    EXPECT_TRUE(lines[1].startsWith(QStringLiteral("ERROR - Failed to load fallback terms and conditions: ")));

    // The page stays usable.
    QTest::mouseClick(page->accept_button, Qt::LeftButton);
    // Accepting does not depend on the text having loaded: the click still adds its record.
    EXPECT_EQ(state.booking_activities_extras().size(), 1u);
}

TEST_F(TermsTest, TextThatIsNotUtf8CountsAsUnreadable)
{
    QFile file(dir + QStringLiteral("FR.html"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The byte e9 is "é" in Latin-1. In UTF-8 it opens a three-byte sequence, and the "<" after it
    // cannot continue one, so strict decoding fails.
    file.write(QByteArray("<p>caf\xe9</p>"));
    file.close();
    const auto page = make();
    EXPECT_EQ(page->terms_and_conditions, QStringLiteral("<p>Erreur de chargement des conditions générales</p>"));
    // One line for the French file as the chosen language and one for the same file as the
    // fallback.
    EXPECT_EQ(errors().size(), 2);
}

TEST_F(TermsTest, BuildsTheWrittenPage)
{
    const auto page = make();
    auto* main_layout = qobject_cast<QVBoxLayout*>(page->layout());
    ASSERT_NE(main_layout, nullptr);
    EXPECT_EQ(main_layout->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(main_layout->spacing(), 0);
    EXPECT_EQ(main_layout->itemAt(0)->widget(), page->header);
    EXPECT_EQ(main_layout->itemAt(0)->alignment(), Qt::AlignTop);
    EXPECT_EQ(main_layout->itemAt(1)->widget(), page->content_container);
    // The text area takes the spare height, between the header and the row with the button.
    EXPECT_EQ(main_layout->stretch(1), 1);
    EXPECT_EQ(main_layout->itemAt(2)->layout(), page->choice_buttons_layout);

    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Conditions générales"));
    EXPECT_EQ(page->content_container->styleSheet(), QStringLiteral("background:#FFFFFF"));
    EXPECT_EQ(page->content_container->contentsMargins(), QMargins(40, 30, 40, 30));
    // The inset of 40 and 30 pixels sits on the frame alone; margins on its layout as well would
    // add to it.
    EXPECT_EQ(page->content_container->layout()->contentsMargins(), QMargins(0, 0, 0, 0));
    EXPECT_EQ(page->terms_browser->styleSheet(), to_text(terms_section()[QStringLiteral("terms_browser")]));
    EXPECT_EQ(
        page->terms_browser->verticalScrollBar()->styleSheet(), to_text(terms_section()[QStringLiteral("scrollbar")]));
    // Without text interaction a drag selects nothing, which leaves the gesture to the scroller on
    // the viewport.
    EXPECT_EQ(page->terms_browser->textInteractionFlags(), Qt::NoTextInteraction);
    EXPECT_TRUE(QScroller::hasScroller(page->terms_browser->viewport()));
    EXPECT_EQ(page->accept_button->text(), QStringLiteral("J'accepte les conditions générales"));
    EXPECT_EQ(page->accept_button->styleSheet(), QStringLiteral("background: #09002E; border: none; color: #FFFFFF;"));
    EXPECT_EQ(page->accept_button->maximumHeight(), 100);
    EXPECT_EQ(page->accept_button->minimumHeight(), 100);
    EXPECT_EQ(page->accept_button->font().pointSize(), 24);
    EXPECT_EQ(page->accept_button->font().weight(), QFont::DemiBold);

    // Showing polishes every child: the content frame keeps its margins.
    page->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(page->content_container->contentsMargins(), QMargins(40, 30, 40, 30));
}

TEST_F(TermsTest, EachThemeKeyIsRequired)
{
    for (const char* key : { "content_container", "terms_browser", "scrollbar", "choice_buttons" }) {
        // Each pass starts from a full section, so exactly one key is missing and the error must
        // name that key in quotes, such as 'scrollbar'.
        ThemeValue section = terms_section();
        section.map().erase(QString::fromLatin1(key));
        table_theme().set(QStringLiteral("terms_and_conditions"), section);
        SCOPED_TRACE(key);
        test::expect_error<KeyError>([&] { make(); }, QLatin1Char('\'') + QString::fromLatin1(key) + QLatin1Char('\''));
    }
}

TEST_F(TermsTest, ShowingAgainFollowsTheLanguageChosenMeanwhile)
{
    const auto page = make();
    // A QPointer turns null when its widget is deleted, so a new browser at the old address could
    // not pass for the kept one.
    QPointer<QTextBrowser> browser = page->terms_browser;
    state.set_language(QStringLiteral("en"));
    // The file changes after the page was built, so the expected text can come only from a fresh
    // read and not from something kept since the first load.
    write(QStringLiteral("GB-UKM"), QStringLiteral("<p>changed on disk</p>"));
    page->refresh_ui();

    EXPECT_EQ(page->terms_browser, browser.data());
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("changed on disk"));
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Terms and conditions"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->accept_button->text(), QStringLiteral("I accept the terms and conditions"));
}

TEST_F(TermsTest, AcceptRecordsTheSectionAndGoesToTheFirstNextPage)
{
    const auto page = make(QStringLiteral("Terms_and_conditions_2"));
    QTest::mouseClick(page->accept_button, Qt::LeftButton);
    // The second click is not filtered out: every acceptance adds a record of its own, which is
    // why two equal ones are expected.
    QTest::mouseClick(page->accept_button, Qt::LeftButton);
    const JsonValue record(JsonValue::Object {
        { QStringLiteral("extra_field"), SECTION },
        { QStringLiteral("value"), QStringLiteral("validées") },
    });
    EXPECT_EQ(state.booking_activities_extras(), (ActivityExtras { record, record }));
    // The page asked for its successors but got an empty list, so it navigates nowhere and stays
    // usable.
    EXPECT_TRUE(targets.isEmpty());
    // Under its own registry name.
    EXPECT_EQ(
        asked, QStringList({ QStringLiteral("Terms_and_conditions_2"), QStringLiteral("Terms_and_conditions_2") }));

    // Of several successors only the first is taken: "Lockers" is opened and "End" is not.
    next_pages = { QStringLiteral("Lockers"), QStringLiteral("End") };
    QTest::mouseClick(page->accept_button, Qt::LeftButton);
    EXPECT_EQ(targets, QStringList { QStringLiteral("Lockers") });
}

TEST_F(TermsTest, JourneyErrorOnAcceptIsLoggedAndGoesNoFurther)
{
    auto failing = args();
    failing.get_next_pages_func = [](const QString&, const NavigationContext&) -> QStringList {
        throw ValueError(QStringLiteral("condition inconnue"));
    };
    // Built by hand because make() always uses the fixture's own callbacks. The page has to catch
    // the error itself, as Qt does not support exceptions that leave a slot.
    TermsPage broken(failing, {});
    broken.set_page_name(QStringLiteral("Terms_and_conditions"));
    broken.build();
    QTest::mouseClick(broken.accept_button, Qt::LeftButton);
    EXPECT_EQ(errors(),
        QStringList { QStringLiteral("ERROR - Failed to accept the terms and conditions: condition inconnue") });
}

TEST_F(TermsTest, ReplacedActionRunsInsteadOfTheDefault)
{
    const auto page = make<OwnAcceptancePage>();
    QTest::mouseClick(page->accept_button, Qt::LeftButton);
    EXPECT_EQ(page->own_actions, 1);
    // The default would have added a record here and asked for the next pages; with the override
    // neither trace may appear.
    EXPECT_TRUE(state.booking_activities_extras().empty());
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(TermsTest, RendersOnEveryScreen)
{
    QString long_text;
    // Thirty articles make the text taller than the browser on each tested screen, which the
    // scroll bar check below relies on.
    for (int i = 1; i <= 30; ++i) {
        long_text += QStringLiteral("<h3>Article %1</h3><p>Le client dépose et retire ses objets dans le casier "
                                    "attribué, dans les délais de sa réservation.</p>")
                         .arg(i);
    }
    write(QStringLiteral("FR"), long_text);
    for (const test::ScreenClass& screen : test::screen_classes()) {
        // Set before make(), so the page is built for the screen it is then rendered at.
        env.set("SCREEN_RES", screen.screen_res);
        const auto page = make();
        page->refresh_ui();
        test::render(*page, screen.size, QStringLiteral("terms_") + screen.screen_res);
        EXPECT_TRUE(page->terms_browser->verticalScrollBar()->isVisible()) << screen.screen_res;
        EXPECT_LE(page->accept_button->geometry().bottom(), screen.size.height()) << screen.screen_res;
        EXPECT_FALSE(page->header->titleLabel->text().startsWith(QLatin1Char('[')));
    }
}

} // namespace
} // namespace kelta
