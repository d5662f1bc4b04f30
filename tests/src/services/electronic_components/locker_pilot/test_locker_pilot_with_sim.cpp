// The client end to end against the locker-service simulator that the run command uses.

#include "src/services/electronic_components/locker_pilot/locker_pilot.h"

#include "src/errors/lockercell_errors.h"
#include "tests/src/services/electronic_components/locker_pilot/locker_pilot_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tools/locker-service-sim/locker_service_sim.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kelta;
using kelta::sim::Fault;
using kelta::sim::LockerServiceSim;
using kelta::sim::SimConfig;
using kelta::test::expect_error;
using kelta::test::Thrown;
using kelta::test::thrown_by;
using namespace std::chrono_literals;

namespace
{

// Drives LockerPilot over HTTP against a simulator running inside the test process, and checks
// errors and results on the client's side against the door states on the simulator's side. SetUp
// starts a simulator with eight cells, start() points the settings at it, and pilot() builds a
// client for the wanted mode. A test needing another configuration calls start() again, which
// replaces the simulator. One needing other settings stores them and then builds a new client. The
// last two tests use the simulator without a client.
const std::string kKey = "sim-K3y-77";

// Changes only the cell number and does not check it, so cell(99) serves as a door that the
// eight-cell simulator lacks.
Lockercell cell(qint64 number)
{
    Lockercell c = kelta::test::cell_7();
    c.cellnumber = number;
    return c;
}

// The program's own back end on the test database, the services of the simulator.
class LockerPilotWithSimTest : public kelta::test::LockerPilotDatabaseTest
{
protected:
    void SetUp() override
    {
        // The base fixture goes first, so the settings stored by start() are the ones in force
        // when the test begins.
        LockerPilotDatabaseTest::SetUp();
        SimConfig config;
        config.cells = 8;
        config.api_key = kKey;
        config.bookings_hash = "4f2a";
        config.log_requests = false;
        start(config);
    }

    // Can be called again within a test: the assignment destroys the previous simulator. The
    // settings are then rewritten, because they still hold the address of the one replaced.
    void start(const SimConfig& config)
    {
        sim = std::make_unique<LockerServiceSim>(config);
        sim->start();
        LockerPilotSettings s;
        s.lockers_url = QString::fromStdString(sim->base_url() + "/open");
        s.stovane_lockerpilot_url = QString::fromStdString(sim->base_url());
        s.stovane_lockerpilot_apiKey = QString::fromStdString(kKey);
        s.timeouts = http::Timeouts { 1000ms, 2000ms };
        set_locker_pilot_settings(s);
    }

    std::unique_ptr<LockerPilot> pilot(const char* mode)
    {
        m_env.set("STOVANE_LOCKER_PILOT", mode);
        // Takes the legacy address from the settings as they are at this call, so a client has to
        // be built after start() or any change of settings.
        return std::make_unique<LockerPilot>(locker_pilot_settings().lockers_url);
    }

    std::unique_ptr<LockerServiceSim> sim;
};

TEST_F(LockerPilotWithSimTest, LegacyOpeningOpensTheDoorThatAllStatesThenReports)
{
    auto p = pilot("0");
    p->open_lockercell_as_rfid(cell(3), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT);
    EXPECT_EQ(sim->states().at(3), "OPENED");
    // User 42 is found through the badge, and 3 is the cell opened. Comparing the whole list also
    // proves that one opening writes exactly one line.
    EXPECT_EQ(activity_lines(), QStringList { QStringLiteral("RFID_ADMIN 42 NULL 3 NULL checkout") });
    const OrderedMap<QString, QString> states = p->get_all_lockercells_state().states();
    EXPECT_EQ(states.size(), 8u);
    // The client keys its states by text, "3", where the simulator uses the number 3.
    EXPECT_EQ(states.at(QStringLiteral("3")), QStringLiteral("OPENED"));
    EXPECT_EQ(states.at(QStringLiteral("4")), QStringLiteral("CLOSED"));

    // In mode "0" an unknown cell gives the general error with the address called. In mode "1" the
    // same cell gives LockercellNotFound with the service's own message.
    expect_error<CannotOpenLockercellError>(
        [&] { p->open_lockercell_code_admin(cell(99), "ADM-1", Actions::CHECKOUT); },
        QString::fromStdString("Cannot open lockercell 99 through " + sim->base_url() + "/open"));
}

TEST_F(LockerPilotWithSimTest, RestOpeningsOpenTheirDoors)
{
    auto p = pilot("1");
    p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11());
    p->open_lockercell_code_admin(cell(5), "ADM-1", Actions::DROPOFF);
    p->open_lockercell_as_personal_code(cell(6), "AGENT", "P-5566", Actions::DROPOFF);
    const auto states = sim->states();
    for (int n : { 2, 5, 6 }) {
        EXPECT_EQ(states.at(n), "OPENED") << n;
    }
    // A door nobody asked for stays closed, so the openings reached only their own cells.
    EXPECT_EQ(states.at(1), "CLOSED");

    expect_error<LockercellNotFound>([&] { p->open_lockercell_code_admin(cell(99), "ADM-1", Actions::DROPOFF); },
        QStringLiteral("Locker not found: Lockercell 99 not found"));

    // Works on a copy of the current settings, so the simulator's address stays valid and the key
    // is the only difference.
    LockerPilotSettings s = locker_pilot_settings();
    s.stovane_lockerpilot_apiKey = QStringLiteral("wrong");
    set_locker_pilot_settings(s);
    // The expected text ends with a space after the address, and the comparison includes it.
    expect_error<StovaneLockerPilotError>(
        [&] { pilot("1")->open_lockercell_code_admin(cell(1), "ADM-1", Actions::DROPOFF); },
        QString::fromStdString("LockerPilotError HTTPError : 401 Client Error: Unauthorized for url: " + sim->base_url()
            + "/activity-open/code-admin "));
    EXPECT_EQ(sim->states().at(1), "CLOSED");
}

TEST_F(LockerPilotWithSimTest, FaultsOfTheSimulatorReachTheClientAsWrittenErrors)
{
    sim->add_fault(Fault { "/activity-open/booking", 503, R"({"detail": {"message": "Maintenance"}})", 0ms, 1 });
    auto p = pilot("1");
    // Capturing starts just before the failing call and ends with GetCapturedStdout(), which shows
    // that the client prints nothing while it reports the error.
    testing::internal::CaptureStdout();
    expect_error<LockercellServiceUnreachable>(
        [&] { p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11()); },
        QStringLiteral("Locker service unavailable: Maintenance"));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(sim->states().at(2), "CLOSED");
    // The fault was for one request only.
    p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11());
    EXPECT_EQ(sim->states().at(2), "OPENED");

    // This fault matches every path and stays until clear_faults(). Its 400 ms delay exceeds the
    // 100 ms timeout set below, so the request fails on the client's side.
    sim->add_fault(Fault { "*", 0, "", 400ms, -1 });
    LockerPilotSettings s = locker_pilot_settings();
    s.timeouts = http::Timeouts { 1000ms, 100ms };
    set_locker_pilot_settings(s);
    // If nothing is thrown, the empty Thrown makes the checks below fail instead of reading a
    // missing value.
    const Thrown c = thrown_by([&] { pilot("1")->get_all_lockercells_state(); }).value_or(Thrown {});
    // Compares the exact type, so a class derived from LockerPilotError would not pass.
    EXPECT_EQ(c.kind, std::type_index(typeid(LockerPilotError)));
    EXPECT_TRUE(c.message.startsWith(QStringLiteral("LockerPilotError RequestError : "))) << c.message.toStdString();
    sim->clear_faults();
}

TEST_F(LockerPilotWithSimTest, WorkerDigestRequestIsAnswered)
{
    // The call passes no key, yet the simulator answers 200 although it was configured with one.
    const http::Response r = http::post(QString::fromStdString(sim->base_url() + "/api/v1/lockersystems/1/data-hash"),
        {}, std::nullopt, http::Timeouts {});
    EXPECT_EQ(r.status, 200);
    // Parsing and dumping again removes differences in spacing before the comparison.
    EXPECT_EQ(http::parse_json(r.body).dump(), R"({"bookings_hash":"4f2a"})");

    SimConfig config;
    config.log_requests = false;
    // This configuration sets no bookings_hash, and the answer is then an empty object instead of
    // one with an empty value.
    start(config);
    const http::Response none = http::post(
        QString::fromStdString(sim->base_url() + "/api/v1/lockersystems/1/data-hash"), {}, std::nullopt, {});
    EXPECT_EQ(none.body, "{}");
}

TEST_F(LockerPilotWithSimTest, OpenedDoorsCloseByThemselvesWhenAsked)
{
    SimConfig config;
    config.auto_close = 20ms;
    config.log_requests = false;
    start(config);
    sim->set_open(4, true);
    bool closed = false;
    // Polls up to 500 times with 2 ms pauses, about one second at least against a closing time of
    // 20 ms. It stops as soon as the door is closed, so a slow machine has room without delaying
    // the usual run.
    for (int i = 0; i < 500 && !closed; ++i) {
        closed = sim->states().at(4) == "CLOSED";
        if (!closed) {
            std::this_thread::sleep_for(2ms);
        }
    }
    EXPECT_TRUE(closed);
}

} // namespace
