/*
 * Checks the lockercell repository: single cells by key or number, the last free cell, the admin
 * codes, cells joined with their latest activity and booking object, and the cells a user's rights
 * text allows. One set of cells, bookings and activities is shared by several tests, with the
 * expected records built beside it. The rights tests also compare what is logged and printed,
 * since faults after connecting end in an empty result and are visible only there. A failure to
 * connect, by contrast, reaches the caller as an exception.
 */
#include "src/repositories/lockercell_repository.h"

#include "src/errors/lockercell_errors.h"
#include "tests/log/log_lines.h"
#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/log_capture.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <functional>

using kelta::DbValue;
using kelta::Lockercell;
using kelta::LockercellExtra;
using kelta::LockercellNotFound;
using kelta::LockercellRepository;
using kelta::test::expect_error;
using kelta::test::kiosk_now;

namespace
{

const QString LOG_PREFIX = QStringLiteral("LockerCellRepository - INFO - ");

// Each test has a fresh database and logging set up in production mode, its console lines caught.
class LockercellRepositoryTest : public kelta::test::RepositoryTest
{
protected:
    // The repository's log lines since the last call, without their common prefix.
    QStringList new_log_lines()
    {
        const QStringList all = m_log.lines();
        QStringList lines;
        // Lines without the prefix are kept whole rather than dropped, so a log line from another
        // source or level makes a comparison fail instead of going unnoticed.
        for (const QString& line : all.mid(m_lines_seen)) {
            lines << (line.startsWith(LOG_PREFIX) ? line.mid(LOG_PREFIX.size()) : line);
        }
        // Moves the mark to the end, so the next call starts after these lines. Calling this and
        // ignoring the result thus discards what was logged before.
        m_lines_seen = all.size();
        return lines;
    }

    // Runs `call` with standard output caught; gives what it wrote there.
    static QStringList standard_output_of(const std::function<void()>& call)
    {
        // The redirection is made on the file descriptor, so it catches output whichever way the
        // code writes to standard output, as long as it is flushed in time.
        std::FILE* caught = std::tmpfile();
        // Text still buffered from before must go to the real output; otherwise it would land in
        // the caught file.
        std::fflush(stdout);
        // Keeps the real output open under a second descriptor, the only way back to it once the
        // next call has replaced it.
        const int saved = ::dup(STDOUT_FILENO);
        ::dup2(::fileno(caught), STDOUT_FILENO);
        try {
            call();
        } catch (...) {
            // The same restoring steps as on the normal path. Without them an exception would
            // leave the rest of the test run writing to the temporary file.
            std::fflush(stdout);
            ::dup2(saved, STDOUT_FILENO);
            ::close(saved);
            std::fclose(caught);
            throw;
        }
        // Pushes out what the call left in the buffer while the descriptor still points to the
        // temporary file; after the switch back it would go to the real output and be missing from
        // the result.
        std::fflush(stdout);
        ::dup2(saved, STDOUT_FILENO);
        ::close(saved);
        // Must come before the close, because a file from tmpfile is deleted when it is closed.
        const QStringList lines = kelta::test::read_lines(caught);
        std::fclose(caught);
        return lines;
    }

    // The rights are a DbValue so that a NULL can be stored as well as text. The defaults are the
    // user 5 and site 1 that the tests ask for.
    void insert_rights(const DbValue& lockercells, qint64 user = 5, qint64 site = 1)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_users_sites (user_tablekey, site_tablekey, lockercells) "
                                    "VALUES (?, ?, ?)"),
            { user, site, lockercells });
    }

    // Cells 3 and 7 with bookings and activities; cell 9 without either.
    void insert_cells_with_objects()
    {
        // Keys are the cell number plus 100, so mixing up the two columns shows. Bookings refer to
        // a cell by its key, 103, while activities refer to it by its number, 3.
        insert_cell({ .tablekey = 103, .cellnumber = 3, .state = QStringLiteral("OCCUPIED"), .bookingid = qint64(50) });
        insert_cell({ .tablekey = 107, .cellnumber = 7, .state = QStringLiteral("OCCUPIED"), .bookingid = qint64(51) });
        // Cell 9 points to a booking row that does not exist.
        insert_cell({ .tablekey = 109, .cellnumber = 9, .bookingid = qint64(77) });
        insert_booking({ .tablekey = 50,
            .lockercell = 103,
            .code = QStringLiteral("AAAAAA1"),
            .object = qint64(5),
            .tag = QStringLiteral("T") });
        insert_booking({ .tablekey = 51,
            .lockercell = 107,
            .code = QStringLiteral("AAAAAA2"),
            .object = qint64(6),
            .tag = QStringLiteral("U") });
        // Older than the next activity by 50 seconds, so its event name and booking must not
        // appear in the result.
        insert_activity({ .cellnumber = 3,
            .booking = qint64(50),
            .eventname = QStringLiteral("dropoff"),
            .eventdate = kiosk_now().add_seconds(-60) });
        // The latest activity of cell 3 concerns another booking.
        insert_activity({ .cellnumber = 3,
            .booking = qint64(8),
            .eventname = QStringLiteral("E"),
            .eventdate = kiosk_now().add_seconds(-10) });
        // A null booking in the latest activity is passed on as it is: cell 7 is expected without
        // a booking id although its own row holds 51.
        insert_activity({ .cellnumber = 7,
            .booking = DbValue(),
            .eventname = QStringLiteral("checkout"),
            .eventdate = kiosk_now() });
        // An activity without date never matches.
        insert_activity({ .cellnumber = 9, .booking = qint64(52), .eventname = QStringLiteral("dropoff") });
    }

    // Combines two bookings on purpose: the id 8 comes from the latest activity, while object 5
    // and name T come from booking 50.
    static LockercellExtra cell_3()
    {
        return { .tablekey = 103,
            .lockersystem = 1,
            .cellnumber = 3,
            .state = QStringLiteral("OCCUPIED"),
            .bookingid = 8,
            .lastaction = QStringLiteral("E"),
            .object = 5,
            .objectname = QStringLiteral("T") };
    }

    // The booking id is empty because the latest activity has none, yet the object and its name
    // still come from booking 51.
    static LockercellExtra cell_7()
    {
        return { .tablekey = 107,
            .lockersystem = 1,
            .cellnumber = 7,
            .state = QStringLiteral("OCCUPIED"),
            .bookingid = std::nullopt,
            .lastaction = QStringLiteral("checkout"),
            .object = 6,
            .objectname = QStringLiteral("U") };
    }

    // Neither the 77 in the cell's own row nor the 52 of the undated activity shows up. The cell
    // is still listed, with its activity and object fields empty.
    static LockercellExtra cell_9()
    {
        return { .tablekey = 109,
            .lockersystem = 1,
            .cellnumber = 9,
            .state = QStringLiteral("AVAILABLE"),
            .bookingid = std::nullopt,
            .lastaction = std::nullopt,
            .object = std::nullopt,
            .objectname = std::nullopt };
    }

    kelta::test::LogCapture m_log;
    // Number of captured lines already handed out by new_log_lines. GoogleTest builds a new
    // fixture for each test, so it starts at zero every time.
    qsizetype m_lines_seen = 0;
};

TEST_F(LockercellRepositoryTest, FindsOneCellByKeyOrNumber)
{
    // Key 12 and number 4 differ, so a look-up on the wrong column would not find the cell.
    insert_cell({ .tablekey = 12,
        .cellnumber = 4,
        .state = QStringLiteral("OCCUPIED"),
        .bookingid = qint64(77),
        .lockersystem = 2,
        .inside = QStringLiteral("umbrella") });
    const Lockercell expected { .tablekey = 12,
        .lockersystem = 2,
        .cellnumber = 4,
        .state = QStringLiteral("OCCUPIED"),
        .bookingid = 77,
        .inside = QStringLiteral("umbrella"),
        .insideconfirmation = std::nullopt,
        .insideconfirmationchecked = 0 };
    EXPECT_EQ(LockercellRepository::find_lockercell_by_tablekey(12), expected);
    EXPECT_EQ(LockercellRepository::find_lockercell_by_cellnumber(4), expected);
    expect_no_connection_left();
}

TEST_F(LockercellRepositoryTest, NotFoundMessages)
{
    // The numbers are crossed: key 13 has cell number 12. A search for key 12 or number 13 that
    // used the other column would wrongly find this cell.
    insert_cell({ .tablekey = 13, .cellnumber = 12 });
    expect_error<LockercellNotFound>([] { LockercellRepository::find_lockercell_by_tablekey(12); },
        QStringLiteral("No lockercell with tablekey '12' was found"));
    expect_no_connection_left();
    expect_error<LockercellNotFound>([] { LockercellRepository::find_lockercell_by_cellnumber(13); },
        QStringLiteral("No lockercell with cellnumber '13' was found"));
    expect_no_connection_left();
}

TEST_F(LockercellRepositoryTest, LastAvailableCellIsTheFreeOneWithTheHighestNumber)
{
    // Cell 12 has the highest number but is occupied, and key 4 is the highest key but belongs to
    // cell 2. The answer is therefore cell 9, key 3, which neither ignoring the state nor sorting
    // by key would give.
    insert_cell({ .tablekey = 1, .cellnumber = 4 });
    insert_cell({ .tablekey = 2, .cellnumber = 12, .state = QStringLiteral("OCCUPIED") });
    insert_cell({ .tablekey = 3, .cellnumber = 9 });
    insert_cell({ .tablekey = 4, .cellnumber = 2 });
    EXPECT_EQ(LockercellRepository::find_last_available_lockercell().tablekey, 3);
    db().execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET state = 'OCCUPIED'"));
    expect_error<kelta::NoAvailableLockercell>([] { LockercellRepository::find_last_available_lockercell(); },
        QStringLiteral("No available lockercell could be found."));
}

TEST_F(LockercellRepositoryTest, AdminCodesAreEveryCodeOfTheAdminTable)
{
    EXPECT_TRUE(LockercellRepository::fetch_all_admin_codes().isEmpty());
    // The second code holds a quote and both SQL wildcards, which must come back unchanged.
    for (const char* code : { "Q7K2M9", "A'%_B" }) {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell_admin (lockersystem, lockercell, code) "
                                    "VALUES (1, 1, ?)"),
            { QString::fromLatin1(code) });
    }
    // The order is the database's own (here, that of the index on the code).
    QStringList codes = LockercellRepository::fetch_all_admin_codes();
    codes.sort();
    EXPECT_EQ(codes, (QStringList { QStringLiteral("A'%_B"), QStringLiteral("Q7K2M9") }));
}

TEST_F(LockercellRepositoryTest, ExtraColumnFailsSingleCellLookUpsOnly)
{
    insert_cell({ .tablekey = 1, .cellnumber = 4 });
    insert_cell({ .tablekey = 2, .cellnumber = 5 });
    db().execute(QStringLiteral("ALTER TABLE tarnelbkg_lockercell ADD COLUMN `extra` INT NULL"));
    // The three single-cell look-ups are expected to give the same message; the list of all cells
    // still builds its records in spite of the column.
    const QString message = QStringLiteral("Lockercell: unexpected column 'extra'");
    expect_error<kelta::TypeError>([] { LockercellRepository::find_lockercell_by_tablekey(1); }, message);
    expect_error<kelta::TypeError>([] { LockercellRepository::find_lockercell_by_cellnumber(4); }, message);
    expect_error<kelta::TypeError>([] { LockercellRepository::find_last_available_lockercell(); }, message);
    const std::vector<Lockercell> all = LockercellRepository::get_all_lockercells();
    ASSERT_EQ(all.size(), 2u);
    // Adding the numbers, 4 + 5, checks both cells without depending on their order.
    EXPECT_EQ(all.at(0).cellnumber + all.at(1).cellnumber, 9);
}

TEST_F(LockercellRepositoryTest, CellsWithTheirLatestActivityAndBookingObject)
{
    insert_cells_with_objects();
    // The vectors are compared element by element, so the order 3, 7, 9 is part of the check.
    EXPECT_EQ(LockercellRepository::get_all_lockercells_with_object(),
        (std::vector<LockercellExtra> { cell_3(), cell_7(), cell_9() }));
    EXPECT_EQ(LockercellRepository::get_lockercell_object(3), cell_3());
    // A cell without activity or booking is still a result with empty fields; nullopt is kept for
    // a number that has no cell, such as 4.
    EXPECT_EQ(LockercellRepository::get_lockercell_object(9), cell_9());
    EXPECT_EQ(LockercellRepository::get_lockercell_object(4), std::nullopt);
    expect_no_connection_left();
}

TEST_F(LockercellRepositoryTest, TiedLatestActivitiesListTheCellOncePerActivity)
{
    insert_cell({ .tablekey = 103, .cellnumber = 3 });
    // Both activities carry the same kiosk time, so neither is later than the other and the cell
    // is joined to both.
    insert_activity(
        { .cellnumber = 3, .booking = qint64(60), .eventname = QStringLiteral("A"), .eventdate = kiosk_now() });
    insert_activity(
        { .cellnumber = 3, .booking = qint64(61), .eventname = QStringLiteral("B"), .eventdate = kiosk_now() });
    const std::vector<LockercellExtra> all = LockercellRepository::get_all_lockercells_with_object();
    ASSERT_EQ(all.size(), 2u);
    // Checks that each tied activity gave its own entry, without fixing which comes first.
    EXPECT_NE(all.at(0).bookingid, all.at(1).bookingid);
    const std::optional<LockercellExtra> one = LockercellRepository::get_lockercell_object(3);
    ASSERT_TRUE(one.has_value());
    // The single look-up gives one entry even for a tie, and either booking is accepted, since the
    // dates do not decide between them.
    EXPECT_TRUE(one->bookingid == 60 || one->bookingid == 61);
}

TEST_F(LockercellRepositoryTest, OrderColumnVariantGivesTheBookingsObject)
{
    insert_cells_with_objects();
    // Done after the rows are in, so the data is the same as in the plain layout and the same
    // expected cells apply.
    rename_object_to_order();
    EXPECT_EQ(LockercellRepository::get_all_lockercells_with_object(),
        (std::vector<LockercellExtra> { cell_3(), cell_7(), cell_9() }));
    EXPECT_EQ(LockercellRepository::get_lockercell_object(7), cell_7());
}

TEST_F(LockercellRepositoryTest, UserCellsFromTheRights)
{
    insert_cells_with_objects();
    struct Case
    {
        const char* name;
        DbValue rights;
        std::vector<LockercellExtra> cells;
    };
    // The text decides both order and repeats: "7,3,7" gives cell 7, cell 3 and cell 7 again.
    // Blanks and a plus sign around a number are accepted, and a number without a cell, such as
    // 99, is skipped without an error.
    const std::vector<Case> cases {
        { "every cell", QStringLiteral("ALL"), { cell_3(), cell_7(), cell_9() } },
        { "two numbers", QStringLiteral("3,7"), { cell_3(), cell_7() } },
        { "blanks around numbers", QStringLiteral(" 3, 7 "), { cell_3(), cell_7() } },
        { "listed order, repeats kept", QStringLiteral("7,3,7"), { cell_7(), cell_3(), cell_7() } },
        { "signed number", QStringLiteral("+9"), { cell_9() } },
        { "unknown number left out", QStringLiteral("3,99"), { cell_3() } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One rights row at a time, so the look-up cannot pick up the text of an earlier case.
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_users_sites"));
        insert_rights(c.rights);
        // Discards the lines logged by earlier cases, so the comparison below sees this call's
        // lines alone.
        new_log_lines();
        EXPECT_EQ(LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")), c.cells);
        // The rights are logged as stored, blanks included, not as parsed. Reading them as a
        // QString works because every case in this table holds text.
        EXPECT_EQ(new_log_lines(),
            (QStringList { QStringLiteral("Looking for lockercells with user : 5 and site tablekey 1"),
                QStringLiteral("Found lockercells : %1 for user : 5 on lockersystem : 1")
                    .arg(std::get<QString>(c.rights)) }));
        expect_no_connection_left();
    }
}

TEST_F(LockercellRepositoryTest, NoneRightsGiveNoCell)
{
    insert_cells_with_objects();
    // NONE is a valid value, so it ends in an ordinary empty result with its own log line and not
    // in the error path.
    insert_rights(QStringLiteral("NONE"));
    EXPECT_TRUE(LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")).empty());
    EXPECT_EQ(new_log_lines(),
        (QStringList { QStringLiteral("Looking for lockercells with user : 5 and site tablekey 1"),
            QStringLiteral("Found lockercells : NONE for user : 5 on lockersystem : 1"),
            QStringLiteral("Returning lockercells : empty array") }));
}

TEST_F(LockercellRepositoryTest, NoRightsRowGivesNoCell)
{
    insert_cells_with_objects();
    // The user has rights, but for site 2, so the search for site 1 must not find them. The result
    // is empty as with NONE; only the log tells the two apart.
    insert_rights(QStringLiteral("ALL"), 5, 2);
    EXPECT_TRUE(LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")).empty());
    EXPECT_EQ(new_log_lines(),
        (QStringList { QStringLiteral("Looking for lockercells with user : 5 and site tablekey 1"),
            QStringLiteral("Found No result for user : 5 on lockersystem : 1") }));
}

TEST_F(LockercellRepositoryTest, MalformedRightsEndInTheErrorPath)
{
    insert_cells_with_objects();
    struct Case
    {
        const char* name;
        DbValue rights;
        QString error;
    };
    // Each part between commas must be a whole number: "3,,7" splits into 3, an empty part and 7,
    // and one bad part discards the whole list, cell 3 included. The words ALL and NONE must match
    // exactly, so "all" and " NONE" are taken for cell numbers and fail. The message quotes the
    // part as written, with its blank.
    const std::vector<Case> cases {
        { "two commas in a row", QStringLiteral("3,,7"),
            QStringLiteral("Invalid cell number '' in the lockercells value") },
        { "trailing comma", QStringLiteral("3,"), QStringLiteral("Invalid cell number '' in the lockercells value") },
        { "semicolon", QStringLiteral("3;7"), QStringLiteral("Invalid cell number '3;7' in the lockercells value") },
        { "decimal point", QStringLiteral("3.0"),
            QStringLiteral("Invalid cell number '3.0' in the lockercells value") },
        { "empty text", QString(), QStringLiteral("Invalid cell number '' in the lockercells value") },
        { "lower case all", QStringLiteral("all"),
            QStringLiteral("Invalid cell number 'all' in the lockercells value") },
        { "blank before NONE", QStringLiteral(" NONE"),
            QStringLiteral("Invalid cell number ' NONE' in the lockercells value") },
        { "NULL", DbValue(), QStringLiteral("The lockercells value is not a text: None") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        db().execute(QStringLiteral("DELETE FROM tarnelbkg_users_sites"));
        insert_rights(c.rights);
        new_log_lines();
        // Starts with one cell in it, so an empty vector afterwards proves that the call returned
        // normally with an empty result.
        std::vector<LockercellExtra> found { cell_9() };
        const QStringList printed = standard_output_of(
            [&] { found = LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")); });
        EXPECT_TRUE(found.empty());
        // The same error text goes to two places under different openings: "An error occurred: "
        // on standard output and "Error : " in the log.
        EXPECT_EQ(printed, QStringList { QStringLiteral("An error occurred: ") + c.error });
        const QStringList lines = new_log_lines();
        // The error comes after the line about the search and the one about the rights found. The
        // size is asserted first because reading the third line of a shorter list would be out of
        // range.
        ASSERT_EQ(lines.size(), 3);
        EXPECT_EQ(lines.at(2), QStringLiteral("Error : ") + c.error);
        expect_no_connection_left();
    }
}

TEST_F(LockercellRepositoryTest, DatabaseFaultAfterConnectingEndsInTheErrorPath)
{
    // The connection still succeeds and the query is what fails, so the fault is handled inside
    // the repository and the caller gets an empty result.
    db().execute(QStringLiteral("DROP TABLE tarnelbkg_users_sites"));
    std::vector<LockercellExtra> found { cell_9() };
    const QStringList printed = standard_output_of(
        [&] { found = LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")); });
    EXPECT_TRUE(found.empty());
    // This is MySQL's message for a missing table. It names the database, so the test database's
    // name has to be filled in.
    const QString error
        = QStringLiteral("1146 (42S02): Table '%1.tarnelbkg_users_sites' doesn't exist").arg(db().name());
    EXPECT_EQ(printed, QStringList { QStringLiteral("An error occurred: ") + error });
    // Two lines instead of the three for malformed rights, since the query fails before there is
    // any rights value to log.
    EXPECT_EQ(new_log_lines(),
        (QStringList { QStringLiteral("Looking for lockercells with user : 5 and site tablekey 1"),
            QStringLiteral("Error : ") + error }));
    expect_no_connection_left();
}

TEST_F(LockercellRepositoryTest, UnreachableDatabaseReachesTheCallerAfterTheFirstLine)
{
    make_database_unreachable();
    // A failed connection is not turned into an empty result, so a caller can tell it from a user
    // without cells.
    expect_error<kelta::EnvironmentError>(
        [] { LockercellRepository::find_user_lockercells(QStringLiteral("5"), QStringLiteral("1")); },
        QStringLiteral("Cannot connect to database with given configuration."));
    const QStringList lines = new_log_lines();
    ASSERT_FALSE(lines.isEmpty());
    // The first line is logged before the connection is tried. Only that line is compared, so
    // further lines after it do not fail the test.
    EXPECT_EQ(lines.front(), QStringLiteral("Looking for lockercells with user : 5 and site tablekey 1"));
    db().use();
}

} // namespace
