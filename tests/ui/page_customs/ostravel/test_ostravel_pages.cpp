// The ostravel pages in the kiosk: a page manager over the shipped ostravel journey, the real code manager and code
// processing, the test database and the locker service on a loopback peer. Codes are scanned as the code manager
// hands them to the page shown, or typed with clicks on the embedded keyboard.

#include "tests/ui/page_customs/ostravel/ostravel_pages_support.h"

#include "src/services/security/hash_service.h"
#include "src/services/status_codes/status_codes.h"
#include "tests/support/eventually.h"
#include "ui/code_manager.h"
#include "ui/page_templates/action.h"
#include "ui/page_templates/home.h"
#include "ui/shared_components/header.h"
#include "ui/shared_components/help_button.h"
#include "ui/shared_components/small_screen.h"
#include "ui/shared_components/qr_code_worker.h"
#include "ui/shared_components/virtual_keyboard.h"

#include <QBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QToolButton>

#include <gtest/gtest.h>

namespace kelta
{
namespace
{

using test::OstravelPagesTest;

// Compared with shown() after each code that should be accepted; reaching this page is how these
// tests recognise an opening.
const QString OPEN_LOCKER = QStringLiteral("Open_locker");

// The page takes its cell from the shared application state, so the steps run in one kiosk: each
// opening must replace the cell left by the one before it. The cells alternate 3, 5, 3 so that a
// stale value cannot pass for a fresh one.
TEST_F(OstravelPagesTest, OpeningPageShowsTheCellOfEachOpeningWhateverPageMadeIt)
{
    // SetUp has put std::nullopt in the state's cell, so this showing has no opening to draw on.
    build_edition().navigate_to(OPEN_LOCKER);
    // Before any opening: "Box " and no number.
    EXPECT_EQ(opening().lockercell->text(), QStringLiteral("Box "));
    EXPECT_EQ(opening().lockercellnumber->text(), QString());

    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    // "12ABC3" is the code of the running booking that SetUp inserts, and it opens cell 3.
    scan(QStringLiteral("12ABC3"));
    ASSERT_EQ(shown(), OPEN_LOCKER);
    EXPECT_EQ(opening().lockercell->text(), QStringLiteral("Box 3"));
    EXPECT_EQ(opening().lockercellnumber->text(), QStringLiteral("3"));

    // A typed code shows its own cell, not the one scanned before.
    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    // "22BBB2" belongs to booking 2, whose cell has key 22 but number 5; the page must show the
    // number, not the key.
    type_and_validate(QStringLiteral("22BBB2"));
    ASSERT_EQ(shown(), OPEN_LOCKER);
    EXPECT_EQ(opening().lockercell->text(), QStringLiteral("Box 5"));
    EXPECT_EQ(opening().lockercellnumber->text(), QStringLiteral("5"));
    // One request to the locker service for each accepted code: the scan and the typed code.
    EXPECT_EQ(openings().size(), 2U);

    // The two-part code too.
    app_state().set_code_algo_identification(QStringLiteral("12A"));
    // The identification page is skipped: its part, "12A", was put straight into the state, where
    // the validation page expects to find it.
    manager->navigate_to(QStringLiteral("Algo_validation"));
    test::type_on(*second_part().virtual_keyboard, QStringLiteral("BC3"));
    // validate_code takes the whole code, "12A" followed by "BC3", and is called directly instead
    // of through the button.
    second_part().validate_code(QStringLiteral("12ABC3"));
    ASSERT_EQ(shown(), OPEN_LOCKER);
    EXPECT_EQ(opening().lockercellnumber->text(), QStringLiteral("3"));

    // A refused code leaves the cell of the last opening.
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    scan(QStringLiteral("99ZZZ9"));
    // The value 3 comes from the two-part opening just above. A refusal that reset the state would
    // leave the optional empty here.
    EXPECT_EQ(app_state().lockercell()->cellnumber, 3);
}

// Covers a success response built from a status and a language alone. The handler must not
// overwrite the state's cell with nothing, since the opening page still needs a number to show.
TEST_F(OstravelPagesTest, SuccessWithoutACellKeepsTheStateCellAndShowsTheOpeningPage)
{
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    // A real opening first, to put cell 5 in the state; it also moves the kiosk to the opening
    // page, hence the return to the QR-code page below.
    scan(QStringLiteral("22BBB2"));
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    // An old failure text is planted so that the last check can tell whether success removes it.
    qrcode().submit_code_response->setText(QStringLiteral("A404: CODE NOT FOUND."));
    qrcode().on_code_success(OpeningResponse(StatusCodes::OPENED_AS_REPLICATION, QStringLiteral("en")));
    EXPECT_EQ(shown(), OPEN_LOCKER);
    EXPECT_EQ(app_state().lockercell()->cellnumber, 5);
    EXPECT_EQ(qrcode().submit_code_response->text(), QString());
}

// Each case goes through the same cycle: the failure text appears, the timer starts, and the text
// goes when it fires. The cases run in turn on one page, so each has to end with an empty message
// before the next begins.
TEST_F(OstravelPagesTest, QrCodeFailuresShowTheirTextUntilTheDelayAfterTheLatest)
{
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    struct Case
    {
        const char* name;
        std::function<void()> failure;
        QString shown;
    };
    // Only "ERROR" is replaced, by a fixed French sentence; the other texts, a bare code such as
    // "A601" included, reach the label unchanged.
    const std::vector<Case> cases {
        { "refused scan", [this] { scan(QStringLiteral("99ZZZ9")); }, QStringLiteral("A404: CODE NOT FOUND.") },
        { "internal error", [this] { qrcode().on_code_failure(QStringLiteral("ERROR")); },
            QStringLiteral("Une erreur interne s'est produite. Veuillez contacter le support technique.") },
        { "expired", [this] { qrcode().on_code_failure(QStringLiteral("A601")); }, QStringLiteral("A601") },
        { "any other text", [this] { qrcode().on_code_failure(QStringLiteral("A407: <b>X</b>")); },
            QStringLiteral("A407: <b>X</b>") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Refused codes add up towards the block that leads to "Screen_lock", so the recorded
        // attempts are removed and each case starts from none.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        c.failure();
        EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
        EXPECT_EQ(qrcode().submit_code_response->text(), c.shown);
        // Plain text is what makes the last case show its <b> tags as characters instead of
        // turning the X bold.
        EXPECT_EQ(qrcode().submit_code_response->textFormat(), Qt::PlainText);
        // A hundredth of the written five seconds.
        EXPECT_TRUE(qrcode().timer.isActive());
        EXPECT_EQ(qrcode().timer.interval(), 50);
        // Waiting here also separates the cases: the next one starts with an empty label, so its
        // text can only be its own.
        EXPECT_EVENTUALLY_EQ(qrcode().submit_code_response->text(), QString());
    }
    // None of the failures, the really scanned code included, may have reached the locker service.
    EXPECT_TRUE(openings().empty());
}

// The longest failure text does not widen the page past the smallest screen: there the message line wraps.
TEST_F(OstravelPagesTest, TheLongestFailureKeepsTheQrCodePageOnTheSmallestScreen)
{
    // The wrapping depends on the screen size, so on a larger screen the checks below would say
    // nothing about it.
    if (!is_small_screen()) {
        GTEST_SKIP() << "run on the 1024x600 screen by test_ostravel_pages_1024x600";
    }
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    // "ERROR" is used because the page swaps it for its long support sentence, the widest text of
    // the failure cases.
    qrcode().on_code_failure(QStringLiteral("ERROR"));
    EXPECT_TRUE(qrcode().submit_code_response->wordWrap());
    // An unwrapped label asks for the width of its whole line, and the layout passes that on to
    // the page's minimum. With wrapping, the hint can stay within the 1024 pixels of the screen.
    EXPECT_LE(qrcode().minimumSizeHint().width(), 1024);
}

// The pages are built once and kept, so a language change has to be picked up when a page is shown
// again. The test changes the language while the QR-code page is hidden, then returns to it.
TEST_F(OstravelPagesTest, TextsFollowTheLanguageChosenSinceTheLastShowing)
{
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(qrcode().header->titleLabel->text(), QStringLiteral("Scan your QR code"));
    manager->navigate_to(QStringLiteral("Home"));
    app_state().set_language(QStringLiteral("fr"));
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(qrcode().header->titleLabel->text(), QStringLiteral("Scannez votre QR code"));
    EXPECT_EQ(qrcode().go_to_basic_validation->text(), QStringLiteral("Saisir mon code manuellement"));
    // An assertion, not an expectation: index 4 is read just below and would be out of range in a
    // shorter list.
    ASSERT_EQ(qrcode().instructions_list.size(), 5);
    EXPECT_EQ(qrcode().instruction_labels[4]->text(), qrcode().instructions_list[4]);
    EXPECT_TRUE(qrcode().instructions_list[4].startsWith(QStringLiteral("Déposez")));
    for (const char* name : { "Code_basic_validation", "Open_locker", "End" }) {
        SCOPED_TRACE(name);
        manager->navigate_to(QString::fromLatin1(name));
        const Header* header = manager->current_page()->findChild<Header*>();
        ASSERT_NE(header, nullptr);
        // A header without a help button yields an empty string, which fails the comparison with a
        // readable message instead of dereferencing a null pointer.
        EXPECT_EQ(header->btnHelp ? header->btnHelp->text() : QString(), QStringLiteral("AIDE"));
    }
    // "End" was the last page of the loop, so it has been shown since the language changed and its
    // own button must be in French too.
    EXPECT_EQ(end().back_to_home->text(), QStringLiteral("Retour à l'accueil"));
}

// Two properties of the message timer: each failure starts it afresh, and its life does not depend
// on the page being shown.
TEST_F(OstravelPagesTest, ASecondFailureRestartsTheMessageTimer)
{
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    qrcode().on_code_failure(QStringLiteral("A404: FIRST."));
    // Stopped by hand so that an active timer afterwards can only have been started by the second
    // failure.
    qrcode().timer.stop();
    qrcode().on_code_failure(QStringLiteral("A404: SECOND."));
    EXPECT_TRUE(qrcode().timer.isActive());
    EXPECT_EQ(qrcode().submit_code_response->text(), QStringLiteral("A404: SECOND."));
    // Leaving the page does not clear the message: the timer does.
    manager->navigate_to(QStringLiteral("Help"));
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(qrcode().submit_code_response->text(), QStringLiteral("A404: SECOND."));
    // The timer started by the second failure keeps running through the detour to "Help" and still
    // empties the label.
    EXPECT_EVENTUALLY_EQ(qrcode().submit_code_response->text(), QString());
}

// The first two refusals leave the page in place and the third one blocks the kiosk. The test then
// checks that the blocking refusal writes no message on the page it leaves, and which timers it
// starts.
TEST_F(OstravelPagesTest, ABlockedKioskGoesToTheLockPageFromTheCodePages)
{
    build_edition();
    struct Case
    {
        const char* page;
        std::function<void()> refused_code;
        // The page's reset timer runs after the block: the field is cleared on the hidden page.
        bool timer_after_block;
    };
    const std::vector<Case> cases {
        { "Qrcode_validation", [this] { scan(QStringLiteral("99ZZZ9")); }, false },
        { "Code_basic_validation",
            [this] {
                // A refused code stays in the field until the reset timer fires. Without this, the
                // second try would be typed after the first and be sent as "99ZZZ999ZZZ9".
                basic().code_input->clear();
                type_and_validate(QStringLiteral("99ZZZ9"));
            },
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The previous case ended in a block; with its attempts still recorded, this case would be
        // blocked before its third refusal.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        manager->navigate_to(QStringLiteral("Home"));
        manager->navigate_to(QString::fromLatin1(c.page));
        c.refused_code();
        c.refused_code();
        // Two refusals are still below the limit, so the page has not changed.
        EXPECT_EQ(shown(), QString::fromLatin1(c.page));
        // Removes the traces of the first two refusals, texts and running timers alike, on both
        // pages. Whatever is found after the third refusal was therefore caused by that one alone.
        qrcode().submit_code_response->clear();
        basic().error_label->clear();
        qrcode().timer.stop();
        basic().timer_to_reset_input_and_label_error.stop();
        c.refused_code();
        EXPECT_EQ(shown(), QStringLiteral("Screen_lock"));
        // Nothing is written.
        EXPECT_EQ(qrcode().submit_code_response->text(), QString());
        EXPECT_EQ(basic().error_label->text(), QString());
        EXPECT_FALSE(qrcode().timer.isActive());
        // True for the typed-code case only: its field still holds the refused code and has to be
        // emptied, whereas the QR-code page has no field to reset.
        EXPECT_EQ(basic().timer_to_reset_input_and_label_error.isActive(), c.timer_after_block);
    }
    // The typed code must not wait on the hidden page for the next person; the timer empties the
    // field although another page is on show.
    EXPECT_EVENTUALLY_EQ(basic().code_input->text(), QString());
    EXPECT_TRUE(openings().empty());
}

// The action sent: the state's, or DEFAULT_ACTION (read when the page was built) when the state's is "".
TEST_F(OstravelPagesTest, CodesAreSentWithTheStateActionOrTheDefaultOne)
{
    // Has to come before build_edition(), because the pages keep the value they read while being
    // built; a later change would not reach them.
    env.set("DEFAULT_ACTION", "dropoff");
    build_edition();
    struct Case
    {
        const char* name;
        QString action;
        std::function<void()> submit;
        const char* eventname;
    };
    // Scanning and typing are crossed with a set and an empty state action. The event name stored
    // with the opening reveals which action was sent.
    const std::vector<Case> cases {
        { "scanned, the state's", QStringLiteral("checkout"), [this] { scan(QStringLiteral("12ABC3")); }, "checkout" },
        { "scanned, the default", QString(), [this] { scan(QStringLiteral("12ABC3")); }, "dropoff" },
        { "typed, the default", QString(), [this] { type_and_validate(QStringLiteral("12ABC3")); }, "dropoff" },
        { "typed, the state's", QStringLiteral("checkout"), [this] { type_and_validate(QStringLiteral("12ABC3")); },
            "checkout" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves only this case's opening in the table, so that the single row checked below is
        // certainly its own.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        app_state().set_action(c.action);
        manager->navigate_to(QStringLiteral("Home"));
        // The case's name also selects the page: one starting with "scanned" runs on the QR-code
        // page, any other on the code entry page.
        manager->navigate_to(QString::fromLatin1(c.name).startsWith(QStringLiteral("scanned"))
                ? QStringLiteral("Qrcode_validation")
                : QStringLiteral("Code_basic_validation"));
        c.submit();
        EXPECT_EQ(shown(), OPEN_LOCKER);
        ASSERT_EQ(activities().size(), 1U);
        // Element 2 of an activity row is its event name; the size assertion above guards the
        // access to row 0.
        EXPECT_EQ(std::get<2>(activities()[0]), QString::fromLatin1(c.eventname));
    }
}

// The identification page stores the worker's digest at each showing; the QR-code page sends the stored one. An
// offline code that no booking holds is read from the code only when the digests differ.
TEST_F(OstravelPagesTest, TheQrCodePageSendsTheDigestTheIdentificationPageStored)
{
    env.unset("ENV");
    // The worker service is played by the same loopback peer as the locker service. Its digest
    // requests therefore land among openings(), which is why this test counts with
    // door_openings().
    env.set("STOVANE_WORKER_URL", QByteArray::fromStdString(peer.base_url()));
    const QString code = offline_code(NOW_HOUR - 1, 2, 9);
    build_edition();

    // No digest before the first showing of the identification page: the code opens.
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    // SetUp has emptied the stored digest, and a missing digest counts as different from the local
    // one, so the code is read by itself and accepted.
    scan(code);
    EXPECT_EQ(shown(), OPEN_LOCKER);
    EXPECT_EQ(door_openings(), 1U);

    // The peer is made to answer with the kiosk's own digest, so the two sides agree. The answer
    // must be in place before the identification page is shown, since that showing is what fetches
    // it.
    const QString local = HashService().get_active_bookings_hash();
    peer.respond("POST", "/api/v1/lockersystems/1/data-hash",
        { 200, QStringLiteral(R"({"bookings_hash": "%1"})").arg(local).toStdString() });
    manager->navigate_to(QStringLiteral("Algo_identification"));
    EXPECT_EQ(app_state().server_hash(), local);
    manager->navigate_to(QStringLiteral("Qrcode_validation"));
    // The very code that opened a cell a moment ago. With equal digests the kiosk relies on its
    // bookings, finds none for this code and refuses it.
    scan(code);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(qrcode().submit_code_response->text(), QStringLiteral("A404: CODE NOT FOUND."));
    // Still the one opening from the first scan: the refusal sent nothing to the door.
    EXPECT_EQ(door_openings(), 1U);
}

TEST_F(OstravelPagesTest, ManualCodeButtonClearsTheMessageAndGoesToTheCodeEntry)
{
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    // A refused scan is the setup: it leaves a message on the page for the button to clear.
    scan(QStringLiteral("99ZZZ9"));
    QTest::mouseClick(qrcode().go_to_basic_validation, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Code_basic_validation"));
    EXPECT_EQ(qrcode().submit_code_response->text(), QString());
    // No reader serves the typed-code page.
    EXPECT_EQ(manager->code_manager().current_page(), QString());
}

// The button starts with one style and gets another once the rule has run. Both describe the same
// grey look, but the order and spacing of the declarations differ, so the exact strings tell which
// of the two was applied.
TEST_F(OstravelPagesTest, CodeEntryAppliesTheLengthRuleWithBothDisabledStyles)
{
    build_edition().navigate_to(QStringLiteral("Code_basic_validation"));
    const QString build_style
        = QStringLiteral("background:lightGrey;border:2px solid lightGrey;color:#FFFFFF;padding:0 15px;");
    const QString disabled
        = QStringLiteral("color:#FFFFFF;padding:0 15px;background: lightGrey;border: 2px solid lightGrey;");
    const QString enabled = QStringLiteral("background:#1D1D1B;color:#FFFFFF;border:3px solid #1D1D1B;padding:0 15px;");
    EXPECT_FALSE(basic().validate_button->isEnabled());
    EXPECT_EQ(basic().validate_button->styleSheet(), build_style);
    // Five characters, one short of the MIN_CODE_LENGTH of 6 set by SetUp: the button stays
    // disabled but now carries the rule's own style.
    test::type_on(*basic().virtual_keyboard, QStringLiteral("12ABC"));
    EXPECT_FALSE(basic().validate_button->isEnabled());
    EXPECT_EQ(basic().validate_button->styleSheet(), disabled);
    // The sixth character reaches the minimum exactly, so the limit is inclusive.
    test::type_on(*basic().virtual_keyboard, QStringLiteral("3"));
    EXPECT_TRUE(basic().validate_button->isEnabled());
    EXPECT_EQ(basic().validate_button->styleSheet(), enabled);
    // Back to five characters: the rule also runs on deletion, and the button is disabled again.
    test::press_delete(*basic().virtual_keyboard);
    EXPECT_FALSE(basic().validate_button->isEnabled());
    EXPECT_EQ(basic().validate_button->styleSheet(), disabled);
}

// Follows the code entry page through the ways a failure ends: the timer, a key press and the
// logo. They differ in what happens to the typed text, which the timer and the logo clear and a
// key press keeps.
TEST_F(OstravelPagesTest, RefusedTypedCodeIsShownInRedThenClearedWithTheField)
{
    build_edition().navigate_to(QStringLiteral("Code_basic_validation"));
    const QString normal = QStringLiteral("border:3px solid #1D1D1B;color:#1D1D1B;padding:12px;");
    EXPECT_EQ(basic().code_input->styleSheet(), normal);
    type_and_validate(QStringLiteral("99ZZZ9"));
    EXPECT_EQ(basic().error_label->text(), QStringLiteral("A404: CODE NOT FOUND."));
    EXPECT_EQ(basic().code_input->styleSheet(), QStringLiteral("border:3px solid red; color:red; padding:12px;"));
    EXPECT_EQ(basic().timer_to_reset_input_and_label_error.interval(), 50);
    // Only the field is waited for. The label, the border and the timer are checked straight after
    // it, so the reset has to handle them all in one go.
    EXPECT_EVENTUALLY_EQ(basic().code_input->text(), QString());
    EXPECT_EQ(basic().error_label->text(), QString());
    EXPECT_EQ(basic().code_input->styleSheet(), normal);
    EXPECT_FALSE(basic().timer_to_reset_input_and_label_error.isActive());

    // A key press after a failure clears the text and the border at once and keeps what was typed.
    basic().on_code_failure(QStringLiteral("ERROR"));
    EXPECT_EQ(basic().error_label->text(),
        QStringLiteral("Une erreur interne s'est produite. Veuillez contacter le support technique."));
    // With the timer stopped, only the key press can clear the message and the red border.
    basic().timer_to_reset_input_and_label_error.stop();
    test::type_on(*basic().virtual_keyboard, QStringLiteral("A"));
    EXPECT_EQ(basic().error_label->text(), QString());
    EXPECT_EQ(basic().code_input->styleSheet(), normal);
    EXPECT_EQ(basic().code_input->text(), QStringLiteral("A"));

    // The QR-code button leaves the typed text; the logo clears it.
    QTest::mouseClick(basic().qrcode_validation, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    EXPECT_EQ(basic().code_input->text(), QStringLiteral("A"));
    // A failure is raised again so that the logo has a message, a red field and a running timer to
    // clean up.
    basic().on_code_failure(QStringLiteral("A601"));
    EXPECT_EQ(basic().error_label->text(), QStringLiteral("A601"));
    QTest::mouseClick(basic().header->logoButton, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_EQ(basic().code_input->text(), QString());
    EXPECT_EQ(basic().error_label->text(), QString());
    // A timer left running would fire later and wipe whatever had been typed in the meantime.
    EXPECT_FALSE(basic().timer_to_reset_input_and_label_error.isActive());
}

// Extras collected before the code travel with it and are stored with its opening; an empty list sends none.
TEST_F(OstravelPagesTest, TypedCodeCarriesThePendingExtras)
{
    // Set before the code is typed: the extras wait in the state until a code is sent and takes
    // them along.
    app_state().set_booking_activities_extras(extras_of({ { "mileage", "120Km" } }));
    build_edition().navigate_to(QStringLiteral("Code_basic_validation"));
    type_and_validate(QStringLiteral("12ABC3"));
    ASSERT_EQ(shown(), OPEN_LOCKER);
    ASSERT_EQ(extras_rows().size(), 1U);
    EXPECT_EQ(extras_rows()[0].second, QStringLiteral(R"([{"extra_field": "mileage", "value": "120Km"}])"));
    // Success empties the field as well, so the second code below is typed into a clean one.
    EXPECT_EQ(basic().code_input->text(), QString());

    manager->navigate_to(QStringLiteral("Code_basic_validation"));
    type_and_validate(QStringLiteral("22BBB2"));
    ASSERT_EQ(shown(), OPEN_LOCKER);
    // Still the row of the first opening. The pending extras were used up by it, so the second
    // opening adds no row.
    EXPECT_EQ(extras_rows().size(), 1U);
}

TEST_F(OstravelPagesTest, TwoPartPagesCarryTheQrCodeButtonAtTheirBottom)
{
    build_edition();
    const QString style
        = QStringLiteral("\n    QPushButton {\n        background: #1D1D1B;\n        color: #FFFFFF;\n    }\n");
    // The style is produced from the edition's theme entry and compared as a whole string, line
    // breaks and indentation included.
    EXPECT_EQ(ostravel::QRCODE_VALIDATION_STYLE(theme()[QStringLiteral("ostravel")]), style);
    for (const char* name : { "Algo_identification", "Algo_validation" }) {
        SCOPED_TRACE(name);
        Page& shown_page = *manager->pages().at(QString::fromLatin1(name));
        // The page is shown before it is measured, because widths are only meaningful once its
        // layout has been applied.
        manager->navigate_to(QString::fromLatin1(name));
        // The two pages are different classes, each with its own button member, so the name
        // decides which one to read.
        QPushButton* button = QString::fromLatin1(name) == QStringLiteral("Algo_identification")
            ? first_part().qrcode_validation
            : second_part().qrcode_validation;
        auto* layout = qobject_cast<QBoxLayout*>(shown_page.layout());
        ASSERT_NE(layout, nullptr);
        // The last item of the page's own box layout is the lowest one, provided the box runs from
        // top to bottom.
        EXPECT_EQ(layout->itemAt(layout->count() - 1)->widget(), button);
        EXPECT_EQ(button->styleSheet(), style);
        EXPECT_EQ(button->minimumHeight(), 100);
        EXPECT_EQ(button->maximumHeight(), 100);
        EXPECT_EQ(button->font().pointSize(), 24);
        EXPECT_EQ(button->font().weight(), QFont::DemiBold);
        EXPECT_EQ(button->text(), QStringLiteral("Scan my QR code"));
        EXPECT_EQ(button->width(), shown_page.width());
    }
}

// The second part exists in two places, the field and the state, and its page's button clears
// both. The first page's button clears only its field, so the first part survives in the state and
// fills the field again later.
TEST_F(OstravelPagesTest, QrCodeButtonsOfTheTwoPartPagesLeaveTheirOwnPartOnly)
{
    // Lowered from SetUp's 6 because each part is shorter than a whole code: "12A" has three
    // characters and "BC" two, and both must satisfy the rule.
    env.set("MIN_CODE_LENGTH", "2");
    build_edition().navigate_to(QStringLiteral("Algo_identification"));
    test::type_on(*first_part().virtual_keyboard, QStringLiteral("12A"));
    // Validating the first part stores it in the state and moves on to the second page.
    QTest::mouseClick(first_part().validate_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Algo_validation"));
    test::type_on(*second_part().virtual_keyboard, QStringLiteral("BC"));
    QTest::mouseClick(second_part().qrcode_validation, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(second_part().code_input_part_2->text(), QString());
    EXPECT_EQ(app_state().code_algo_validation(), QString());
    // The emptied field falls below the minimum length again, so the button must follow.
    EXPECT_FALSE(second_part().validate_button->isEnabled());
    EXPECT_EQ(app_state().code_algo_identification(), QStringLiteral("12A"));

    manager->navigate_to(QStringLiteral("Algo_identification"));
    EXPECT_EQ(first_part().code_input->text(), QStringLiteral("12A"));
    QTest::mouseClick(first_part().qrcode_validation, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    EXPECT_EQ(first_part().code_input->text(), QString());
    EXPECT_EQ(app_state().code_algo_identification(), QStringLiteral("12A"));
    // The stored first part comes back at the next showing.
    manager->navigate_to(QStringLiteral("Algo_identification"));
    EXPECT_EQ(first_part().code_input->text(), QStringLiteral("12A"));
}

// These buttons have set destinations, unlike the help page's back button, which depends on the
// page shown before it.
TEST_F(OstravelPagesTest, EndAndOpeningPagesLeadToTheirFixedPages)
{
    build_edition().navigate_to(OPEN_LOCKER);
    QTest::mouseClick(opening().confirm_drop_or_checkout, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("End"));
    QTest::mouseClick(end().open_again_button, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    // "End" is opened again by hand because its first button has just left it, and its other
    // button still needs a click.
    manager->navigate_to(QStringLiteral("End"));
    QTest::mouseClick(end().back_to_home, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
}

TEST_F(OstravelPagesTest, HelpShowsTheKioskNameCapitalisedAsPlainTextAndClosesBack)
{
    // The name mixes upper case, tags and a ready-made entity, to test capitalising and escaping
    // together. It is written before build_edition() because the help page reads the kiosk's
    // record when it is built.
    database().execute(
        QStringLiteral("UPDATE tarnelbkg_lockersystem SET systemname = ?"), { QStringLiteral("aBC <i>dEF</i> &amp;") });
    build_edition().navigate_to(QStringLiteral("Qrcode_validation"));
    manager->navigate_to(QStringLiteral("Help"));
    // The label's text is HTML, so a document renders it as the label would and returns what a
    // person reads.
    QTextDocument document;
    document.setHtml(help().lockersystem_name->text());
    // The name shows as written, between its two non-breaking spaces (plain text turns them into blanks).
    EXPECT_EQ(document.toPlainText(), QStringLiteral("Kiosk name:  Abc <i>def</i> &amp; "));
    // Each special character of the name is escaped once: "<" becomes "&lt;", and the "&" of
    // "&amp;" becomes "&amp;", giving "&amp;amp;". The markup around the name stays unescaped, so
    // the label can remain rich text.
    EXPECT_TRUE(
        help().lockersystem_name->text().contains(QStringLiteral("&nbsp;Abc &lt;i&gt;def&lt;/i&gt; &amp;amp;&nbsp;")));
    EXPECT_EQ(help().lockersystem_name->textFormat(), Qt::RichText);
    EXPECT_EQ(help().back_previous_page->objectName(), QStringLiteral("back_home"));
    // The phone entry is information only: a click on it must not leave the page.
    QTest::mouseClick(help().phone, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Help"));
    QTest::mouseClick(help().back_previous_page, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Qrcode_validation"));

    // A second origin proves that the way back is the page shown before, not always the QR-code
    // page.
    manager->navigate_to(QStringLiteral("End"));
    manager->navigate_to(QStringLiteral("Help"));
    QTest::mouseClick(help().back_previous_page, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("End"));
}

// Without the kiosk's record at start-up the help page is left out, and the help buttons lead home.
TEST_F(OstravelPagesTest, WithoutTheKiosksRecordThereIsNoHelpPage)
{
    // Deleted before the pages are built, since that is when the help page looks for the record.
    database().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    build_edition().navigate_to(QStringLiteral("End"));
    // The page is absent from the map altogether, so code that looks it up with at() must not
    // assume it exists.
    EXPECT_FALSE(manager->pages().contains(QStringLiteral("Help")));
    ASSERT_NE(end().header->btnHelp, nullptr);
    QTest::mouseClick(end().header->btnHelp, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
}

// A pure text function, so no kiosk fixture is needed. An empty string stays empty, an accented
// letter is raised like any other, and a leading digit stays while the letters after it are still
// lowered.
TEST(OstravelCapitalised, FirstCharacterUpAndTheRestDown)
{
    const std::vector<std::pair<QString, QString>> cases {
        { QStringLiteral("aBC dEF"), QStringLiteral("Abc def") },
        { QString(), QString() },
        { QStringLiteral("éCOLE"), QStringLiteral("École") },
        { QStringLiteral("1ABC"), QStringLiteral("1abc") },
    };
    for (const auto& [given, expected] : cases) {
        EXPECT_EQ(ostravel::capitalized(given), expected) << given.toStdString();
    }
}

// The whole road with the program's own pages: from Home and the action page to a scan read by the scanner through
// the code manager, the opening page with the right cell and the end page, then Home.
TEST_F(OstravelPagesTest, AWalkFromHomeToAScannedOpeningAndTheEnd)
{
    // The settings come first: the worker is created from them just below, and the pages are built
    // after it.
    env.set("QRCODE", "1");
    env.set("IDLE_TIME", "60");
    env.set("SCANNER_MODEL", "dummy");
    // The dummy scanner reads this code, the running booking's, which should lead to cell 3.
    env.set("DUMMY_SCANNER_CODE", "12ABC3");
    create_qr_code_worker();
    ASSERT_NE(qr_code_worker(), nullptr);
    build_program();
    ASSERT_EQ(shown(), QStringLiteral("Home"));
    EXPECT_EQ(manager->page_names().size(), 12);
    // Checks that the table yields the edition's classes under these names; a template page under
    // the same name would only show up in the class name.
    for (const char* name : { "Qrcode_validation", "Code_basic_validation", "Open_locker", "End", "Help" }) {
        EXPECT_EQ(manager->pages().at(QString::fromLatin1(name))->metaObject()->className(),
            std::string("kelta::ostravel::") + name)
            << name;
    }

    auto* home = qobject_cast<Home*>(manager->current_page());
    ASSERT_NE(home, nullptr);
    QTest::mouseClick(home->start_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Action"));
    auto* action = qobject_cast<Action*>(manager->current_page());
    ASSERT_NE(action, nullptr);
    // The click both leaves the page and chooses the action, which comes back at the end as the
    // stored event name "dropoff".
    QTest::mouseClick(action->dropoff_button, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("Qrcode_validation"));
    // The scanner reads while the page is shown; its code opens the cell.
    EXPECT_EVENTUALLY_EQ(shown(), OPEN_LOCKER);
    // One scan must give one opening, even though the scanner keeps its code ready to be read.
    EXPECT_EQ(openings().size(), 1U);
    EXPECT_EQ(opening().lockercell->text(), QStringLiteral("Box 3"));
    ASSERT_EQ(activities().size(), 1U);
    // Element 1 of the activity row is the cell number, the same 3 that the opening page shows.
    EXPECT_EQ(std::get<1>(activities()[0]), 3);
    EXPECT_EQ(std::get<2>(activities()[0]), QStringLiteral("dropoff"));
    QTest::mouseClick(opening().confirm_drop_or_checkout, Qt::LeftButton);
    ASSERT_EQ(shown(), QStringLiteral("End"));
    QTest::mouseClick(end().back_to_home, Qt::LeftButton);
    EXPECT_EQ(shown(), QStringLiteral("Home"));
    // The worker is reached through a global function and does not belong to the page manager, so
    // the test stops it itself.
    qr_code_worker()->stop();
}

} // namespace
} // namespace kelta
