// The mirvelle pages of a customer's drop-off: mileage, terms, special terms and repair order, then the QR code
// page that submits each scanned code with the answers; and the help page.

#include "src/config/paths.h"
#include "tests/support/log_capture.h"
#include "tests/ui/page_customs/mirvelle/mirvelle_page_support.h"
#include "tests/ui/page_customs/mirvelle/mirvelle_test_helpers.h"
#include "tests/ui/shared_components/scanner_stand_in.h"
#include "ui/code_manager.h"
#include "ui/page_customs/mirvelle/action.h"
#include "ui/page_customs/mirvelle/help.h"
#include "ui/page_customs/mirvelle/home.h"
#include "ui/page_customs/mirvelle/miles.h"
#include "ui/page_customs/mirvelle/qr_code.h"
#include "ui/page_customs/mirvelle/repair_order.h"
#include "ui/page_customs/mirvelle/select_user_type.h"
#include "ui/page_customs/mirvelle/special_terms_and_conditions.h"
#include "ui/page_customs/mirvelle/terms_and_conditions.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/numeric.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta::test
{
namespace
{

using namespace std::chrono_literals;

// The edition's HTML files as a test writes or removes them; the shipped files are put back after each test (the
// tests that read them hold the same resource lock).
class MirvelleDropOffTest : public MirvellePageTest
{
protected:
    void SetUp() override
    {
        MirvellePageTest::SetUp();
        // Runs in the order of SECTIONS, one entry per section, because TearDown pairs the two by
        // index. A file that cannot be opened is kept as nullopt, which is distinct from a file
        // that exists but is empty.
        for (const char* section : SECTIONS) {
            QFile file(edition_file(section));
            m_shipped.push_back(file.open(QIODevice::ReadOnly) ? std::optional(file.readAll()) : std::nullopt);
        }
    }

    void TearDown() override
    {
        // Each section goes back to what SetUp found: the saved bytes are rewritten, and a file
        // that could not be read then is removed, so nothing a test wrote stays behind for the
        // next one.
        for (std::size_t i = 0; i < std::size(SECTIONS); ++i) {
            if (m_shipped[i]) {
                write_html(SECTIONS[i], *m_shipped[i]);
            } else {
                remove_html(SECTIONS[i]);
            }
        }
        MirvellePageTest::TearDown();
    }

    // A failed ASSERT here only returns from this helper, so the calling test goes on with the
    // file as it was. The bytes are written unchanged, so accented text in the literals reaches
    // the page in the encoding of this source file.
    static void write_html(const char* section, const QByteArray& content)
    {
        const QString path = edition_file(section);
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        // The file is closed, and its buffer flushed, when `file` goes out of scope at the return;
        // a page that reads the path right after this call sees the whole content.
        file.write(content);
    }
    // The result of the removal is ignored, so a file that is already absent is no failure.
    static void remove_html(const char* section) { QFile::remove(edition_file(section)); }
    static QString edition_file(const char* section) { return mirvelle::edition_html_path(QLatin1String(section)); }

private:
    // The files this fixture saves and restores. A test that writes or removes another section
    // needs it listed here, or its change outlives the test.
    static constexpr const char* SECTIONS[] = { "terms_and_conditions", "special_terms_and_conditions", "qr_code" };
    std::vector<std::optional<QByteArray>> m_shipped;
};

TEST_F(MirvelleDropOffTest, MileageIsRecordedAsTypedAndLeadsToTheTerms)
{
    const auto page = make_page<mirvelle::Miles>();
    page->refresh_ui();
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
    press_digits(page->numeric_keyboard, QStringLiteral("12"));
    // The key at index 10 of the keypad's buttons takes back the last digit: "12" becomes "1", and
    // the "007" typed next gives "1007". The index follows the order in which the keypad's buttons
    // are found as its children, so a change of that order breaks this step.
    QTest::mouseClick(page->numeric_keyboard->findChildren<QPushButton*>().at(10), Qt::LeftButton);
    press_digits(page->numeric_keyboard, QStringLiteral("007"));
    QTest::mouseClick(page->numeric_keyboard->submit_button, Qt::LeftButton);
    press_digits(page->numeric_keyboard, QStringLiteral("5"));
    QTest::mouseClick(page->numeric_keyboard->submit_button, Qt::LeftButton);
    // The second value is "5Km" and not "10075Km", so submitting empties the entry. A second
    // submission adds another entry with the same field name; it does not replace the first.
    EXPECT_EQ(extras_text(state),
        QStringLiteral("[{'extra_field': 'mileage', 'value': '1007Km'}, {'extra_field': 'mileage', 'value': '5Km'}]"));
    // The mileage goes into the extras alone; the state's own mileage field keeps its zero.
    EXPECT_EQ(state.mileage(), 0);
    EXPECT_EQ(navigated_pages(),
        (QStringList { QStringLiteral("Terms_and_conditions"), QStringLiteral("Terms_and_conditions") }));

    // Left by the logo with digits typed: the next visit starts empty.
    press_digits(page->numeric_keyboard, QStringLiteral("42"));
    QTest::mouseClick(page->header->logoButton, Qt::LeftButton);
    EXPECT_EQ(page->numeric_keyboard->display->text(), QString());
    EXPECT_FALSE(page->numeric_keyboard->submit_button->isEnabled());
}

TEST_F(MirvelleDropOffTest, EachAcceptanceRecordsItsExtraAndLeadsToItsFixedPage)
{
    // The special terms page throws at its build when its file cannot be read, so the files must
    // be in place before the pages are made.
    write_html("terms_and_conditions", "<p>Conditions</p>");
    write_html("special_terms_and_conditions", "<p>Particulières</p>");
    // Fixes the branch of the repair order page: with "0" it leads to Qr_code, with "1" it would
    // lead to Algo_identification.
    env.set("IS_ALGO_0", "0");
    const auto terms = make_page<mirvelle::Terms_and_conditions>();
    const auto special = make_page<mirvelle::Special_terms_and_conditions>();
    const auto order = make_page<mirvelle::Repair_order>();
    // Navigations are recorded and not followed, so the same page can be tapped twice in a row.
    // The repeated tap on the terms shows that a second acceptance is recorded again and leads to
    // the same page.
    for (QPushButton* button :
        { terms->accept_button, terms->accept_button, special->accept_button, order->accept_button }) {
        QTest::mouseClick(button, Qt::LeftButton);
    }
    EXPECT_EQ(extras_text(state),
        QStringLiteral("[{'extra_field': 'terms_and_conditions', 'value': 'validées'}, {'extra_field': "
                       "'terms_and_conditions', 'value': 'validées'}, {'extra_field': 'special_terms_and_conditions', "
                       "'value': 'validées'}, {'extra_field': 'repair_order', 'value': 'validé'}]"));
    EXPECT_EQ(navigated_pages(),
        (QStringList { QStringLiteral("Special_terms_and_conditions"), QStringLiteral("Special_terms_and_conditions"),
            QStringLiteral("Repair_order"), QStringLiteral("Qr_code") }));
}

TEST_F(MirvelleDropOffTest, RepairOrderLeadsToTheTwoPartCodeOnlyForAlgoOne)
{
    struct Case
    {
        const char* algo_0;
        const char* expected;
    };
    // The setting is compared as text, not as a number or a boolean: "01" and " 1" would both
    // parse to 1, yet they take the Qr_code road just as an unset variable does.
    for (const Case& c : std::vector<Case> { { "1", "Algo_identification" }, { "0", "Qr_code" }, { "01", "Qr_code" },
             { " 1", "Qr_code" }, { "true", "Qr_code" }, { nullptr, "Qr_code" } }) {
        // A null pointer must not reach the trace as a string, so the unset case gets a label of
        // its own.
        SCOPED_TRACE(c.algo_0 ? c.algo_0 : "unset");
        if (c.algo_0) {
            env.set("IS_ALGO_0", c.algo_0);
        } else {
            env.unset("IS_ALGO_0");
        }
        const auto page = make_page<mirvelle::Repair_order>();
        // The recorded navigations belong to the fixture and would pile up from case to case. The
        // extras are left to pile up on purpose, for the count after the loop.
        navigations.clear();
        // No reader worker in this program: the failure is logged, the answer recorded and the page left.
        LogCapture capture;
        QTest::mouseClick(page->accept_button, Qt::LeftButton);
        EXPECT_EQ(navigated_pages(), QStringList { QString::fromLatin1(c.expected) });
        // The reader is started on both roads: the "1" case, which goes on to a typed code, logs
        // the same single error as the others.
        EXPECT_EQ(capture.lines_of(QStringLiteral("PAGE:repair_order")),
            QStringList { QStringLiteral("ERROR - Error Starting QR code worker : no code reader worker") });
    }
    // Six cases with one tap each make six entries, so the failed reader start never costs the
    // customer's answer.
    EXPECT_EQ(state.booking_activities_extras().size(), 6U);
}

TEST_F(MirvelleDropOffTest, TermsFileIsReadAtEachShowingAndAFailureKeepsTheLastText)
{
    remove_html("terms_and_conditions");
    LogCapture capture;
    // Missing at start: an empty text, one error line.
    const auto page = make_page<mirvelle::Terms_and_conditions>();
    EXPECT_EQ(page->terms_browser->toPlainText(), QString());
    // The capture lasts for the whole test, so this count and the later one are running totals.
    EXPECT_EQ(capture.lines_of(QStringLiteral("PAGE:terms_and_conditions")).size(), 1);
    EXPECT_TRUE(capture.lines_of(QStringLiteral("PAGE:terms_and_conditions"))
                    .at(0)
                    .startsWith(QStringLiteral("ERROR - Failed to load terms and conditions ")));

    write_html("terms_and_conditions", "<p>Première version</p>");
    page->refresh_ui();
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Première version"));
    write_html("terms_and_conditions", "<p>Seconde version</p>");
    page->refresh_ui();
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Seconde version"));
    remove_html("terms_and_conditions");
    // The failed read leaves the browser's text alone and adds the second error line; the two
    // successful refreshes before it added none.
    page->refresh_ui();
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Seconde version"));
    EXPECT_EQ(capture.lines_of(QStringLiteral("PAGE:terms_and_conditions")).size(), 2);
    EXPECT_EQ(page->terms_browser->textInteractionFlags(), Qt::NoTextInteraction);

    // Another language: the title follows it, the button keeps the start language, the text stays French.
    write_html("terms_and_conditions", "<p>Seconde version</p>");
    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Terms and conditions"));
    EXPECT_EQ(page->header->btnHelp->text(), QStringLiteral("HELP"));
    EXPECT_EQ(page->accept_button->text(), QStringLiteral("J'accepte les conditions générales"));
}

TEST_F(MirvelleDropOffTest, SpecialTermsFileThatCannotBeReadFailsTheBuildOrTheRefresh)
{
    remove_html("special_terms_and_conditions");
    // Unlike the general terms page, which logs the failure and shows an empty text, this page
    // cannot be built without its file.
    EXPECT_THROW(make_page<mirvelle::Special_terms_and_conditions>(), RuntimeError);
    write_html("special_terms_and_conditions", "<p>Première version</p>");
    const auto page = make_page<mirvelle::Special_terms_and_conditions>();
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Première version"));
    write_html("special_terms_and_conditions", "<p>Seconde version</p>");
    page->refresh_ui();
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Seconde version"));
    remove_html("special_terms_and_conditions");
    state.set_language(QStringLiteral("en"));
    // The exception leaves refresh_ui before the title is translated, so the page stays wholly in
    // its previous state: old text and French title, although the language is already "en".
    EXPECT_THROW(page->refresh_ui(), RuntimeError);
    EXPECT_EQ(page->terms_browser->toPlainText(), QStringLiteral("Seconde version"));
    EXPECT_EQ(page->header->titleLabel->text(), QStringLiteral("Conditions particulières"));
}

TEST_F(MirvelleDropOffTest, QrCodeInstructionsFileCasesAndTheTypedCodeButton)
{
    remove_html("qr_code");
    LogCapture capture;
    const auto page = make_page<mirvelle::Qr_code>();
    EXPECT_EQ(page->instruction_text->toPlainText(), QString());
    write_html("qr_code", "<p>Présentez votre code</p>");
    page->refresh_ui();
    EXPECT_EQ(page->instruction_text->toPlainText(), QStringLiteral("Présentez votre code"));
    remove_html("qr_code");
    page->refresh_ui();
    EXPECT_EQ(page->instruction_text->toPlainText(), QStringLiteral("Présentez votre code"));
    // One line for the build without a file and one for the last refresh. The count is taken
    // before the loop below, whose builds also find no file.
    EXPECT_EQ(capture.lines_of(QStringLiteral("PAGE:qr_code")).size(), 2);

    for (const char* algo : { "1", "0", " 1", "true" }) {
        env.set("IS_ALGO_0", algo);
        navigations.clear();
        // The page is a temporary that lives until the end of this statement, long enough for the
        // click to be handled. A new one is built for each value, after the variable is set.
        QTest::mouseClick(make_page<mirvelle::Qr_code>()->accept_button, Qt::LeftButton);
        // Wrapping "1" in std::string makes this a comparison of characters; two const char
        // pointers would be compared by address.
        EXPECT_EQ(navigated_pages(),
            QStringList {
                QString::fromLatin1(algo == std::string("1") ? "Algo_identification" : "Code_basic_validation") });
    }
}

TEST_F(MirvelleDropOffTest, HelpShowsTheKioskNameAsPlainTextAndReturnsWhereItWasOpened)
{
    set_lockersystem(QStringLiteral("<b>BORNE</b> du parc"));
    const auto page = make_page<mirvelle::Help>();
    // The name is escaped and BORNE appears in lower case. The label holds more than the name,
    // hence a search within its text instead of an equality.
    EXPECT_TRUE(page->lockersystem_name->text().contains(QStringLiteral("&lt;b&gt;borne&lt;/b&gt; du parc")));
    EXPECT_FALSE(page->lockersystem_name->text().contains(QStringLiteral("<b>")));
    // Set after the page was built, so the back button must use the previous page as it stands at
    // the tap.
    state.set_prev_page(QStringLiteral("Miles"));
    QTest::mouseClick(page->back_home, Qt::LeftButton);
    EXPECT_EQ(navigated_pages(), QStringList { QStringLiteral("Miles") });

    state.set_language(QStringLiteral("en"));
    page->refresh_ui();
    EXPECT_EQ(page->back_home->text(), QStringLiteral("Back"));
}

TEST_F(MirvelleDropOffTest, HelpLogoFollowsTheWindowWidth)
{
    struct Case
    {
        int width;
        QSize logo;
    };
    const auto page = make_page<mirvelle::Help>();
    // The sizes scale from 550 by 150 at a width of 1920, rounded down, within 200 to 550 wide and
    // 40 to 150 high. At 1280 that gives 1280 * 550 / 1920 = 366 and 1280 * 150 / 1920 = 100. At
    // 400 it would give 114 by 31, so both minimums apply.
    for (const Case& c : std::vector<Case> { { 2560, { 550, 150 } }, { 1920, { 550, 150 } }, { 1280, { 366, 100 } },
             { 1024, { 293, 80 } }, { 640, { 200, 50 } }, { 400, { 200, 40 } } }) {
        SCOPED_TRACE(c.width);
        page->resize(c.width, 600);
        page->adjust_logo_size();
        EXPECT_EQ(page->logo->iconSize(), c.logo);
        EXPECT_EQ(page->logo->minimumHeight(), c.logo.height());
    }
}

TEST_F(MirvelleDropOffTest, HelpIsLeftOutWithoutALockersystem)
{
    // The row must go before the page is made, since it is the build that fails. The kind of
    // exception is left open.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    EXPECT_ANY_THROW(make_page<mirvelle::Help>());
}

using MirvelleEntryCodeTest = MirvellePageTest;

// The shipped files that the pages read by fixed paths.
TEST_F(MirvelleEntryCodeTest, ShippedEditionHtmlFilesExist)
{
    for (const char* section : { "terms_and_conditions", "special_terms_and_conditions", "qr_code" }) {
        EXPECT_TRUE(QFileInfo::exists(qEnvironmentVariable("KELTA_SOURCE_DIR")
            + QStringLiteral("/ui/translations/mirvelle/%1/FR.html").arg(QLatin1String(section))))
            << section;
    }
}

// The reader started early by the repair order page is the one that serves the QR code page once it is shown.
TEST_F(MirvelleEntryCodeTest, CodeReadAfterTheRepairOrderPageReachesTheQrCodePage)
{
    // Both variables are set before the worker and the code manager are built, as they are read
    // from the environment.
    env.set("QRCODE", "1");
    env.set("IDLE_TIME", "30");
    auto scanner = std::make_shared<ScannerStandIn>();
    // Declared before the code manager, which keeps its address, so that it is destroyed after it.
    Worker worker(reading_from(scanner, 1ms));
    CodeManager code_manager(&worker, nullptr);
    const auto page = make_page<mirvelle::Qr_code>({ &code_manager });
    QStringList codes;
    code_manager.register_page(QStringLiteral("Qr_code"),
        PageCallbacks { { QStringLiteral("on_code_read"), [&](const QVariant& code) { codes << code.toString(); } } });

    // What the repair order page does, then the page manager's change of page.
    worker.start();
    // The worker is already running when the page changes. The code is scripted only once Qr_code
    // is active, so it has a registered callback to reach.
    code_manager.deactivate_current_page();
    code_manager.activate_page(QStringLiteral("Qr_code"));
    scanner->script(QStringLiteral("CODE-1"));
    // The wait keeps the event loop turning, so a code handed over from the worker can be
    // delivered, and it ends at the first one or after five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !codes.isEmpty(); }, 5000));
    EXPECT_EQ(codes, QStringList { QStringLiteral("CODE-1") });
    code_manager.deactivate_current_page();
    scanner->release();
}

} // namespace
} // namespace kelta::test
