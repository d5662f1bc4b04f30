// Code processing end to end: the controller on the test database, the locker service on a loopback peer.

#include "src/process/process_controller.h"

#include "src/errors/lockercell_errors.h"
#include "src/errors/lockersystem_errors.h"
#include "src/errors/security_errors.h"
#include "src/services/security/locking_service.h"
#include "src/services/security/hash_service.h"
#include "tests/src/process/process_test_support.h"
#include "src/utils/secret_mask.h"
#include "tests/support/env_scope.h"

#include <gtest/gtest.h>

#include <functional>

using namespace kelta;
using kelta::test::expect_error;
using kelta::test::ProcessTest;

namespace
{

using Strings = std::vector<std::string>;

std::string opening_of(int cellnumber)
{
    // Has to match what ProcessTest::openings() builds, which is path, one space and the raw
    // request body. The comparison is on text, so the space after the colon counts: cell 3 gives
    // /open {"locker-number": 3}.
    return "/open {\"locker-number\": " + std::to_string(cellnumber) + "}";
}

// Builds one answer of the kind that submit_code stores as extras. The value may be a number or a
// text, and the tests that read the stored metadata expect 1200 to stay a JSON number and not
// become "1200".
JsonValue extra_entry(const char* field, JsonValue value)
{
    JsonValue::Object entry;
    entry.insert_or_assign(QStringLiteral("extra_field"), JsonValue(field));
    entry.insert_or_assign(QStringLiteral("value"), std::move(value));
    return JsonValue(std::move(entry));
}

// Replaces the character at `index` by another symbol of the offline alphabet.
QString one_symbol_away(QString code, qsizetype index)
{
    // The result differs from the input whatever the symbol was: 'A' turns into 'B' and anything
    // else into 'A'. The code is taken by value, so the caller's copy stays intact; the index must
    // lie inside it.
    code[index] = code[index] == QLatin1Char('A') ? QLatin1Char('B') : QLatin1Char('A');
    return code;
}

// One row of the submission table. The inputs are functions and not values because the list is
// built before any fixture exists, while offline codes need the fixture's encoder and the digest
// has to be asked for after the set-up.
struct SubmitCase
{
    // Becomes part of the GoogleTest name, so it must be unique in the list and hold only letters,
    // digits and underscores.
    std::string name;
    std::function<void(ProcessTest&)> setup;
    std::function<QString(ProcessTest&)> code;
    // std::nullopt means that the caller hands no digest to submit_code, which differs from
    // handing over one that does not match.
    std::function<std::optional<QString>(ProcessTest&)> hash;
    QString status_code;
    QString status;
    // Filled with the code presented.
    std::function<Strings(const std::string& code)> openings;
    // Expected rows in the form that code_activities() returns, "code status level", for instance
    // "12ABC3 A600 100".
    std::function<Strings(const std::string& code)> activities;
};

void nothing(ProcessTest&)
{
}
std::optional<QString> no_hash(ProcessTest&)
{
    return std::nullopt;
}
QString local_digest()
{
    // Reached only through the lambdas of the cases, so HashService is asked when a case runs,
    // after its set-up, and not while the list is being built.
    return HashService().get_active_bookings_hash();
}

std::function<QString(ProcessTest&)> fixed(const char* code)
{
    // Only the pointer is captured, so the argument must be a string literal or something else
    // that outlives the list of cases.
    return [code](ProcessTest&) { return QString::fromLatin1(code); };
}
std::function<QString(ProcessTest&)> offline(quint64 start_hour, quint64 duration, quint64 cell)
{
    // The salt stays at the default of offline_code(), so equal arguments describe the same code.
    // The case of a local booking that carries an offline code relies on this: its set-up and its
    // submission each build the code on their own and must arrive at the same text.
    return [=](ProcessTest& t) { return t.offline_code(start_hour, duration, cell); };
}
std::function<Strings(const std::string&)> none()
{
    return [](const std::string&) { return Strings {}; };
}
std::function<Strings(const std::string&)> one_opening(int cell)
{
    return [cell](const std::string&) { return Strings { opening_of(cell) }; };
}
std::function<Strings(const std::string&)> activity(const char* status, int level)
{
    // Expects exactly one record, carrying the code as it was submitted. With "A404" and 80, the
    // code 99ZZZ9 gives the single row "99ZZZ9 A404 80".
    return [=](const std::string& code) { return Strings { code + " " + status + " " + std::to_string(level) }; };
}

void insert_admin_code(ProcessTest& t)
{
    // The row names the cell by its table key 22, which the fixture inserted as cell number 5.
    // This is why the cases with this code expect an opening request for 5.
    t.database().execute(QStringLiteral(
        "INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) VALUES (1, 22, 'AB123C')"));
}

// January has 31 days and February 2024 has 29, so 60 days of 24 hours give 1440, and eight in the
// morning adds 8 to make 1448. Offline windows below are written relative to this hour.
constexpr quint64 NOW = ProcessTest::NOW_HOUR;

// The offline windows are a start hour and a duration. NOW - 1 with 2 hours covers 1447 to 1449
// and is running; NOW + 1 starts at 1449 and is refused as not started (A502); NOW - 3 ends at
// 1447 and is refused as over (A501). For bookings the offsets are seconds around the kiosk's
// time, so an offset of 0 to 3600 tests the start boundary itself, which still counts as not
// started.
std::vector<SubmitCase> submit_cases()
{
    // The level recorded depends on the outcome: refused codes that open no request get 80, an
    // offline opening gets 90, and other openings get 100. A refusal by the locker service (A600)
    // also records 100, so it does not wear down the level as a wrong code does. A digest equal to
    // the local one turns a running offline code into A404; the same digest in capitals or the
    // text "NONE" does not match, and the code opens with A202.
    return {
        { "EmptyCodeMatchesNoFormat", nothing, fixed(""), no_hash, "A401", "failure", none(), activity("A401", 80) },
        { "BookingCodeThatNoBookingCarries", nothing, fixed("99ZZZ9"), no_hash, "A404", "failure", none(),
            activity("A404", 80) },
        { "BookingCodeThatNoBookingCarriesWithTheLocalDigest", nothing, fixed("99ZZZ9"),
            [](ProcessTest&) { return std::optional(local_digest()); }, "A404", "failure", none(),
            activity("A404", 80) },
        { "BookingThatStartsNowToTheMicrosecond", [](ProcessTest& t) { t.insert_running_booking("12ABC3", 0, 3600); },
            fixed("12ABC3"), no_hash, "A502", "failure", none(), activity("A502", 80) },
        { "BookingEndedWithoutOneMoreTime", [](ProcessTest& t) { t.insert_running_booking("12ABC3", -7200, -1); },
            fixed("12ABC3"), no_hash, "A501", "failure", none(), activity("A501", 80) },
        { "LegacyServiceRefusesTheBookingsCell",
            [](ProcessTest& t) {
                // The booking has to be valid and running, otherwise the code would be refused
                // before the locker service is asked. Only then does the expected request for cell
                // 3 show that the refusal came from the service.
                t.insert_running_booking();
                t.open_answers(false);
            },
            fixed("12ABC3"), no_hash, "A600", "failure", one_opening(3), activity("A600", 100) },
        { "AdministratorCodeOpensItsCell", insert_admin_code, fixed("AB123C"), no_hash, "A201", "success",
            one_opening(5), activity("A201", 100) },
        { "AdministratorCodeThatDoesNotExist", nothing, fixed("AB123C"), no_hash, "A404", "failure", none(),
            activity("A404", 80) },
        { "AdministratorCodeRefusedByTheService",
            [](ProcessTest& t) {
                // The code must exist for the request to be made at all. Without this row the
                // answer would be A404 with no opening, as in the case just above.
                insert_admin_code(t);
                t.open_answers(false);
            },
            fixed("AB123C"), no_hash, "A600", "failure", one_opening(5), activity("A600", 100) },
        { "OfflineCodeOpensItsCell", nothing, offline(NOW - 1, 2, 3), no_hash, "A202", "success", one_opening(3),
            activity("A202", 90) },
        { "OfflineCodeWhoseStartIsAnHourAhead", nothing, offline(NOW + 1, 2, 3), no_hash, "A502", "failure", none(),
            activity("A502", 80) },
        { "OfflineCodeThatEndedAnHourAgo", nothing, offline(NOW - 3, 2, 3), no_hash, "A501", "failure", none(),
            activity("A501", 80) },
        { "OfflineCodeThatFailsItsChecksum", nothing,
            [](ProcessTest& t) { return t.offline_code_with_bad_checksum(NOW - 1, 2, 3); }, no_hash, "A404", "failure",
            none(), activity("A404", 80) },
        { "OfflineCodeOfACellTheKioskDoesNotHave", nothing, offline(NOW - 1, 2, 77), no_hash, "A404", "failure", none(),
            activity("A404", 80) },
        { "OfflineCodeOnAKioskWithoutKey",
            [](ProcessTest& t) {
                // The code is still encoded with the fixture's constant key, so it is a
                // well-formed code for this kiosk. Only the stored key is gone, which has to give
                // A603 and not the A404 of an unknown code. The controller is created after the
                // set-up and so never sees the old row.
                t.database().execute(QStringLiteral("UPDATE tarnelbkg_lockersystem SET cypher_key = NULL"));
            },
            offline(NOW - 1, 2, 3), no_hash, "A603", "failure", none(), activity("A603", 80) },
        { "OfflineCodeRefusedByTheService", [](ProcessTest& t) { t.open_answers(false); }, offline(NOW - 1, 2, 3),
            no_hash, "A600", "failure", one_opening(3), activity("A600", 100) },
        { "OfflineFormatCodeThatALocalBookingCarries",
            [](ProcessTest& t) { t.insert_running_booking(t.offline_code(NOW - 1, 2, 3)); }, offline(NOW - 1, 2, 3),
            no_hash, "A200", "success", one_opening(3), activity("A200", 100) },
        { "OfflineCodeWithTheLocalDigest", nothing, offline(NOW - 1, 2, 3),
            [](ProcessTest&) { return std::optional(local_digest()); }, "A404", "failure", none(),
            activity("A404", 80) },
        { "OfflineCodeWithTheLocalDigestInCapitals", nothing, offline(NOW - 1, 2, 3),
            [](ProcessTest&) { return std::optional(local_digest().toUpper()); }, "A202", "success", one_opening(3),
            activity("A202", 90) },
        { "OfflineCodeWithTheDigestNone", nothing, offline(NOW - 1, 2, 3),
            [](ProcessTest&) { return std::optional(QStringLiteral("NONE")); }, "A202", "success", one_opening(3),
            activity("A202", 90) },
    };
}

// Adds the parameter to the kiosk fixture. Each case is a test of its own with its own SetUp(), so
// levels and bookings of one case do not reach the next.
class SubmitCodeCases : public ProcessTest, public ::testing::WithParamInterface<SubmitCase>
{
};

TEST_P(SubmitCodeCases, StatusCodeRequestsAndRecords)
{
    const SubmitCase& c = GetParam();
    // The order matters: the set-up may change the kiosk or the service's answer, the code is then
    // built, and the controller comes last so that it starts from the prepared state.
    c.setup(*this);
    const QString code = c.code(*this);
    ProcessController controller;
    const OpeningResponse response
        = controller.submit_code(code, QStringLiteral("checkout"), std::nullopt, c.hash(*this));
    EXPECT_EQ(response.code, c.status_code);
    EXPECT_EQ(response.status, c.status);
    // The code goes in because offline codes are computed at run time and cannot be written into
    // the table as text.
    EXPECT_EQ(openings(), c.openings(code.toStdString()));
    EXPECT_EQ(code_activities(), c.activities(code.toStdString()));
    EXPECT_EQ(to_text(response), c.status_code + QStringLiteral(": ") + response.message);
    // "Unknown status code" is the text given when no translation is found, so this catches a
    // status code that lacks an English message.
    EXPECT_NE(response.message, QStringLiteral("Unknown status code"));
}

INSTANTIATE_TEST_SUITE_P(Situations, SubmitCodeCases, ::testing::ValuesIn(submit_cases()),
    [](const ::testing::TestParamInfo<SubmitCase>& info) { return info.param.name; });

TEST_F(ProcessTest, BookingCodeGoesFromIdentificationToTheOpenedCell)
{
    insert_running_booking();
    // One number and one text with an accent, so that the stored metadata below shows that both
    // the JSON type and the non-ASCII letter survive the way through the database.
    const ActivityExtras extras { extra_entry("mileage", 1200), extra_entry("repair_order", "validé") };
    ProcessController controller;
    const OpeningResponse response = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT, extras);

    EXPECT_EQ(response.code, QStringLiteral("A200"));
    EXPECT_EQ(response.status, QStringLiteral("success"));
    EXPECT_EQ(response.message, QStringLiteral("Locker opened."));
    ASSERT_TRUE(response.lockercell);
    EXPECT_EQ(response.lockercell->tablekey, 21);
    ASSERT_TRUE(response.booking);
    EXPECT_EQ(response.booking->tablekey, 1);
    EXPECT_EQ(openings(), Strings { opening_of(3) });
    // The code activity records the attempt with its status and level. The booking activity read
    // next is a separate record of the opening, and a success must leave one of each.
    EXPECT_EQ(code_activities(), Strings { "12ABC3 A200 100" });

    const std::vector<Row> activities = db().query(QStringLiteral(
        "SELECT reference, booking, code, eventname, cellnumber FROM tarnelbkg_booking_activity ORDER BY tablekey"));
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(activities[0].at(QStringLiteral("booking")), DbValue(qint64(1)));
    EXPECT_EQ(activities[0].at(QStringLiteral("eventname")), DbValue(QStringLiteral("checkout")));
    EXPECT_EQ(activities[0].at(QStringLiteral("cellnumber")), DbValue(qint64(3)));
    const std::vector<Row> stored = db().query(
        QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra ORDER BY tablekey"));
    // Both answers share one row, as a JSON list, and do not take a row each.
    ASSERT_EQ(stored.size(), 1u);
    // The link runs through the text reference of the booking activity and not through its numeric
    // table key.
    EXPECT_EQ(stored[0].at(QStringLiteral("activity")), activities[0].at(QStringLiteral("reference")));
    EXPECT_EQ(stored[0].at(QStringLiteral("metadata")),
        DbValue(QStringLiteral(R"([{"extra_field": "mileage", "value": 1200}, )"
                               R"({"extra_field": "repair_order", "value": "validé"}])")));
    // Opening moves the booking to USED, while the same code can still be submitted later within
    // its period, as other tests do.
    EXPECT_EQ(std::get<QString>(
                  db().query(QStringLiteral("SELECT state FROM tarnelbkg_booking")).at(0).at(QStringLiteral("state"))),
        QStringLiteral("USED"));
}

TEST_F(ProcessTest, OpeningKeepsTheBookingActivityItWroteAndARefusalForgetsIt)
{
    insert_running_booking();
    // Clears the kept cell first, so that the cell found after the opening can only have come from
    // this submission.
    app_state().set_lockercell(std::nullopt);
    ProcessController controller;
    const OpeningResponse opened = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT);
    ASSERT_EQ(opened.code, QStringLiteral("A200"));
    const std::vector<Row> activities = db().query(QStringLiteral("SELECT reference FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(activities.size(), 1u);
    const QString reference = std::get<QString>(activities[0].at(QStringLiteral("reference")));
    EXPECT_EQ(opened.booking_activity, reference);
    // The reference is published twice, in the response and in the application state. Both must
    // name the row just read from the table, since later steps attach to the activity through it.
    EXPECT_EQ(app_state().opening_activity(), reference);
    // The opened cell is kept for the opening page.
    ASSERT_TRUE(app_state().lockercell());
    EXPECT_EQ(app_state().lockercell()->cellnumber, 3);
    // The dictionary form stays as it was.
    EXPECT_FALSE(opened.to_response_dict().contains(QStringLiteral("booking_activity")));

    // Goes through the same controller, so a reference left over from the opening would show. The
    // refusal must clear it both in the response and in the state.
    const OpeningResponse refused = controller.submit_code(QStringLiteral("99ZZZ9"), Actions::CHECKOUT);
    EXPECT_EQ(refused.status, QStringLiteral("failure"));
    EXPECT_FALSE(refused.booking_activity);
    EXPECT_FALSE(app_state().opening_activity());
    // A refusal opened nothing: the cell of the last opening stays.
    ASSERT_TRUE(app_state().lockercell());
    EXPECT_EQ(app_state().lockercell()->cellnumber, 3);
}

TEST_F(ProcessTest, RefusalsCarryTheBookingOnlyWhenTheyKnowIt)
{
    // The booking starts 60 seconds after the kiosk's time, so the code is found but is not valid
    // yet.
    insert_running_booking("12ABC3", 60, 3600);
    ProcessController controller;
    const OpeningResponse not_started = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT);
    EXPECT_EQ(not_started.code, QStringLiteral("A502"));
    ASSERT_TRUE(not_started.booking);
    EXPECT_EQ(not_started.booking->tablekey, 1);
    // The booking is known but no cell was opened, so the response carries the first and not the
    // second. A caller must not take a booking in the response as a sign of success.
    EXPECT_FALSE(not_started.lockercell);
    EXPECT_EQ(count("tarnelbkg_booking_omt_token"), 0);
    const std::vector<Row> rows = db().query(QStringLiteral("SELECT booking, cellnumber FROM tarnelbkg_code_activity"));
    ASSERT_EQ(rows.size(), 1u);
    // The refused attempt is still tied to its booking in the record, unlike an attempt with a
    // code that no booking has.
    EXPECT_EQ(rows[0].at(QStringLiteral("booking")), DbValue(qint64(1)));
}

TEST_F(ProcessTest, EmbeddedActionWinsOverTheCallersAction)
{
    // The trailing letter belongs to the code as stored, so the booking is looked up by all seven
    // characters. The letter also selects the action: "d" gives dropoff although the caller passes
    // checkout.
    insert_running_booking(QStringLiteral("12ABC3d"));
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3d"), Actions::CHECKOUT).code, QStringLiteral("A200"));
    EXPECT_EQ(std::get<QString>(db().query(QStringLiteral("SELECT eventname FROM tarnelbkg_booking_activity"))
                                    .at(0)
                                    .at(QStringLiteral("eventname"))),
        QStringLiteral("dropoff"));
}

TEST_F(ProcessTest, EmbeddedActionStandsInForAMissingOne)
{
    // Here the letter is a capital and the caller gives no action. The same call with a code that
    // has no letter throws "Invalid action: None", so A200 proves that the letter supplied the
    // action.
    insert_running_booking(QStringLiteral("12ABC3D"));
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3D")).code, QStringLiteral("A200"));
}

TEST_F(ProcessTest, ActionsAreCheckedBeforeAnythingIsRecorded)
{
    insert_running_booking();
    insert_admin_code(*this);
    ProcessController controller;
    // Action names are matched with their case: "checkout" is known and "CHECKOUT" is not. The
    // error is thrown to the caller and is not turned into a failure response.
    expect_error<ValueError>([&] { controller.submit_code(QStringLiteral("12ABC3"), QStringLiteral("CHECKOUT")); },
        QStringLiteral("'CHECKOUT' is not a valid Actions"));
    // Booking and administrator codes are both tried without an action, and an offline code
    // follows, because each kind takes its own way through the controller and has to check the
    // action itself or share the check.
    for (const char* code : { "12ABC3", "AB123C" }) {
        SCOPED_TRACE(code);
        expect_error<ValueError>(
            [&] { controller.submit_code(QString::fromLatin1(code)); }, QStringLiteral("Invalid action: None"));
    }
    expect_error<ValueError>(
        [&] { controller.submit_code(offline_code(NOW - 1, 2, 3)); }, QStringLiteral("Invalid action: None"));
    // A wrong action is an error of the calling program and not of the user. A record here would
    // lower the safety level and could lock the kiosk, so the tables must stay empty.
    EXPECT_TRUE(code_activities().empty());
    EXPECT_TRUE(openings().empty());
    EXPECT_EQ(count("tarnelbkg_booking_omt_token"), 0);
}

TEST_F(ProcessTest, BlockedErrorReachesTheCallerAfterTheFailuresThatBlock)
{
    // Each refusal lowers the level: 80 after the first, 40 after the second and 0 after the
    // third, and the call that reaches 0 throws in place of answering. Its row is written before
    // the exception leaves, so the lock can be found in the table afterwards.
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("99ZZZ9"), Actions::CHECKOUT).code, QStringLiteral("A404"));
    EXPECT_EQ(controller.submit_code(QStringLiteral("98ZZZ9"), Actions::CHECKOUT).code, QStringLiteral("A404"));
    EXPECT_THROW(controller.submit_code(QStringLiteral("97ZZZ9"), Actions::CHECKOUT), BlockedError);
    EXPECT_EQ(code_activities(), (Strings { "99ZZZ9 A404 80", "98ZZZ9 A404 40", "97ZZZ9 A404 0" }));
}

TEST_F(ProcessTest, AdministratorCodeIsRenewedOnlyOnceTheCellOpened)
{
    // Three submissions of one code tell the story: the service refuses and the code stays usable,
    // the service opens and the code is renewed, and the old code is then unknown. Renewing before
    // the answer would make the second call fail with A404.
    insert_admin_code(*this);
    ProcessController controller;
    open_answers(false);
    EXPECT_EQ(controller.submit_code(QStringLiteral("AB123C"), Actions::DROPOFF).code, QStringLiteral("A600"));
    open_answers(true);
    const OpeningResponse opened
        = controller.submit_code(QStringLiteral("AB123C"), Actions::DROPOFF, ActivityExtras { extra_entry("k", 1) });
    EXPECT_EQ(opened.code, QStringLiteral("A201"));
    ASSERT_TRUE(opened.lockercell);
    EXPECT_EQ(opened.lockercell->tablekey, 22);
    EXPECT_FALSE(opened.booking);
    EXPECT_EQ(controller.submit_code(QStringLiteral("AB123C"), Actions::DROPOFF).code, QStringLiteral("A404"));
    // Two requests for three submissions: the last one ends at the look-up, so the service is not
    // asked.
    EXPECT_EQ(openings(), (Strings { opening_of(5), opening_of(5) }));
    // Only the submission that opened the cell passed extras, and they were stored although an
    // administrator code has no booking.
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
}

// A step after the opening fails: the trigger refuses the write it makes. The door opened, so the opening is
// answered and recorded all the same, and the failure is logged.
struct LaterStepCase
{
    const char* name;
    // Runs before the trigger exists, so it may freely write to the table that the trigger will
    // guard.
    std::function<void(ProcessTest&, test::EnvScope&)> setup;
    const char* trigger; // on the table the step writes
    QString code;
    // Every code activity expected at the end, including those that the set-up's own opening left.
    Strings activities;
    // The start of the log line; what follows it is the database's own error text.
    QString line;
};

TEST_F(ProcessTest, StepAfterTheOpeningThatFailsLeavesTheOpeningRecorded)
{
    // Makes a token and then moves past the booking. The first opening happens in the period with
    // one-more-time enabled, which leaves the token; the clock then jumps 7200 seconds while the
    // booking ended after 3600. The submission in the loop therefore takes the one-more-time way
    // and answers A203.
    const auto omt_booking_past_its_end = [](ProcessTest& t, test::EnvScope& env) {
        env.set("OMT", "True");
        env.set("OMT_DELAY", "0");
        t.insert_running_booking();
        ProcessController first;
        EXPECT_EQ(first.submit_code(QStringLiteral("12ABC3"), Actions::DROPOFF).code, QStringLiteral("A200"));
        clock::set_source([] { return test::kiosk_now().add_seconds(7200); });
    };
    // Each trigger refuses one write only. The one for single use fires just when enddate changes,
    // so the other updates that an opening makes to the booking still succeed and the failure can
    // be pinned to the single-use step.
    const std::vector<LaterStepCase> cases {
        { "administrator code renewal", [](ProcessTest& t, test::EnvScope&) { insert_admin_code(t); },
            "BEFORE UPDATE ON tarnelbkg_lockercell_admin FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
            "'refused'",
            QStringLiteral("AB123C"), { "AB123C A201 100" },
            QStringLiteral("ERROR - The door opened but renewing the administrator code failed: ") },
        { "single use",
            [](ProcessTest& t, test::EnvScope& env) {
                // Enables the step that shortens the booking's end, and that change of enddate is
                // what the trigger refuses.
                env.set("SINGLE_USE", "True");
                t.insert_running_booking();
            },
            "BEFORE UPDATE ON tarnelbkg_booking FOR EACH ROW IF NEW.enddate <> OLD.enddate THEN SIGNAL SQLSTATE "
            "'45000' SET MESSAGE_TEXT = 'refused'; END IF",
            QStringLiteral("12ABC3"), { "12ABC3 A200 100" },
            QStringLiteral("ERROR - The door opened but the single-use handling failed: ") },
        { "one-more-time token", omt_booking_past_its_end,
            "BEFORE UPDATE ON tarnelbkg_booking_omt_token FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
            "'refused'",
            QStringLiteral("12ABC3"), { "12ABC3 A200 100", "12ABC3 A203 100" },
            QStringLiteral("ERROR - The door opened but consuming the one-more-time token failed: ") },
    };
    for (const LaterStepCase& c : cases) {
        SCOPED_TRACE(c.name);
        c.setup(*this, m_env);
        // Created after the set-up on purpose: the one-more-time case opens a door during its
        // set-up, and that opening has to write without being refused.
        db().execute(QStringLiteral("CREATE TRIGGER refuse_later_step ") + QLatin1String(c.trigger));
        // Counted here because the one-more-time set-up has already written an activity. Comparing
        // with before + 1 works for every case, while a fixed count would not.
        const qint64 activities_before = count("tarnelbkg_booking_activity");
        ProcessController controller;
        const OpeningResponse response = controller.submit_code(c.code, Actions::CHECKOUT);
        EXPECT_EQ(response.status, QStringLiteral("success"));
        EXPECT_EQ(code_activities(), c.activities);
        EXPECT_EQ(count("tarnelbkg_booking_activity"), activities_before + 1);
        // The log capture spans all the cases, so the lines are filtered by the text of this step.
        // Exactly one line means that the failure was neither swallowed nor reported twice.
        const QStringList lines = lines_of(QStringLiteral("Process")).filter(c.line);
        ASSERT_EQ(lines.size(), 1) << lines_of(QStringLiteral("Process")).join(QLatin1Char('\n')).toStdString();
        EXPECT_TRUE(lines[0].endsWith(QStringLiteral("refused"))) << lines[0].toStdString();

        // The cases share one test and one database, so everything has to be undone by hand: the
        // trigger name is reused, the set-ups insert the same keys again, and expected activities
        // are compared as whole lists.
        db().execute(QStringLiteral("DROP TRIGGER refuse_later_step"));
        for (const char* table : { "tarnelbkg_code_activity", "tarnelbkg_booking_activity", "tarnelbkg_booking",
                 "tarnelbkg_booking_omt_token", "tarnelbkg_lockercell_admin" }) {
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        }
        // The one-more-time case left the clock two hours ahead, which would put the next case
        // outside its booking.
        clock::set_source([] { return test::kiosk_now(); });
        test::clear_booking_handler_settings(m_env);
    }
}

TEST_F(ProcessTest, CodeLongerThanTheCodeColumnIsRefusedBeforeAnyLookUpAndRecordedCut)
{
    struct Case
    {
        const char* name;
        QString code;
        QString stored;
    };
    // This character lies outside the basic plane, so a QString holds it as two UTF-16 units while
    // the database counts one character. Repeated 2000 times it is 4000 units, and the stored 1024
    // characters are 2048 units. A cut at 1024 units would keep only half of them.
    const QString emoji = QStringLiteral("\U0001F511");
    const std::vector<Case> cases {
        { "as long as the column", QString(1024, QLatin1Char('7')), QString(1024, QLatin1Char('7')) },
        { "one character more", QString(1025, QLatin1Char('7')), QString(1024, QLatin1Char('7')) },
        { "a megabyte", QString(1 << 20, QLatin1Char('7')), QString(1024, QLatin1Char('7')) },
        { "characters outside the BMP", emoji.repeated(2000), emoji.repeated(1024) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each refusal lowers the level, and the third in a row throws BlockedError. Emptying the
        // table lets every case start afresh, so four refusals can follow one another.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
        ProcessController controller;
        const OpeningResponse response = controller.submit_code(c.code, Actions::CHECKOUT);
        // The code of exactly 1024 digits is refused too, because it matches no known format. Its
        // row differs from the longer ones only in that nothing had to be cut.
        EXPECT_EQ(response.code, QStringLiteral("A401"));
        const std::vector<Row> rows
            = db().query(QStringLiteral("SELECT code, status_code FROM tarnelbkg_code_activity"));
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(QStringLiteral("code")), DbValue(c.stored));
        EXPECT_EQ(rows[0].at(QStringLiteral("status_code")), DbValue(QStringLiteral("A401")));
    }
    // Each counts toward the lock like any refused code.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
    // Starts from an empty table again: the first two refusals only lower the level, and the third
    // reaches zero and throws, just as short wrong codes do.
    ProcessController controller;
    controller.submit_code(QString(2000, QLatin1Char('1')), Actions::CHECKOUT);
    controller.submit_code(QString(2000, QLatin1Char('2')), Actions::CHECKOUT);
    EXPECT_THROW(controller.submit_code(QString(2000, QLatin1Char('3')), Actions::CHECKOUT), BlockedError);
}

TEST_F(ProcessTest, OpeningUnderALanguageCodeOfNoKnownFormIsAnsweredAndRecorded)
{
    insert_admin_code(*this);
    // LANGUAGES="fr,Français; en,English" gives " en": no file is named after it.
    test::kiosk_state(QStringLiteral(" en"));
    // Created after the language was changed, so the whole submission runs under the code with the
    // leading space.
    ProcessController controller;
    const OpeningResponse response = controller.submit_code(QStringLiteral("AB123C"), Actions::DROPOFF);
    EXPECT_EQ(response.code, QStringLiteral("A201"));
    EXPECT_EQ(response.status, QStringLiteral("success"));
    // A missing translation costs only the wording. Status code, status and record are the same as
    // under a known language, so callers should decide by the code and not by the message.
    EXPECT_EQ(response.message, QStringLiteral("Unknown status code"));
    EXPECT_EQ(code_activities(), Strings { "AB123C A201 100" });
    EXPECT_TRUE(lines_of(QStringLiteral("TRANSLATION"))
                    .contains(QStringLiteral("WARNING - Translation file not found: invalid language code ' en'")));
}

TEST_F(ProcessTest, OfflineCodeOpensAgainWhileOneSymbolAwayIsRefused)
{
    // Built once and reused, so the repeated submission and the altered one start from the same
    // text.
    const QString code = offline_code(NOW - 1, 2, 3);
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(code, Actions::CHECKOUT).code, QStringLiteral("A202"));
    // An offline code is not used up by an opening: within its window it opens the cell again, in
    // contrast to an administrator code, which is renewed.
    EXPECT_EQ(controller.submit_code(code, Actions::CHECKOUT).code, QStringLiteral("A202"));
    // Index 9 is the tenth symbol. A changed symbol answers A407, while the code in the case list
    // with a wrong checksum bit, encoded properly, answers A404, so the two kinds of damage are
    // told apart.
    EXPECT_EQ(controller.submit_code(one_symbol_away(code, 9), Actions::CHECKOUT).code, QStringLiteral("A407"));
    EXPECT_EQ(openings(), (Strings { opening_of(3), opening_of(3) }));
}

TEST_F(ProcessTest, OneMoreTimeOpensTheChosenCellAndConsumesTheToken)
{
    m_env.set("OMT", "True");
    m_env.set("OMT_DELAY", "0");
    insert_running_booking();
    {
        // The inner scope ends the first controller before the clock moves, so the later
        // submissions come from a controller made after the booking has ended.
        ProcessController controller;
        EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::DROPOFF).code, QStringLiteral("A200"));
    }
    EXPECT_EQ(count("tarnelbkg_booking_omt_token"), 1);
    // The booking ended 3600 seconds after the kiosk's time, so at 7200 it is over and only the
    // token can still open a cell.
    clock::set_source([] { return test::kiosk_now().add_seconds(7200); });

    open_answers(false);
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT).code, QStringLiteral("A600"));
    // A refused door must not cost the user the extra opening. The token is marked as used only
    // after the service has opened the cell, so a null date here means that the next try can still
    // succeed.
    EXPECT_TRUE(is_null(db().query(QStringLiteral("SELECT usage_date FROM tarnelbkg_booking_omt_token"))
                            .at(0)
                            .at(QStringLiteral("usage_date"))));
    open_answers(true);
    const OpeningResponse response = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT);
    EXPECT_EQ(response.code, QStringLiteral("A203"));
    ASSERT_TRUE(response.lockercell);
    EXPECT_FALSE(is_null(db().query(QStringLiteral("SELECT usage_date FROM tarnelbkg_booking_omt_token"))
                             .at(0)
                             .at(QStringLiteral("usage_date"))));
    // One request in the period, one refused and one that used the token. The refused try must
    // have reached the service, since otherwise the unused token would prove nothing.
    EXPECT_EQ(openings().size(), 3u);
}

TEST_F(ProcessTest, OneMoreTimeWithoutAFreeCell)
{
    m_env.set("OMT", "True");
    m_env.set("OMT_DELAY", "0");
    insert_running_booking();
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::DROPOFF).code, QStringLiteral("A200"));
    // Cell 3 now holds another object's booking and no cell is free.
    insert_booking({ .tablekey = 9, .lockercell = 21, .code = QStringLiteral("55EEE5"), .object = qint64(6) });
    // Without a WHERE clause this books all three cells of the kiosk. The booking now in cell 3 is
    // for object 6 while the user's is for object 5, so the user's former cell cannot be reused
    // either.
    db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET state = 'BOOKED', bookingid = 9"));
    clock::set_source([] { return test::kiosk_now().add_seconds(7200); });

    const OpeningResponse response = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT);
    EXPECT_EQ(response.code, QStringLiteral("A602"));
    EXPECT_FALSE(response.booking);
    // Only the opening made during the period is listed: with no cell to choose, the service is
    // not asked. A602 also records level 100, so a full kiosk does not push the user toward a
    // lock.
    EXPECT_EQ(openings(), Strings { opening_of(3) });
    EXPECT_EQ(code_activities(), (Strings { "12ABC3 A200 100", "12ABC3 A602 100" }));
}

TEST_F(ProcessTest, RefusedOpeningInThePeriodKeepsTheTokenAndSkipsSingleUse)
{
    m_env.set("OMT", "True");
    m_env.set("SINGLE_USE", "True");
    insert_running_booking();
    open_answers(false);
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT).code, QStringLiteral("A600"));
    // The token belongs to the booking's period and not to a successful opening, so it is present
    // although the door stayed shut.
    EXPECT_EQ(count("tarnelbkg_booking_omt_token"), 1);
    // Still the original end, one hour ahead. Had the single-use step run, the end would have
    // moved closer and the user would have lost time over a door that never opened.
    EXPECT_EQ(db().query(QStringLiteral("SELECT enddate FROM tarnelbkg_booking")).at(0).at(QStringLiteral("enddate")),
        DbValue(test::kiosk_now().add_seconds(3600)));
}

TEST_F(ProcessTest, SingleUseRecordsItsDefaultActionAndShortensTheBooking)
{
    m_env.set("SINGLE_USE", "True");
    m_env.set("SINGLE_USE_DEFAULT_ACTION", "dropoff");
    insert_running_booking();
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT).code, QStringLiteral("A200"));
    const Row booking = db().query(QStringLiteral("SELECT enddate, lastaction FROM tarnelbkg_booking")).at(0);
    // The end moves from 3600 seconds ahead to 900, which leaves the user 15 minutes after the
    // first opening in place of the rest of the period.
    EXPECT_EQ(booking.at(QStringLiteral("enddate")), DbValue(test::kiosk_now().add_seconds(15 * 60)));
    // The configured default replaces the caller's checkout in the booking's last action.
    EXPECT_EQ(booking.at(QStringLiteral("lastaction")), DbValue(QStringLiteral("dropoff")));
}

TEST_F(ProcessTest, RestServiceReceivesTheUsersActionUnderSingleUse)
{
    m_env.set("SINGLE_USE", "True");
    m_env.set("SINGLE_USE_DEFAULT_ACTION", "dropoff");
    m_env.set("STOVANE_LOCKER_PILOT", "1");
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    insert_running_booking();
    // The service writes the opening's activity; here it is already in the table.
    insert_activity({ .cellnumber = 3,
        .booking = qint64(1),
        .eventname = QStringLiteral("dropoff"),
        .eventdate = test::kiosk_now() });
    ProcessController controller;
    EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT).code, QStringLiteral("A200"));
    const std::vector<test::RecordedRequest> requests = peer.requests();
    // Exactly one request, so the opening is not repeated while the controller looks for the
    // activity row.
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].path, "/activity-open/booking");
    // The single-use default is dropoff, but the service has to be told what the user asked for.
    // The default applies to the kiosk's own records, not to the request.
    EXPECT_NE(requests[0].body.find(R"("action": "checkout")"), std::string::npos) << requests[0].body;
}

// The REST service opens bookings by their database key, object, user and code; an offline code carries none of
// them, so the pilot refuses and the error reaches the caller with nothing sent or recorded.
TEST_F(ProcessTest, OfflineCodeThroughTheRestServiceReachesTheCaller)
{
    m_env.set("STOVANE_LOCKER_PILOT", "1");
    // An answer is prepared although none should be needed: if the pilot did send a request, it
    // would succeed and show up below, so the test could not pass by accident through a failed
    // connection.
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    ProcessController controller;
    expect_error<ValueError>([&] { controller.submit_code(offline_code(NOW - 1, 2, 3), Actions::CHECKOUT); },
        QStringLiteral("A booking opening through the REST service needs a booking"));
    EXPECT_TRUE(peer.requests().empty());
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(ProcessTest, ControllerNeedsTheKiosksRow)
{
    // The fixture has already inserted the kiosk's row, so it is removed first. The constructor
    // itself throws, which means that no controller exists without a kiosk.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    expect_error<LockersystemNotFound>(
        [] { ProcessController controller; }, QStringLiteral("No lockersystem was found"));
}

// User 42 holds the badge "04A1B2C3" and the personal code "PC4242" on the kiosk and may open cells 3 and 5;
// "04DEAD00" and "OLD042" have expired.
class HolderTest : public ProcessTest
{
public:
    void SetUp() override
    {
        // The base set-up comes first, because it provides the kiosk's row and the cells that the
        // holder's rows refer to.
        ProcessTest::SetUp();
        insert_booking({ .tablekey = 2,
            .lockercell = 22,
            .code = QStringLiteral("22BBB2"),
            .enddate = DateTime::from_parts(2099, 1, 1),
            .user = 42 });
        // A null expiration means that the badge or code does not expire, and a date in 2000 makes
        // it long over. Spelling out std::tuple gives all the entries one type, which the loop
        // over a braced list needs.
        for (const auto& [table, column, value, expiration] :
            { std::tuple { "tarnelbkg_badge", "rfid", "04A1B2C3", DbValue() },
                std::tuple { "tarnelbkg_badge", "rfid", "04DEAD00", DbValue(QStringLiteral("2000-01-01 00:00:00")) },
                std::tuple { "tarnelbkg_personal_code", "code", "PC4242", DbValue() },
                std::tuple {
                    "tarnelbkg_personal_code", "code", "OLD042", DbValue(QStringLiteral("2000-01-01 00:00:00")) } }) {
            // Table and column names cannot be bound as parameters, so they are put into the text,
            // and they come only from the literals above. The values go through placeholders.
            db().execute(QStringLiteral("INSERT INTO %1 (%2, lockersystem, `user`, expiration) VALUES (?, 1, 42, ?)")
                             .arg(QLatin1String(table), QLatin1String(column)),
                { QString::fromLatin1(value), expiration });
        }
        // The list holds cell numbers and not table keys: 3 and 5 are the cells with keys 21 and
        // 22. Cell 9, key 23, is left out so that tests have a cell that the holder may not open.
        db().execute(QStringLiteral(
            "INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) VALUES (42, 1, '3,5')"));
    }

    // Only the key varies; the other fields are the same for every cell. When a test sees cell
    // number 3 for key 21, the number must have been read from the database and not taken from
    // this object.
    static LockercellExtra chosen(qint64 tablekey)
    {
        return LockercellExtra { tablekey, 1, 0, QStringLiteral("AVAILABLE"), std::nullopt, std::nullopt, std::nullopt,
            std::nullopt };
    }

    // For entries that hold text. std::get throws if the entry holds something else, so an entry
    // of the wrong type fails the test.
    static QString text_of(const UidDatas& dict, const char* key)
    {
        return std::get<QString>(dict.at(QString::fromLatin1(key)));
    }

    // The text of the legacy pilot's error for cell 3. It includes the peer's address, which is
    // known only at run time, so it cannot be a constant.
    std::string refusal() const { return "Cannot open lockercell 3 through " + peer.base_url() + "/open"; }
};

TEST_F(HolderTest, BadgeLookUps)
{
    ProcessController controller;
    const UidDatas found = controller.submit_uid(QStringLiteral("04A1B2C3"));
    EXPECT_EQ(text_of(found, "status_code"), QStringLiteral("A205"));
    EXPECT_EQ(text_of(found, "status"), QStringLiteral("success"));
    EXPECT_EQ(text_of(found, "message"), QStringLiteral("my message"));
    EXPECT_EQ(text_of(found, "rfid"), QStringLiteral("04A1B2C3"));
    const auto& cells = std::get<std::vector<LockercellExtra>>(found.at(QStringLiteral("lockercells")));
    // The two cells come from the list '3,5' in the holder's site row, and cell 9 is absent. Cell
    // 21 is included although its state is BOOKED.
    ASSERT_EQ(cells.size(), 2u);
    EXPECT_EQ(cells[0].tablekey, 21);
    EXPECT_EQ(cells[1].tablekey, 22);
    const auto& bookings = std::get<std::vector<Booking>>(found.at(QStringLiteral("bookings")));
    ASSERT_EQ(bookings.size(), 1u);
    EXPECT_EQ(bookings[0].tablekey, 2);
    EXPECT_TRUE(std::get<std::vector<Booking>>(found.at(QStringLiteral("expiredBookings"))).empty());

    struct Refused
    {
        const char* uid;
        const char* status_code;
        const char* message;
    };
    for (const Refused& r : { Refused { "04DEAD00", "A504", "This badge has expired." },
             Refused { "FFFFFFFF", "A406", "Badge not found." } }) {
        SCOPED_TRACE(r.uid);
        const UidDatas dict = controller.submit_uid(QString::fromLatin1(r.uid));
        EXPECT_EQ(text_of(dict, "status_code"), QString::fromLatin1(r.status_code));
        EXPECT_EQ(text_of(dict, "status"), QStringLiteral("failure"));
        EXPECT_EQ(text_of(dict, "message"), QString::fromLatin1(r.message));
        EXPECT_EQ(text_of(dict, "rfid"), QString::fromLatin1(r.uid));
        // A refusal still carries the uid, so the page can show which badge was read, but the
        // cells are left out altogether and not given as an empty list. Callers have to test for
        // the key before reading it.
        EXPECT_FALSE(dict.contains(QStringLiteral("lockercells")));
    }
    // The mask keeps the last two characters and the length: 04DEAD00 becomes ****00 (8). Only the
    // two refused badges are logged, and in the order of the loop.
    EXPECT_EQ(lines_of(QStringLiteral("Process")),
        (QStringList { QStringLiteral("ERROR - BadgeExpired : Badge with RFID '****00 (8)' has expired"),
            QStringLiteral("ERROR - Error: No Badge with RFID '****FF (8)' was found") }));
    // Look-ups record nothing.
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(HolderTest, PersonalCodeLookUps)
{
    ProcessController controller;
    const SubmitPersonalCodeResponse found = controller.submit_personal_code(QStringLiteral("PC4242"));
    EXPECT_EQ(found.status, QStringLiteral("success"));
    EXPECT_EQ(found.message, QStringLiteral("Personal code recognised."));
    // The same cells and bookings as the badge gives, because both identify user 42.
    EXPECT_EQ(found.lockercells.size(), 2u);
    EXPECT_EQ(found.bookings.size(), 1u);
    EXPECT_TRUE(found.expiredBookings.empty());

    EXPECT_EQ(to_text(controller.submit_personal_code(QStringLiteral("OLD042"))),
        QStringLiteral("failure : This personal code has expired."));
    EXPECT_EQ(to_text(controller.submit_personal_code(QStringLiteral("NOPE99"))),
        QStringLiteral("failure : Personal code not found."));
    // Unlike refused badges, refused personal codes leave no line in this log. Their trace is the
    // code activity checked below.
    EXPECT_TRUE(lines_of(QStringLiteral("Process")).isEmpty());
    // A recognised code is no attempt; each refused one is, with the code masked.
    EXPECT_EQ(code_activities(), (Strings { "****42 (6) A503 80", "****99 (6) A405 40" }));
}

TEST_F(HolderTest, RefusedPersonalCodesLockTheKioskLikeRefusedBookingCodes)
{
    // The same descent as with booking codes, 80, 40 and 0, with the third call throwing. Without
    // it, four-digit codes could be tried without end on this page.
    ProcessController controller;
    EXPECT_EQ(controller.submit_personal_code(QStringLiteral("1111")).status, QStringLiteral("failure"));
    EXPECT_EQ(controller.submit_personal_code(QStringLiteral("1112")).status, QStringLiteral("failure"));
    EXPECT_THROW(controller.submit_personal_code(QStringLiteral("1113")), BlockedError);
    // Four characters or fewer show none of them.
    EXPECT_EQ(code_activities(), (Strings { "**** (4) A405 80", "**** (4) A405 40", "**** (4) A405 0" }));
    test::EnvScope env;
    // The lock lasts for a configured time, so asking whether the kiosk is locked needs this
    // setting as well as the row of level 0.
    env.set("SCREEN_LOCK_TIMER", "60");
    EXPECT_TRUE(LockingService().is_locked());
}

// Every entry of a valid identification, as the pages hand them over.
std::vector<std::pair<const char*, std::function<void(ProcessController&)>>> identifications()
{
    // The order is relied on: LockedKioskIdentifiesNothing expects the openings as cells 5, 3, 5.
    // The booking code opens cell 5, the two look-ups open nothing, and the chosen cells with keys
    // 21 and 22 are cells 3 and 5. Return values are dropped, since the users of this list care
    // about exceptions and side effects.
    return {
        { "booking code", [](ProcessController& c) { c.submit_code(QStringLiteral("22BBB2"), Actions::CHECKOUT); } },
        { "badge", [](ProcessController& c) { c.submit_uid(QStringLiteral("04A1B2C3")); } },
        { "personal code", [](ProcessController& c) { c.submit_personal_code(QStringLiteral("PC4242")); } },
        { "badge holder's cell",
            [](ProcessController& c) {
                c.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), HolderTest::chosen(21), Actions::CHECKOUT);
            } },
        { "personal-code holder's cell",
            [](ProcessController& c) {
                c.submit_personal_code_lockercell(QStringLiteral("PC4242"), HolderTest::chosen(22), Actions::DROPOFF);
            } },
    };
}

// While the kiosk is locked no entry goes further than the lock: no look-up answers, no attempt is recorded (a
// refused one would start the lock again, an accepted one would end it), no door opens. Once a newer attempt
// ended the lock (a right unlock answer), the same identifications go through.
TEST_F(HolderTest, LockedKioskIdentifiesNothing)
{
    m_env.set("SCREEN_LOCK_TIMER", "60");
    // Writes the lock directly as a row of level 0, dated 30 seconds back, so that it is in force
    // without three refused attempts. The date also leaves room for a newer row.
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                "safety_level, lockersystem) VALUES ('lock', 'X', 'A404', ?, 0, 1)"),
        { test::kiosk_now().add_seconds(-30) });
    ProcessController controller;
    for (const auto& [name, submit] : identifications()) {
        SCOPED_TRACE(name);
        expect_error<BlockedError>([&] { submit(controller); }, QStringLiteral("The kiosk is locked"));
    }
    // Only the row inserted above. The five rejected entries added nothing, so they neither
    // prolong the lock nor lift it.
    EXPECT_EQ(code_activities(), Strings { "X A404 0" });
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
    EXPECT_TRUE(openings().empty());
    EXPECT_TRUE(lines_of(QStringLiteral("Process")).isEmpty());

    // Level 100 with a later date than the lock's row. The newest attempt decides, so this ends
    // the lock although its delay has not run out.
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                "safety_level, lockersystem) VALUES ('unlock', '123456', 'A210', ?, 100, 1)"),
        { test::kiosk_now() });
    // The same controller is used again, so the lock must be read afresh at each call and not
    // remembered from the first.
    for (const auto& [name, submit] : identifications()) {
        SCOPED_TRACE(name);
        EXPECT_NO_THROW(submit(controller));
    }
    EXPECT_EQ(openings(), (Strings { opening_of(5), opening_of(3), opening_of(5) }));
    // One activity for each of the three entries that open a door; the badge and personal-code
    // look-ups write none.
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 3);
}

// A lock that cannot be read (its delay unset) lets nothing through either: the error reaches the caller as the
// look-ups' own do, and nothing is recorded.
TEST_F(HolderTest, UnreadableLockIdentifiesNothing)
{
    // The delay is missing while a row of level 0 exists, so the kiosk cannot tell whether the
    // lock is over. It has to refuse and not assume that it is.
    m_env.unset("SCREEN_LOCK_TIMER");
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_code_activity (reference, code, status_code, event_date, "
                                "safety_level, lockersystem) VALUES ('lock', 'X', 'A404', ?, 0, 1)"),
        { test::kiosk_now() });
    ProcessController controller;
    expect_error<EnvironmentError>([&] { controller.submit_code(QStringLiteral("22BBB2"), Actions::CHECKOUT); },
        QStringLiteral("SCREEN_LOCK_TIMER is not set"));
    // The error arrives in two shapes: submit_code lets the exception through, while the two
    // look-ups catch it and answer A601 or the matching text. Callers of submit_code must
    // therefore be ready to catch.
    EXPECT_EQ(text_of(controller.submit_uid(QStringLiteral("04A1B2C3")), "status_code"), QStringLiteral("A601"));
    EXPECT_EQ(controller.submit_personal_code(QStringLiteral("PC4242")).message,
        QStringLiteral("An unexpected error occurred."));
    EXPECT_EQ(code_activities(), Strings { "X A404 0" });
    EXPECT_TRUE(openings().empty());
}

TEST_F(HolderTest, UnreachableDatabaseAnswersUnexpectedError)
{
    ProcessController controller;
    // Done after the constructor, which needs the kiosk's row and would throw without a database.
    make_database_unreachable();
    EXPECT_EQ(text_of(controller.submit_uid(QStringLiteral("04A1B2C3")), "status_code"), QStringLiteral("A601"));
    const SubmitPersonalCodeResponse personal = controller.submit_personal_code(QStringLiteral("PC4242"));
    EXPECT_EQ(personal.message, QStringLiteral("An unexpected error occurred."));
    const QStringList lines = lines_of(QStringLiteral("Process"));
    // One line per look-up. The cause goes to the log, while the user sees only the general text.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("ERROR - An unexpected error occurred: ")))
        << lines[0].toStdString();
    db().use();
}

TEST_F(HolderTest, BadgeHolderOpensTheirChosenCell)
{
    ProcessController controller;
    const ChosenCellAnswer answer
        = controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT);
    // The answer is a variant: a bool when the cell opened and an OpeningResponse when it was
    // refused. The alternative has to be tested first, because std::get on the wrong one throws.
    ASSERT_TRUE(std::holds_alternative<bool>(answer));
    EXPECT_TRUE(std::get<bool>(answer));
    EXPECT_EQ(openings(), Strings { opening_of(3) });
    const std::vector<Row> rows
        = db().query(QStringLiteral("SELECT code, `user`, eventname FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(rows.size(), 1u);
    // The activity holds the fixed word RFID_ADMIN where a booking code would stand, so the badge
    // number does not enter this table. The holder is found through the user column.
    EXPECT_EQ(rows[0].at(QStringLiteral("code")), DbValue(QStringLiteral("RFID_ADMIN")));
    EXPECT_EQ(rows[0].at(QStringLiteral("user")), DbValue(qint64(42)));
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);
    // Opening a chosen cell writes a booking activity but no code activity, so it has no influence
    // on the safety level.
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(HolderTest, AgentOpeningAttachesTheExtrasToTheNewestActivity)
{
    ProcessController controller;
    const ChosenCellAnswer answer = controller.submit_personal_code_lockercell(QStringLiteral("PC4242"), chosen(22),
        QStringLiteral("dropoff"), ActivityExtras { extra_entry("a", 1), extra_entry("b", "deux") });
    ASSERT_TRUE(std::holds_alternative<bool>(answer));
    const std::vector<Row> activities
        = db().query(QStringLiteral("SELECT reference, code FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(activities.size(), 1u);
    // Openings by personal code are marked AGENT, which sets them apart from those by badge; the
    // code itself is not stored here.
    EXPECT_EQ(activities[0].at(QStringLiteral("code")), DbValue(QStringLiteral("AGENT")));
    const std::vector<Row> extras
        = db().query(QStringLiteral("SELECT activity, metadata FROM tarnelbkg_booking_activity_extra"));
    ASSERT_EQ(extras.size(), 1u);
    EXPECT_EQ(extras[0].at(QStringLiteral("activity")), activities[0].at(QStringLiteral("reference")));
    EXPECT_EQ(extras[0].at(QStringLiteral("metadata")),
        DbValue(QStringLiteral(R"([{"extra_field": "a", "value": 1}, {"extra_field": "b", "value": "deux"}])")));
}

TEST_F(HolderTest, ChosenCellOpeningKeepsItsBookingActivity)
{
    // A stale reference is planted, so the check below fails if the opening forgets to replace it.
    app_state().set_opening_activity(QStringLiteral("an earlier opening"));
    app_state().set_lockercell(std::nullopt);
    ProcessController controller;
    ASSERT_TRUE(std::holds_alternative<bool>(
        controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT)));
    const std::vector<Row> activities = db().query(QStringLiteral("SELECT reference FROM tarnelbkg_booking_activity"));
    ASSERT_EQ(activities.size(), 1u);
    EXPECT_EQ(app_state().opening_activity(), std::get<QString>(activities[0].at(QStringLiteral("reference"))));
    // The chosen cell is kept for the opening page, as read again by its key.
    ASSERT_TRUE(app_state().lockercell());
    EXPECT_EQ(app_state().lockercell()->tablekey, 21);
    EXPECT_EQ(app_state().lockercell()->cellnumber, 3);

    ASSERT_TRUE(std::holds_alternative<OpeningResponse>(
        controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(23), Actions::CHECKOUT)));
    // Cell 9 is not in the holder's list. The refusal clears the reference of the previous
    // opening, so later answers cannot be attached to it, but the kept cell stays at 3 because no
    // other door opened.
    EXPECT_FALSE(app_state().opening_activity());
    EXPECT_EQ(app_state().lockercell()->cellnumber, 3);
}

TEST_F(HolderTest, EmptyExtrasAreNoExtras)
{
    ProcessController controller;
    // A list that is present but empty is treated like no list. Otherwise every opening without
    // questions would leave a row holding an empty JSON list.
    EXPECT_TRUE(std::holds_alternative<bool>(controller.submit_personal_code_lockercell(
        QStringLiteral("PC4242"), chosen(22), Actions::CHECKOUT, ActivityExtras {})));
    EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);
}

// The page lists the holder's cells; a cell outside that list is refused and nothing opens.
TEST_F(HolderTest, CellOutsideTheHoldersListIsRefused)
{
    ProcessController controller;
    // Both ways of identifying are tried, since the cell comes from the caller in either case and
    // has to be checked against the holder's list again at the opening.
    for (const bool badge : { true, false }) {
        SCOPED_TRACE(badge ? "badge" : "agent");
        const ChosenCellAnswer answer = badge
            ? controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(23), Actions::CHECKOUT)
            : controller.submit_personal_code_lockercell(QStringLiteral("PC4242"), chosen(23), Actions::CHECKOUT);
        ASSERT_TRUE(std::holds_alternative<OpeningResponse>(answer));
        const OpeningResponse& response = std::get<OpeningResponse>(answer);
        EXPECT_EQ(response.code, QStringLiteral("A500"));
        EXPECT_EQ(response.status, QStringLiteral("failure"));
        EXPECT_EQ(response.message, QStringLiteral("This code is not allowed."));
    }
    EXPECT_TRUE(openings().empty());
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
    // The cell exists, so its number can be read from key 23 and logged as 9. Each refusal gives
    // one warning and no error.
    EXPECT_EQ(lines_of(QStringLiteral("Process")),
        (QStringList { QStringLiteral("WARNING - Lockercell 9 is not among the holder's lockercells"),
            QStringLiteral("WARNING - Lockercell 9 is not among the holder's lockercells") }));
}

TEST_F(HolderTest, ExpiredHolderCannotOpenAChosenCell)
{
    ProcessController controller;
    const ChosenCellAnswer answer
        = controller.submit_rfid_lockercell(QStringLiteral("04DEAD00"), chosen(21), Actions::CHECKOUT);
    ASSERT_TRUE(std::holds_alternative<OpeningResponse>(answer));
    // The same badge answers A504 when it is looked up, but here the expiry surfaces as the
    // general A601 with the error's text behind a fixed prefix. The uid in that text is masked,
    // since the message can reach the screen.
    EXPECT_EQ(std::get<OpeningResponse>(answer).code, QStringLiteral("A601"));
    EXPECT_EQ(std::get<OpeningResponse>(answer).message,
        QStringLiteral("Failed to open locker: Badge with RFID '****00 (8)' has expired"));
    EXPECT_TRUE(openings().empty());
}

TEST_F(HolderTest, LegacyRefusalOfAChosenCell)
{
    open_answers(false);
    ProcessController controller;
    const ChosenCellAnswer badge
        = controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT);
    ASSERT_TRUE(std::holds_alternative<OpeningResponse>(badge));
    // One refusal by the service takes two forms: the badge way answers A600 with the translated
    // text, and the personal-code way below answers A601 with the error's own text.
    EXPECT_EQ(std::get<OpeningResponse>(badge).code, QStringLiteral("A600"));
    EXPECT_EQ(std::get<OpeningResponse>(badge).message, QStringLiteral("The locker could not be opened."));

    const ChosenCellAnswer agent
        = controller.submit_personal_code_lockercell(QStringLiteral("PC4242"), chosen(21), Actions::CHECKOUT);
    ASSERT_TRUE(std::holds_alternative<OpeningResponse>(agent));
    EXPECT_EQ(std::get<OpeningResponse>(agent).code, QStringLiteral("A601"));
    EXPECT_EQ(std::get<OpeningResponse>(agent).message,
        QStringLiteral("Failed to open locker: ") + QString::fromStdString(refusal()));
    const QString logged = QStringLiteral("ERROR - An error occurred: ") + QString::fromStdString(refusal());
    // The filter is needed because the opening requests are logged under the same name as INFO
    // lines. Both ways log the same error text even though their answers differ.
    EXPECT_EQ(lines_of(QStringLiteral("Process")).filter(QStringLiteral("ERROR - ")), (QStringList { logged, logged }));
    EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
    EXPECT_TRUE(code_activities().empty());
}

TEST_F(HolderTest, RestServiceThatDoesNotKnowTheCell)
{
    m_env.set("STOVANE_LOCKER_PILOT", "1");
    peer.respond("POST", "/activity-open/identifier", { 404, R"({"detail": {"message": "no cell 3"}})" });
    ProcessController controller;
    const ChosenCellAnswer answer
        = controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT);
    ASSERT_TRUE(std::holds_alternative<OpeningResponse>(answer));
    // A 404 from the service is answered like a refused opening, and the single request shows that
    // it is not tried again.
    EXPECT_EQ(std::get<OpeningResponse>(answer).code, QStringLiteral("A600"));
    EXPECT_EQ(peer.requests().size(), 1u);
}

TEST_F(HolderTest, ChosenCellThatNoLongerExistsReachesTheCaller)
{
    ProcessController controller;
    // Key 99 has no row at all, unlike key 23, which exists but is not allowed. This case throws
    // and gives no response, so callers need a handler beside the check of the variant.
    expect_error<LockercellNotFound>(
        [&] { controller.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(99), Actions::CHECKOUT); },
        QStringLiteral("No lockercell with tablekey '99' was found"));
    EXPECT_TRUE(openings().empty());
}

// The main log's lines that end with `message`, as the file holds them.
qsizetype main_log_lines(const test::LogCapture& log, const QString& message)
{
    // The message has to be escaped, since masked codes contain asterisks and parentheses that a
    // pattern would read as operators. The $ at the end ties it to the end of the line, so a
    // message that goes on, for example with a booking, is not counted as the shorter one.
    return log.file_lines(QStringLiteral("main.log"))
        .filter(
            QRegularExpression(QStringLiteral(" - Process - INFO - .*%1$").arg(QRegularExpression::escape(message))))
        .size();
}

// One way of opening a door. The pilot "0" uses the legacy service and "1" the REST service, and
// the line is the whole message expected in the log.
struct TraceCase
{
    const char* name;
    const char* pilot;
    std::function<void(HolderTest&)> setup;
    std::function<void(ProcessController&)> open;
    QString line;
};

// Just before the locker service is asked to open, the main log names the cell, the action, the masked code or
// holder and the booking: read when the service receives the request, the line is there already, and only once.
TEST_F(HolderTest, EachRoadNamesItsOpeningInTheMainLogBeforeTheRequest)
{
    // Kept in a variable because it is needed three times: for the submission, for the masked text
    // in the expected line, and for the final check that it never appears in full.
    const QString offline = offline_code(NOW - 1, 3, 5);
    const auto running = [](HolderTest& t) { t.insert_running_booking(); };
    const auto none_to_add = [](HolderTest&) {};
    const auto booking_code = [](ProcessController& c) { c.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT); };
    const std::vector<TraceCase> cases {
        { "booking code", "0", running, booking_code,
            QStringLiteral("Opening request: cell 3, action checkout, code ****C3 (6), booking 1") },
        { "booking code, REST service", "1", running, booking_code,
            QStringLiteral("Opening request: cell 3, action checkout, code ****C3 (6), booking 1") },
        { "administrator code", "0", [](HolderTest& t) { insert_admin_code(t); },
            [](ProcessController& c) { c.submit_code(QStringLiteral("AB123C"), Actions::DROPOFF); },
            QStringLiteral("Opening request: cell 5, action dropoff, code ****3C (6)") },
        { "offline code", "0", none_to_add, [&](ProcessController& c) { c.submit_code(offline, Actions::CHECKOUT); },
            QStringLiteral("Opening request: cell 5, action checkout, code ") + mask_secret(offline) },
        { "badge", "0", none_to_add,
            [](ProcessController& c) {
                c.submit_rfid_lockercell(QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT);
            },
            QStringLiteral("Opening request: cell 3, action checkout, badge ****C3 (8)") },
        { "personal code, REST service", "1", none_to_add,
            [](ProcessController& c) {
                c.submit_personal_code_lockercell(QStringLiteral("PC4242"), chosen(22), Actions::DROPOFF);
            },
            QStringLiteral("Opening request: cell 5, action dropoff, personal code ****42 (6)") },
    };
    // The legacy path was scripted by the fixture. These two are the REST paths, for openings by
    // booking and by identified holder.
    for (const char* path : { "/activity-open/booking", "/activity-open/identifier" }) {
        peer.respond("POST", path, { 200, "{}" });
    }
    for (const TraceCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the booking of the previous case as well as the holder's, because
        // insert_running_booking() reuses key 1 each time.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_booking"));
        m_env.set("STOVANE_LOCKER_PILOT", c.pilot);
        c.setup(*this);
        ProcessController controller;
        // The first two cases expect the same line and the log is never emptied, so only the
        // difference counts. For the second case the line is already there once before it begins.
        const qsizetype before = main_log_lines(log, c.line);
        // Minus one cannot be a count here, so it shows that the callback never ran.
        qsizetype when_requested = -1;
        test::AtRequest at_request(peer, [&] { when_requested = main_log_lines(log, c.line) - before; });
        c.open(controller);
        // Waits for the callback to finish before when_requested is read.
        at_request.join();
        EXPECT_TRUE(at_request.ran());
        // Counted at the moment of the request, so a line written only after the door opened would
        // give 0 here even though the total below would still be 1.
        EXPECT_EQ(when_requested, 1);
        EXPECT_EQ(main_log_lines(log, c.line) - before, 1);
        peer.clear_requests();
        database().execute(QStringLiteral("DELETE FROM tarnelbkg_code_activity"));
    }
    // The expected lines prove that the masked form is present. This looks through the whole log
    // for the full codes, including any line that the cases do not name.
    const QString everything = log.file_lines(QStringLiteral("main.log")).join(QLatin1Char('\n'));
    for (const QString& secret : { QStringLiteral("12ABC3"), QStringLiteral("AB123C"), offline,
             QStringLiteral("04A1B2C3"), QStringLiteral("PC4242") }) {
        EXPECT_FALSE(everything.contains(secret)) << secret.toStdString();
    }
}

// The database refuses every write of the opening once the door opened: the answer is the opening all the same, the
// visit's answers are no longer pending, and errors.log holds one line with what the rows would have held.
TEST_F(HolderTest, OpenedDoorWhoseRecordFailsIsAnsweredOpenedAndKeptInTheErrorLog)
{
    struct Case
    {
        const char* name;
        const char* pilot;
        QString failures;
    };
    // The failures differ in one place. With the legacy service the kiosk writes the booking
    // activity itself and meets the trigger, reported as 1644 (45000). With the REST service it
    // only looks for the row that the service should have written, and finds none.
    const std::vector<Case> cases {
        { "legacy service", "0",
            QStringLiteral("the code activity: 1644 (45000): refused; the booking activity: 1644 (45000): refused; "
                           "the answers: no booking activity of this opening to hold them") },
        { "REST service that wrote nothing", "1",
            QStringLiteral("the code activity: 1644 (45000): refused; the booking activity: No booking activity "
                           "found.; the answers: no booking activity of this opening to hold them") },
    };
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    insert_running_booking();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env.set("STOVANE_LOCKER_PILOT", c.pilot);
        // The error log grows over the cases, so the lines already there are counted and skipped
        // later.
        const qsizetype seen = unrecorded_openings().size();
        // The answers are taken from the application state here and not passed as an argument, so
        // the test can also see that they are cleared after the opening.
        app_state().set_booking_activities_extras({ extra_entry("mileage", 1200) });
        app_state().set_opening_activity(QStringLiteral("an earlier opening"));
        ProcessController controller;
        // The triggers appear only when the service receives the request. Whatever the controller
        // does earlier still works, and the failure falls on the writes that follow the open door.
        test::AtRequest at_request(peer, [&] {
            for (const char* table : { "tarnelbkg_code_activity", "tarnelbkg_booking_activity" }) {
                db().execute(QStringLiteral("CREATE TRIGGER refuse_%1 BEFORE INSERT ON %1 FOR EACH ROW SIGNAL "
                                            "SQLSTATE '45000' SET MESSAGE_TEXT = 'refused'")
                                 .arg(QLatin1String(table)));
            }
        });
        const OpeningResponse response = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT);
        at_request.join();
        EXPECT_EQ(response.status, QStringLiteral("success"));
        EXPECT_EQ(response.code, QStringLiteral("A200"));
        EXPECT_EQ(peer.requests().size(), 1u);
        // The planted reference has to go even though there is no new one to take its place.
        // Otherwise later answers would be attached to an earlier opening.
        EXPECT_EQ(app_state().opening_activity(), std::nullopt);
        EXPECT_TRUE(app_state().booking_activities_extras().empty());
        EXPECT_EQ(app_state().lockercell()->cellnumber, 3);
        EXPECT_EQ(unrecorded_openings().mid(seen),
            QStringList { QStringLiteral("The door of cell 3 opened but its record failed (") + c.failures
                + QStringLiteral("): time 2024-03-01 08:00:00.250000, cell 3, booking 1, action checkout, status code "
                                 "A200, code ****C3 (6), answers [{\"extra_field\": \"mileage\", \"value\": 1200}]") });
        EXPECT_EQ(count("tarnelbkg_code_activity"), 0);
        // The booking keeps its old state, since the records that would have gone with the change
        // failed. The line in the error log is then the only trace of the opening.
        EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(1)).state, QStringLiteral("BOOKED"));

        // The database takes writes again: the next opening is recorded whole, without a line.
        for (const char* table : { "tarnelbkg_code_activity", "tarnelbkg_booking_activity" }) {
            // Both triggers go before the next submission, which uses the same controller to show
            // that no failure is carried over.
            db().execute(QStringLiteral("DROP TRIGGER refuse_%1").arg(QLatin1String(table)));
        }
        peer.clear_requests();
        test::AtRequest service_writes(peer, [&] {
            // In the REST case the service writes the activity while it handles the request, so
            // the callback plays that part. In the legacy case the controller writes it, and a
            // second row would spoil the test. Turning the literal into a std::string compares
            // text and not pointers.
            if (c.pilot == std::string("1")) {
                db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, lockersystem, "
                                            "cellnumber, eventname, eventdate) VALUES ('svc', 1, 1, 3, 'checkout', ?)"),
                    { test::kiosk_now() });
            }
        });
        // Set again, because the failed opening has already taken the earlier answers out of the
        // state.
        app_state().set_booking_activities_extras({ extra_entry("mileage", 1300) });
        EXPECT_EQ(controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT).code, QStringLiteral("A200"));
        service_writes.join();
        // Still just the one line from the failed opening, so a recorded opening adds nothing to
        // the error log.
        EXPECT_EQ(unrecorded_openings().size(), seen + 1);
        EXPECT_EQ(code_activities(), Strings { "12ABC3 A200 100" });
        EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 1);
        EXPECT_EQ(BookingRepository::find_booking_by_tablekey(qint64(1)).lastaction, QStringLiteral("checkout"));
        EXPECT_TRUE(app_state().opening_activity());

        for (const char* table :
            { "tarnelbkg_code_activity", "tarnelbkg_booking_activity", "tarnelbkg_booking_activity_extra" }) {
            db().execute(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        }
        // The successful opening changed the booking, and the next case expects to find it in the
        // state BOOKED. The booking was inserted once before the loop, so it is reset and not
        // inserted again.
        db().execute(QStringLiteral("UPDATE tarnelbkg_booking SET state = 'BOOKED', lastaction = NULL"));
        peer.clear_requests();
    }
}

// Once the door of a chosen cell opened, the holder is told so: a legacy activity row that cannot be written, or a
// REST service that wrote none, leaves the answers in the error log instead of a failure that invites a second tap.
TEST_F(HolderTest, ChosenCellOpenedWithoutItsActivityIsAnsweredOpened)
{
    struct Case
    {
        const char* name;
        const char* pilot;
        // What happens in the database while the service handles the request, that is, after the
        // controller's checks and before its own records.
        std::function<void(HolderTest&)> at_request;
        QString failures;
    };
    // The legacy case lists one failure more: the write itself is refused, then the row cannot be
    // found, then the answers have nowhere to go. With the REST service the kiosk makes no write
    // of its own, so the list starts at the missing row.
    const std::vector<Case> cases {
        { "legacy row refused", "0",
            [](HolderTest& t) {
                t.database().execute(QStringLiteral("CREATE TRIGGER refuse_row BEFORE INSERT ON "
                                                    "tarnelbkg_booking_activity FOR EACH ROW SIGNAL SQLSTATE '45000' "
                                                    "SET MESSAGE_TEXT = 'refused'"));
            },
            QStringLiteral("the booking activity write: 1644 (45000): refused; the booking activity: No booking "
                           "activity found.; the answers: no booking activity of this opening to hold them") },
        { "REST service that wrote nothing", "1", [](HolderTest&) {},
            QStringLiteral("the booking activity: No booking activity found.; the answers: no booking activity of "
                           "this opening to hold them") },
    };
    peer.respond("POST", "/activity-open/identifier", { 200, "{}" });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_env.set("STOVANE_LOCKER_PILOT", c.pilot);
        const qsizetype seen = unrecorded_openings().size();
        ProcessController controller;
        test::AtRequest at_request(peer, [&] { c.at_request(*this); });
        const ChosenCellAnswer answer = controller.submit_personal_code_lockercell(
            QStringLiteral("PC4242"), chosen(21), Actions::CHECKOUT, ActivityExtras { extra_entry("a", 1) });
        at_request.join();
        // The answer has to be the bool and not a response that carries an error, because the door
        // is already open by the time the record fails.
        ASSERT_TRUE(std::holds_alternative<bool>(answer));
        EXPECT_TRUE(std::get<bool>(answer));
        EXPECT_EQ(peer.requests().size(), 1u);
        // The line has the same form as for a booking code, with "None" for the booking and the
        // status code, since a chosen cell has neither. It carries the masked personal code and
        // the answers, which are stored nowhere else.
        EXPECT_EQ(unrecorded_openings().mid(seen),
            QStringList { QStringLiteral("The door of cell 3 opened but its record failed (") + c.failures
                + QStringLiteral("): time 2024-03-01 08:00:00.250000, cell 3, booking None, action checkout, status "
                                 "code None, personal code ****42 (6), answers [{\"extra_field\": \"a\", \"value\": "
                                 "1}]") });
        EXPECT_EQ(count("tarnelbkg_booking_activity"), 0);
        EXPECT_EQ(count("tarnelbkg_booking_activity_extra"), 0);
        // Only the legacy case created this trigger, and dropping one that does not exist would be
        // an error.
        if (c.pilot == std::string("0")) {
            db().execute(QStringLiteral("DROP TRIGGER refuse_row"));
        }
        peer.clear_requests();
    }
}

// With the REST service, the newest booking activity of the table belongs to another visit and already holds its
// answers: the door opens once and this opening's answers go to the row the service wrote for it.
TEST_F(HolderTest, RestOpeningsNeverPutTheirAnswersOnAnotherVisitsActivity)
{
    m_env.set("STOVANE_LOCKER_PILOT", "1");
    peer.respond("POST", "/activity-open/identifier", { 200, "{}" });
    peer.respond("POST", "/activity-open/booking", { 200, "{}" });
    insert_running_booking();
    // Writes the row that the service would write. Every row gets the same event date, so the time
    // alone cannot tell them apart, and the booking may be null as it is for a badge.
    const auto service_row = [this](const char* reference, qint64 cellnumber, std::optional<qint64> booking) {
        database().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity (reference, booking, lockersystem, "
                                          "cellnumber, eventname, eventdate) VALUES (?, ?, 1, ?, 'checkout', ?)"),
            { QString::fromLatin1(reference), booking ? DbValue(*booking) : DbValue(), cellnumber, test::kiosk_now() });
    };
    const auto metadata_of = [this](const char* activity) {
        const auto rows = database().query(
            QStringLiteral("SELECT metadata FROM tarnelbkg_booking_activity_extra WHERE activity = ?"),
            { QString::fromLatin1(activity) });
        // No row gives a null string, which the last checks use to show that an activity received
        // no answers at all.
        return rows.empty() ? QString() : std::get<QString>(rows.at(0).at(QStringLiteral("metadata")));
    };
    const QString other_answers = QStringLiteral(R"([{"extra_field": "mileage", "value": "9Km"}])");
    ProcessController controller;

    // A visit to the same cell, already finished and holding answers, is in the table before the
    // opening begins. Taking the newest row without asking whether it belongs to this opening
    // could pick it.
    service_row("other visit", 3, std::nullopt);
    database().execute(
        QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES ('other visit', ?)"),
        { other_answers });
    // The row for this opening appears only during the request, so it can be told from those that
    // were there before.
    test::AtRequest badge_opening(peer, [&] { service_row("badge opening", 3, std::nullopt); });
    const ChosenCellAnswer answer = controller.submit_rfid_lockercell(
        QStringLiteral("04A1B2C3"), chosen(21), Actions::CHECKOUT, ActivityExtras { extra_entry("a", 1) });
    badge_opening.join();
    EXPECT_TRUE(std::holds_alternative<bool>(answer) && std::get<bool>(answer));
    EXPECT_EQ(metadata_of("badge opening"), QStringLiteral(R"([{"extra_field": "a", "value": 1}])"));
    EXPECT_EQ(app_state().opening_activity(), QStringLiteral("badge opening"));

    // The badge opening's row, with answers, is now the newest: the booking code's go to the row of its own.
    test::AtRequest code_opening(peer, [&] {
        // A row for cell 5 arrives during the same request as the right one. Being new is
        // therefore not enough to pick a row: it also has to fit the cell and the booking of this
        // opening.
        service_row("another cell", 5, std::nullopt);
        service_row("code opening", 3, 1);
    });
    const OpeningResponse response
        = controller.submit_code(QStringLiteral("12ABC3"), Actions::CHECKOUT, ActivityExtras { extra_entry("b", 2) });
    code_opening.join();
    EXPECT_EQ(response.code, QStringLiteral("A200"));
    EXPECT_EQ(metadata_of("code opening"), QStringLiteral(R"([{"extra_field": "b", "value": 2}])"));
    // The rows that existed earlier keep exactly what they had, so answers are neither overwritten
    // nor added to another visit.
    EXPECT_EQ(metadata_of("other visit"), other_answers);
    EXPECT_EQ(metadata_of("badge opening"), QStringLiteral(R"([{"extra_field": "a", "value": 1}])"));
    EXPECT_EQ(metadata_of("another cell"), QString());
    // One request for each opening: looking for the right row must not lead to a door being opened
    // a second time.
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(unrecorded_openings().isEmpty());
}

} // namespace
