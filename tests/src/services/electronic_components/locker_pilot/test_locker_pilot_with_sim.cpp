// The client end to end against the locker-service simulator that the run command uses.

#include "src/services/electronic_components/locker_pilot/locker_pilot.h"

#include "src/errors/lockercell_errors.h"
#include "tests/src/services/electronic_components/locker_pilot/locker_pilot_test_support.h"
#include "tests/support/env_scope.h"
#include "tools/locker-service-sim/locker_service_sim.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kelta;
using kelta::sim::Fault;
using kelta::sim::LockerServiceSim;
using kelta::sim::SimConfig;
using kelta::test::BackEndCalls;
using kelta::test::Caught;
using kelta::test::caught;
using kelta::test::RecordingBackEnd;
using namespace std::chrono_literals;

namespace
{

const std::string kKey = "sim-K3y-77";

Lockercell cell(qint64 number)
{
    Lockercell c = kelta::test::cell_7();
    c.cellnumber = number;
    return c;
}

class LockerPilotWithSimTest : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        SimConfig config;
        config.cells = 8;
        config.api_key = kKey;
        config.bookings_hash = "4f2a";
        config.log_requests = false;
        start(config);
    }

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
        return std::make_unique<LockerPilot>(
            locker_pilot_settings().lockers_url, std::make_unique<RecordingBackEnd>(back_end));
    }

    std::unique_ptr<LockerServiceSim> sim;
    BackEndCalls back_end;
};

TEST_F(LockerPilotWithSimTest, LegacyOpeningOpensTheDoorThatAllStatesThenReports)
{
    auto p = pilot("0");
    p->open_lockercell_as_rfid(cell(3), "RFID_ADMIN", "04A1", Actions::CHECKOUT);
    EXPECT_EQ(sim->states().at(3), "OPENED");
    EXPECT_EQ(back_end.calls, std::vector<std::string> { "activity rfid RFID_ADMIN checkout 04A1 cell 3" });
    const OrderedMap<QString, QString> states = p->get_all_lockercells_state().states();
    EXPECT_EQ(states.size(), 8u);
    EXPECT_EQ(states.at(QStringLiteral("3")), QStringLiteral("OPENED"));
    EXPECT_EQ(states.at(QStringLiteral("4")), QStringLiteral("CLOSED"));

    const Caught c = caught([&] { p->open_lockercell_code_admin(cell(99), "ADM-1", Actions::CHECKOUT); });
    EXPECT_EQ(c.type, std::type_index(typeid(CannotOpenLockercellError)));
    EXPECT_EQ(c.message, "Cannot open lockercell 99 through " + sim->base_url() + "/open");
}

TEST_F(LockerPilotWithSimTest, RestOpeningsOpenTheirDoors)
{
    auto p = pilot("1");
    p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11());
    p->open_lockercell_code_admin(cell(5), "ADM-1", Actions::DROPOFF);
    p->open_lockercell_as_personal_code(cell(6), "AGENT", "P-1", Actions::DROPOFF);
    const auto states = sim->states();
    for (int n : { 2, 5, 6 }) {
        EXPECT_EQ(states.at(n), "OPENED") << n;
    }
    EXPECT_EQ(states.at(1), "CLOSED");

    Caught c = caught([&] { p->open_lockercell_code_admin(cell(99), "ADM-1", Actions::DROPOFF); });
    EXPECT_EQ(c.type, std::type_index(typeid(LockercellNotFound)));
    EXPECT_EQ(c.message, "Locker not found: Lockercell 99 not found");

    LockerPilotSettings s = locker_pilot_settings();
    s.stovane_lockerpilot_apiKey = QStringLiteral("wrong");
    set_locker_pilot_settings(s);
    c = caught([&] { pilot("1")->open_lockercell_code_admin(cell(1), "ADM-1", Actions::DROPOFF); });
    EXPECT_EQ(c.type, std::type_index(typeid(StovaneLockerPilotError)));
    EXPECT_EQ(c.message,
        "LockerPilotError HTTPError : 401 Client Error: Unauthorized for url: " + sim->base_url()
            + "/activity-open/code-admin ");
    EXPECT_EQ(sim->states().at(1), "CLOSED");
}

TEST_F(LockerPilotWithSimTest, FaultsOfTheSimulatorReachTheClientAsWrittenErrors)
{
    sim->add_fault(Fault { "/activity-open/booking", 503, R"({"detail": {"message": "Maintenance"}})", 0ms, 1 });
    auto p = pilot("1");
    testing::internal::CaptureStdout();
    Caught c = caught([&] { p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11()); });
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(c.type, std::type_index(typeid(LockercellServiceUnreachable)));
    EXPECT_EQ(c.message, "Locker service unavailable: Maintenance");
    EXPECT_EQ(sim->states().at(2), "CLOSED");
    // The fault was for one request only.
    p->open_lockercell_booking(cell(2), Actions::CHECKOUT, kelta::test::booking_11());
    EXPECT_EQ(sim->states().at(2), "OPENED");

    sim->add_fault(Fault { "*", 0, "", 400ms, -1 });
    LockerPilotSettings s = locker_pilot_settings();
    s.timeouts = http::Timeouts { 1000ms, 100ms };
    set_locker_pilot_settings(s);
    c = caught([&] { pilot("1")->get_all_lockercells_state(); });
    EXPECT_EQ(c.type, std::type_index(typeid(LockerPilotError)));
    EXPECT_EQ(c.message.rfind("LockerPilotError RequestError : ", 0), 0u) << c.message;
    sim->clear_faults();
}

TEST_F(LockerPilotWithSimTest, WorkerDigestRequestIsAnswered)
{
    const http::Response r = http::post(QString::fromStdString(sim->base_url() + "/api/v1/lockersystems/1/data-hash"),
        {}, std::nullopt, http::Timeouts {});
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(http::parse_json(r.body).dump(), R"({"bookings_hash":"4f2a"})");

    SimConfig config;
    config.log_requests = false;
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
    for (int i = 0; i < 500 && !closed; ++i) {
        closed = sim->states().at(4) == "CLOSED";
        if (!closed) {
            std::this_thread::sleep_for(2ms);
        }
    }
    EXPECT_TRUE(closed);
}

} // namespace
