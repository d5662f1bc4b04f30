// The code manager lending the scanner worker and the badge reading service to the page shown.

#include "ui/code_manager.h"

#include "src/services/electronic_components/rfid/rfid_qtservice.h"
#include "tests/support/env_scope.h"
#include "tests/ui/journey_test_support.h"
#include "tests/ui/shared_components/scanner_stand_in.h"
#include "ui/shared_components/qr_code_worker.h"

#include <QCoreApplication>
#include <QThread>
#include <QVariantMap>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>

namespace kelta
{
namespace
{

using namespace std::chrono_literals;
using test::ScannerStandIn;

// What one page received through its callbacks, in order ("code:...", "uid:...", "error:...").
struct PageInbox
{
    // Kept in delivery order across all kinds of callback, so comparing the whole list also shows
    // that nothing extra arrived.
    QStringList received;
    // Once a callback has run on another thread this stays false, since later results are only
    // ANDed into it.
    bool on_gui_thread = true;

    // The returned callback holds a pointer to this inbox, so the inbox must stay alive and in
    // place for as long as an event can still be delivered to it.
    PageCallback recorder(const QString& kind)
    {
        return [this, kind](const QVariant& value) {
            on_gui_thread = on_gui_thread && QThread::currentThread() == qApp->thread();
            // A badge read arrives as a map and its "uid" entry is taken; codes and errors arrive
            // as plain text. A map with uid "rfid-001" recorded under the kind "uid" becomes
            // "uid:rfid-001".
            const QString text = value.typeId() == QMetaType::QVariantMap
                ? value.toMap().value(QStringLiteral("uid")).toString()
                : value.toString();
            received << kind + QLatin1Char(':') + text;
        };
    }
    PageCallbacks callbacks(const QStringList& keys)
    {
        PageCallbacks map;
        for (const QString& key : keys) {
            // A key other than on_code_read and on_uid_read is recorded as an error, so a new kind
            // of callback needs its own branch here.
            map.insert_or_assign(key,
                recorder(key == QStringLiteral("on_code_read") ? QStringLiteral("code")
                        : key == QStringLiteral("on_uid_read") ? QStringLiteral("uid")
                                                               : QStringLiteral("error")));
        }
        return map;
    }
};

const QStringList CODE = { QStringLiteral("on_code_read") };
// The order matters: the connect and disconnect lines expected for a badge page follow it.
const QStringList BADGE = { QStringLiteral("on_uid_read"), QStringLiteral("on_rfid_error") };

class CodeManagerTest : public ::testing::Test
{
protected:
    // Declared before the worker, the service and the manager, so it is destroyed after them.
    kelta::test::EnvScope m_env;

    // The manager is not built here. Tests call make_manager() themselves, which lets them change
    // QRCODE or RFID before it exists.
    CodeManagerTest()
    {
        // Development mode: the badge service reads "rfid-001" at once, and the DEBUG lines are written.
        m_env.set("ENV", "dev");
        // Points the PC/SC client at a socket that does not exist, so the tests do not depend on a
        // reader daemon of the host.
        m_env.set("PCSCLITE_CSOCK_NAME", "/nonexistent/kelta-test/pcscd.comm");
        m_env.set("IDLE_TIME", "30");
        m_env.set("QRCODE", "1");
        m_env.set("RFID", "1");
        m_env.unset("RFID_DEV_UID");
        capture.emplace();
        worker = std::make_unique<Worker>(test::reading_from(scanner, 1ms));
        service = std::make_unique<RFIDQtService>();
    }
    ~CodeManagerTest() override
    {
        // The manager goes first because it was given plain pointers to the worker and the
        // service. The scanner is released before the worker is destroyed, as the worker's thread
        // may still be waiting in a read. The capture goes last, so it is still there for lines
        // written while the others end.
        manager.reset();
        scanner->release();
        worker.reset();
        service.reset();
        capture.reset();
        for (const char* name : { "ENV", "IDLE_TIME", "QRCODE", "RFID" }) {
            m_env.unset(name);
        }
    }

    CodeManager& make_manager()
    {
        // On a repeated call the new manager is built before the old one is destroyed, so both
        // exist for a moment on the same worker and service. References returned by earlier calls
        // are dangling afterwards.
        manager = std::make_unique<CodeManager>(worker.get(), service.get());
        return *manager;
    }

    // The manager's lines, "LEVEL - message".
    QStringList lines()
    {
        QStringList result;
        // Taking the records empties the capture. Tests use a bare call to lines() to drop what
        // was logged so far and then check only the lines of the next steps.
        for (const QString& record : capture->take()) {
            if (record.startsWith(QStringLiteral("CodeManager - "))) {
                // "CodeManager - " is 14 characters long, so "CodeManager - INFO - text" becomes
                // "INFO - text".
                result << record.mid(14);
            }
        }
        return result;
    }

    // Pages "First" and "Second" both read codes.
    CodeManager& two_code_pages()
    {
        // Both pages depend on the one worker, which makes a switch between them a handover of its
        // read.
        CodeManager& m = make_manager();
        m.register_page(QStringLiteral("First"), first.callbacks(CODE));
        m.register_page(QStringLiteral("Second"), second.callbacks(CODE));
        return m;
    }

    // A bounded wait on the worker thread's own state, delivering no event meanwhile.
    bool worker_ended_without_delivering()
    {
        // QTest::qWaitFor would run the event loop and deliver the very code the caller wants to
        // keep queued, hence this plain loop. The steady clock keeps the 10 second limit
        // independent of changes to the system time.
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while (worker->isRunning()) {
            if (std::chrono::steady_clock::now() > deadline) {
                return false;
            }
            std::this_thread::yield();
        }
        return true;
    }

    // Runs the event loop while it waits, which is what delivers signals queued from other
    // threads. It returns as soon as at least count entries are there, so callers compare the list
    // afterwards to catch surplus ones. After 10 seconds it gives false.
    static bool wait_for(const PageInbox& inbox, qsizetype count)
    {
        return QTest::qWaitFor([&] { return inbox.received.size() >= count; }, 10000);
    }

    std::optional<test::RecordCapture> capture;
    std::shared_ptr<ScannerStandIn> scanner = std::make_shared<ScannerStandIn>();
    std::unique_ptr<Worker> worker;
    std::unique_ptr<RFIDQtService> service;
    std::unique_ptr<CodeManager> manager;
    // Members are destroyed in reverse order, so the inboxes would go before the manager; the
    // destructor's explicit reset of the manager keeps its callbacks from outliving them.
    PageInbox first;
    PageInbox second;
};

TEST_F(CodeManagerTest, RegistrationsAreLoggedWithTheirKeysInOrder)
{
    CodeManager& m = make_manager();
    PageInbox page;
    // on_uid_read comes first on purpose: the expected line keeps this order, where sorted keys
    // would put on_code_read first.
    PageCallbacks callbacks = page.callbacks({ QStringLiteral("on_uid_read"), QStringLiteral("on_code_read") });
    // A key the manager has no use for, with an empty callback, is still accepted and listed in
    // the line.
    callbacks.insert_or_assign(QStringLiteral("on_anything"), PageCallback());
    m.register_page(QStringLiteral("Home"), callbacks);
    m.register_page(QStringLiteral("Plain"));
    m.unregister_page(QStringLiteral("Plain"));
    // Removing a page that is no longer registered writes nothing, so a single "désenregistrée"
    // line is expected.
    m.unregister_page(QStringLiteral("Plain"));

    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("INFO - CodeManager initialisé (QR: True, RFID: True)"),
            QStringLiteral("INFO - Page 'Home' enregistrée avec callbacks: ['on_uid_read', "
                           "'on_code_read', 'on_anything']"),
            QStringLiteral("INFO - Page 'Plain' enregistrée avec callbacks: []"),
            QStringLiteral("INFO - Page 'Plain' désenregistrée") }));
}

// The text "1" is what switches an input on. "true" and "yes" leave it off, and so does an unset
// variable.
TEST_F(CodeManagerTest, InputsFollowTheirSettings)
{
    struct Case
    {
        const char* name;
        const char* qrcode;
        const char* rfid;
        bool qr_enabled;
        bool rfid_enabled;
    };
    for (const Case& c : { Case { "both on", "1", "1", true, true }, Case { "both off", "0", "0", false, false },
             Case { "other texts", "true", "yes", false, false }, Case { "unset", nullptr, nullptr, false, false } }) {
        SCOPED_TRACE(c.name);
        // A null text in the table stands for an unset variable, which is a different case from
        // "0".
        c.qrcode ? m_env.set("QRCODE", c.qrcode) : m_env.unset("QRCODE");
        c.rfid ? m_env.set("RFID", c.rfid) : m_env.unset("RFID");
        const CodeManager& m = make_manager();
        EXPECT_EQ(m.qrcode_enabled(), c.qr_enabled);
        EXPECT_EQ(m.rfid_enabled(), c.rfid_enabled);
    }
}

TEST_F(CodeManagerTest, ScannedCodeReachesOnlyThePageShown)
{
    CodeManager& m = two_code_pages();
    lines();

    m.activate_page(QStringLiteral("First"));
    EXPECT_EQ(m.current_page(), QStringLiteral("First"));
    scanner->script(QStringLiteral("CODE01"));
    ASSERT_TRUE(wait_for(first, 1));
    // The delivered code ends the worker's run, and the switch has to wait for that end. Otherwise
    // leaving First would log a stop, and Second would find the worker still running instead of
    // starting it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker->isRunning(); }));

    m.deactivate_current_page();
    m.activate_page(QStringLiteral("Second"));
    scanner->script(QStringLiteral("CODE02"));
    ASSERT_TRUE(wait_for(second, 1));

    EXPECT_EQ(first.received, QStringList { QStringLiteral("code:CODE01") });
    EXPECT_EQ(second.received, QStringList { QStringLiteral("code:CODE02") });
    EXPECT_TRUE(first.on_gui_thread && second.on_gui_thread);
    // There is no "arrêté" line for First, because its run had already ended when the page was
    // left.
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("DEBUG - Callback 'on_code_read' connecté pour 'First'"),
            QStringLiteral("INFO - QR code worker démarré pour la page 'First'"),
            QStringLiteral("DEBUG - Callback 'on_code_read' déconnecté pour 'First'"),
            QStringLiteral("DEBUG - Callback 'on_code_read' connecté pour 'Second'"),
            QStringLiteral("INFO - QR code worker démarré pour la page 'Second'") }));
}

// A stop cannot take effect while the worker sits in a read. Activating the next page in that
// state re-arms the same run rather than starting another one.
TEST_F(CodeManagerTest, LeavingAPageWhileTheWorkerWaitsHandsTheSameReadToTheNextPage)
{
    CodeManager& m = two_code_pages();
    m.activate_page(QStringLiteral("First"));
    // Makes sure the worker is inside its first read before the page is left, which is the
    // situation under test.
    ASSERT_TRUE(scanner->wait_for_reads(1));
    lines();

    m.deactivate_current_page();
    m.activate_page(QStringLiteral("Second"));
    // A failed read does not end the re-armed run.
    scanner->script(std::nullopt);
    scanner->script(QStringLiteral("CODE03"));
    ASSERT_TRUE(wait_for(second, 1));

    // Read 1 began under First and came back empty, read 2 returned CODE03. Both belong to one
    // run.
    EXPECT_EQ(scanner->reads(), 2);
    EXPECT_TRUE(first.received.isEmpty());
    EXPECT_EQ(second.received, QStringList { QStringLiteral("code:CODE03") });
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("DEBUG - Callback 'on_code_read' déconnecté pour 'First'"),
            QStringLiteral("INFO - QR code worker arrêté pour la page 'First'"),
            QStringLiteral("DEBUG - Callback 'on_code_read' connecté pour 'Second'"),
            QStringLiteral("DEBUG - QR code worker déjà en cours d'exécution pour la page 'Second'") }));
}

// The worker emits from its own thread, so the code waits as an event for the GUI thread. Being
// connected at the time of the emission is therefore not enough to receive it, and the next page
// must not inherit it either.
TEST_F(CodeManagerTest, CodeQueuedForAPageThatWasLeftReachesNoPage)
{
    CodeManager& m = two_code_pages();
    m.activate_page(QStringLiteral("First"));
    scanner->script(QStringLiteral("STALE1"));
    // The code is emitted while First is connected; the switch comes before the GUI thread delivers it.
    ASSERT_TRUE(worker_ended_without_delivering());
    m.deactivate_current_page();
    m.activate_page(QStringLiteral("Second"));
    // A second read shows that Second got a new run of its own before the queued events are
    // delivered.
    ASSERT_TRUE(scanner->wait_for_reads(2));
    // Gives STALE1 its chance to arrive; without this the empty inboxes below would prove nothing.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();

    EXPECT_TRUE(first.received.isEmpty());
    EXPECT_TRUE(second.received.isEmpty());
}

TEST_F(CodeManagerTest, RefusedCodeRestartsTheWorkerThatDeliveredIt)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Code"), page.callbacks(CODE));
    m.activate_page(QStringLiteral("Code"));
    scanner->script(QStringLiteral("CODE04"));
    ASSERT_TRUE(wait_for(page, 1));
    // The first run must be over, so that the second read can be put down to the reload alone.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !worker->isRunning(); }));

    m.reload_worker_on_code_error();
    ASSERT_TRUE(scanner->wait_for_reads(2));
    EXPECT_TRUE(worker->isRunning());
    scanner->script(QStringLiteral("CODE05"));
    ASSERT_TRUE(wait_for(page, 2));
    EXPECT_EQ(page.received, (QStringList { QStringLiteral("code:CODE04"), QStringLiteral("code:CODE05") }));
}

// With the input off, activation connects nothing and logs nothing about the worker. Leaving the
// page still writes the disconnect line, but no stop line.
TEST_F(CodeManagerTest, ScannerInputSwitchedOffNeitherStartsNorStopsTheWorker)
{
    m_env.unset("QRCODE");
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Code"), page.callbacks(CODE));
    lines();
    m.activate_page(QStringLiteral("Code"));
    EXPECT_FALSE(worker->isRunning());
    m.deactivate_current_page();
    EXPECT_EQ(lines(), QStringList { QStringLiteral("DEBUG - Callback 'on_code_read' déconnecté pour 'Code'") });
    EXPECT_EQ(scanner->reads(), 0);
}

TEST_F(CodeManagerTest, BadgeReadReachesThePageShownUntilItIsLeft)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Badge"), page.callbacks(BADGE));
    lines();
    m.activate_page(QStringLiteral("Badge"));
    EXPECT_TRUE(m.rfid_connected());
    ASSERT_TRUE(wait_for(page, 1));
    m.deactivate_current_page();
    EXPECT_FALSE(m.rfid_connected());
    // With no page shown the current page is an empty text.
    EXPECT_EQ(m.current_page(), QString());

    EXPECT_EQ(page.received, QStringList { QStringLiteral("uid:rfid-001") });
    EXPECT_TRUE(page.on_gui_thread);
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("DEBUG - Callback 'on_uid_read' connecté pour 'Badge'"),
            QStringLiteral("DEBUG - Callback 'on_rfid_error' connecté pour 'Badge'"),
            QStringLiteral("INFO - RFID démarré pour la page 'Badge'"),
            QStringLiteral("DEBUG - Callback 'on_uid_read' déconnecté pour 'Badge'"),
            QStringLiteral("DEBUG - Callback 'on_rfid_error' déconnecté pour 'Badge'"),
            QStringLiteral("INFO - RFID arrêté pour la page 'Badge'") }));
}

// Results carry the number of the reading they belong to. "Reading stopped" with an older number
// is dropped, while an error with the current number reaches the page.
TEST_F(CodeManagerTest, ReaderErrorsReachThePageExceptTheEndOfAReadingOfAnEarlierActivation)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Badge"), page.callbacks(BADGE));
    // The number the page's reading was started with, as the service sends it back with the read.
    std::atomic<quint64> request = 0;
    // A direct connection runs in the thread that emits, which may not be the GUI thread, so the
    // number is kept in an atomic.
    QObject::connect(
        service.get(), &RFIDQtService::rfid_signal, service.get(),
        [&](const QVariantMap&, quint64 number) { request = number; }, Qt::DirectConnection);
    m.activate_page(QStringLiteral("Badge"));
    ASSERT_TRUE(wait_for(page, 1));
    // The number is unsigned: with 0, request - 1 would wrap round to the largest value instead of
    // naming an earlier reading.
    ASSERT_GT(request.load(), 0u);
    // The late end of a reading that an earlier activation started and stopped, then an error of the page's own.
    emit service->error_signal(QStringLiteral("Reading stopped"), request - 1);
    emit service->error_signal(QStringLiteral("No RFID reader found."), request);
    ASSERT_TRUE(wait_for(page, 2));
    // One more round of events, so that a "Reading stopped" wrongly let through would show up in
    // the list.
    QCoreApplication::processEvents();
    EXPECT_EQ(
        page.received, (QStringList { QStringLiteral("uid:rfid-001"), QStringLiteral("error:No RFID reader found.") }));
}

TEST_F(CodeManagerTest, ConnectionThatCannotBeUndoneIsWarnedAndTheSwitchGoesOn)
{
    CodeManager& m = two_code_pages();
    m.activate_page(QStringLiteral("First"));
    ASSERT_TRUE(scanner->wait_for_reads(1));
    scanner->release();
    // Destroying the sender removes its connections, so the manager has nothing left to undo when
    // First is left. It warns and carries on, and as the worker is gone no start line follows for
    // Second.
    worker.reset();
    lines();
    m.deactivate_current_page();
    m.activate_page(QStringLiteral("Second"));
    EXPECT_EQ(m.current_page(), QStringLiteral("Second"));
    EXPECT_EQ(lines(),
        QStringList {
            QStringLiteral("WARNING - Erreur lors de la déconnexion des callbacks QR: la connexion n'existe plus") });
}

// A reading is started for on_uid_read. The error callback alone connects nothing, so neither
// entering nor leaving the page writes a line.
TEST_F(CodeManagerTest, PageWithTheErrorCallbackOnlyGetsNoBadgeReading)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Errors"), page.callbacks({ QStringLiteral("on_rfid_error") }));
    lines();
    m.activate_page(QStringLiteral("Errors"));
    EXPECT_FALSE(m.rfid_connected());
    m.deactivate_current_page();
    EXPECT_EQ(lines(), QStringList());
}

TEST_F(CodeManagerTest, NoBadgeResultOfAPageLeftReachesItOrTheNextOne)
{
    CodeManager& m = make_manager();
    PageInbox left;
    PageInbox next;
    m.register_page(QStringLiteral("Left"), left.callbacks(BADGE));
    m.register_page(QStringLiteral("Next"), next.callbacks(BADGE));
    // Whether a late result slips through depends on the timing between threads, so one round
    // would say little.
    for (int i = 0; i < 50; ++i) {
        SCOPED_TRACE(i);
        // Only this inbox is cleared. The one of the page left keeps everything, so a stray result
        // of any round fails the test.
        next.received.clear();
        // Both switches happen in one GUI event, as a navigation does.
        m.activate_page(QStringLiteral("Left"));
        m.deactivate_current_page();
        m.activate_page(QStringLiteral("Next"));
        ASSERT_TRUE(wait_for(next, 1));
        m.deactivate_current_page();
        // Flushes what is still queued inside the same round, so leftovers are not mistaken for
        // results of the next one.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(left.received.isEmpty());
        EXPECT_FALSE(next.received.contains(QStringLiteral("error:Reading stopped")));
        EXPECT_TRUE(next.received.contains(QStringLiteral("uid:rfid-001")));
    }
}

// Activating an unknown name leaves no page current. Leaving from that state still stops a worker
// that is running, and the line then says 'None' for the page.
TEST_F(CodeManagerTest, UnregisteredPageChangesNothingAndTheLinesNameNone)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Code"), page.callbacks(CODE));
    m.activate_page(QStringLiteral("Code"));
    ASSERT_TRUE(scanner->wait_for_reads(1));
    m.deactivate_current_page();
    lines();

    m.activate_page(QStringLiteral("Nowhere"));
    EXPECT_EQ(m.current_page(), QString());
    // The stopped worker still waits in its read.
    m.deactivate_current_page();
    EXPECT_EQ(lines(),
        (QStringList { QStringLiteral("DEBUG - Page 'Nowhere' non enregistrée pour le CodeManager"),
            QStringLiteral("INFO - QR code worker arrêté pour la page 'None'") }));
}

// The connections are made on activation, so removing the registration does not cut them; the page
// goes on receiving until it is left.
TEST_F(CodeManagerTest, UnregisteringThePageShownKeepsItConnectedUntilItIsLeft)
{
    CodeManager& m = make_manager();
    PageInbox page;
    m.register_page(QStringLiteral("Code"), page.callbacks(CODE));
    m.activate_page(QStringLiteral("Code"));
    m.unregister_page(QStringLiteral("Code"));
    scanner->script(QStringLiteral("CODE06"));
    ASSERT_TRUE(wait_for(page, 1));
    EXPECT_EQ(m.current_page(), QStringLiteral("Code"));
}

TEST_F(CodeManagerTest, ShuttingDownWithBothReadersWaitingEndsAtOnce)
{
    CodeManager& m = make_manager();
    PageInbox page;
    PageCallbacks callbacks = page.callbacks(CODE);
    m.register_page(QStringLiteral("Both"), callbacks);
    m.activate_page(QStringLiteral("Both"));
    ASSERT_TRUE(scanner->wait_for_reads(1));
    // The scanner is deliberately not released first, so the worker's shutdown has to deal with a
    // read that is still waiting.
    service->shutdown();
    worker->shutdown();
    EXPECT_TRUE(page.received.isEmpty());
}

} // namespace
} // namespace kelta
