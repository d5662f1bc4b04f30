// The code manager's submissions with the real controller: the test database and the locker service on a
// loopback peer.

#include "ui/code_manager.h"

#include "src/errors/security_errors.h"
#include "tests/src/process/process_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/ui/shared_components/scanner_stand_in.h"
#include "ui/shared_components/qr_code_worker.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace kelta
{
namespace
{

using namespace std::chrono_literals;

// What the page's two callbacks received, in order: "success:..." or "failure:...".
struct Outcomes
{
    // One list for both callbacks, so a success followed by a failure in the same submission is
    // visible as such.
    QStringList calls;
    // Thrown by on_success after it is recorded, when set.
    std::function<void()> success_throws;

    template <typename T> std::function<void(const T&)> on_success(std::function<QString(const T&)> describe)
    {
        // success_throws is looked up when the callback runs, not when it is built. The result is
        // recorded before the throw, so a throwing page leaves "success:..." followed by whatever
        // failure the manager then reports.
        return [this, describe](const T& result) {
            calls << QStringLiteral("success:") + describe(result);
            if (success_throws) {
                success_throws();
            }
        };
    }
    CodeManager::FailureCallback on_failure()
    {
        // Like the success callback it points at this object. Tests assign a fresh Outcomes to the
        // same member, which keeps the address valid.
        return [this](const QString& text) { calls << QStringLiteral("failure:") + text; };
    }
};

QString response_code(const OpeningResponse& response)
{
    return response.code;
}
QString personal_status(const SubmitPersonalCodeResponse& response)
{
    return response.status;
}
QString uid_status_code(const UidDatas& map)
{
    // std::get throws when the status is not held as text, and that would then surface as a
    // failure of the submission.
    return std::get<QString>(map.at(QStringLiteral("status_code")));
}

// Only the table key and the cell number vary between tests. They are separate values: chosen(21,
// 3) is the row with key 21, which is cell number 3.
LockercellExtra chosen(qint64 tablekey, qint64 cellnumber)
{
    return LockercellExtra { tablekey, 1, cellnumber, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt,
        std::nullopt, std::nullopt };
}

// User 42 holds the badge "04A1B2C3" and the personal code "PC4242" and may open cells 3 and 5.
class SubmissionTest : public test::ProcessTest
{
public:
    void SetUp() override
    {
        // The base class goes first, because the rows inserted below need its database.
        ProcessTest::SetUp();
        m_env.set("IDLE_TIME", "30");
        m_env.set("QRCODE", "1");
        // No badge service is needed: badge submissions are called directly, with the UID as an
        // argument.
        m_env.unset("RFID");
        // The end date lies far ahead, so this booking does not expire during the tests. Its code
        // is the one the locked kiosk test submits.
        insert_booking({ .tablekey = 2,
            .lockercell = 22,
            .code = QStringLiteral("22BBB2"),
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42 });
        database().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_badge (rfid, lockersystem, `user`, expiration) VALUES ('04A1B2C3', 1, 42, NULL)"));
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_personal_code (code, lockersystem, `user`, "
                                          "expiration) VALUES ('PC4242', 1, 42, NULL)"));
        // The list holds cell numbers, not table keys. Cell 9 is missing from it, which is what
        // the refused openings below rely on.
        database().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) VALUES (42, 1, '3,5')"));
        worker = std::make_unique<Worker>(test::reading_from(scanner, 1ms));
        manager = std::make_unique<CodeManager>(worker.get(), nullptr);
    }
    void TearDown() override
    {
        // Same order as in the other fixture: the manager holds a plain pointer to the worker, and
        // the worker may be waiting in a read of the scanner until it is released.
        manager.reset();
        scanner->release();
        worker.reset();
        ProcessTest::TearDown();
    }

    // The action is optional and defaults to "checkout"; the tables of cases pass their own.
    void submit_code(const QString& code, const std::optional<QString>& action = QStringLiteral("checkout"))
    {
        manager->process_code(
            code, action, &app_state(), outcomes.on_success<OpeningResponse>(response_code), outcomes.on_failure());
    }
    void submit_personal_code(const QString& code)
    {
        manager->process_personal_code(code, &app_state(),
            outcomes.on_success<SubmitPersonalCodeResponse>(personal_status), outcomes.on_failure());
    }

    // A page that reads codes is on show, and the worker waits in its first read.
    void show_code_page()
    {
        // The callback does nothing, since the tests submit codes themselves. Its key is what
        // makes the manager start the worker for this page.
        manager->register_page(
            QStringLiteral("Code"), PageCallbacks { { QStringLiteral("on_code_read"), [](const QVariant&) {} } });
        manager->activate_page(QStringLiteral("Code"));
        // A failed ASSERT returns from this helper only, so the calling test would go on.
        ASSERT_TRUE(scanner->wait_for_reads(1));
    }

    Outcomes outcomes;
    std::shared_ptr<test::ScannerStandIn> scanner = std::make_shared<test::ScannerStandIn>();
    std::unique_ptr<Worker> worker;
    std::unique_ptr<CodeManager> manager;
};

// Gives cell 22 the administrator code "AB123C", which is answered with A201. Kept out of SetUp
// because the table of cases empties this table before each case.
void insert_admin_code(SubmissionTest& t)
{
    t.database().execute(QStringLiteral(
        "INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, 'AB123C')"));
}

// The setup runs after the tables are cleared, success_throws plays a page whose own callback
// fails, and calls is the complete list expected, in order.
struct CodeCase
{
    const char* name;
    std::function<void(SubmissionTest&)> setup;
    QString code;
    std::optional<QString> action;
    std::function<void()> success_throws;
    QStringList calls;
};

// A refusal reaches the page in capitals. An exception thrown by the page's success callback is
// treated as a failure of the submission: exactly "Expired." becomes A601, while "expired." and
// "Expired" become ERROR. The comparison thus depends on both the case and the full stop.
TEST_F(SubmissionTest, EachOutcomeOfACodeReachesItsCallback)
{
    const auto nothing = [](SubmissionTest&) {};
    const std::vector<CodeCase> cases {
        { "refused code in capitals", nothing, QStringLiteral("99ZZZ9"), QStringLiteral("checkout"), {},
            { QStringLiteral("failure:A404: CODE NOT FOUND.") } },
        { "opened", insert_admin_code, QStringLiteral("AB123C"), QStringLiteral("dropoff"), {},
            { QStringLiteral("success:A201") } },
        { "unknown action", nothing, QStringLiteral("99ZZZ9"), QStringLiteral("sideways"), {},
            { QStringLiteral("failure:ERROR") } },
        { "Expired. from the page", insert_admin_code, QStringLiteral("AB123C"), QStringLiteral("dropoff"),
            [] { throw Error(QStringLiteral("Expired.")); },
            { QStringLiteral("success:A201"), QStringLiteral("failure:A601") } },
        { "expired. in small letters", insert_admin_code, QStringLiteral("AB123C"), QStringLiteral("dropoff"),
            [] { throw Error(QStringLiteral("expired.")); },
            { QStringLiteral("success:A201"), QStringLiteral("failure:ERROR") } },
        { "Expired without the full stop", insert_admin_code, QStringLiteral("AB123C"), QStringLiteral("dropoff"),
            [] { throw Error(QStringLiteral("Expired")); },
            { QStringLiteral("success:A201"), QStringLiteral("failure:ERROR") } },
    };
    for (const CodeCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both tables are emptied so that cases stay independent: the setup can insert the same
        // administrator code again, and refusals recorded by earlier cases do not add up towards a
        // block.
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_lockercell_admin"));
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        c.setup(*this);
        // Replaces the recorded calls and the exception together, so nothing of the previous case
        // remains.
        outcomes = Outcomes { {}, c.success_throws };
        submit_code(c.code, c.action);
        EXPECT_EQ(outcomes.calls, c.calls);
    }
}

// The third wrong code in a row blocks the kiosk. The first two refusals restart the scanner, the
// blocked one must leave it alone.
TEST_F(SubmissionTest, BlockedKioskIsReportedAsBlockedWithoutRestartingTheScanner)
{
    show_code_page();
    // Counts the worker's start lines since the test began. The lines are not used up by reading
    // them, so the count can be taken again.
    const auto restarts = [this] {
        return lines_of(QStringLiteral("QRCODE_WORKER")).filter(QStringLiteral("QRCODE worker started...")).size();
    };
    submit_code(QStringLiteral("99ZZZ9"));
    submit_code(QStringLiteral("98ZZZ9"));
    // One start from showing the page and one from each of the two refusals.
    EXPECT_EQ(restarts(), 3);
    submit_code(QStringLiteral("97ZZZ9"));
    EXPECT_EQ(outcomes.calls,
        (QStringList { QStringLiteral("failure:A404: CODE NOT FOUND."), QStringLiteral("failure:A404: CODE NOT FOUND."),
            QStringLiteral("failure:BLOCKED") }));
    EXPECT_TRUE(lines_of(QStringLiteral("CodeManager")).contains(QStringLiteral("ERROR - Utilisateur bloqué")));
    // Still 3, so the blocked answer started nothing.
    EXPECT_EQ(restarts(), 3);
}

TEST_F(SubmissionTest, RefusedCodeRestartsTheScannerOnlyForAPageThatReadsCodes)
{
    // No page is shown yet, so the refusal reports its failure but has no scanner to bring back.
    submit_code(QStringLiteral("99ZZZ9"));
    EXPECT_FALSE(worker->isRunning());
    EXPECT_EQ(scanner->reads(), 0);

    show_code_page();
    // The scanned code ends the worker's run; the refusal of that code starts a new one.
    scanner->script(QStringLiteral("98ZZZ9"));
    // The first run has to end by itself, or the second read could not be attributed to the
    // refusal.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker->isRunning(); }, 10000));
    submit_code(QStringLiteral("98ZZZ9"));
    // The restart is seen through the scanner: read 1 took the scanned code, read 2 belongs to the
    // new run.
    ASSERT_TRUE(scanner->wait_for_reads(2));
    EXPECT_EQ(outcomes.calls,
        (QStringList {
            QStringLiteral("failure:A404: CODE NOT FOUND."), QStringLiteral("failure:A404: CODE NOT FOUND.") }));
}

// The log must not hold the code in clear. The mask keeps the last two characters and the length,
// so "99ZZZ9" is written as "****Z9 (6)".
TEST_F(SubmissionTest, CodeLinesShowTheCodeMasked)
{
    submit_code(QStringLiteral("99ZZZ9"));
    EXPECT_EQ(lines_of(QStringLiteral("CodeManager")),
        (QStringList { QStringLiteral("INFO - CodeManager initialisé (QR: True, RFID: False)"),
            QStringLiteral("INFO - Traitement du code: ****Z9 (6)... avec action: checkout et extra: None"),
            QStringLiteral("WARNING - Échec du traitement du code: A404: CODE NOT FOUND.") }));
}

struct PersonalCase
{
    const char* name;
    QString code;
    std::function<void()> success_throws;
    QStringList calls;
};

// Personal codes treat failure texts differently from process_code: the message keeps its case,
// and an unrecognised text is passed on, so "Expired" arrives as "Expired" and not as ERROR.
// "Expired." still becomes A601, and a BlockedError gives BLOCKED whatever its own text says.
TEST_F(SubmissionTest, EachOutcomeOfAPersonalCodeReachesItsCallback)
{
    const std::vector<PersonalCase> cases {
        { "recognised", QStringLiteral("PC4242"), {}, { QStringLiteral("success:success") } },
        { "unknown, message unchanged", QStringLiteral("NOPE99"), {},
            { QStringLiteral("failure:Personal code not found.") } },
        { "Expired. from the page", QStringLiteral("PC4242"), [] { throw Error(QStringLiteral("Expired.")); },
            { QStringLiteral("success:success"), QStringLiteral("failure:A601") } },
        { "other text from the page", QStringLiteral("PC4242"), [] { throw Error(QStringLiteral("Expired")); },
            { QStringLiteral("success:success"), QStringLiteral("failure:Expired") } },
        { "blocked", QStringLiteral("PC4242"), [] { throw BlockedError(QStringLiteral("locked")); },
            { QStringLiteral("success:success"), QStringLiteral("failure:BLOCKED") } },
    };
    // The rows from SetUp serve all cases. Four of them submit the same valid code and differ only
    // in what the page throws afterwards.
    for (const PersonalCase& c : cases) {
        SCOPED_TRACE(c.name);
        outcomes = Outcomes { {}, c.success_throws };
        submit_personal_code(c.code);
        EXPECT_EQ(outcomes.calls, c.calls);
    }
    // One ERROR line with the response for every submission that got one.
    EXPECT_EQ(lines_of(QStringLiteral("CodeManager")).filter(QStringLiteral("ERROR - Response: ")).size(), 5);
}

// A known badge answers A205, an unknown one fails with its message unchanged, and a block raised
// by the page itself is reported as BLOCKED after the success.
TEST_F(SubmissionTest, EachOutcomeOfABadgeReachesItsCallback)
{
    manager->process_uid(
        QStringLiteral("04A1B2C3"), outcomes.on_success<UidDatas>(uid_status_code), outcomes.on_failure());
    manager->process_uid(
        QStringLiteral("FFFFFFFF"), outcomes.on_success<UidDatas>(uid_status_code), outcomes.on_failure());
    // Set after the first two submissions, so it affects the third alone.
    outcomes.success_throws = [] { throw BlockedError(QStringLiteral("Kiosk locked")); };
    manager->process_uid(
        QStringLiteral("04A1B2C3"), outcomes.on_success<UidDatas>(uid_status_code), outcomes.on_failure());
    EXPECT_EQ(outcomes.calls,
        (QStringList { QStringLiteral("success:A205"), QStringLiteral("failure:A406: Badge not found."),
            QStringLiteral("success:A205"), QStringLiteral("failure:BLOCKED") }));
    // The UID is masked like a code: "04A1B2C3" leaves "C3" and its length of 8.
    EXPECT_TRUE(lines_of(QStringLiteral("CodeManager"))
                    .contains(QStringLiteral("INFO - Traitement de l'UID RFID: ****C3 (8)...")));
}

// While the kiosk is locked each road answers "BLOCKED", which sends the page to the lock page, leaves the scanner
// alone and processes nothing; once a newer attempt ended the lock, the same identifications are processed again.
TEST_F(SubmissionTest, LockedKioskAnswersBlockedOnEveryRoad)
{
    m_env.set("SCREEN_LOCK_TIMER", "60");
    // With a page shown and the worker waiting, an unwanted restart would appear in the worker's
    // lines.
    show_code_page();
    // Writes an attempt straight into the activity table, stamped with the kiosk's present time.
    // The code is a fixed 'X'; only the reference, the status and the level differ.
    const auto add_attempt = [this](const char* reference, const char* status_code, qint64 level) {
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, "
                                          "event_date, safety_level, lockersystem) VALUES (?, 'X', ?, ?, ?, 1)"),
            { QString::fromLatin1(reference), QString::fromLatin1(status_code), test::kiosk_now(), level });
    };
    const auto opened = [this](bool value) { outcomes.calls << QStringLiteral("success:") + to_text(value); };
    // The same five submissions run locked and unlocked. Since they all succeed in the second
    // round, the refusals of the first can come only from the lock.
    const auto submit_each = [&] {
        submit_code(QStringLiteral("22BBB2"));
        submit_personal_code(QStringLiteral("PC4242"));
        manager->process_uid(
            QStringLiteral("04A1B2C3"), outcomes.on_success<UidDatas>(uid_status_code), outcomes.on_failure());
        manager->process_rfid_lockercell(
            QStringLiteral("04A1B2C3"), chosen(21, 3), QStringLiteral("checkout"), opened, outcomes.on_failure());
        manager->process_personal_code_lockercell(
            QStringLiteral("PC4242"), chosen(22, 5), QStringLiteral("dropoff"), opened, outcomes.on_failure());
    };
    const auto restarts = [this] {
        return lines_of(QStringLiteral("QRCODE_WORKER")).filter(QStringLiteral("QRCODE worker started...")).size();
    };
    add_attempt("lock", "A404", 0);
    // Taken after the page was shown, because that already started the worker once.
    const qsizetype restarts_before = restarts();

    submit_each();
    EXPECT_EQ(outcomes.calls, QStringList(5, QStringLiteral("failure:BLOCKED")));
    EXPECT_EQ(lines_of(QStringLiteral("CodeManager")).filter(QStringLiteral("ERROR - Utilisateur bloqué")).size(), 5);
    EXPECT_EQ(restarts(), restarts_before);
    // The inserted attempt is still the only row, written as code, status and level: a submission
    // refused by the lock does not record an attempt of its own.
    EXPECT_EQ(code_activities(), std::vector<std::string> { "X A404 0" });
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
    // No locker was asked to open either.
    EXPECT_TRUE(openings().empty());

    // The lock row stays in the table. The newer attempt, with level 100 instead of 0, is what
    // ends the lock.
    add_attempt("unlock", "A210", 100);
    outcomes = Outcomes {};
    submit_each();
    EXPECT_EQ(outcomes.calls,
        (QStringList { QStringLiteral("success:A200"), QStringLiteral("success:success"),
            QStringLiteral("success:A205"), QStringLiteral("success:True"), QStringLiteral("success:True") }));
    // Five successes but three openings: the booking code and the two chosen cells open something,
    // while the personal code and the badge alone merely identify the user.
    EXPECT_EQ(openings().size(), 3U);
}

// A page callback may throw anything; what its failure callback throws from inside a submission's error steps
// must not leave the submission, and what is no std::exception is stopped like the rest.
TEST_F(SubmissionTest, ThrowingCallbacksNeverLeaveTheSubmission)
{
    // Throws without recording, so the cell opening at the end leaves a failure entry and no
    // success entry.
    const auto opened = [](bool) { throw 42; };
    const CodeManager::FailureCallback throwing_failure = [this](const QString& text) {
        outcomes.calls << QStringLiteral("failure:") + text;
        throw Error(QStringLiteral("page gone"));
    };
    // Throws an int, which a handler for std::exception would not catch.
    const CodeManager::FailureCallback failure_throwing_anything = [this](const QString& text) {
        outcomes.calls << QStringLiteral("failure:") + text;
        throw 7;
    };
    // Applies to all the success callbacks below. The first submission does not get that far, as
    // its action is refused before.
    outcomes.success_throws = [] { throw 42; };
    EXPECT_NO_THROW(manager->process_code(QStringLiteral("99ZZZ9"), QStringLiteral("sideways"), &app_state(),
        outcomes.on_success<OpeningResponse>(response_code), throwing_failure));
    // Needed from the second submission on, which has to succeed so that its success callback can
    // throw.
    insert_admin_code(*this);
    EXPECT_NO_THROW(manager->process_code(QStringLiteral("AB123C"), QStringLiteral("dropoff"), &app_state(),
        outcomes.on_success<OpeningResponse>(response_code), failure_throwing_anything));
    EXPECT_NO_THROW(manager->process_personal_code(QStringLiteral("PC4242"), &app_state(),
        outcomes.on_success<SubmitPersonalCodeResponse>(personal_status), throwing_failure));
    EXPECT_NO_THROW(manager->process_uid(
        QStringLiteral("04A1B2C3"), outcomes.on_success<UidDatas>(uid_status_code), failure_throwing_anything));
    EXPECT_NO_THROW(manager->process_rfid_lockercell(
        QStringLiteral("04A1B2C3"), chosen(21, 3), QStringLiteral("checkout"), opened, throwing_failure));
    // Eight entries for five submissions: one for the unknown action, two each for the code, the
    // personal code and the badge, one for the cell. The thrown 42 becomes ERROR for a code and
    // "exception of unknown type" on the other roads.
    EXPECT_EQ(outcomes.calls,
        (QStringList { QStringLiteral("failure:ERROR"), QStringLiteral("success:A201"), QStringLiteral("failure:ERROR"),
            QStringLiteral("success:success"), QStringLiteral("failure:exception of unknown type"),
            QStringLiteral("success:A205"), QStringLiteral("failure:exception of unknown type"),
            QStringLiteral("failure:exception of unknown type") }));
    const QStringList lines = lines_of(QStringLiteral("CodeManager"));
    // One line for each failure callback that threw. The page is 'None' because no page was
    // activated.
    EXPECT_EQ(lines.filter(QStringLiteral("ERROR - Erreur dans le callback d'échec de la page 'None': ")).size(), 5);
}

// These two roads pass failure texts on in mixed case, unlike process_code, which puts a refusal
// in capitals.
TEST_F(SubmissionTest, ChosenCellOpeningsAnswerTrueOrTheirFailureInTheirOwnCase)
{
    const auto opened = [this](bool value) { outcomes.calls << QStringLiteral("success:") + to_text(value); };
    manager->process_rfid_lockercell(
        QStringLiteral("04A1B2C3"), chosen(21, 3), QStringLiteral("checkout"), opened, outcomes.on_failure());
    // Cell 9 exists under key 23 but is not in the user's list "3,5", so the answer is A500.
    manager->process_rfid_lockercell(
        QStringLiteral("04A1B2C3"), chosen(23, 9), QStringLiteral("checkout"), opened, outcomes.on_failure());
    // No row has the key 99. The lookup fails before the user's rights matter, and the text names
    // the key and not the cell number.
    manager->process_rfid_lockercell(
        QStringLiteral("04A1B2C3"), chosen(99, 99), QStringLiteral("checkout"), opened, outcomes.on_failure());
    manager->process_personal_code_lockercell(
        QStringLiteral("PC4242"), chosen(22, 5), QStringLiteral("dropoff"), opened, outcomes.on_failure());
    // The same refusal by way of the personal code, which leads to the same user and the same list
    // of cells.
    manager->process_personal_code_lockercell(
        QStringLiteral("PC4242"), chosen(23, 9), QStringLiteral("dropoff"), opened, outcomes.on_failure());

    EXPECT_EQ(outcomes.calls,
        (QStringList { QStringLiteral("success:True"), QStringLiteral("failure:A500: This code is not allowed."),
            QStringLiteral("failure:No lockercell with tablekey '99' was found"), QStringLiteral("success:True"),
            QStringLiteral("failure:A500: This code is not allowed.") }));
    // The lines name the cell number, 3 and 5, not the keys 21 and 22, and show the badge and the
    // personal code masked.
    const QStringList lines = lines_of(QStringLiteral("CodeManager"));
    EXPECT_TRUE(lines.contains(QStringLiteral("INFO - Traitement RFID lockercell: RFID=****C3 (8), Lockercell=3")));
    EXPECT_TRUE(lines.contains(
        QStringLiteral("INFO - Traitement code personnel lockercell: Code=****42 (6)..., Lockercell=5")));
}

} // namespace
} // namespace kelta
