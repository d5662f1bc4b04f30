// An opened door in the journeys as they ship (journey_roads.h): whatever fails once the locker service said the door
// opened, the customer gets the journey's opening page, the service got one request for it, and errors.log keeps
// one line with the cell and the answers that could not be stored. The database is a MariaDB server of this test
// program's own: some tests stop it between the request and the answer, and start it again.

#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"
#include "tests/ui/page_customs/journey_roads.h"

#include <QProcess>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace kelta::test
{
namespace
{

using namespace std::chrono_literals;

const QString ANSWERS = QStringLiteral(R"([{"extra_field": "mileage", "value": "12000Km"}])");

class OpenedDoorTest : public JourneyRoadsTest
{
public:
    void SetUp() override
    {
        JourneyRoadsTest::SetUp();
        // Long enough for the database to stop while the service holds its answer.
        LockerPilotSettings settings = locker_pilot_settings();
        settings.timeouts = http::Timeouts { 5000ms, 60000ms };
        set_locker_pilot_settings(settings);
        for (const char* path :
            { "/activity-open/booking", "/activity-open/code-admin", "/activity-open/identifier" }) {
            peer.respond("POST", path, { 200, "{}" });
        }
    }

    void TearDown() override
    {
        if (m_paused) {
            database_server("resume");
        }
        JourneyRoadsTest::TearDown();
    }

    // The test program's server stopped, or started again on its data.
    void database_server(const char* what)
    {
        const int status = QProcess::execute(QStringLiteral("bash"),
            { qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/tests/support/mariadb_server.sh"),
                QString::fromLatin1(what), qEnvironmentVariable("KELTA_TEST_DB_DIR") });
        EXPECT_EQ(status, 0) << what;
        m_paused = std::string(what) == "pause";
    }

    // A drop-off's answer, left pending by its pages.
    void answer_mileage()
    {
        app_state().set_action(QStringLiteral("dropoff"));
        app_state().set_booking_activities_extras(extras_of({ { "mileage", "12000Km" } }));
    }

    // The door page on show, one request since `requests_before`, and one new error line since `lines_before`, naming
    // the cell and holding the answers.
    void expect_opened_unrecorded(const QString& cell, std::size_t requests_before, qsizetype lines_before)
    {
        EXPECT_EQ(shown(), door_page());
        EXPECT_EQ(peer.requests().size(), requests_before + 1);
        const QStringList lines = unrecorded_openings().mid(lines_before);
        ASSERT_EQ(lines.size(), 1) << unrecorded_openings().join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].startsWith(QStringLiteral("The door of cell %1 opened").arg(cell)))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral(", answers ") + ANSWERS)) << lines[0].toStdString();
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
    }

    // The main log's request line for `cell`, as many as it holds.
    qsizetype request_lines(const QString& cell) const
    {
        return log.file_lines(QStringLiteral("main.log"))
            .filter(QStringLiteral(" - Process - INFO - Opening request: cell %1, ").arg(cell))
            .size();
    }

private:
    bool m_paused = false;
};

// A road to a cell: what the customer does once the kiosk shows its start page, and the cell that opens.
struct Road
{
    const char* name;
    const char* company;
    const char* journey;
    std::function<void(OpenedDoorTest&)> take;
    const char* cell;
    bool straight_to_the_code = false;
};

void PrintTo(const Road& road, std::ostream* os)
{
    *os << road.name;
}

void typed_booking_code(OpenedDoorTest& t)
{
    t.type_code(CODE, QStringLiteral("12ABC3"));
}

void typed_support_code(OpenedDoorTest& t)
{
    t.type_code(CODE, t.new_support_code());
}

void badge_tile(OpenedDoorTest& t)
{
    t.identify_holder(CODE, false);
    t.tap_tile(OWN_CELL);
}

// ---- The database stopped between the request and the answer ----

struct LostDatabaseCase
{
    const char* name;
    const char* pilot;
    Road road;
    // The next visit's road once the database is back, and the row the REST service writes for it.
    std::function<void(OpenedDoorTest&)> next;
    qint64 next_cell;
};

void PrintTo(const LostDatabaseCase& c, std::ostream* os)
{
    *os << c.name;
}

class LostDatabaseTest : public OpenedDoorTest, public testing::WithParamInterface<LostDatabaseCase>
{
};

TEST_P(LostDatabaseTest, OpeningPageShowsTheErrorLogKeepsTheOpeningAndTheNextOneIsRecordedWhole)
{
    const LostDatabaseCase& c = GetParam();
    env.set("STOVANE_LOCKER_PILOT", c.pilot);
    ASSERT_NO_FATAL_FAILURE(start(c.road.company, c.road.journey));
    answer_mileage();
    const qsizetype lines_before = unrecorded_openings().size();
    qsizetype request_lines_at_request = 0;
    {
        AtRequest at_request(peer, [&] {
            request_lines_at_request = request_lines(QString::fromLatin1(c.road.cell));
            database_server("pause");
        });
        c.road.take(*this);
        at_request.join();
        EXPECT_TRUE(at_request.ran());
    }
    EXPECT_EQ(request_lines_at_request, 1);
    expect_opened_unrecorded(QString::fromLatin1(c.road.cell), 0, lines_before);

    // The database back, without a restart: the next visit's opening is recorded whole.
    database_server("resume");
    manager->navigate_to(HOME);
    answer_mileage();
    const std::size_t activities_before = activities().size();
    {
        AtRequest service_writes(peer, [&] {
            if (c.pilot == std::string("1")) {
                database().execute(
                    QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, "
                                   "cellnumber, eventname, eventdate) VALUES ('svc', 1, ?, 'dropoff', ?)"),
                    { c.next_cell, kiosk_now() });
            }
        });
        c.next(*this);
    }
    EXPECT_EQ(shown(), door_page());
    EXPECT_EQ(peer.requests().size(), 2U);
    EXPECT_EQ(unrecorded_openings().size(), lines_before + 1);
    ASSERT_EQ(activities().size(), activities_before + 1);
    EXPECT_EQ(std::get<1>(activities().back()), c.next_cell);
    EXPECT_EQ(answers_of_last_opening(), ANSWERS);
}

INSTANTIATE_TEST_SUITE_P(Roads, LostDatabaseTest,
    testing::Values(LostDatabaseCase { "code_legacy", "0", { "", "default", "default", typed_booking_code, "3" },
                        typed_support_code, 5 },
        LostDatabaseCase {
            "code_rest", "1", { "", "default", "default", typed_booking_code, "3" }, typed_support_code, 5 },
        LostDatabaseCase { "locker_list_tile", "0", { "", "default", "default", badge_tile, "1" }, badge_tile, 1 }),
    [](const testing::TestParamInfo<LostDatabaseCase>& info) { return std::string(info.param.name); });

// ---- The REST service and another visit's answers ----

// The service keeps the booking activities, and the newest of the table is another visit's, with its answers: a tap
// on the list opens the door once, shows the opening page, and the answers go to the row the service wrote for this
// opening, or to the error line when it wrote none; never to the other visit's.
TEST_F(OpenedDoorTest, RestTileNeverPutsItsAnswersOnAnotherVisitsActivity)
{
    env.set("STOVANE_LOCKER_PILOT", "1");
    ASSERT_NO_FATAL_FAILURE(start("default", "default"));
    const QString other_answers = QStringLiteral(R"([{"extra_field": "mileage", "value": "9Km"}])");
    database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, lockersystem, cellnumber, "
                                      "eventname, eventdate) VALUES ('other visit', 1, 1, 'dropoff', ?)"),
        { kiosk_now() });
    database().execute(
        QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES ('other visit', ?)"),
        { other_answers });
    const auto answers_of = [this](const char* activity) {
        for (const auto& [owner, metadata] : extras_rows()) {
            if (owner == QLatin1String(activity)) {
                return metadata;
            }
        }
        return QString();
    };

    for (const bool service_writes : { true, false }) {
        SCOPED_TRACE(service_writes ? "the service wrote its row" : "the service wrote none");
        manager->navigate_to(HOME);
        answer_mileage();
        const std::size_t requests_before = peer.requests().size();
        const qsizetype lines_before = unrecorded_openings().size();
        {
            AtRequest at_request(peer, [&] {
                if (service_writes) {
                    database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, "
                                                      "lockersystem, cellnumber, eventname, eventdate) VALUES "
                                                      "('this opening', 1, 1, 'dropoff', ?)"),
                        { kiosk_now() });
                }
            });
            badge_tile(*this);
        }
        EXPECT_EQ(shown(), door_page());
        EXPECT_EQ(peer.requests().size(), requests_before + 1);
        if (service_writes) {
            EXPECT_EQ(answers_of("this opening"), ANSWERS);
            EXPECT_EQ(unrecorded_openings().size(), lines_before);
        } else {
            expect_opened_unrecorded(OWN_CELL, requests_before, lines_before);
        }
        EXPECT_EQ(answers_of("other visit"), other_answers);
    }
    EXPECT_EQ(extras_rows().size(), 2U);
}

// ---- Every road, with the database refusing the opening's writes once the door opened ----

class EveryRoadTest : public OpenedDoorTest, public testing::WithParamInterface<Road>
{
};

TEST_P(EveryRoadTest, ShowsItsOpeningPageAndSendsOneRequest)
{
    const Road& road = GetParam();
    ASSERT_NO_FATAL_FAILURE(start(road.company, road.journey, road.straight_to_the_code));
    answer_mileage();
    {
        AtRequest at_request(peer, [&] {
            for (const char* table :
                { "tarnelbkg_code_activity", "tarnelbkg_booking_activity", "tarnelbkg_booking_activity_extra" }) {
                database().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW SIGNAL "
                                                  "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                                       .arg(QLatin1String(table)));
            }
        });
        road.take(*this);
        at_request.join();
        EXPECT_TRUE(at_request.ran());
    }
    expect_opened_unrecorded(QString::fromLatin1(road.cell), 0, 0);
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
}

void scanned_on(OpenedDoorTest& t, const char* page)
{
    t.scan_code(page, QStringLiteral("12ABC3"));
}

void personal_code_tile(OpenedDoorTest& t)
{
    t.identify_holder(nullptr, true);
    t.tap_tile(OWN_CELL);
}

INSTANTIATE_TEST_SUITE_P(Roads, EveryRoadTest,
    testing::Values(Road { "typed_code", "default", "default", typed_booking_code, "3" },
        Road { "scanned_code", "default", "default", [](OpenedDoorTest& t) { scanned_on(t, CODE); }, "3" },
        Road { "two_part_code", "default", "default",
            [](OpenedDoorTest& t) { t.type_two_part_code(t.new_support_code()); }, "5" },
        Road { "badge_tile", "default", "default", badge_tile, "1" },
        Road { "personal_code_tile", "kemberlow", "kemberlow", personal_code_tile, "1" },
        Road { "booking_tile", "default", "default",
            [](OpenedDoorTest& t) {
                t.identify_holder(CODE, false);
                t.tap_tile(BOOKING_CELL);
            },
            "3" },
        Road { "mirvelle_qr", "mirvelle", "mirvelle", [](OpenedDoorTest& t) { scanned_on(t, "Qr_code"); }, "3", true },
        Road { "mirvelle_badge_tile", "mirvelle", "mirvelle", badge_tile, "1", true },
        Road {
            "ostravel_qr", "ostravel", "ostravel", [](OpenedDoorTest& t) { scanned_on(t, "Qrcode_validation"); }, "3" },
        Road { "trenmor_personal_code_tile", "trenmor", "trenmor", personal_code_tile, "1" },
        Road { "vantrel_door_page", "vantrel", "vantrel", badge_tile, "1" }),
    [](const testing::TestParamInfo<Road>& info) { return std::string(info.param.name); });

} // namespace
} // namespace kelta::test
