/*
 * Checks how a booking that has ended can be opened again for a while through a stored token. An
 * ordinary opening creates the token; later can_use_one_more_time() judges the token's dates,
 * choose_lockercell() picks a cell, and consume_omt_token() writes token, booking and cell in one
 * commit. The settings tests run on a bare environment scope, while the others share a fixture
 * that supplies four cells, two bookings and a movable clock. Order matters in them: settings are
 * put in place before the service is built, and the clock is moved before the call that should see
 * the new time. Results are compared both in the records passed in and in the rows read back.
 */
#include "src/services/booking_handlers/one_more_time/one_more_time.h"

#include "src/config/database.h"
#include "src/errors/base_errors.h"
#include "src/errors/booking_errors.h"
#include "src/errors/lockercell_errors.h"
#include "src/repositories/repository_support.h"
#include "src/services/booking_handlers/one_more_time/omt_entities.h"
#include "src/utils/duration.h"
#include "src/utils/text_form.h"
#include "tests/src/services/booking_handlers/booking_handlers_test_support.h"
#include "tests/support/env_scope.h"

#include <QStringList>

#include <gtest/gtest.h>

using kelta::Actions;
using kelta::Booking;
using kelta::BookingNotFound;
using kelta::BookingOMTToken;
using kelta::BookingOMTTokenNotFound;
using kelta::DatabaseError;
using kelta::DateTime;
using kelta::DbValue;
using kelta::EnvironmentError;
using kelta::Lockercell;
using kelta::LockercellNotFound;
using kelta::OMTNoAvailableLockercell;
using kelta::OMTRepository;
using kelta::OMTService;
using kelta::OMTUnavailable;
using kelta::test::at;
using kelta::test::expect_error;
using kelta::test::set_settings;

namespace
{

const QString NO_CELL_LEFT = QStringLiteral(
    "The specified booking is eligible for One More Time protocol, but no available lockercell could be found.");
const QString DISABLED = QStringLiteral("The One More Time functionality is disabled");

// Cells 21 (number 1, free), 22 (number 2, holding booking 5), 23 (number 3, free) and 24 (number 4, holding
// booking 6, another object). Booking 5 ends at 10:30; the clock starts at 10:00.
class OneMoreTimeTest : public kelta::test::BookingHandlersTest
{
protected:
    // Cells 21 and 23 are given no state or booking, which reads back as "AVAILABLE/None". The two
    // bookings carry different objects, 41 and 42, so a test can make cell 22 unusable for booking
    // 5 just by pointing its bookingid at booking 6.
    void SetUp() override
    {
        BookingHandlersTest::SetUp();
        set_now(at(10, 0));
        insert_cell({ .tablekey = 21, .cellnumber = 1 });
        insert_cell({ .tablekey = 22, .cellnumber = 2, .state = QStringLiteral("BOOKED"), .bookingid = qint64(5) });
        insert_cell({ .tablekey = 23, .cellnumber = 3 });
        insert_cell({ .tablekey = 24, .cellnumber = 4, .state = QStringLiteral("BOOKED"), .bookingid = qint64(6) });
        insert_booking({ .tablekey = 5,
            .lockercell = 22,
            .code = QStringLiteral("K7M2P9Q"),
            .startdate = at(8, 0),
            .enddate = at(10, 30),
            .object = qint64(41) });
        insert_booking({ .tablekey = 6,
            .lockercell = 24,
            .code = QStringLiteral("R4T6Y8U"),
            .startdate = at(8, 0),
            .enddate = at(18, 0),
            .object = qint64(42) });
    }

    // The extra settings are applied after the switch, so an "OMT" entry among them would win.
    // Call this before building the service, as bad values are reported by its constructor.
    void turn_on(std::initializer_list<std::pair<const char*, const char*>> more = {})
    {
        set_settings(m_env, { { "OMT", "True" } });
        set_settings(m_env, more);
    }

    // Every token row as text, by key.
    QStringList token_rows()
    {
        // Rows are ordered by key and columns are written in the order the row yields them.
        // token_row() spells out that same order, so a change to the table's columns has to be
        // made there too.
        QStringList rows;
        for (const kelta::Row& row :
            db().query(QStringLiteral("SELECT * FROM tarnelbkg_booking_omt_token ORDER BY tablekey"))) {
            QStringList values;
            for (const auto& [column, value] : row) {
                values << column + QLatin1Char('=') + kelta::repository::value_text(value);
            }
            rows << values.join(QLatin1Char(' '));
        }
        return rows;
    }

    // Absent values as "None", dates as to_text().
    static QString token_row(qint64 tablekey, qint64 booking, qint64 original, const DateTime& init,
        const QString& usage, const QString& destination, const QString& expiration)
    {
        // The three chained calls fill %1 to %3, and the last call fills %4 to %7 in one pass, so
        // text inside a date or destination is not taken for another marker.
        return QStringLiteral("tablekey=%1 booking=%2 original_lockercell=%3 init_date=%4 usage_date=%5 "
                              "destination_lockercell=%6 expiration_date=%7")
            .arg(tablekey)
            .arg(booking)
            .arg(original)
            .arg(init.to_text(), usage, destination, expiration);
    }

    // The cell and its booking as "<state>/<bookingid>".
    QString cell_state(qint64 tablekey)
    {
        const Lockercell cell = lockercell(tablekey);
        return cell.state + QLatin1Char('/') + kelta::repr(cell.bookingid);
    }

    // Booking 5 opened in the ordinary way at 10:00, so that it holds a token.
    void give_token()
    {
        // Leaves token 1 in the table: original cell 22, made at 10:00, expiring 365 days after
        // the booking's 10:30 end. The helper returns void because ASSERT_TRUE can only be used in
        // such a function.
        turn_on();
        ASSERT_TRUE(OMTService().init_one_more_time(booking(5)));
    }
};

// --- Settings

TEST(OMTSettings, DefaultsAndValues)
{
    kelta::test::EnvScope env;
    // Settings already present in the environment would hide the defaults, so they are cleared
    // before the first service is built.
    kelta::test::clear_booking_handler_settings(env);
    const OMTService defaults;
    EXPECT_FALSE(defaults.active());
    EXPECT_EQ(defaults.ttl(), 365);
    EXPECT_EQ(defaults.margin(), 15);
    EXPECT_EQ(defaults.delay(), 120);
    EXPECT_EQ(defaults.default_action(), std::nullopt);

    // Blanks and tabs around the switch and the integers are ignored, so "\t2\t" gives 2, and zero
    // and negative numbers are accepted. The action is written without blanks because it must
    // match exactly.
    set_settings(env,
        { { "OMT", " True " }, { "OMT_TTL", "\t2\t" }, { "OMT_MARGIN", " 0" }, { "OMT_DELAY", "-5 " },
            { "OMT_DEFAULT_ACTION", "dropoff" } });
    const OMTService set;
    EXPECT_TRUE(set.active());
    EXPECT_EQ(set.ttl(), 2);
    EXPECT_EQ(set.margin(), 0);
    EXPECT_EQ(set.delay(), -5);
    EXPECT_EQ(set.default_action(), Actions::DROPOFF);

    // The switch also takes integers: 1 and " 7 " turn the service on, 0 turns it off.
    for (const char* on : { "1", "True", " 7 " }) {
        set_settings(env, { { "OMT", on } });
        EXPECT_TRUE(OMTService().active()) << on;
    }
    for (const char* off : { "0", "False" }) {
        set_settings(env, { { "OMT", off } });
        EXPECT_FALSE(OMTService().active()) << off;
    }
    kelta::test::clear_booking_handler_settings(env);
}

TEST(OMTSettings, BadSettingsFailAtConstruction)
{
    kelta::test::EnvScope env;
    // This message does not quote the refused value, unlike those for the switch and the integers.
    // An empty string is a bad value in the table below and does not fall back to the default.
    const QString bad_action = QStringLiteral("OMT_DEFAULT_ACTION must be a valid action");
    // One More Time stays off: the action is checked all the same.
    kelta::test::expect_construction_fails<EnvironmentError, OMTService>(env,
        {
            { "switch in lower case", "OMT", "true",
                QStringLiteral("OMT must be True, False or an integer, not 'true'") },
            { "life in words", "OMT_TTL", "a year", QStringLiteral("OMT_TTL must be an integer, not 'a year'") },
            { "margin with a unit", "OMT_MARGIN", "15m", QStringLiteral("OMT_MARGIN must be an integer, not '15m'") },
            { "empty delay", "OMT_DELAY", "", QStringLiteral("OMT_DELAY must be an integer, not ''") },
            { "action with a capital", "OMT_DEFAULT_ACTION", "Dropoff", bad_action },
            { "action with a blank", "OMT_DEFAULT_ACTION", "dropoff ", bad_action },
            { "empty action", "OMT_DEFAULT_ACTION", "", bad_action },
        });
}

// --- Token record and store

TEST(OMTToken, InitDateDefaultsToTheKioskPresent)
{
    DateTime now = at(9, 0);
    // The source reads the local variable by reference, so assigning to it moves the clock. A
    // default date worked out just once would make both tokens equal; here they must lie one
    // minute apart.
    kelta::clock::set_source([&now] { return now; });
    const BookingOMTToken first(std::nullopt, 5, 22);
    now = at(9, 1);
    const BookingOMTToken second(std::nullopt, 5, 22);
    // The source refers to a local variable, so it has to be removed before this function returns.
    kelta::clock::reset_source();
    EXPECT_EQ(first.init_date, at(9, 0));
    EXPECT_EQ(second.init_date - first.init_date, kelta::Duration::from_parts(0, 0, 1));
    EXPECT_EQ(first.usage_date, std::nullopt);
    EXPECT_EQ(first.destination_lockercell, std::nullopt);
    EXPECT_EQ(first.expiration_date, std::nullopt);
}

// The look-up reports a missing token by throwing, not by returning an empty result.
TEST_F(OneMoreTimeTest, BookingWithoutTokenIsNotFound)
{
    insert_booking({ .tablekey = 42, .lockercell = 21, .code = QStringLiteral("H3J5K7L") });
    expect_error<BookingOMTTokenNotFound>([&] { OMTRepository::find_booking_omt_token(booking(42)); },
        QStringLiteral("No OMT token was found for booking with tablekey '42'"));
}

TEST_F(OneMoreTimeTest, StoreKeepsTheRecordAndGivesItsOwnKey)
{
    // The record carries key 77, but the table's counter is set to 300 and the stored row gets
    // 300. The insert therefore ignores the record's key, and the caller must look the token up to
    // learn the real one. The 12 microseconds show that the date is stored without rounding.
    const BookingOMTToken fresh(77, 5, 22, at(9, 0, 0, 12), std::nullopt, std::nullopt, at(11, 0));
    const BookingOMTToken copy = fresh;
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_booking_omt_token AUTO_INCREMENT = 300"));
    OMTRepository::insert_booking_omt_token(fresh);
    EXPECT_EQ(fresh, copy);
    EXPECT_EQ(
        token_rows(), QStringList { token_row(300, 5, 22, at(9, 0, 0, 12), "None", "None", at(11, 0).to_text()) });
    EXPECT_EQ(OMTRepository::find_booking_omt_token(booking(5)),
        BookingOMTToken(300, 5, 22, at(9, 0, 0, 12), std::nullopt, std::nullopt, at(11, 0)));
}

// Two tokens for one booking are accepted by the table. The rows differ in usage date and
// destination, so the checks show that the one with the lower key, 1, is returned.
TEST_F(OneMoreTimeTest, FirstRowOfTwoIsUsed)
{
    OMTRepository::insert_booking_omt_token(BookingOMTToken(std::nullopt, 5, 22, at(9, 0), at(9, 30), 23, at(9, 45)));
    OMTRepository::insert_booking_omt_token(BookingOMTToken(std::nullopt, 5, 21, at(9, 5)));
    const BookingOMTToken found = OMTRepository::find_booking_omt_token(booking(5));
    EXPECT_EQ(found.tablekey, 1);
    EXPECT_EQ(found.usage_date, at(9, 30));
    EXPECT_EQ(found.destination_lockercell, 23);
}

TEST_F(OneMoreTimeTest, CommitWritesTokenBookingAndCell)
{
    OMTRepository::insert_booking_omt_token(BookingOMTToken(std::nullopt, 5, 22, at(9, 0)));
    // Key 1 is the one the insert above received; the commit finds the token row by it. The
    // booking and the cell are changed in memory first, since the commit stores what the three
    // records hold.
    BookingOMTToken token(1, 5, 22, at(9, 0), at(10, 0), 23, at(10, 15));
    Booking moved = booking(5);
    moved.lockercell = 23;
    Lockercell cell = lockercell(23);
    cell.state = QStringLiteral("BOOKED");
    cell.bookingid = 5;
    OMTRepository::commit_process_changes(token, moved, cell);
    EXPECT_EQ(
        token_rows(), QStringList { token_row(1, 5, 22, at(9, 0), at(10, 0).to_text(), "23", at(10, 15).to_text()) });
    EXPECT_EQ(booking(5).lockercell, 23);
    EXPECT_EQ(cell_state(23), QStringLiteral("BOOKED/5"));
    expect_no_connection_left();
}

// Token 99 does not exist, so its update touches no row. That counts as success: token row 1 stays
// unused, while the booking and the cell are still written.
TEST_F(OneMoreTimeTest, CommitWithAKeyThatMatchesNoRowIsNoError)
{
    OMTRepository::insert_booking_omt_token(BookingOMTToken(std::nullopt, 5, 22, at(9, 0)));
    const BookingOMTToken gone(99, 5, 22, at(9, 0), at(10, 0), 23, at(10, 15));
    Booking moved = booking(5);
    moved.lockercell = 23;
    Lockercell cell = lockercell(23);
    cell.state = QStringLiteral("BOOKED");
    cell.bookingid = 5;
    OMTRepository::commit_process_changes(gone, moved, cell);
    EXPECT_EQ(token_rows(), QStringList { token_row(1, 5, 22, at(9, 0), "None", "None", "None") });
    EXPECT_EQ(booking(5).lockercell, 23);
    EXPECT_EQ(cell_state(23), QStringLiteral("BOOKED/5"));
}

// The token and the booking are updated before the cell, so refusing the cell update shows whether
// the two earlier writes are undone. The three belong to one transaction, and the rows must read
// as they did before the call.
TEST_F(OneMoreTimeTest, CommitThatFailsHalfWayKeepsNothing)
{
    give_token();
    const QStringList tokens_before = token_rows();
    // The cell update, the last of the three, is refused by the server.
    db().execute(QStringLiteral("CREATE TRIGGER refuse_cell_update BEFORE UPDATE ON tarnelbkg_lockercell "
                                "FOR EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'cell is locked'"));
    // The token was made at 10:00 and the default delay is 120 minutes, so 12:30 lies inside the
    // window and the call gets as far as the database.
    set_now(at(12, 30));
    OMTService service;
    Booking expired = booking(5);
    Lockercell cell = lockercell(22);
    expect_error<DatabaseError>(
        [&] { service.consume_omt_token(expired, cell); }, QStringLiteral("1644 (45000): cell is locked"));
    EXPECT_EQ(token_rows(), tokens_before);
    EXPECT_EQ(booking(5).lockercell, 22);
    EXPECT_EQ(cell_state(22), QStringLiteral("BOOKED/5"));
    expect_no_connection_left();
}

// --- Service

TEST_F(OneMoreTimeTest, OffDoesNothing)
{
    // Only the forced action is set, so the switch keeps its default, off. The action must then
    // have no effect, which the last check shows: checkout stays checkout.
    set_settings(m_env, { { "OMT_DEFAULT_ACTION", "dropoff" } });
    OMTService service;
    Booking expired = booking(5);
    EXPECT_FALSE(service.init_one_more_time(expired));
    EXPECT_EQ(token_rows(), QStringList());
    // At 13:00 both the booking's end and the default delay are past, so the clock is not a ground
    // for refusal. While off, the eligibility question answers false, whereas choosing and
    // consuming throw.
    set_now(at(13, 0));
    EXPECT_FALSE(service.can_use_one_more_time(expired));
    expect_error<OMTUnavailable>([&] { service.choose_lockercell(expired); }, DISABLED);
    expect_error<OMTUnavailable>([&] { service.consume_omt_token(expired); }, DISABLED);
    Lockercell cell = lockercell(22);
    expect_error<OMTUnavailable>([&] { service.consume_omt_token(expired, cell); }, DISABLED);
    EXPECT_EQ(service.replace_action(Actions::CHECKOUT), Actions::CHECKOUT);
}

// The second opening at 10:05 returns false and leaves the row untouched, so the delay keeps
// running from the first opening at 10:00.
TEST_F(OneMoreTimeTest, FirstOrdinaryOpeningGivesOneToken)
{
    turn_on();
    OMTService service;
    EXPECT_TRUE(service.init_one_more_time(booking(5)));
    // The booking's end plus 365 days of 24 hours.
    const QString expiration = DateTime::from_parts(2025, 3, 1, 10, 30).to_text();
    const QStringList expected { token_row(1, 5, 22, at(10, 0), "None", "None", expiration) };
    EXPECT_EQ(token_rows(), expected);
    set_now(at(10, 5));
    EXPECT_FALSE(service.init_one_more_time(booking(5)));
    EXPECT_EQ(token_rows(), expected);
}

// The life is counted in days from the booking's end, not from the opening: 10:30 on 1 March 2024
// less one day is 10:30 on 29 February. A token that has already expired is still stored, and the
// call still returns true.
TEST_F(OneMoreTimeTest, TokenLifeFollowsTheSetting)
{
    turn_on({ { "OMT_TTL", "-1" } });
    EXPECT_TRUE(OMTService().init_one_more_time(booking(5)));
    EXPECT_EQ(
        OMTRepository::find_booking_omt_token(booking(5)).expiration_date, DateTime::from_parts(2024, 2, 29, 10, 30));
}

// At 23:00 the booking has long ended, but no token was made. The repository throws for a missing
// token, yet the service answers false here.
TEST_F(OneMoreTimeTest, NeverOpenedBookingCannotUseOneMoreTime)
{
    turn_on();
    set_now(at(23, 0));
    EXPECT_FALSE(OMTService().can_use_one_more_time(booking(5)));
}

TEST_F(OneMoreTimeTest, EligibilityAtTheWindowEdges)
{
    // With the default delay of 120 minutes the window opens at 12:00, counted from the token's
    // making and not from the booking's end, which would give 12:30. Both edges belong to the
    // window: 12:00 exactly and the expiration itself are usable, one microsecond outside either
    // is not.
    give_token(); // made at 10:00, the booking ending at 10:30
    struct Case
    {
        const char* name;
        DateTime now;
        bool usable;
    };
    const DateTime expiration = DateTime::from_parts(2025, 3, 1, 10, 30);
    const Case cases[] = {
        { "booking not ended", at(10, 29), false },
        { "booking ends now", at(10, 30), false },
        { "just before the delay has passed", at(11, 59, 59, 999999), false },
        { "delay passed exactly", at(12, 0), true },
        { "later", at(18, 0), true },
        { "token expires now", expiration, true },
        { "token expired", expiration.add_micros(1), false },
    };
    // One service serves all cases while the clock moves, so the present must be read at each call
    // and not kept from construction.
    OMTService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        set_now(c.now);
        EXPECT_EQ(service.can_use_one_more_time(booking(5)), c.usable);
    }
}

TEST_F(OneMoreTimeTest, DelayFollowsTheSetting)
{
    give_token();
    // The delay is not part of the token: this one was made under the default of 120 minutes, yet
    // the new value applies to it. Thirty minutes from 10:00 is 10:30, also the booking's end, and
    // the extra microsecond puts the clock past both.
    set_settings(m_env, { { "OMT_DELAY", "30" } });
    set_now(at(10, 30, 0, 1));
    EXPECT_TRUE(OMTService().can_use_one_more_time(booking(5)));
}

// The booking's old cell is preferred while it is free or bound to a booking of the same object.
// Otherwise the free cell with the highest number is taken: cells 21 (number 1) and 23 (number 3)
// are free, so 23 wins.
TEST_F(OneMoreTimeTest, CellChoice)
{
    give_token();
    // Booking 7 holds the same object as booking 5.
    insert_booking({ .tablekey = 7, .lockercell = 22, .code = QStringLiteral("W2E4R6T"), .object = qint64(41) });
    struct Case
    {
        const char* name;
        const char* state;
        DbValue bookingid;
        qint64 chosen;
    };
    const Case cases[] = {
        { "old cell still bound to the booking", "BOOKED", qint64(5), 22 },
        { "old cell free", "AVAILABLE", DbValue(), 22 },
        { "old cell holds a booking of the same object", "BOOKED", qint64(7), 22 },
        { "old cell holds another object: highest free number", "BOOKED", qint64(6), 23 },
    };
    set_now(at(13, 0));
    OMTService service;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // State and booking are both written for each case, so no case depends on what the one
        // before it left in cell 22.
        db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET state = ?, bookingid = ? WHERE tablekey = 22"),
            { QString::fromLatin1(c.state), c.bookingid });
        EXPECT_EQ(service.choose_lockercell(booking(5)).tablekey, c.chosen);
        EXPECT_TRUE(service.can_use_one_more_time(booking(5)));
    }
    // Choosing writes nothing.
    EXPECT_EQ(cell_state(23), QStringLiteral("AVAILABLE/None"));
    EXPECT_EQ(booking(5).lockercell, 22);
}

TEST_F(OneMoreTimeTest, NoCellLeft)
{
    give_token();
    // The old cell is given to booking 6, which has another object, and then the two free cells
    // are marked as booked, so neither way of finding a cell is left.
    db().execute_script(QStringLiteral("UPDATE tarnelbkg_lockercell SET bookingid = 6 WHERE tablekey = 22; "
                                       "UPDATE tarnelbkg_lockercell SET state = 'BOOKED' WHERE state = 'AVAILABLE';"));
    set_now(at(13, 0));
    OMTService service;
    Booking expired = booking(5);
    expect_error<OMTNoAvailableLockercell>([&] { service.choose_lockercell(expired); }, NO_CELL_LEFT);
    // The eligibility question also runs the cell choice, so a lack of cells comes out as an
    // exception and not as false. Callers must be ready for both.
    expect_error<OMTNoAvailableLockercell>([&] { service.can_use_one_more_time(expired); }, NO_CELL_LEFT);
    expect_error<OMTNoAvailableLockercell>([&] { service.consume_omt_token(expired); }, NO_CELL_LEFT);
}

TEST_F(OneMoreTimeTest, LookUpFaultsOfTheChoicePass)
{
    give_token();
    set_now(at(13, 0));
    // Cell 22 now names a booking that does not exist. Comparing objects needs that booking, so
    // its look-up fails, and the fault passes through can_use_one_more_time() unchanged.
    db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET bookingid = 8 WHERE tablekey = 22"));
    expect_error<BookingNotFound>([&] { OMTService().can_use_one_more_time(booking(5)); },
        QStringLiteral("No booking with tablekey '8' was found"));
    // Only the record is changed, not its row: the choice starts from the cell named in the record
    // it is given.
    Booking lost = booking(5);
    lost.lockercell = 90;
    expect_error<LockercellNotFound>(
        [&] { OMTService().choose_lockercell(lost); }, QStringLiteral("No lockercell with tablekey '90' was found"));
}

TEST_F(OneMoreTimeTest, TokenLifeThroughItsUses)
{
    give_token();
    // Booking 5's old cell went to another object meanwhile: the opening moves to cell 23.
    db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET bookingid = 6 WHERE tablekey = 22"));
    set_now(at(13, 0));
    OMTService service;
    Booking expired = booking(5);
    ASSERT_TRUE(service.can_use_one_more_time(expired));
    Lockercell cell = service.choose_lockercell(expired);
    service.consume_omt_token(expired, cell);

    // The records given are the ones changed, and the database holds the same.
    EXPECT_EQ(expired.lockercell, 23);
    EXPECT_EQ(expired.enddate, at(10, 30));
    EXPECT_EQ(cell.state, QStringLiteral("BOOKED"));
    EXPECT_EQ(cell.bookingid, 5);
    // The original cell 22 and the 10:00 date stay as they were. The first use fills in the usage
    // date and destination and replaces the year-long expiration by 13:00 plus the default margin
    // of 15 minutes, 13:15.
    const QStringList used { token_row(1, 5, 22, at(10, 0), at(13, 0).to_text(), "23", at(13, 15).to_text()) };
    EXPECT_EQ(token_rows(), used);
    EXPECT_EQ(booking(5).lockercell, 23);
    EXPECT_EQ(booking(5).enddate, at(10, 30));
    EXPECT_EQ(cell_state(23), QStringLiteral("BOOKED/5"));

    // Ten minutes later: the same cell, the same values written again.
    set_now(at(13, 10));
    // The booking is read again and now names cell 23, which is bound to it, so the choice stays
    // there. The second use keeps the 13:00 usage date and the 13:15 expiration; counting the
    // margin anew would give 13:25 and let each opening prolong the token.
    Booking again = booking(5);
    ASSERT_TRUE(service.can_use_one_more_time(again));
    EXPECT_EQ(service.choose_lockercell(again).tablekey, 23);
    service.consume_omt_token(again);
    EXPECT_EQ(token_rows(), used);

    // At the end of the margin it still opens; a moment later it does not.
    set_now(at(13, 15));
    EXPECT_TRUE(service.can_use_one_more_time(booking(5)));
    set_now(at(13, 15, 0, 1));
    EXPECT_FALSE(service.can_use_one_more_time(booking(5)));
    // Consuming checks eligibility itself, so it refuses an expired token even when the caller has
    // not asked first.
    Booking late = booking(5);
    expect_error<OMTUnavailable>([&] { service.consume_omt_token(late); },
        QStringLiteral("The booking with the tablekey 5 does not supportthe One More Time functionality."));
    EXPECT_EQ(token_rows(), used);
}

TEST_F(OneMoreTimeTest, ZeroMarginEndsTheTokenAtItsFirstUse)
{
    give_token();
    // The margin is applied when the token is used, not when it is made: this token was created
    // under the default. With zero the expiration equals the moment of use, 13:00, and as that
    // edge is included the token still opens at that instant.
    set_settings(m_env, { { "OMT_MARGIN", "0" } });
    set_now(at(13, 0));
    OMTService service;
    Booking expired = booking(5);
    service.consume_omt_token(expired);
    EXPECT_EQ(OMTRepository::find_booking_omt_token(booking(5)).expiration_date, at(13, 0));
    EXPECT_TRUE(service.can_use_one_more_time(booking(5)));
    set_now(at(13, 0, 0, 1));
    EXPECT_FALSE(service.can_use_one_more_time(booking(5)));
}

// Without a cell argument the service makes the same choice itself. The caller learns the result
// from the booking record, whose cell changes from 22 to 23.
TEST_F(OneMoreTimeTest, ConsumeWithoutACellChoosesIt)
{
    give_token();
    db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET bookingid = 6 WHERE tablekey = 22"));
    set_now(at(13, 0));
    Booking expired = booking(5);
    OMTService().consume_omt_token(expired);
    EXPECT_EQ(expired.lockercell, 23);
    EXPECT_EQ(cell_state(23), QStringLiteral("BOOKED/5"));
    EXPECT_EQ(OMTRepository::find_booking_omt_token(booking(5)).destination_lockercell, 23);
}

TEST_F(OneMoreTimeTest, ConsumeBeforeTheBookingEndsIsRefused)
{
    // The clock is still at 10:00, before the booking's end at 10:30 and before the delay has
    // passed.
    give_token();
    Booking running = booking(5);
    expect_error<OMTUnavailable>([&] { OMTService().consume_omt_token(running); },
        QStringLiteral("The booking with the tablekey 5 does not supportthe One More Time functionality."));
}

// The forced action replaces checkout and leaves dropoff as it is. Being switched on is not
// enough: once the action is unset, the requested one passes through.
TEST_F(OneMoreTimeTest, ForcedActionOnlyWhenOn)
{
    turn_on({ { "OMT_DEFAULT_ACTION", "dropoff" } });
    EXPECT_EQ(OMTService().replace_action(Actions::CHECKOUT), Actions::DROPOFF);
    EXPECT_EQ(OMTService().replace_action(Actions::DROPOFF), Actions::DROPOFF);
    m_env.unset("OMT_DEFAULT_ACTION");
    EXPECT_EQ(OMTService().replace_action(Actions::CHECKOUT), Actions::CHECKOUT);
}

} // namespace
