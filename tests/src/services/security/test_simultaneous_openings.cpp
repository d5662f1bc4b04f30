/*
 * Checks the rule that asks the locker service over HTTP whether a door is already open. The
 * fixture points the process-wide locker settings at a local scripted peer and switches the rule
 * on; the tests then build a rule and compare its verdict, its log lines and the requests the peer
 * recorded. Switched off, the rule allows without asking; switched on, it refuses when a door is
 * open and also when no usable states come back.
 */
#include "src/services/security/simultaneous_openings.h"

#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"
#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/http_peer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelta::test
{
namespace
{

using namespace std::chrono_literals;

const QString LOGGER = QStringLiteral("SimultaneousOpening");
const std::string STATES_PATH = "/lockercells/all-states";
const std::string KEY = "pilot-key-5";

// Expected lines are compared whole, so logger, level and message must be joined exactly as the
// log holds them, for example "SimultaneousOpening - ERROR - text".
QString line(const char* level, const QString& message)
{
    return LOGGER + QStringLiteral(" - ") + QLatin1String(level) + QStringLiteral(" - ") + message;
}

class SimultaneousOpeningsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Drops lines left by earlier tests, since the tests compare the complete list of lines
        // for this logger.
        debug_log().take(LOGGER);
        // The settings outlive a single test, so the previous ones are kept here and put back in
        // TearDown.
        m_saved = locker_pilot_settings();
        LockerPilotSettings s;
        s.stovane_lockerpilot_url = QString::fromStdString(peer.base_url());
        s.stovane_lockerpilot_apiKey = QString::fromStdString(KEY);
        s.timeouts = http::Timeouts { 1000ms, 2000ms };
        set_locker_pilot_settings(s);
        env.set("PREVENT_SIMULTANEOUS_OPENINGS", QByteArray("1"));
    }

    void TearDown() override { set_locker_pilot_settings(m_saved); }

    void answer(int status, const std::string& body)
    {
        peer.respond("POST", STATES_PATH, ScriptedResponse { status, body });
    }

    EnvScope env;
    HttpPeer peer;

private:
    LockerPilotSettings m_saved;
};

TEST_F(SimultaneousOpeningsTest, SwitchOnlyForExactlyOne)
{
    // The scripted answer reports an open door, so a rule that did ask would refuse; allowing here
    // cannot come from the answer.
    answer(200, R"({"message": "ok", "states": {"1": "OPENED"}})");
    // The value must be exactly "1": it is not parsed as a number ("01"), read as a boolean word
    // ("true") or trimmed (" 1").
    for (const std::optional<QByteArray>& value : { std::optional<QByteArray>(), std::optional(QByteArray("0")),
             std::optional(QByteArray("true")), std::optional(QByteArray("01")), std::optional(QByteArray(" 1")) }) {
        SCOPED_TRACE(value ? value->toStdString() : "unset");
        env.set("PREVENT_SIMULTANEOUS_OPENINGS", value);
        SimultaneousOpenings rule;
        EXPECT_FALSE(rule.isFeatureActivated);
        EXPECT_TRUE(rule.isAllowed());
        EXPECT_TRUE(rule.isAllowed());
        const QString warning
            = line("WARNING", QStringLiteral("feature is not activated in .env but service is called"));
        // One warning for each of the two isAllowed calls: the warning is not limited to the first
        // call, and construction logs nothing.
        EXPECT_EQ(debug_log().take(LOGGER), QStringList({ warning, warning }));
    }
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(SimultaneousOpeningsTest, DoorStatesDecide)
{
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        bool allowed;
        QStringList lines;
    };
    const QString refused = line("WARNING", QStringLiteral("Simultaneous Opening returns isAllowed : False"));
    // The expected text ends with a blank after the URL; the comparison is exact, so that blank
    // has to stay.
    const QString http_500 = QStringLiteral("LockerPilotError HTTPError : 500 Server Error: Internal Server Error for "
                                            "url: %1%2 ")
                                 .arg(QString::fromStdString(peer.base_url()), QString::fromStdString(STATES_PATH));
    // A single "OPENED" refuses, and the comparison is case-sensitive, so "opened" counts as no
    // open door. An empty map allows, but a missing "states" or one that is not an object refuses
    // with an error line. With status 200 the body is logged before it is examined, so those cases
    // expect the DEBUG line first; the 503 and 500 cases expect only the error.
    const std::vector<Case> cases {
        { "all closed", 200, R"({"message": "ok", "states": {"1": "CLOSED", "2": "CLOSED"}})", true,
            { line("DEBUG",
                QStringLiteral("Lockercells states {'message': 'ok', 'states': {'1': 'CLOSED', '2': 'CLOSED'}}")) } },
        { "one open among many", 200, R"({"states": {"1": "CLOSED", "2": "OPENED", "3": "CLOSED"}})", false,
            { line("DEBUG",
                  QStringLiteral("Lockercells states {'states': {'1': 'CLOSED', '2': 'OPENED', '3': 'CLOSED'}}")),
                refused } },
        { "lower case is no open door", 200, R"({"states": {"1": "opened"}})", true,
            { line("DEBUG", QStringLiteral("Lockercells states {'states': {'1': 'opened'}}")) } },
        { "no cell", 200, R"({"message": "ok", "states": {}})", true,
            { line("DEBUG", QStringLiteral("Lockercells states {'message': 'ok', 'states': {}}")) } },
        { "no states", 200, R"({"message": "ok"})", false,
            { line("DEBUG", QStringLiteral("Lockercells states {'message': 'ok'}")),
                line("ERROR", QStringLiteral("Unexpected Error : 'states'")) } },
        { "states not a map", 200, R"({"states": ["OPENED"]})", false,
            { line("DEBUG", QStringLiteral("Lockercells states {'states': ['OPENED']}")),
                line("ERROR", QStringLiteral("Unexpected Error : The member 'states' is not a JSON object")) } },
        { "service unreachable", 503, R"({"detail": {"message": "Service indisponible"}})", false,
            { line("ERROR", QStringLiteral("Service indisponible")) } },
        { "503 without detail", 503, R"({})", false, { line("ERROR", QStringLiteral("Unexpected Error : 'detail'")) } },
        { "server error", 500, R"({})", false, { line("ERROR", http_500) } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.status, c.body);
        // Forgets the request of the previous case, so that the count of one below belongs to this
        // rule alone.
        peer.clear_requests();
        SimultaneousOpenings rule;
        EXPECT_TRUE(rule.isFeatureActivated);
        EXPECT_EQ(rule.isAllowed(), c.allowed);
        EXPECT_EQ(debug_log().take(LOGGER), c.lines);
        const std::vector<RecordedRequest> requests = peer.requests();
        // Stops the test before requests[0] is read from an empty list.
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].method, "POST");
        EXPECT_EQ(requests[0].path, STATES_PATH);
        EXPECT_EQ(requests[0].header("X-API-KEY"), KEY);
    }
}

TEST_F(SimultaneousOpeningsTest, UnreachableServiceRefuses)
{
    SimultaneousOpenings rule;
    // The settings still hold the peer's address, so the request goes to a port where nothing
    // answers any more.
    peer.stop();
    EXPECT_FALSE(rule.isAllowed());
    const QStringList lines = debug_log().take(LOGGER);
    ASSERT_EQ(lines.size(), 1);
    // Only the start is compared, because the rest of the message describes the network failure
    // and can differ between systems.
    EXPECT_TRUE(lines[0].startsWith(line("ERROR", QStringLiteral("LockerPilotError RequestError : "))))
        << lines[0].toStdString();
}

} // namespace
} // namespace kelta::test
