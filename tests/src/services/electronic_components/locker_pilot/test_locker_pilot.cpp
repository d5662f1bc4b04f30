/*
 * Checks how LockerPilot opens cells in its two modes, the legacy request and the REST service,
 * and how it fetches the state of all cells. The fixture points both services at one HttpPeer
 * under different paths, so the recorded path tells which service a call reached. A test scripts
 * the answers, installs settings, builds a pilot with a mode taken from the environment, calls it,
 * and then compares requests, thrown errors, log lines, standard output and activity rows.
 * Settings and mode have to be in place before the pilot is built. Much of the work is done by
 * tables whose rows pair one answer with the exact error type and text it must produce.
 */
#include "src/services/electronic_components/locker_pilot/locker_pilot.h"

#include "src/errors/badge_errors.h"
#include "src/errors/lockercell_errors.h"
#include "src/errors/personal_code_errors.h"
#include "tests/src/services/electronic_components/locker_pilot/locker_pilot_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/http_peer.h"

#include <gtest/gtest.h>

#include <memory>
#include <type_traits>

using namespace kelta;
using kelta::test::cell_7;
using kelta::test::expect_error;
using kelta::test::HttpPeer;
using kelta::test::RecordedRequest;
using kelta::test::ScriptedResponse;
using kelta::test::Thrown;
using kelta::test::thrown;
using kelta::test::thrown_by;
using namespace std::chrono_literals;

namespace
{

// A distinctive text, so that a plain search for it in messages, logs and requests shows whether
// the key got out.
const std::string kKey = "K3y-s3cret-42";
// These prefixes are followed by variable text. The openings put kNetwork before a failed
// exchange, where the all-states request puts kRequestError; kHttpError is shared by both for
// error statuses.
const std::string kNetwork = "Network error while contacting Stovane Locker Pilot service: ";
const std::string kHttpError = "LockerPilotError HTTPError : ";
const std::string kRequestError = "LockerPilotError RequestError : ";

// Stands for "nothing was thrown": a default Thrown carries this kind, and value_or(Thrown {})
// supplies one when the call returns normally.
const std::type_index kNone = typeid(void);
const std::type_index kPilotError = typeid(LockerPilotError);
const std::type_index kCannotOpen = typeid(CannotOpenLockercellError);
const std::type_index kUnreachable = typeid(LockercellServiceUnreachable);
const std::type_index kStovane = typeid(StovaneLockerPilotError);
const std::type_index kNotFound = typeid(LockercellNotFound);
const std::type_index kEnvironment = typeid(EnvironmentError);
const std::type_index kKeyError = typeid(KeyError);

// The program's own back end on the test database, both services on a loopback peer.
class LockerPilotTest : public test::LockerPilotDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base set-up runs first because the rest builds on its database and environment
        // scope. Reading the log here and dropping the result discards lines from the set-up or an
        // earlier test, so that later log checks see only what their own test caused.
        LockerPilotDatabaseTest::SetUp();
        log_lines();
        m_env.unset("STOVANE_LOCKER_PILOT");
        use_settings(true);
    }

    // Points both services at the peer, with short time-outs and the API key set or not.
    LockerPilotSettings use_settings(bool with_key, const QString& injection_lock = QStringLiteral("0"))
    {
        LockerPilotSettings s;
        s.lockers_url = legacy_url();
        s.stovane_lockerpilot_url = QString::fromStdString(peer.base_url());
        if (with_key) {
            s.stovane_lockerpilot_apiKey = QString::fromStdString(kKey);
        }
        s.injection_lock = injection_lock;
        s.timeouts = http::Timeouts { 1000ms, 2000ms };
        // Installs the settings for the whole program. The returned copy lets a test change one
        // field and install it again; do both before building the pilot that should work with
        // them.
        set_locker_pilot_settings(s);
        return s;
    }

    // The legacy service gets a path of its own, so one peer can stand in for both services
    // without mixing up their requests.
    QString legacy_url() const { return QString::fromStdString(peer.base_url() + "/legacy/open"); }
    std::string url(const std::string& path) const { return peer.base_url() + path; }

    // Sets the mode first because the constructor reads it from the environment. Leaving the
    // address out selects the peer's legacy path, whereas an empty QString counts as given and is
    // passed on as it is. The variable stays set after the call, so a LockerPilot built directly
    // later in the test sees the same mode.
    std::unique_ptr<LockerPilot> pilot(const char* mode, std::optional<QString> open_lockers_url = std::nullopt)
    {
        m_env.set("STOVANE_LOCKER_PILOT", mode);
        return std::make_unique<LockerPilot>(open_lockers_url.value_or(legacy_url()));
    }

    static QStringList log_lines() { return test::pilot_log().take(); }

    // GoogleTest builds a new fixture object for each test, so a test may stop its peer without
    // affecting the next one.
    HttpPeer peer;
};

// The four openings of a client, as the tables below call them.
struct Opening
{
    const char* name;
    std::function<void(LockerPilot&)> call;
};

// The order matters: activity checks expect the badge row before the agent row, the REST test
// compares requests by index, and the key test picks the booking opening as element 0. The actions
// alternate between checkout and dropoff so that a hard-wired action would show.
const Opening kOpenings[] = {
    { "booking", [](LockerPilot& p) { p.open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11()); } },
    { "code admin", [](LockerPilot& p) { p.open_lockercell_code_admin(cell_7(), "ADM-998877", Actions::DROPOFF); } },
    { "rfid",
        [](LockerPilot& p) { p.open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT); } },
    { "personal code",
        [](LockerPilot& p) { p.open_lockercell_as_personal_code(cell_7(), "AGENT", "P-5566", Actions::DROPOFF); } },
};

// ---- Legacy opening request ----

TEST_F(LockerPilotTest, LegacyRequestNamesTheCellOnly)
{
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "SUCCESS"})" });
    auto p = pilot("0");
    // A confirmed opening returns the cell it was given.
    EXPECT_EQ(p->open_lockercell_old(cell_7()), cell_7());
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/legacy/open");
    EXPECT_EQ(requests[0].query, "");
    // The body is compared as raw text, including the blank after the colon. The key is configured
    // in this test, yet the legacy request must not carry it.
    EXPECT_EQ(requests[0].body, R"({"locker-number": 7})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].headers.count("X-API-KEY"), 0u);
}

TEST_F(LockerPilotTest, LegacyAnswersOtherThanConfirmedSuccessRefuseTheOpening)
{
    struct Row
    {
        const char* name;
        ScriptedResponse answer;
    };
    // Several rows hold the right status text and still fail: 201 and 500 because only status 200
    // confirms a legacy opening, and the array because the object is not at the top level.
    // "success" fails since the comparison respects case.
    const Row rows[] = {
        { "lower-case success", { 200, R"({"status": "success"})" } },
        { "array", { 200, R"([{"status": "SUCCESS"}])" } },
        { "empty body", { 200, "" } },
        { "created", { 201, R"({"status": "SUCCESS"})" } },
        { "no status", { 200, R"({"message": "SUCCESS"})" } },
        { "status not a text", { 200, R"({"status": true})" } },
        { "server error", { 500, R"({"status": "SUCCESS"})" } },
        { "not json", { 200, "SUCCESS", "text/plain" } },
    };
    auto p = pilot("0");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        peer.respond("POST", "/legacy/open", row.answer);
        // Should the call wrongly succeed, the empty Thrown has kind void, so the next check fails
        // instead of the test reading a missing value.
        const Thrown c = thrown_by([&] { p->open_lockercell_old(cell_7()); }).value_or(Thrown {});
        EXPECT_EQ(c.kind, kCannotOpen);
        EXPECT_EQ(c.message.toStdString(), "Cannot open lockercell 7 through " + url("/legacy/open"));
    }
}

TEST_F(LockerPilotTest, LegacyRequestFailuresRefuseTheOpening)
{
    auto p = pilot("0");
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "SUCCESS"})", "application/json", 400ms });
    LockerPilotSettings s = use_settings(true);
    // The answer is held back 400ms against a total limit of 100ms. The pilot named slow is built
    // after these settings are installed, while p was built under the longer limits and serves for
    // the refused connection below.
    s.timeouts = http::Timeouts { 1000ms, 100ms };
    set_locker_pilot_settings(s);
    auto slow = pilot("0");
    Thrown c = thrown_by([&] { slow->open_lockercell_old(cell_7()); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kCannotOpen) << "time-out";
    EXPECT_EQ(c.message.toStdString(), "Cannot open lockercell 7 through " + url("/legacy/open"));

    peer.stop();
    c = thrown_by([&] { p->open_lockercell_old(cell_7()); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kCannotOpen) << "refused";
    EXPECT_EQ(c.message.toStdString(), "Cannot open lockercell 7 through " + url("/legacy/open"));
}

TEST_F(LockerPilotTest, LegacyLocalhostShortcutSendsNothingButAnEmptyAddressFails)
{
    // "localhost" as the complete address is a special value: the legacy opening counts as done
    // and no request is made. It is not the same as a URL whose host is localhost.
    auto shortcut = pilot("0", QStringLiteral("localhost"));
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        EXPECT_EQ(thrown_by([&] { opening.call(*shortcut); }), std::nullopt);
    }
    EXPECT_TRUE(peer.requests().empty());
    // The badge and agent openings still record their activity.
    EXPECT_EQ(activity_lines(), (QStringList { "RFID_ADMIN 42 5 7 NULL checkout", "AGENT 77 5 7 NULL dropoff" }));

    // An empty address does not act like the shortcut: it fails as a refusal, and the message ends
    // after "through " because there is no address to show.
    auto empty = pilot("0", QString());
    const Thrown c = thrown_by([&] { empty->open_lockercell_old(cell_7()); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kCannotOpen);
    EXPECT_EQ(c.message.toStdString(), "Cannot open lockercell 7 through ");
}

// ---- Settings ----

TEST_F(LockerPilotTest, UnsetLockersUrlFailsLegacyOpeningsInsteadOfSkippingThem)
{
    m_env.unset("LOCKERS_URL");
    // Replaces the settings installed by SetUp with those read from the environment, so the
    // missing address now reaches pilots built without an address of their own.
    load_locker_pilot_settings();
    EXPECT_EQ(log_lines(),
        QStringList { QStringLiteral("LockerPilot - WARNING - LOCKERS_URL est vide ou non défini : les ouvertures "
                                     "en mode legacy échoueront") });
    m_env.set("STOVANE_LOCKER_PILOT", "0");
    // The default constructor takes the legacy address from the loaded settings, so it has to come
    // after the load.
    LockerPilot p;
    EXPECT_EQ(p.open_locker_url, QString());
    const Thrown c = thrown_by([&] {
        p.open_lockercell_code_admin(cell_7(), "ADM-998877", Actions::CHECKOUT);
    }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kCannotOpen);
    EXPECT_EQ(c.message.toStdString(), "Cannot open lockercell 7 through ");
}

TEST_F(LockerPilotTest, ExplicitLocalhostKeepsTheShortcutWithAWarningAtLoad)
{
    m_env.set("LOCKERS_URL", "localhost");
    load_locker_pilot_settings();
    // Removing the variable before the pilot is built shows that the address comes from the
    // settings kept at load and not from a second look at the environment.
    m_env.unset("LOCKERS_URL");
    EXPECT_EQ(log_lines(),
        QStringList { QStringLiteral("LockerPilot - WARNING - LOCKERS_URL vaut 'localhost' : les ouvertures en mode "
                                     "legacy ne sont envoyées à aucun service et réussissent toujours") });
    m_env.set("STOVANE_LOCKER_PILOT", "0");
    LockerPilot p;
    EXPECT_EQ(p.open_locker_url, QStringLiteral("localhost"));
    EXPECT_EQ(p.open_lockercell_old(cell_7()), cell_7());
}

TEST_F(LockerPilotTest, KeySentInClearToAnotherMachineIsWarnedAtLoadNamingTheHost)
{
    struct Case
    {
        const char* name;
        const char* url;
        bool with_key;
        std::string host; // empty: no warning
    };
    const std::vector<Case> cases {
        { "plain http to an address", "http://192.0.2.7:8080", true, "192.0.2.7" },
        { "plain http to a name", "http://lockers.example/api", true, "lockers.example" },
        { "scheme in capitals", "HTTP://192.0.2.8", true, "192.0.2.8" },
        { "https", "https://192.0.2.7", true, "" },
        { "loopback address", "http://127.0.0.1:2", true, "" },
        { "another loopback address", "http://127.8.9.10", true, "" },
        { "localhost", "http://LocalHost:9/x", true, "" },
        { "IPv6 loopback", "http://[::1]:8080", true, "" },
        { "no key", "http://192.0.2.7", false, "" },
    };
    test::EnvScope env;
    // An address that is neither empty nor "localhost" keeps the two LOCKERS_URL warnings out of
    // the log, so an expected empty log really means no key warning.
    env.set("LOCKERS_URL", "http://127.0.0.1:1/open");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("STOVANE_LOCKER_PILOT_URL", c.url);
        // A row without a key leaves the variable absent instead of setting it to an empty text.
        env.set("STOVANE_LOCKER_PILOT_API_KEY", c.with_key ? std::optional<QByteArray>(kKey.c_str()) : std::nullopt);
        log_lines();
        load_locker_pilot_settings();
        const QStringList lines = log_lines();
        if (c.host.empty()) {
            EXPECT_TRUE(lines.empty());
        } else {
            EXPECT_EQ(lines,
                QStringList { QString::fromStdString("LockerPilot - WARNING - STOVANE_LOCKER_PILOT_API_KEY part en "
                                                     "clair (http://) vers l'hôte "
                    + c.host + ", qui n'est pas local : préférez https://") });
        }
    }
}

TEST_F(LockerPilotTest, LoadTimeSettingsComeFromTheEnvironmentOnce)
{
    m_env.set("LOCKERS_URL", "http://127.0.0.1:1/open");
    m_env.set("STOVANE_LOCKER_PILOT_URL", "http://127.0.0.1:2");
    m_env.set("STOVANE_LOCKER_PILOT_API_KEY", kKey.c_str());
    m_env.set("INJECTION_LOCK", "1");
    load_locker_pilot_settings();
    // The variables are removed between load and check, so the values read next can come only from
    // the settings stored at load.
    m_env.unset("LOCKERS_URL");
    m_env.unset("STOVANE_LOCKER_PILOT_URL");
    m_env.unset("STOVANE_LOCKER_PILOT_API_KEY");
    m_env.unset("INJECTION_LOCK");
    const LockerPilotSettings s = locker_pilot_settings();
    EXPECT_EQ(s.lockers_url, QStringLiteral("http://127.0.0.1:1/open"));
    EXPECT_EQ(s.stovane_lockerpilot_url, QStringLiteral("http://127.0.0.1:2"));
    EXPECT_EQ(s.stovane_lockerpilot_apiKey, QString::fromStdString(kKey));
    EXPECT_EQ(s.injection_lock, QStringLiteral("1"));
    // No variable is set for the time-outs; these are the defaults of 5 seconds to connect and 15
    // seconds in total.
    EXPECT_EQ(s.timeouts.connect, 5000ms);
    EXPECT_EQ(s.timeouts.total, 15000ms);
    // The key goes over plain http here, but to a loopback address, so no warning is due.
    EXPECT_TRUE(log_lines().empty());

    // Reads the environment afresh, now without the four variables. The absent values differ by
    // field: the legacy address becomes an empty string, the service address and the key have no
    // value at all, and the injection lock falls back to "0".
    const LockerPilotSettings unset = LockerPilotSettings::from_environment();
    EXPECT_EQ(unset.lockers_url, QString());
    EXPECT_EQ(unset.stovane_lockerpilot_url, std::nullopt);
    EXPECT_EQ(unset.stovane_lockerpilot_apiKey, std::nullopt);
    EXPECT_EQ(unset.injection_lock, QStringLiteral("0"));
}

// ---- Mode dispatch ----

TEST_F(LockerPilotTest, LegacyModeSendsOneLegacyRequestPerOpeningAndRecordsBadgeAndAgentOpenings)
{
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "SUCCESS"})" });
    // A null entry stands for an unset variable, which must behave just like "0".
    for (const char* mode : { "0", static_cast<const char*>(nullptr) }) {
        SCOPED_TRACE(mode ? mode : "unset");
        // Rows and requests of the first pass are cleared so that the exact counts below hold for
        // the second pass as well.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_booking_activity"));
        peer.clear_requests();
        if (mode) {
            m_env.set("STOVANE_LOCKER_PILOT", mode);
        } else {
            m_env.unset("STOVANE_LOCKER_PILOT");
        }
        // Built directly because pilot() would set the variable again and undo the unset case.
        auto p = std::make_unique<LockerPilot>(legacy_url());
        EXPECT_EQ(p->stovane_locker_pilot, QStringLiteral("0"));
        for (const Opening& opening : kOpenings) {
            SCOPED_TRACE(opening.name);
            EXPECT_EQ(thrown_by([&] { opening.call(*p); }), std::nullopt);
        }
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 4u);
        for (const RecordedRequest& r : requests) {
            EXPECT_EQ(r.path, "/legacy/open");
            EXPECT_EQ(r.body, R"({"locker-number": 7})");
        }
        // The user is looked up, not passed in: badge 04A1B2C3 leads to user 42 and code P-5566 to
        // user 77. Both rows carry object 5 and cell 7. The booking and code-admin openings leave
        // no row, so four requests give two lines.
        EXPECT_EQ(activity_lines(), (QStringList { "RFID_ADMIN 42 5 7 NULL checkout", "AGENT 77 5 7 NULL dropoff" }));
    }
}

TEST_F(LockerPilotTest, LegacyRefusalWritesNoActivity)
{
    // The answer is well-formed and has status 200, so it is the status text alone that refuses
    // the opening. Rows are written only after a confirmed opening, hence none here.
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "FAILURE"})" });
    auto p = pilot("0");
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        EXPECT_EQ(thrown_by([&] { opening.call(*p); }).value_or(Thrown {}).kind, kCannotOpen);
    }
    EXPECT_TRUE(activities().empty());
}

// The legacy badge and agent openings write their row once the door opened: a holder whose look-up fails then, or a
// write that fails, leaves an open door that must not read as a refusal.
TEST_F(LockerPilotTest, LegacyDoorOpenedWithoutItsActivityRowSaysSo)
{
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "SUCCESS"})" });
    auto p = pilot("0");
    // The error type tells the caller that the door is open even though the look-up failed. Its
    // text shows only the last two characters and the length of the identifier: "FFEE0011" becomes
    // '****11 (8)' and "P-0000" becomes '****00 (6)'.
    expect_error<LockercellOpenedUnrecorded>(
        [&] { p->open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "FFEE0011", Actions::CHECKOUT); },
        QStringLiteral("No Badge with RFID '****11 (8)' was found"));
    expect_error<LockercellOpenedUnrecorded>(
        [&] { p->open_lockercell_as_personal_code(cell_7(), "AGENT", "P-0000", Actions::CHECKOUT); },
        QStringLiteral("No Personal Code '****00 (6)' was found"));
    // The trigger makes the database reject each insert into the activity table, so a badge that
    // is found still ends without a row. The test then looks for the trigger's own text at the end
    // of the message.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_activity BEFORE INSERT ON tarnelbkg_booking_activity FOR EACH "
                                "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'"));
    const Thrown refused = thrown_by([&] {
        p->open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT);
    }).value_or(Thrown {});
    EXPECT_EQ(refused.kind, typeid(LockercellOpenedUnrecorded));
    EXPECT_TRUE(refused.message.endsWith(QStringLiteral("refused"))) << refused.message.toStdString();
    // Three requests and no rows show the order of work: the door request goes out before the
    // holder is looked up or the row is written.
    EXPECT_EQ(peer.requests().size(), 3u);
    EXPECT_TRUE(activities().empty());
}

TEST_F(LockerPilotTest, RestModeSendsTheWrittenRequests)
{
    for (const char* path : { "/activity-open/booking", "/activity-open/booking-qelm", "/activity-open/code-admin",
             "/activity-open/identifier" }) {
        peer.respond("POST", path, { 200, R"({"message": "opened"})" });
    }
    // The legacy address is the "localhost" shortcut on purpose: in REST mode it must not hold any
    // request back.
    auto p = pilot("1", QStringLiteral("localhost"));
    for (const Opening& opening : kOpenings) {
        SCOPED_TRACE(opening.name);
        EXPECT_EQ(thrown_by([&] { opening.call(*p); }), std::nullopt);
    }
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 4u);
    // Bodies are compared as exact text, so member order and blanks count. The booking request
    // writes the user as a number, while the identifier requests write it as a text, "42". Both
    // identifier openings share one path and differ in their type member.
    const std::pair<std::string, std::string> expected[] = {
        { "/activity-open/booking",
            R"({"booking": 11, "object": 5, "user": 42, "code": "ABC123", "cellnumber": 7, "action": "checkout"})" },
        { "/activity-open/code-admin", R"({"code": "ADM-998877", "cellnumber": 7, "action": "dropoff"})" },
        { "/activity-open/identifier",
            R"({"type": "RFID_ADMIN", "user": "42", "object": 5, "cellnumber": 7, "action": "checkout"})" },
        { "/activity-open/identifier",
            R"({"type": "AGENT", "user": "77", "object": 5, "cellnumber": 7, "action": "dropoff"})" },
    };
    for (size_t i = 0; i < requests.size(); ++i) {
        SCOPED_TRACE(expected[i].first);
        EXPECT_EQ(requests[i].method, "POST");
        EXPECT_EQ(requests[i].path, expected[i].first);
        EXPECT_EQ(requests[i].query, "");
        EXPECT_EQ(requests[i].body, expected[i].second);
        EXPECT_EQ(requests[i].header("Content-Type"), "application/json");
        EXPECT_EQ(requests[i].header("X-API-KEY"), kKey);
    }
    // REST openings take the user and the cell's object from the database and write no activity here.
    EXPECT_TRUE(activities().empty());
}

// The setting is compared as text with "1" and nothing else turns the customer path on: "true" and
// " 1", with its leading blank, go the ordinary way. Only the path changes; the body is the same
// in each row.
TEST_F(LockerPilotTest, InjectionLockExactlyOneTakesTheCustomerPath)
{
    struct Row
    {
        const char* injection_lock;
        const char* path;
    };
    const Row rows[] = {
        { "1", "/activity-open/booking-qelm" },
        { "0", "/activity-open/booking" },
        { "true", "/activity-open/booking" },
        { " 1", "/activity-open/booking" },
    };
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    peer.respond("POST", "/activity-open/booking-qelm", { 200, "{}" });
    for (const Row& row : rows) {
        SCOPED_TRACE(row.injection_lock);
        peer.clear_requests();
        // The settings are installed before the pilot is built in each pass, so that it works with
        // the row's value.
        use_settings(true, QString::fromLatin1(row.injection_lock));
        auto p = pilot("1");
        p->open_lockercell_booking(cell_7(), Actions::DROPOFF, test::booking_11());
        const auto requests = peer.requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, row.path);
        EXPECT_EQ(requests[0].body,
            R"({"booking": 11, "object": 5, "user": 42, "code": "ABC123", "cellnumber": 7, "action": "dropoff"})");
    }
    // The code-admin opening is not affected.
    peer.clear_requests();
    peer.respond("POST", "/activity-open/code-admin", { 200, "{}" });
    pilot("1")->open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT);
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].path, "/activity-open/code-admin");
}

TEST_F(LockerPilotTest, RestBodiesWriteAbsentValuesAsNullAndEscapeNonAscii)
{
    peer.respond("POST", "/activity-open/identifier", { 200, "{}" });
    peer.respond("POST", "/activity-open/code-admin", { 200, "{}" });
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    // The two nulls have different sources. The badge opening finds the object through the
    // database, so the row itself is changed; the booking opening writes the user of the Booking
    // it is handed, so clearing that field in memory is enough.
    db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET object = NULL WHERE tablekey = 11"));
    Booking booking = test::booking_11();
    booking.user.reset();
    booking.object.reset();
    auto p = pilot("1");
    p->open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT);
    // The code holds two non-ASCII characters, double quotes, a backslash and a line break, which
    // between them need each kind of escape checked here.
    p->open_lockercell_code_admin(cell_7(), QStringLiteral("Cl\u00e9 \"\u2713\"\\\n"), Actions::CHECKOUT);
    p->open_lockercell_booking(cell_7(), Actions::DROPOFF, booking);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 3u);
    EXPECT_EQ(requests[0].body,
        R"({"type": "RFID_ADMIN", "user": "42", "object": null, "cellnumber": 7, "action": "checkout"})");
    EXPECT_EQ(requests[1].body, R"({"code": "Cl\u00e9 \"\u2713\"\\\n", "cellnumber": 7, "action": "checkout"})");
    EXPECT_EQ(requests[2].body,
        R"({"booking": 11, "object": null, "user": null, "code": "ABC123", "cellnumber": 7, "action": "dropoff"})");
}

TEST_F(LockerPilotTest, RestRequestsWithoutKeySettingCarryNoKeyHeader)
{
    // Replaces the settings from SetUp, which include a key. Without one the header has to be left
    // out altogether and not sent empty.
    use_settings(false);
    peer.respond("POST", "/activity-open/code-admin", { 200, "{}" });
    peer.respond("POST", "/lockercells/all-states", { 200, "{}" });
    auto p = pilot("1");
    p->open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT);
    p->get_all_lockercells_state();
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    for (const RecordedRequest& r : requests) {
        EXPECT_EQ(r.headers.count("X-API-KEY"), 0u) << r.path;
    }
}

TEST_F(LockerPilotTest, BaseUrlIsConcatenatedAsWritten)
{
    LockerPilotSettings s = use_settings(true);
    // The base address ends in a slash and the request paths begin with one. Nothing trims or
    // joins them, so the request goes to "//activity-open/code-admin"; an address configured with
    // a trailing slash reaches the service in just that form.
    s.stovane_lockerpilot_url = QString::fromStdString(peer.base_url() + "/");
    set_locker_pilot_settings(s);
    peer.respond("POST", "//activity-open/code-admin", { 200, "{}" });
    peer.respond("POST", "//lockercells/all-states", { 200, "{}" });
    auto p = pilot("1");
    p->open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT);
    p->get_all_lockercells_state();
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "//activity-open/code-admin");
    EXPECT_EQ(requests[1].path, "//lockercells/all-states");
}

TEST_F(LockerPilotTest, RestLookUpErrorsPassThroughBeforeAnyRequest)
{
    // In REST mode the look-ups come before the request, the reverse of the legacy order. A
    // failure therefore means that the door is still closed, and the look-up's own error type is
    // passed on instead of LockercellOpenedUnrecorded.
    auto p = pilot("1");
    expect_error<BadgeNotFound>(
        [&] { p->open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "FFEE0011", Actions::CHECKOUT); },
        QStringLiteral("No Badge with RFID '****11 (8)' was found"));
    expect_error<PersonalCodeNotFound>(
        [&] { p->open_lockercell_as_personal_code(cell_7(), "AGENT", "P-0000", Actions::CHECKOUT); },
        QStringLiteral("No Personal Code '****00 (6)' was found"));
    Lockercell unknown = cell_7();
    // The badge is valid in this case, so the call gets past the holder and fails on the cell,
    // since number 99 is not in the database.
    unknown.cellnumber = 99;
    expect_error<LockercellNotFound>(
        [&] { p->open_lockercell_as_rfid(unknown, "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT); },
        QStringLiteral("No lockercell with cellnumber '99' was found"));
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_TRUE(activities().empty());
}

TEST_F(LockerPilotTest, RestBookingOpeningWithoutBookingIsRefusedBeforeAnyRequest)
{
    auto p = pilot("1");
    // The booking argument may be left out, because the legacy request needs only the cell number,
    // but the REST body is built from the booking's fields.
    expect_error<ValueError>([&] { p->open_lockercell_booking(cell_7(), Actions::CHECKOUT); },
        QStringLiteral("A booking opening through the REST service needs a booking"));
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(LockerPilotTest, ModeOtherThanZeroOrOneIsAConfigurationError)
{
    peer.respond("POST", "/lockercells/all-states", { 200, R"({"message": "ok", "states": {}})" });
    // The mode is compared as exact text, so an empty value, a leading blank and "01" are all
    // invalid. An empty value is not the same as an unset variable, which means "0".
    for (const char* mode : { "2", "", "true", " 1", "01" }) {
        SCOPED_TRACE(mode);
        // Building the pilot succeeds even with an invalid mode; the error comes when an opening
        // is attempted.
        auto p = pilot(mode);
        EXPECT_EQ(p->stovane_locker_pilot, QString::fromLatin1(mode));
        for (const Opening& opening : kOpenings) {
            SCOPED_TRACE(opening.name);
            const Thrown c = thrown_by([&] { opening.call(*p); }).value_or(Thrown {});
            EXPECT_EQ(c.kind, kEnvironment);
            EXPECT_EQ(c.message.toStdString(), std::string(mode) + " is not a valid setting for STOVANE_LOCKER_PILOT");
        }
        EXPECT_TRUE(peer.requests().empty());
        EXPECT_TRUE(activities().empty());
        // The all-states request ignores the mode.
        EXPECT_EQ(thrown_by([&] { p->get_all_lockercells_state(); }), std::nullopt);
        ASSERT_EQ(peer.requests().size(), 1u);
        // The next pass expects no requests after its openings, so the one just made has to be
        // forgotten.
        peer.clear_requests();
    }
}

TEST_F(LockerPilotTest, ModeIsReadAtEachConstruction)
{
    peer.respond("POST", "/activity-open/code-admin", { 200, "{}" });
    peer.respond("POST", "/legacy/open", { 200, R"({"status": "SUCCESS"})" });
    auto rest = pilot("1");
    // The existing pilot keeps the mode it was built with; only the pilot built after this line
    // works in legacy mode.
    m_env.set("STOVANE_LOCKER_PILOT", "0");
    rest->open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT);
    LockerPilot legacy(legacy_url());
    legacy.open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, "/activity-open/code-admin");
    EXPECT_EQ(requests[1].path, "/legacy/open");
}

// ---- REST opening answers ----

TEST_F(LockerPilotTest, RestAnswersMapToTheWrittenErrors)
{
    struct Row
    {
        const char* name;
        ScriptedResponse answer;
        std::type_index type;
        std::string message; // "{url}" stands for the request's URL; a message ending in ": " of the
                             // network error is a prefix followed by the client's own text
        std::string log_line; // empty: nothing logged
        std::string echoed; // line the booking requests print; empty: none
    };
    // The status is judged first. 503 and 404 have error types of their own and need a JSON body:
    // with a body that is not JSON they turn into network errors. A missing detail or a message
    // that is no text gives a default text, but an empty message is kept. Other statuses outside
    // 200 to 299 fail without their body being read, as the empty 304 shows. A success still needs
    // a body that parses, so an empty 200 is a network error.
    const Row rows[] = {
        { "success", { 200, R"({"message": "opened"})" }, kNone, "", "", "" },
        { "success of any JSON", { 201, R"("ok")" }, kNone, "", "", "" },
        { "unavailable", { 503, R"({"detail": {"message": "Door controller offline"}})" }, kUnreachable,
            "Locker service unavailable: Door controller offline", "LockerPilot - ERROR - Door controller offline",
            "" },
        { "unavailable without detail", { 503, "{}" }, kUnreachable, "Locker service unavailable: Service unavailable",
            "LockerPilot - ERROR - Service unavailable", "" },
        { "unavailable with empty message", { 503, R"({"detail": {"message": ""}})" }, kUnreachable,
            "Locker service unavailable: ", "LockerPilot - ERROR - ", "" },
        { "unavailable with detail not an object", { 503, R"({"detail": "x"})" }, kUnreachable,
            "Locker service unavailable: Service unavailable", "LockerPilot - ERROR - Service unavailable", "" },
        { "unavailable not json", { 503, "<html>busy</html>", "text/html" }, kUnreachable, kNetwork, "", "*" },
        { "not found", { 404, R"({"detail": {"message": "No cell 7"}})" }, kNotFound, "Locker not found: No cell 7",
            "LockerPilot - ERROR - No cell 7", "" },
        { "not found without detail", { 404, "{}" }, kNotFound, "Locker not found: Locker not found",
            "LockerPilot - ERROR - Locker not found", "" },
        { "not found not json", { 404, "Not Found", "text/plain" }, kUnreachable, kNetwork, "", "*" },
        { "server error", { 500, R"({"detail": {"message": "boom"}})" }, kStovane,
            kHttpError + "500 Server Error: Internal Server Error for url: {url} ", "",
            "500 Server Error: Internal Server Error for url: {url}" },
        { "unauthorized", { 401, "{}" }, kStovane, kHttpError + "401 Client Error: Unauthorized for url: {url} ", "",
            "401 Client Error: Unauthorized for url: {url}" },
        { "empty success body", { 200, "" }, kUnreachable, kNetwork, "", "*" },
        // Only a success opened the door.
        { "redirection", { 302, R"({"message": "opened"})" }, kStovane,
            kHttpError + "302 Unexpected Answer: Found for url: {url} ", "",
            "302 Unexpected Answer: Found for url: {url}" },
        { "not modified", { 304, "" }, kStovane, kHttpError + "304 Unexpected Answer: Not Modified for url: {url} ", "",
            "304 Unexpected Answer: Not Modified for url: {url}" },
        // A message that is no text is not used.
        { "unavailable with message not a text", { 503, R"({"detail": {"message": {"text": "x"}}})" }, kUnreachable,
            "Locker service unavailable: Service unavailable", "LockerPilot - ERROR - Service unavailable", "" },
        { "not found with message not a text", { 404, R"({"detail": {"message": 7}})" }, kNotFound,
            "Locker not found: Locker not found", "LockerPilot - ERROR - Locker not found", "" },
    };
    struct Request
    {
        const char* path;
        // Whether this opening prints failure texts to standard output. Of the three requests only
        // the booking one does, and it stays silent for 503 and 404 answers that parse.
        bool echoes;
        std::function<void(LockerPilot&)> call;
    };
    const Request requests[] = {
        { "/activity-open/booking", true,
            [](LockerPilot& p) { p.open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11()); } },
        { "/activity-open/code-admin", false,
            [](LockerPilot& p) { p.open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT); } },
        { "/activity-open/identifier", false,
            [](LockerPilot& p) { p.open_lockercell_as_rfid(cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT); } },
    };
    auto p = pilot("1");
    for (const Request& request : requests) {
        for (const Row& row : rows) {
            SCOPED_TRACE(std::string(request.path) + ": " + row.name);
            peer.respond("POST", request.path, row.answer);
            // Discards the lines of the row before, so the log check below sees only this request.
            log_lines();
            // GoogleTest allows one capture of standard output at a time, so each capture must be
            // collected before the next pass starts one. thrown_by catches what the call throws,
            // which keeps this pairing intact.
            testing::internal::CaptureStdout();
            const Thrown c = thrown_by([&] { request.call(*p); }).value_or(Thrown {});
            const std::string out = testing::internal::GetCapturedStdout();
            const auto with_url = [&](std::string text) {
                const size_t at = text.find("{url}");
                // The 5 is the length of "{url}". For the booking request the placeholder becomes
                // the peer's address followed by "/activity-open/booking"; a text without the
                // placeholder is returned unchanged.
                return at == std::string::npos ? text : text.replace(at, 5, url(request.path));
            };
            EXPECT_EQ(c.kind, row.type);
            if (row.message == kNetwork) {
                // rfind with position 0 tests for a prefix. It is an ASSERT because the substr
                // further down throws if the message is shorter than the prefix.
                ASSERT_EQ(c.message.toStdString().rfind(kNetwork, 0), 0u) << c.message.toStdString();
                EXPECT_GT(c.message.toStdString().size(), kNetwork.size());
            } else {
                EXPECT_EQ(c.message.toStdString(), with_url(row.message));
            }
            EXPECT_EQ(log_lines(),
                row.log_line.empty() ? QStringList() : QStringList { QString::fromStdString(row.log_line) });
            if (!request.echoes || row.echoed.empty()) {
                EXPECT_EQ(out, "");
            } else if (row.echoed == "*") {
                // "*" means the client's own text, whose wording is not fixed here: the printed
                // line has to equal the error message with the network prefix cut off.
                EXPECT_EQ(out, c.message.toStdString().substr(kNetwork.size()) + "\n");
            } else {
                EXPECT_EQ(out, with_url(row.echoed) + "\n");
            }
        }
    }
}

// A message nested deeper than any stack holds when written out, within the size an answer may have, and an
// answer longer than that size. The JSON reader refuses the nesting as it refuses any text that is no JSON.
std::string deeply_nested_503()
{
    // 400000 opening and 400000 closing brackets make 800000 bytes. With the short wrapper that
    // stays below the limit of 1048576, so the answer is refused for its depth and not for its
    // size.
    const std::size_t depth = 400000;
    return R"({"detail": {"message": )" + std::string(depth, '[') + std::string(depth, ']') + "}}";
}

std::string too_long_body()
{
    // The run of x alone fills the limit exactly, so the JSON around it makes the answer too long.
    return R"({"detail": {"message": ")" + std::string(std::size_t(http::MAX_ANSWER_BYTES), 'x') + R"("}})";
}

TEST_F(LockerPilotTest, RestAnswersTooLongOrTooDeepAreRefusedWithoutExhaustingTheStack)
{
    auto p = pilot("1");
    // Only the start of the message is fixed: the path to the nested value goes on for many more
    // levels after this point.
    const std::string too_deep = "arrays and objects nested deeper than 256 levels at '/detail/message/0/0/";
    peer.respond("POST", "/activity-open/booking", { 503, deeply_nested_503() });
    testing::internal::CaptureStdout();
    Thrown c = thrown_by([&] {
        p->open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11());
    }).value_or(Thrown {});
    EXPECT_EQ(testing::internal::GetCapturedStdout().rfind(too_deep, 0), 0u);
    EXPECT_EQ(c.kind, kUnreachable);
    EXPECT_EQ(c.message.toStdString().rfind(kNetwork + too_deep, 0), 0u) << c.message.toStdString();

    // The 503 does not lead to the "service unavailable" text, because an answer over the limit
    // already fails in the client and no status reaches the pilot.
    peer.respond("POST", "/activity-open/booking", { 503, too_long_body() });
    testing::internal::CaptureStdout();
    c = thrown_by([&] {
        p->open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11());
    }).value_or(Thrown {});
    const std::string text = "The answer from " + url("/activity-open/booking") + " is longer than 1048576 bytes";
    EXPECT_EQ(testing::internal::GetCapturedStdout(), text + "\n");
    EXPECT_EQ(c.kind, kUnreachable);
    EXPECT_EQ(c.message.toStdString(), kNetwork + text);

    // The same two bodies go to the all-states request, which reports them as LockerPilotError
    // under its own prefix and, as the last check shows, with a blank at the end.
    peer.respond("POST", "/lockercells/all-states", { 503, deeply_nested_503() });
    c = thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kPilotError);
    EXPECT_EQ(c.message.toStdString().rfind(kRequestError + too_deep, 0), 0u) << c.message.toStdString();

    peer.respond("POST", "/lockercells/all-states", { 200, too_long_body() });
    c = thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kPilotError);
    EXPECT_EQ(c.message.toStdString(),
        kRequestError + "The answer from " + url("/lockercells/all-states") + " is longer than 1048576 bytes ");
}

TEST_F(LockerPilotTest, RestExchangeFailuresAreNetworkErrors)
{
    // No base URL: nothing is sent.
    LockerPilotSettings s = use_settings(true);
    // Without a base address the request URL is the bare path. The client rejects it for its
    // missing scheme, so the failure takes the same route as a real network error.
    s.stovane_lockerpilot_url.reset();
    set_locker_pilot_settings(s);
    auto unset = pilot("1");
    testing::internal::CaptureStdout();
    Thrown c = thrown_by([&] {
        unset->open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11());
    }).value_or(Thrown {});
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "Invalid URL '/activity-open/booking': no http:// or https:// scheme\n");
    EXPECT_EQ(c.kind, kUnreachable);
    EXPECT_EQ(
        c.message.toStdString(), kNetwork + "Invalid URL '/activity-open/booking': no http:// or https:// scheme");
    EXPECT_TRUE(peer.requests().empty());

    // Slower than the time-out.
    s = use_settings(true);
    // 400ms of delay against a total of 100ms makes the exchange time out, while the connect limit
    // keeps its normal value.
    s.timeouts = http::Timeouts { 1000ms, 100ms };
    set_locker_pilot_settings(s);
    peer.respond("POST", "/activity-open/code-admin", { 200, "{}", "application/json", 400ms });
    auto slow = pilot("1");
    c = thrown_by([&] { slow->open_lockercell_code_admin(cell_7(), "ADM-1", Actions::CHECKOUT); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kUnreachable);
    EXPECT_EQ(c.message.toStdString().rfind(kNetwork, 0), 0u) << c.message.toStdString();
    EXPECT_NE(c.message.toStdString().find("timed out"), std::string::npos) << c.message.toStdString();

    // Refused.
    use_settings(true);
    auto p = pilot("1");
    // Stopped last, because the parts above still need the peer. The normal time-outs are back in
    // place by now, so the failure comes from the closed port.
    peer.stop();
    testing::internal::CaptureStdout();
    c = thrown_by([&] {
        p->open_lockercell_booking(cell_7(), Actions::CHECKOUT, test::booking_11());
    }).value_or(Thrown {});
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.kind, kUnreachable);
    ASSERT_EQ(c.message.toStdString().rfind(kNetwork, 0), 0u) << c.message.toStdString();
    EXPECT_EQ(out, c.message.toStdString().substr(kNetwork.size()) + "\n");
    // Failed exchanges are not logged. Only messages from parsed 503 and 404 answers reach the log
    // during an opening.
    EXPECT_TRUE(log_lines().empty());
}

// ---- All-states request ----

TEST_F(LockerPilotTest, AllStatesIsAPostWithoutBodyReturningTheAnswerUnchanged)
{
    peer.respond("POST", "/lockercells/all-states",
        { 200, R"({"message": "States", "states": {"2": "OPENED", "10": "CLOSED", "1": "CLOSED"}})" });
    // The pilot is in legacy mode, yet the request goes to the REST service and carries the key.
    auto p = pilot("0");
    const GetAllLockerCellsResponse r = p->get_all_lockercells_state();
    EXPECT_EQ(r.json.dump(), R"({"message":"States","states":{"2":"OPENED","10":"CLOSED","1":"CLOSED"}})");
    EXPECT_EQ(r.message(), QStringLiteral("States"));
    // The map is kept in a variable so that begin and end belong to the same object; two separate
    // calls to states() would pair iterators of different maps.
    const OrderedMap<QString, QString> read = r.states();
    const std::vector<std::pair<QString, QString>> states(read.begin(), read.end());
    // The order is that of the answer, 2, 10, 1, and not sorted by number or by text.
    EXPECT_EQ(states,
        (std::vector<std::pair<QString, QString>> { { "2", "OPENED" }, { "10", "CLOSED" }, { "1", "CLOSED" } }));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, "/lockercells/all-states");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].headers.count("Content-Type"), 0u);
    EXPECT_EQ(requests[0].header("X-API-KEY"), kKey);

    // Unlike an opening, this request accepts a 302 and returns its JSON untouched. The content is
    // examined only when read: states() throws a KeyError because this answer has no such member.
    peer.respond("POST", "/lockercells/all-states", { 302, R"({"anything": [1, 2]})" });
    const GetAllLockerCellsResponse other = p->get_all_lockercells_state();
    EXPECT_EQ(other.json.dump(), R"({"anything":[1,2]})");
    EXPECT_EQ(thrown_by([&] { other.states(); }).value_or(Thrown {}).kind, kKeyError);
}

TEST_F(LockerPilotTest, AllStatesAnswersMapToTheWrittenErrors)
{
    struct Row
    {
        const char* name;
        ScriptedResponse answer;
        std::type_index type;
        std::string message; // "{url}": the request's URL; kRequestError alone: that prefix, then any text and a blank
    };
    // The rules are stricter and plainer than for the openings. A 503 passes its message on
    // without a prefix, and a missing detail or message is a KeyError naming the member in quotes
    // instead of a default text. 404 has no error type of its own here and is reported like any
    // other error status.
    const Row rows[] = {
        { "unavailable", { 503, R"({"detail": {"message": "Door controller offline"}})" }, kUnreachable,
            "Door controller offline" },
        { "unavailable, empty message", { 503, R"({"detail": {"message": ""}})" }, kUnreachable, "" },
        { "unavailable not json", { 503, "busy", "text/plain" }, kPilotError, kRequestError },
        { "unavailable without detail", { 503, "{}" }, kKeyError, "'detail'" },
        { "unavailable without message", { 503, R"({"detail": {}})" }, kKeyError, "'message'" },
        { "not found", { 404, "{}" }, kPilotError, kHttpError + "404 Client Error: Not Found for url: {url} " },
        { "server error", { 500, "{}" }, kPilotError,
            kHttpError + "500 Server Error: Internal Server Error for url: {url} " },
        { "success not json", { 200, "states", "text/plain" }, kPilotError, kRequestError },
    };
    auto p = pilot("1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        peer.respond("POST", "/lockercells/all-states", row.answer);
        const Thrown c = thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {});
        EXPECT_EQ(c.kind, row.type);
        // A row that holds just the prefix marks a failure whose wording comes from the client or
        // the JSON reader.
        if (row.message == kRequestError) {
            ASSERT_EQ(c.message.toStdString().rfind(kRequestError, 0), 0u) << c.message.toStdString();
            // The extra 1 accounts for the blank at the end, so there has to be some text between
            // prefix and blank.
            EXPECT_GT(c.message.toStdString().size(), kRequestError.size() + 1);
            EXPECT_EQ(c.message.toStdString().back(), ' ');
        } else {
            std::string expected = row.message;
            const size_t at = expected.find("{url}");
            if (at != std::string::npos) {
                expected.replace(at, 5, url("/lockercells/all-states"));
            }
            EXPECT_EQ(c.message.toStdString(), expected);
        }
    }
    // Unlike the openings, the all-states request logs none of these answers, not even the 503
    // message.
    EXPECT_TRUE(log_lines().empty());
}

TEST_F(LockerPilotTest, AllStatesExchangeFailuresAreRequestErrors)
{
    LockerPilotSettings s = use_settings(true);
    s.stovane_lockerpilot_url.reset();
    set_locker_pilot_settings(s);
    // The pilot is built inside the call, after the changed settings are installed, and lives only
    // for this one request.
    Thrown c = thrown_by([&] { pilot("0")->get_all_lockercells_state(); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kPilotError);
    // The text ends in a blank, which the pilot adds after the client's message; the openings'
    // network errors have none.
    EXPECT_EQ(c.message.toStdString(),
        kRequestError + "Invalid URL '/lockercells/all-states': no http:// or https:// scheme ");

    s = use_settings(true);
    s.timeouts = http::Timeouts { 1000ms, 100ms };
    set_locker_pilot_settings(s);
    peer.respond("POST", "/lockercells/all-states", { 200, "{}", "application/json", 400ms });
    c = thrown_by([&] { pilot("0")->get_all_lockercells_state(); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kPilotError);
    EXPECT_EQ(c.message.toStdString().rfind(kRequestError, 0), 0u) << c.message.toStdString();
    EXPECT_NE(c.message.toStdString().find("timed out"), std::string::npos) << c.message.toStdString();

    use_settings(true);
    auto p = pilot("0");
    // Stopping comes after the pilot is built and needs no further settings, so the request is
    // valid and fails only because nobody answers.
    peer.stop();
    c = thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {});
    EXPECT_EQ(c.kind, kPilotError);
    EXPECT_EQ(c.message.toStdString().rfind(kRequestError, 0), 0u) << c.message.toStdString();
    EXPECT_EQ(c.message.toStdString().back(), ' ');
}

// ---- Errors and the API key ----

TEST(LockerPilotErrors, FamilyAndTexts)
{
    EXPECT_TRUE((std::is_base_of_v<LockerPilotError, CannotOpenLockercellError>));
    EXPECT_TRUE((std::is_base_of_v<LockerPilotError, LockercellServiceUnreachable>));
    // A handler for LockerPilotError therefore does not catch this type, although its texts begin
    // with that name; code that wants both has to catch it separately or catch Error.
    EXPECT_FALSE((std::is_base_of_v<LockerPilotError, StovaneLockerPilotError>));
    EXPECT_TRUE((std::is_base_of_v<Error, StovaneLockerPilotError>));
    // The message is kept exactly as given, including the blank at its end, which the exact
    // comparisons in the tables above depend on.
    EXPECT_EQ(StovaneLockerPilotError(QStringLiteral("LockerPilotError HTTPError : t ")).message(),
        QStringLiteral("LockerPilotError HTTPError : t "));
    EXPECT_EQ(LockercellServiceUnreachable(QStringLiteral("Locker service unavailable: ")).message(),
        QStringLiteral("Locker service unavailable: "));
}

TEST_F(LockerPilotTest, ApiKeyNeverLeavesTheHeader)
{
    // Chosen to pass through the different ways of failing: parsed and unparsed 503 and 404
    // answers, other error statuses, and a success whose body does not parse.
    const ScriptedResponse answers[] = {
        { 503, R"({"detail": {"message": "down"}})" },
        { 503, "x", "text/plain" },
        { 404, "{}" },
        { 404, "x" },
        { 500, "{}" },
        { 401, "{}" },
        { 200, "" },
    };
    // Collects everything a user or an operator could read: error messages, standard output and,
    // at the end, log lines. One search over the whole then covers all of them.
    std::string seen;
    auto p = pilot("1");
    for (const ScriptedResponse& answer : answers) {
        for (const char* path : { "/activity-open/booking", "/activity-open/code-admin", "/activity-open/identifier",
                 "/lockercells/all-states" }) {
            peer.respond("POST", path, answer);
        }
        testing::internal::CaptureStdout();
        for (const Opening& opening : kOpenings) {
            seen += thrown_by([&] { opening.call(*p); }).value_or(Thrown {}).message.toStdString() + "\n";
        }
        // Called outside the table of openings because this request has its own path and its own
        // error texts.
        seen += thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {}).message.toStdString() + "\n";
        seen += testing::internal::GetCapturedStdout();
    }
    peer.stop();
    testing::internal::CaptureStdout();
    // The booking opening is used for the refused connection because it also prints the failure,
    // which adds the printed text to the search.
    seen += thrown_by([&] { kOpenings[0].call(*p); }).value_or(Thrown {}).message.toStdString() + "\n";
    seen += thrown_by([&] { p->get_all_lockercells_state(); }).value_or(Thrown {}).message.toStdString() + "\n";
    seen += testing::internal::GetCapturedStdout();
    for (const QString& line : log_lines()) {
        seen += line.toStdString() + "\n";
    }
    // Proves that messages were in fact collected; on an empty text the search for the key would
    // succeed without showing anything.
    EXPECT_NE(seen.find("Locker service unavailable: down"), std::string::npos);
    EXPECT_EQ(seen.find(kKey), std::string::npos) << seen;
    // The requests recorded before the stop are still available. Each must carry the key in its
    // header, and the joined path, query and body must not contain it.
    for (const RecordedRequest& r : peer.requests()) {
        EXPECT_EQ(r.header("X-API-KEY"), kKey);
        EXPECT_EQ((r.path + "?" + r.query + r.body).find(kKey), std::string::npos);
    }
}

} // namespace
