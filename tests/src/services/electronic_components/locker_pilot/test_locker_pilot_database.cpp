// Badge and agent openings with the program's own back end: the repositories and the activity logger on the
// test database, the services on a loopback peer.

#include "src/services/electronic_components/locker_pilot/locker_pilot.h"

#include "src/errors/badge_errors.h"
#include "src/errors/lockercell_errors.h"
#include "src/errors/personal_code_errors.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/src/services/electronic_components/locker_pilot/locker_pilot_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/http_peer.h"

#include <gtest/gtest.h>

using namespace kelta;
using kelta::test::BookingRow;
using kelta::test::CellRow;
using kelta::test::expect_error;
using kelta::test::HttpPeer;
using kelta::test::RepositoryTest;
using namespace std::chrono_literals;

namespace
{

// Runs the badge and agent openings of LockerPilot with real database lookups and an HTTP peer
// that records every request. SetUp fills the tables and points the settings at the peer, then
// each test picks a mode through pilot() and calls the client. In mode "1" the looked-up user and
// object travel in the request and no activity row appears. In mode "0" the door request goes to
// /open and the client writes the row itself. The tests therefore compare two records:
// peer.requests() and activities().
class LockerPilotDatabaseTest : public RepositoryTest
{
protected:
    void SetUp() override
    {
        RepositoryTest::SetUp();
        db().execute(
            QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference, systemname, locker_port, "
                           "locker_ip, screen_width, screen_height) VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0)"));
        // Links cell number 7 to booking 11, whose row below carries the 5 that the tests expect
        // as the object.
        insert_cell(CellRow { 21, 7, QStringLiteral("BOOKED"), qint64(11) });
        insert_booking(BookingRow { 11, 21, QStringLiteral("ABC123"), QStringLiteral("BOOKED"),
            test::kiosk_now().add_seconds(-3600), test::kiosk_now().add_seconds(3600),
            test::kiosk_now().add_seconds(-7200), 42, qint64(5) });
        db().execute(
            QStringLiteral("INSERT INTO tarnelbkg_badge (rfid, lockersystem, `user`) VALUES ('04A1B2C3', 1, 42)"));
        // 77 occurs nowhere else in the fixture, so finding it in a request or a row proves that
        // the user came from the personal code and not from the booking or the badge.
        db().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_personal_code (code, lockersystem, `user`) VALUES ('P-5566', 1, 77)"));

        LockerPilotSettings s;
        s.lockers_url = QString::fromStdString(peer.base_url() + "/open");
        s.stovane_lockerpilot_url = QString::fromStdString(peer.base_url());
        s.stovane_lockerpilot_apiKey = QStringLiteral("db-K3y");
        s.timeouts = http::Timeouts { 1000ms, 2000ms };
        set_locker_pilot_settings(s);
        // One answer for each mode: mode "0" posts to /open and mode "1" to
        // /activity-open/identifier. A test can set its own answer for a path afterwards.
        peer.respond("POST", "/open", { 200, R"({"status": "SUCCESS"})" });
        peer.respond("POST", "/activity-open/identifier", { 200, "{}" });
    }

    void TearDown() override { RepositoryTest::TearDown(); }

    LockerPilot pilot(const char* mode)
    {
        // The variable is set before the client is constructed, so the client sees the mode from
        // its start.
        m_env.set("STOVANE_LOCKER_PILOT", mode);
        return LockerPilot(); // the program's own back end
    }

    std::vector<Row> activities()
    {
        // The tests read rows by index, so the order matters: sorted by tablekey, the badge
        // opening comes before the agent opening made after it.
        return db().query(QStringLiteral("SELECT code, `user`, object, cellnumber, booking, eventname FROM "
                                         "tarnelbkg_booking_activity ORDER BY tablekey"));
    }

    // As a member it exists before SetUp asks for its address. GoogleTest builds a new fixture for
    // each test, so the recorded requests start empty.
    HttpPeer peer;
};

TEST_F(LockerPilotDatabaseTest, RestIdentifierOpeningsTakeTheUserAndTheCellsObjectFromTheDatabase)
{
    LockerPilot p = pilot("1");
    p.open_lockercell_as_rfid(test::cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT);
    p.open_lockercell_as_personal_code(test::cell_7(), "AGENT", "P-5566", Actions::DROPOFF);
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 2u);
    // The body is compared as text, so key order, spacing and types count: the user is the string
    // "42", while object 5 and cell number 7 are numbers.
    EXPECT_EQ(requests[0].body,
        R"({"type": "RFID_ADMIN", "user": "42", "object": 5, "cellnumber": 7, "action": "checkout"})");
    EXPECT_EQ(
        requests[1].body, R"({"type": "AGENT", "user": "77", "object": 5, "cellnumber": 7, "action": "dropoff"})");
    EXPECT_TRUE(activities().empty());
}

// The badge, the code and the cell are looked up before anything is sent, so a failed lookup can't
// open a door.
TEST_F(LockerPilotDatabaseTest, RestLookUpFailuresSendNothing)
{
    LockerPilot p = pilot("1");
    EXPECT_THROW(p.open_lockercell_as_rfid(test::cell_7(), "RFID_ADMIN", "FFFF", Actions::CHECKOUT), BadgeNotFound);
    EXPECT_THROW(
        p.open_lockercell_as_personal_code(test::cell_7(), "AGENT", "nope", Actions::CHECKOUT), PersonalCodeNotFound);
    // The badge used here is known, so cell number 99 alone causes the error.
    Lockercell unknown = test::cell_7();
    unknown.cellnumber = 99;
    expect_error<LockercellNotFound>(
        [&] { p.open_lockercell_as_rfid(unknown, "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT); },
        QStringLiteral("No lockercell with cellnumber '99' was found"));
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(LockerPilotDatabaseTest, LegacyBadgeAndAgentOpeningsRecordTheirActivityAfterTheDoorOpened)
{
    LockerPilot p = pilot("0");
    // The type passed in has no effect in this mode: the rows below hold RFID_ADMIN and AGENT,
    // fixed by the method called.
    p.open_lockercell_as_rfid(test::cell_7(), "anything", "04A1B2C3", Actions::CHECKOUT);
    p.open_lockercell_as_personal_code(test::cell_7(), "anything", "P-5566", Actions::DROPOFF);
    ASSERT_EQ(peer.requests().size(), 2u);
    const std::vector<Row> rows = activities();
    ASSERT_EQ(rows.size(), 2u);
    const auto at = [](const Row& row, const char* column) { return row.at(QString::fromLatin1(column)); };
    EXPECT_EQ(at(rows[0], "code"), DbValue(QStringLiteral("RFID_ADMIN")));
    EXPECT_EQ(at(rows[0], "user"), DbValue(qint64(42)));
    EXPECT_EQ(at(rows[0], "object"), DbValue(qint64(5)));
    EXPECT_EQ(at(rows[0], "cellnumber"), DbValue(qint64(7)));
    // The booking stays null although cell 7 holds booking 11, while object 5 is still recorded.
    EXPECT_TRUE(is_null(at(rows[0], "booking")));
    EXPECT_EQ(at(rows[0], "eventname"), DbValue(QStringLiteral("checkout")));
    EXPECT_EQ(at(rows[1], "code"), DbValue(QStringLiteral("AGENT")));
    EXPECT_EQ(at(rows[1], "user"), DbValue(qint64(77)));
    EXPECT_EQ(at(rows[1], "eventname"), DbValue(QStringLiteral("dropoff")));
}

TEST_F(LockerPilotDatabaseTest, LegacyRefusalRecordsNothing)
{
    // Takes the place of the successful answer from SetUp, so both openings are refused.
    peer.respond("POST", "/open", { 500, "{}" });
    LockerPilot p = pilot("0");
    EXPECT_THROW(p.open_lockercell_as_rfid(test::cell_7(), "RFID_ADMIN", "04A1B2C3", Actions::CHECKOUT),
        CannotOpenLockercellError);
    EXPECT_THROW(p.open_lockercell_as_personal_code(test::cell_7(), "AGENT", "P-5566", Actions::CHECKOUT),
        CannotOpenLockercellError);
    // The row is written only once the door request has succeeded, so a refusal leaves the table
    // empty.
    EXPECT_TRUE(activities().empty());
}

} // namespace
