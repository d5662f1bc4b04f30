/*
 * Exercises database connections against a real test server: transactions, values, errors,
 * settings, time-outs and threads. The fixture lays a log capture and a fixed clock over a fresh
 * database, so that whole log lines can be compared. Tests of failure change an environment
 * variable, reload the settings, since a changed variable has no effect before that, and then
 * connect. The time-out tests put a relay thread between client and server which can stop passing
 * bytes on, and run the blocking call on another thread. Tests that reloaded changed settings end
 * by calling db().use() again.
 */
#include "src/config/database.h"

#include "src/utils/clock.h"
#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"
#include "tests/support/log_capture.h"
#include "tests/support/test_database.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <future>
#include <limits>
#include <mutex>
#include <optional>
#include <thread>

using kelta::DatabaseConnection;
using kelta::DatabaseError;
using kelta::DateTime;
using kelta::DbValue;
using kelta::Row;
using kelta::test::expect_error;

namespace
{

// The exception text is the same for the refused connections tested here; what went wrong shows
// only in the logged line.
const char* const CANNOT_CONNECT = "Cannot connect to database with given configuration.";
// The time stamp comes from the fixture's fixed clock. Its 42987 microseconds appear as 042
// milliseconds: the rest is cut off, not rounded up to 043.
const QString LINE_PREFIX = QStringLiteral("2024-03-09 07:05:03,042 - Config Database - ERROR - ");

// A loopback address on which nothing listens on the database port, so that a connection is refused.
QString dead_loopback_address()
{
    for (int last = 2; last < 42; ++last) {
        const QString address = QStringLiteral("127.0.0.%1").arg(last);
        sockaddr_in sa {};
        sa.sin_family = AF_INET;
        sa.sin_port = htons(3306);
        inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr);
        const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // A plain TCP connect is the probe: success means that something listens there and the
        // next address is tried.
        const bool refused = ::connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof(sa)) != 0;
        ::close(fd);
        if (refused) {
            return address;
        }
    }
    // Empty when connecting succeeded on all forty addresses; the caller asserts on this before it
    // uses the address.
    return {};
}

// The address must be dotted IPv4 text, because inet_pton resolves no host names. The port is
// converted to network byte order here, so callers pass it as an ordinary number.
sockaddr_in loopback(const QString& address, int port)
{
    sockaddr_in sa {};
    sa.sin_family = AF_INET;
    sa.sin_port = htons(std::uint16_t(port));
    inet_pton(AF_INET, address.toLatin1().constData(), &sa.sin_addr);
    return sa;
}

// A TCP peer on port 3306 of a loopback address of its own that passes bytes on to the test server until it
// goes silent: from then on it accepts connections and neither reads nor answers, as a hung server does. Made
// silent from the start, it never lets a connection reach the greeting.
class SilentRelay
{
public:
    // The target is the test server's own host and port, whereas the relay itself listens on port
    // 3306. Tests therefore change only HOSTDB to send a connection through it.
    SilentRelay(const kelta::test::TestServer& server, bool silent)
        : m_target(loopback(server.host, server.port))
        , m_silent(silent)
    {
        // The loop ends at the first address where both bind and listen succeed. If none does,
        // m_listener stays -1 and m_address stays empty, which tests must check through address().
        for (int last = 2; last < 42 && m_listener < 0; ++last) {
            const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
            const sockaddr_in sa = loopback(QStringLiteral("127.0.0.%1").arg(last), 3306);
            if (::bind(fd, reinterpret_cast<const sockaddr*>(&sa), sizeof(sa)) == 0 && ::listen(fd, 8) == 0) {
                m_listener = fd;
                m_address = QStringLiteral("127.0.0.%1").arg(last);
            } else {
                ::close(fd);
            }
        }
        // poll waits without a time limit, so the thread needs a descriptor that other threads can
        // make readable. The pipe is that descriptor.
        if (::pipe2(m_wake, O_CLOEXEC) != 0) {
            m_wake[0] = m_wake[1] = -1;
        }
        // Started last, because run() reads the listener and the pipe without a lock; both must
        // have their final values before the thread exists.
        m_thread = std::thread([this] { run(); });
    }

    ~SilentRelay()
    {
        // The flag is set before the wake-up. The other way round, the thread could drain the
        // byte, still see m_stop false and block in poll again, and join() would never return.
        m_stop = true;
        wake();
        m_thread.join();
        // The relay thread has ended by now, so m_pairs can be read here without a lock and no
        // descriptor is closed while poll is still using it.
        for (const Pair& pair : m_pairs) {
            ::close(pair.client);
            ::close(pair.server);
        }
        // A descriptor that was never opened is still -1 and is skipped.
        for (const int fd : { m_listener, m_wake[0], m_wake[1] }) {
            if (fd >= 0) {
                ::close(fd);
            }
        }
    }

    // Empty when no loopback address from 127.0.0.2 to 127.0.0.41 was free on 3306.
    const QString& address() const { return m_address; }

    // Callable from the test's thread while the relay runs. Connections stay open, so the peer
    // sees neither an end of stream nor a reset, just no more data.
    void go_silent()
    {
        // Stored before the wake-up, so that the pass which the byte triggers already builds its
        // poll set without the connected pairs.
        m_silent = true;
        wake();
    }

private:
    // The two sockets of one relayed connection: the accepted one and the one opened to the test
    // server for it. Both belong to the relay until its destructor closes them.
    struct Pair
    {
        int client;
        int server;
    };

    void wake()
    {
        // The value of the byte means nothing; its arrival alone makes poll return.
        const char byte = 0;
        [[maybe_unused]] const ssize_t n = ::write(m_wake[1], &byte, 1);
    }

    // The thread's loop. Each pass builds the poll set anew, so connections accepted and a change
    // of m_silent in the previous pass take effect in the next one.
    void run()
    {
        while (!m_stop) {
            // Fixed layout: entry 0 is the wake pipe, entry 1 the listener, and then two entries
            // per pair, client first. poll ignores a negative descriptor, so a relay that found no
            // address still waits and stops properly.
            std::vector<pollfd> fds { { m_wake[0], POLLIN, 0 }, { m_listener, POLLIN, 0 } };
            // Read once per pass, so that one value decides the whole poll set even if go_silent()
            // runs meanwhile.
            const bool silent = m_silent;
            // When silent, the pairs are left out of the set. Their bytes stay unread in the
            // socket buffers, and once those are full the sender blocks; the write time-out test
            // depends on this.
            if (!silent) {
                for (const Pair& pair : m_pairs) {
                    fds.push_back({ pair.client, POLLIN, 0 });
                    fds.push_back({ pair.server, POLLIN, 0 });
                }
            }
            if (::poll(fds.data(), nfds_t(fds.size()), -1) < 0) {
                // A failed poll, for instance one interrupted by a signal, leaves nothing to
                // handle; the loop condition is checked again and the set rebuilt.
                continue;
            }
            if (fds[0].revents) {
                // One read takes up to 16 pending wake-ups together. Bytes left over just make the
                // next poll return at once.
                char drained[16];
                [[maybe_unused]] const ssize_t n = ::read(m_wake[0], drained, sizeof drained);
            }
            // New connections are accepted in silence too, which is what makes the peer look hung
            // rather than down.
            if (fds[1].revents & POLLIN) {
                accept_one();
            }
            // Runs over the set as it was polled. A pair that accept_one() has just appended has
            // no entry yet and waits for the next pass, while the positions of the earlier pairs
            // are unchanged.
            for (std::size_t i = 2; i < fds.size(); ++i) {
                if (fds[i].revents) {
                    // Maps a poll entry back to its pair. Entry 5 gives (5 - 2) / 2 = 1 and
                    // remainder 1: the server side of the second pair, so its bytes go to that
                    // pair's client.
                    const Pair& pair = m_pairs[(i - 2) / 2];
                    const bool from_client = (i - 2) % 2 == 0;
                    forward(from_client ? pair.client : pair.server, from_client ? pair.server : pair.client);
                }
            }
        }
    }

    // Accepts one client and opens the matching connection to the test server. The pair is
    // recorded only when both ends exist.
    void accept_one()
    {
        const int client = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (client < 0) {
            return;
        }
        const int server = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // If the test server can't be reached, both sockets are closed, so the client sees its
        // connection end instead of waiting.
        if (::connect(server, reinterpret_cast<const sockaddr*>(&m_target), sizeof(m_target)) != 0) {
            ::close(server);
            ::close(client);
            return;
        }
        m_pairs.push_back({ client, server });
    }

    // Moves at most one buffer in one direction. It is called after poll has reported the source,
    // so the read does not wait for data; more data is picked up by a later pass.
    static void forward(int from, int to)
    {
        char buffer[16384];
        const ssize_t n = ::read(from, buffer, sizeof buffer);
        // write may take only part of the buffer. With 16384 bytes read and 10000 written, the
        // next turn sends the remaining 6384 from offset 10000. End of stream or a read error (n
        // of 0 or -1) skips the loop.
        for (ssize_t sent = 0; n > 0 && sent < n;) {
            const ssize_t k = ::write(to, buffer + sent, std::size_t(n - sent));
            if (k <= 0) {
                return;
            }
            sent += k;
        }
    }

    sockaddr_in m_target;
    // Both flags are written by the test's thread and read by the relay's, hence atomic.
    std::atomic<bool> m_silent;
    std::atomic<bool> m_stop { false };
    int m_listener = -1;
    int m_wake[2] = { -1, -1 };
    QString m_address;
    // Touched only by the relay thread until it is joined, so it has no lock. Keep it out of
    // methods that tests call meanwhile.
    std::vector<Pair> m_pairs;
    std::thread m_thread;
};

// Runs `call` on a thread of its own and waits for it far longer than any time-out of the test; a call still
// running then hangs for good without the time-outs (the relay's end releases it).
template <typename F> bool ends_within_a_minute(F call)
{
    // The launch policy is given explicitly: a deferred call would not start at all, and wait_for
    // would return at once with the status deferred. The future is only waited for, never read, so
    // calls hand their results back through captured variables.
    std::future<void> done = std::async(std::launch::async, std::move(call));
    return done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
}

// Each test has a fresh database, logging set up in production mode in a directory of its own, its standard
// output caught, and a fixed clock for the time stamps.
class DatabaseConnectionTest : public kelta::test::DatabaseTest
{
protected:
    void SetUp() override
    {
        // Built before the base class sets up the database, so the capture is already in place for
        // anything logged during that step.
        m_log.emplace(kelta::test::LogCapture::Mode::production);
        // The source is a captureless function with one fixed moment, the one spelled out in
        // LINE_PREFIX. Change both together.
        kelta::clock::set_source([] { return DateTime::from_parts(2024, 3, 9, 7, 5, 3, 42987); });
        kelta::test::DatabaseTest::SetUp();
    }

    void TearDown() override
    {
        // The database goes first, while capture and fixed clock are still in place; then the two
        // are undone.
        kelta::test::DatabaseTest::TearDown();
        m_log.reset();
        kelta::clock::reset_source();
    }

    // The lines written to standard output so far.
    QStringList console_lines() const { return m_log->raw_lines(); }

    // Changes one setting and reloads the settings.
    void reload_with(const char* name, const QByteArray& value)
    {
        // Set before the reload, which takes the new value over. Connections opened earlier are
        // not touched.
        m_env.set(name, value);
        kelta::load_database_settings();
    }

    // Connects and expects the connection error; gives the lines logged meanwhile.
    QStringList failed_connection_lines()
    {
        // The capture grows through the whole test, so the count taken here lets mid() return only
        // the lines that this one attempt added.
        const qsizetype before = console_lines().size();
        const auto error = expect_error<kelta::EnvironmentError>(
            [] { kelta::connect_database(); }, QString::fromLatin1(CANNOT_CONNECT));
        // expect_error gives nothing when the expected error did not come; that failure is already
        // recorded there, and only the check of what() is left out.
        if (error) {
            EXPECT_STREQ(error->what(), CANNOT_CONNECT);
        }
        return console_lines().mid(before);
    }

    static qint64 count_rows(DatabaseConnection& connection, const QString& table)
    {
        const std::vector<Row> rows = connection.query(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table);
        // COUNT(*) arrives as a signed 64-bit value. std::get throws if the variant holds another
        // type, so a change in type mapping fails the test instead of being converted.
        return std::get<qint64>(rows.at(0).at(QStringLiteral("n")));
    }

    // Optional, so that the capture starts in SetUp and ends in TearDown rather than with the
    // fixture object's own lifetime.
    std::optional<kelta::test::LogCapture> m_log;
};

TEST_F(DatabaseConnectionTest, TwoConnectionsAreSeparateAndClosingOneLeavesTheOther)
{
    DatabaseConnection first = kelta::connect_database();
    DatabaseConnection second = kelta::connect_database();
    const QString id_query = QStringLiteral("SELECT CONNECTION_ID() AS id");
    const DbValue first_id = first.query(id_query).at(0).at(QStringLiteral("id"));
    const DbValue second_id = second.query(id_query).at(0).at(QStringLiteral("id"));
    // The server gives every live connection its own id, so different ids prove two real sessions
    // and not one shared handle.
    EXPECT_NE(first_id, second_id);

    first.close();
    EXPECT_FALSE(first.is_open());
    EXPECT_TRUE(second.is_open());
    // The same id as before shows that the second session survived, and was not silently replaced
    // by a new connection.
    EXPECT_EQ(second.query(id_query).at(0).at(QStringLiteral("id")), second_id);
    EXPECT_EQ(count_rows(second, QStringLiteral("tarnelbkg_lockersystem")), 0);
}

TEST_F(DatabaseConnectionTest, WritesLastOnlyWhenCommitted)
{
    // Four writes, each ended differently: closed, destroyed, rolled back and committed. Only the
    // last may remain.
    const QString insert = QStringLiteral("INSERT INTO tarnelbkg_lockersystem (reference) VALUES (?)");
    {
        DatabaseConnection connection = kelta::connect_database();
        connection.execute(insert, { QStringLiteral("closed-without-commit") });
        // The connection sees its own uncommitted row, so the insert did work and its later
        // absence is due to the missing commit.
        EXPECT_EQ(count_rows(connection, QStringLiteral("tarnelbkg_lockersystem")), 1);
        connection.close();
    }
    {
        DatabaseConnection connection = kelta::connect_database();
        connection.execute(insert, { QStringLiteral("destroyed-without-commit") });
    }
    {
        DatabaseConnection connection = kelta::connect_database();
        connection.execute(insert, { QStringLiteral("rolled-back") });
        connection.rollback();
        EXPECT_EQ(count_rows(connection, QStringLiteral("tarnelbkg_lockersystem")), 0);
        connection.execute(insert, { QStringLiteral("committed") });
        connection.commit();
    }
    // Read through the fixture's separate connection, which can see only what was committed.
    const std::vector<Row> rows = db().query(QStringLiteral("SELECT reference FROM tarnelbkg_lockersystem"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(QStringLiteral("reference")), DbValue(QStringLiteral("committed")));
}

TEST_F(DatabaseConnectionTest, AnotherConnectionDoesNotSeeUncommittedWrites)
{
    DatabaseConnection writer = kelta::connect_database();
    DatabaseConnection reader = kelta::connect_database();
    writer.execute(
        QStringLiteral("INSERT INTO tarnelbkg_lockersystem (reference) VALUES (?)"), { QStringLiteral("x") });
    // Under repeatable read this first count also fixes the reader's snapshot. Without the
    // reader's own commit below, the second count would still be 0 although the writer has
    // committed.
    EXPECT_EQ(count_rows(reader, QStringLiteral("tarnelbkg_lockersystem")), 0);
    writer.commit();
    reader.commit(); // ends the reader's snapshot
    EXPECT_EQ(count_rows(reader, QStringLiteral("tarnelbkg_lockersystem")), 1);
}

TEST_F(DatabaseConnectionTest, StatementLeavingAWarningFailsAndWritesNothing)
{
    struct Case
    {
        const char* name;
        QString sql;
        std::vector<DbValue> params;
        unsigned int errnum;
        QString message;
    };
    // The server itself accepts these three statements and merely attaches a warning or note,
    // which the connection turns into an error. Forty characters are too long for the state
    // column, INSERT IGNORE cuts them, and the result is error 1265.
    const std::vector<Case> cases {
        { "value truncated on insert",
            QStringLiteral("INSERT IGNORE INTO tarnelbkg_lockercell (cellnumber, state) VALUES (?, ?)"),
            { qint64(1), QString(40, QLatin1Char('A')) }, 1265,
            QStringLiteral("1265: Data truncated for column 'state' at row 1") },
        { "conversion in a select", QStringLiteral("SELECT CAST(? AS SIGNED) AS n"), { QStringLiteral("12abc") }, 1292,
            QStringLiteral("1292: Truncated incorrect INTEGER value: '12abc'") },
        { "note of a statement", QStringLiteral("DROP TABLE IF EXISTS no_such_table"), {}, 1051,
            QStringLiteral("1051: Unknown table '%1.no_such_table'").arg(db().name()) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A connection per case: when it goes out of scope uncommitted, the row of the first case
        // goes with it.
        DatabaseConnection connection = kelta::connect_database();
        const auto error = expect_error<DatabaseError>([&] { connection.execute(c.sql, c.params); }, c.message);
        if (error) {
            EXPECT_EQ(error->errnum(), c.errnum);
            // A warning has a number and a message but no SQL state, unlike the statement error
            // 1146 in the next test.
            EXPECT_EQ(error->sqlstate(), QString());
        }
        // The connection stays usable after the failed statement.
        EXPECT_EQ(count_rows(connection, QStringLiteral("tarnelbkg_lockercell")), c.errnum == 1265 ? 1 : 0);
    }
    // The truncated row was visible inside its own transaction (count 1 in the first case), yet
    // nothing of it was ever committed.
    EXPECT_TRUE(db().query(QStringLiteral("SELECT * FROM tarnelbkg_lockercell")).empty());
}

TEST_F(DatabaseConnectionTest, StatementErrorCarriesNumberStateAndMessage)
{
    DatabaseConnection connection = kelta::connect_database();
    const auto error
        = expect_error<DatabaseError>([&] { connection.execute(QStringLiteral("SELECT * FROM no_such_table")); },
            QStringLiteral("1146 (42S02): Table '%1.no_such_table' doesn't exist").arg(db().name()));
    // An assertion, not an expectation, because the lines below dereference the error.
    ASSERT_TRUE(error);
    EXPECT_EQ(error->errnum(), 1146u);
    EXPECT_EQ(error->sqlstate(), QStringLiteral("42S02"));
}

TEST_F(DatabaseConnectionTest, ParameterCountMustMatchThePlaceholders)
{
    DatabaseConnection connection = kelta::connect_database();
    // Two placeholders and one value: reported as a ValueError, not as a DatabaseError from the
    // server.
    expect_error<kelta::ValueError>([&] { connection.execute(QStringLiteral("SELECT ? AS a, ? AS b"), { qint64(1) }); },
        QStringLiteral("The statement takes 2 parameters, 1 given."));
}

TEST_F(DatabaseConnectionTest, ValuesRoundTrip)
{
    struct Case
    {
        const char* name;
        const char* column;
        DbValue value;
    };
    // 70000 characters are more than the 65535 bytes of a plain TEXT column, so a shorter column
    // or a cut read would show up.
    const QString long_text(70000, QLatin1Char('j'));
    // Each value goes into one column of a new row and must come back equal, including its type in
    // the variant. Hence a boolean is written and expected as the integer 1, and NULL as
    // std::monostate.
    const std::vector<Case> cases {
        { "date-time with microseconds", "startdate", DateTime::from_parts(2024, 3, 1, 8, 0, 0, 250000) },
        { "date-time, last microsecond", "enddate", DateTime::from_parts(2099, 12, 31, 23, 59, 59, 999999) },
        { "date-time without fraction", "creation", DateTime::from_parts(1999, 1, 2, 3, 4, 5) },
        { "NULL date-time", "lastactiondate", std::monostate {} },
        { "utf8mb4 text", "name", QString::fromUtf8("Cl\xc3\xa9 \xf0\x9f\x94\x91 \xe2\x9c\x93") },
        { "text that looks like SQL", "tag", QStringLiteral("O'Brien\"; DROP TABLE tarnelbkg_booking; --") },
        { "empty text", "code", QString() },
        { "negative integer", "user", qint64(-5) },
        { "NULL integer", "object", std::monostate {} },
        { "boolean", "expirationnotified", qint64(1) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DatabaseConnection connection = kelta::connect_database();
        connection.execute(
            QStringLiteral("INSERT INTO tarnelbkg_booking (`%1`) VALUES (?)").arg(c.column), { c.value });
        // Rows of earlier cases stay in the table, so each case reads its own row back by its new
        // key.
        const quint64 key = connection.last_insert_id();
        connection.commit();
        const std::vector<Row> rows = connection.query(
            QStringLiteral("SELECT `%1` FROM tarnelbkg_booking WHERE tablekey = ?").arg(c.column), { quint64(key) });
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(rows[0].at(QString::fromLatin1(c.column)), c.value);
    }

    // 18446744073709551615 does not fit into a signed 64-bit integer, so it must come back as
    // quint64, while the ordinary integer beside it comes back as qint64.
    const quint64 largest = std::numeric_limits<quint64>::max();
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (cypher_key, screen_width) VALUES (?, ?)"),
        { largest, qint64(1024) });
    const Row system = db().query(QStringLiteral("SELECT cypher_key, screen_width FROM tarnelbkg_lockersystem")).at(0);
    EXPECT_EQ(system.at(QStringLiteral("cypher_key")), DbValue(largest));
    EXPECT_EQ(system.at(QStringLiteral("screen_width")), DbValue(qint64(1024)));

    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking_activity_extra (activity, metadata) VALUES (?, ?)"),
        { QStringLiteral("ref"), long_text });
    const Row extra = db().query(QStringLiteral("SELECT metadata FROM tarnelbkg_booking_activity_extra")).at(0);
    EXPECT_EQ(extra.at(QStringLiteral("metadata")), DbValue(long_text));
}

TEST_F(DatabaseConnectionTest, DateColumnsAndZeroDatesRead)
{
    DatabaseConnection connection = kelta::connect_database();
    const Row row = connection
                        .query(QStringLiteral("SELECT DATE(?) AS d, CAST(? AS DATETIME(6)) AS t"),
                            { DateTime::from_parts(2024, 2, 29, 13, 14, 15, 16), QStringLiteral("0000-00-00") })
                        .at(0);
    // DATE() cuts the time off, and a date without a time reads as midnight of that day. The leap
    // day must survive the conversion.
    EXPECT_EQ(row.at(QStringLiteral("d")), DbValue(DateTime::from_parts(2024, 2, 29)));
    // A zero date is no calendar day, so it reads as NULL and not as some invalid date-time.
    EXPECT_EQ(row.at(QStringLiteral("t")), DbValue(std::monostate {}));
}

TEST_F(DatabaseConnectionTest, OtherTypesRead)
{
    DatabaseConnection connection = kelta::connect_database();
    // The length is given because the data starts with a zero byte; taken as a C string it would
    // be empty.
    const QByteArray bytes("\x00\xff\x01", 3);
    const Row row = connection
                        .query(QStringLiteral("SELECT ? AS b, ? AS r, CAST(? AS DECIMAL(6, 2)) AS d, "
                                              "CAST(? AS TIME(6)) AS t"),
                            { bytes, 2.5, QStringLiteral("1234.5"), QStringLiteral("12:34:56.5") })
                        .at(0);
    // Decimals and times come back as text in the form of their SQL type: 1234.5 with two decimals
    // becomes 1234.50, and the half second gets six digits. No decimal passes through a
    // floating-point value.
    const Row expected { { QStringLiteral("b"), bytes }, { QStringLiteral("r"), 2.5 },
        { QStringLiteral("d"), QStringLiteral("1234.50") },
        { QStringLiteral("t"), QStringLiteral("12:34:56.500000") } };
    EXPECT_TRUE(row == expected);
}

TEST_F(DatabaseConnectionTest, RowsFollowTheSelectListAndColumnsComeWithoutRows)
{
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell (tablekey, cellnumber, state) VALUES (7, 3, ?)"),
        { QStringLiteral("AVAILABLE") });
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking (tablekey, lockercell, code) VALUES (9, 7, ?)"),
        { QStringLiteral("ABC") });
    DatabaseConnection connection = kelta::connect_database();

    const kelta::DatabaseResult joined = connection.execute(
        QStringLiteral("SELECT c.state, b.tablekey, b.code, c.tablekey, c.cellnumber FROM tarnelbkg_booking b "
                       "JOIN tarnelbkg_lockercell c ON b.lockercell = c.tablekey"));
    // The column list keeps both columns named tablekey, five names in all, although the row below
    // has only four entries.
    EXPECT_EQ(joined.columns,
        (QStringList { QStringLiteral("state"), QStringLiteral("tablekey"), QStringLiteral("code"),
            QStringLiteral("tablekey"), QStringLiteral("cellnumber") }));
    ASSERT_EQ(joined.rows.size(), 1u);
    // Two columns named alike: the later value, at the place of the first.
    const Row expected { { QStringLiteral("state"), QStringLiteral("AVAILABLE") },
        { QStringLiteral("tablekey"), qint64(7) }, { QStringLiteral("code"), QStringLiteral("ABC") },
        { QStringLiteral("cellnumber"), qint64(3) } };
    EXPECT_TRUE(joined.rows[0] == expected);

    // Without rows the column names can only come from the result's metadata; callers get them for
    // an empty table too.
    const kelta::DatabaseResult empty = connection.execute(QStringLiteral("SELECT * FROM tarnelbkg_badge"));
    EXPECT_TRUE(empty.rows.empty());
    EXPECT_EQ(empty.columns,
        (QStringList { QStringLiteral("tablekey"), QStringLiteral("rfid"), QStringLiteral("lockersystem"),
            QStringLiteral("user"), QStringLiteral("expiration") }));
}

TEST_F(DatabaseConnectionTest, WritesReportChangedRowsAndNewKey)
{
    DatabaseConnection connection = kelta::connect_database();
    connection.execute(
        QStringLiteral("INSERT INTO tarnelbkg_lockercell (cellnumber) VALUES (?), (?)"), { qint64(1), qint64(2) });
    EXPECT_EQ(connection.affected_rows(), 2u);
    // For an insert of several rows the server reports the key of the first one, so 1 and not 2 in
    // this fresh table.
    EXPECT_EQ(connection.last_insert_id(), 1u);
    connection.execute(QStringLiteral("UPDATE tarnelbkg_lockercell SET state = ? WHERE cellnumber > ?"),
        { QStringLiteral("BOOKED"), qint64(5) });
    // No cell number is above 5. The 0 also shows that the count of the previous statement is not
    // kept.
    EXPECT_EQ(connection.affected_rows(), 0u);
}

TEST_F(DatabaseConnectionTest, MovedAndClosedConnections)
{
    DatabaseConnection first = kelta::connect_database();
    DatabaseConnection moved = std::move(first);
    EXPECT_FALSE(first.is_open()); // NOLINT(bugprone-use-after-move): the moved-from state is what is tested
    EXPECT_TRUE(moved.is_open());
    EXPECT_EQ(moved.query(QStringLiteral("SELECT 1 AS one")).at(0).at(QStringLiteral("one")), DbValue(qint64(1)));

    // Closing twice must be harmless; only using the connection afterwards is an error.
    moved.close();
    moved.close();
    expect_error<kelta::Error>(
        [&] { moved.query(QStringLiteral("SELECT 1")); }, QStringLiteral("The database connection is closed."));
}

TEST_F(DatabaseConnectionTest, RefusedConnectionsLogTheirCauseAndThrowEnvironmentError)
{
    const QString dead = dead_loopback_address();
    ASSERT_FALSE(dead.isEmpty()) << "every loopback address from 127.0.0.2 to 127.0.0.41 has a server on 3306";
    const QByteArray wrong_password = "wrong-Secret-42";
    struct Case
    {
        const char* name;
        const char* setting;
        QByteArray value;
        QString line; // empty: checked by the pattern below
    };
    // Each case spoils exactly one setting. The first three give fixed log lines; the refused
    // connection logs the client library's own text, which names the host and can carry 2002 or
    // 2003, so it is matched by a pattern.
    const std::vector<Case> cases {
        { "wrong password", "PASSWORDDB", wrong_password, LINE_PREFIX + QStringLiteral("Invalid database config.") },
        { "unknown user", "USERDB", "nobody", LINE_PREFIX + QStringLiteral("Invalid database config.") },
        { "unknown database", "DATABASE", "kelta_no_such_database",
            LINE_PREFIX + QStringLiteral("Database does not exist.") },
        { "server down", "HOSTDB", dead.toLatin1(), QString() },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts the settings back first, so that the wrong value of the previous case does not
        // decide the outcome of this one.
        db().use();
        reload_with(c.setting, c.value);
        const QStringList lines = failed_connection_lines();
        // Exactly one line per failed attempt: the cause is logged once. The assertion also guards
        // the access to lines[0].
        ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
        if (c.line.isEmpty()) {
            // The client library's own text: number, SQL state, message naming the host.
            const QRegularExpression pattern(QRegularExpression::anchoredPattern(QRegularExpression::escape(LINE_PREFIX)
                + QStringLiteral("200[23] \\(HY000\\): Can't connect to ") + QStringLiteral(".*server on '")
                + QRegularExpression::escape(dead) + QStringLiteral("'.*")));
            EXPECT_TRUE(pattern.match(lines[0]).hasMatch()) << lines[0].toStdString();
        } else {
            EXPECT_EQ(lines[0], c.line);
        }
    }
    // The password never reaches a log line, whether it is wrong or right.
    const QString everything = console_lines().join(QLatin1Char('\n'));
    // Searches the output of the whole test, so the wrong password is covered as well as the right
    // one that the other cases connected with.
    EXPECT_FALSE(everything.contains(QString::fromLatin1(wrong_password)));
    EXPECT_FALSE(everything.contains(db().server().password));
    db().use();
}

TEST_F(DatabaseConnectionTest, ServerThatAcceptsAndStaysSilentFailsTheConnectionAfterTheConnectTimeout)
{
    // Silent from the start: TCP connects, but the server's greeting never arrives.
    SilentRelay relay(db().server(), true);
    ASSERT_FALSE(relay.address().isEmpty()) << "no loopback address from 127.0.0.2 to 127.0.0.41 is free on 3306";
    kelta::test::EnvScope env;
    // Must come before reload_with, whose reload takes both settings over together.
    env.set("DB_CONNECT_TIMEOUT", "1");
    reload_with("HOSTDB", relay.address().toLatin1());
    QStringList lines;
    // The attempt runs on another thread, which fills the lines; they are read here only after it
    // has finished.
    EXPECT_TRUE(ends_within_a_minute([&] { lines = failed_connection_lines(); }));
    ASSERT_EQ(lines.size(), 1) << lines.join(QLatin1Char('\n')).toStdString();
    // The client library's lost-connection error, while it waited for the greeting.
    EXPECT_TRUE(lines[0].startsWith(LINE_PREFIX
        + QStringLiteral("2013 (HY000): Lost connection to server at "
                         "'handshake: reading initial communication packet', system error: 110")))
        << lines[0].toStdString();
    db().use();
}

TEST_F(DatabaseConnectionTest, ServerThatStopsAnsweringFailsTheStatementAfterTheReadOrWriteTimeout)
{
    struct Case
    {
        const char* name;
        // Set to one second; the other time-outs keep their defaults, far longer than the test.
        const char* setting;
        // A statement that fits in the socket buffers is sent and waits for the answer; one far larger than
        // them (16 MiB; some 4 MiB fill them on loopback) waits to be sent.
        qsizetype literal_bytes;
    };
    const std::vector<Case> cases {
        { "read", "DB_READ_TIMEOUT", 1 },
        { "write", "DB_WRITE_TIMEOUT", 16 * 1024 * 1024 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The relay passes bytes on at first, because the login must succeed before the server can
        // be made to hang.
        SilentRelay relay(db().server(), false);
        ASSERT_FALSE(relay.address().isEmpty());
        kelta::test::EnvScope env;
        env.set(c.setting, "1");
        reload_with("HOSTDB", relay.address().toLatin1());
        DatabaseConnection connection = kelta::connect_database();
        // Proves that the connection works through the relay, so the later failure comes from the
        // silence and not from a bad set-up.
        EXPECT_EQ(connection.query(QStringLiteral("SELECT 1 AS one")).size(), 1u);
        relay.go_silent();
        // With one byte the statement is just SELECT LENGTH('x') AS n; with 16777216 it cannot
        // leave the client while the relay does not read.
        const QString statement = QStringLiteral("SELECT LENGTH('") + QString(c.literal_bytes, QLatin1Char('x'))
            + QStringLiteral("') AS n");
        // Stays empty if the query returns normally, which tells a missing error apart from one
        // with an unexpected number.
        std::optional<unsigned int> error_number;
        EXPECT_TRUE(ends_within_a_minute([&] {
            try {
                connection.query(statement);
            } catch (const DatabaseError& e) {
                error_number = e.errnum();
            }
        }));
        // Lost connection (2013) or server gone (2006), as the client library reports a time-out.
        ASSERT_TRUE(error_number.has_value()) << "the statement did not fail";
        EXPECT_TRUE(*error_number == 2013 || *error_number == 2006) << *error_number;
        connection.close();
    }
    db().use();
}

TEST_F(DatabaseConnectionTest, TimeoutSettingsMustBeWholeSecondsFromOne)
{
    struct Case
    {
        const char* name;
        const char* value;
        const char* message;
    };
    // All three values are rejected when the settings are loaded, before any connection is tried.
    // The upper limit of 86400 seconds is one day.
    const std::vector<Case> cases {
        { "zero means no bound", "0", "DB_READ_TIMEOUT must be from 1 to 86400 seconds, got '0'" },
        { "negative", "-3", "DB_READ_TIMEOUT must be from 1 to 86400 seconds, got '-3'" },
        { "not a number", "ten", "DB_READ_TIMEOUT must be a whole number, got 'ten'" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        kelta::test::EnvScope env;
        env.set("DB_READ_TIMEOUT", c.value);
        try {
            kelta::load_database_settings();
            // Reached only if the load accepted the value; without it such a case would pass
            // unnoticed.
            ADD_FAILURE() << "no error";
        } catch (const kelta::Error& e) {
            EXPECT_EQ(e.message().toStdString(), c.message);
        }
    }
    db().use();
}

TEST_F(DatabaseConnectionTest, SettingsAreFixedUntilReloaded)
{
    // Both variables are wrong now but not reloaded, so the connection below must still use the
    // values loaded earlier.
    m_env.set("USERDB", "nobody");
    m_env.set("DATABASE", "kelta_no_such_database");
    DatabaseConnection connection = kelta::connect_database();
    EXPECT_EQ(connection.query(QStringLiteral("SELECT DATABASE() AS name")).at(0).at(QStringLiteral("name")),
        DbValue(db().name()));
    connection.close();

    kelta::load_database_settings();
    // After the reload both user and database are wrong. The login is checked first, so the line
    // is the one for a bad login, not the one for a missing database.
    EXPECT_EQ(failed_connection_lines(), QStringList { LINE_PREFIX + QStringLiteral("Invalid database config.") });
    db().use();
}

TEST_F(DatabaseConnectionTest, UnsetDatabaseConnectsWithoutDefaultDatabase)
{
    m_env.unset("DATABASE");
    kelta::load_database_settings();
    DatabaseConnection connection = kelta::connect_database();
    // DATABASE() is NULL when no default database is selected, which shows that the setting is
    // really left out.
    EXPECT_EQ(connection.query(QStringLiteral("SELECT DATABASE() AS name")).at(0).at(QStringLiteral("name")),
        DbValue(std::monostate {}));
    db().use();
}

TEST_F(DatabaseConnectionTest, ConnectionsUseUtf8mb4WithGeneralCollation)
{
    DatabaseConnection connection = kelta::connect_database();
    const Row row = connection
                        .query(QStringLiteral("SELECT @@character_set_client AS client, @@collation_connection AS "
                                              "collation, @@autocommit AS autocommit"))
                        .at(0);
    EXPECT_EQ(row.at(QStringLiteral("client")), DbValue(QStringLiteral("utf8mb4")));
    EXPECT_EQ(row.at(QStringLiteral("collation")), DbValue(QStringLiteral("utf8mb4_general_ci")));
    // Autocommit off is what the transaction tests above rely on: nothing lasts without commit().
    EXPECT_EQ(row.at(QStringLiteral("autocommit")), DbValue(qint64(0)));
}

TEST_F(DatabaseConnectionTest, ThreadsOpenConnectionsOfTheirOwn)
{
    constexpr int THREADS = 4;
    std::vector<std::thread> threads;
    // Sized before the threads start. Each thread writes only its own element, so no lock is
    // needed and the vectors never reallocate under them.
    std::vector<DbValue> ids(THREADS);
    std::vector<std::string> failures(THREADS);
    for (int i = 0; i < THREADS; ++i) {
        // The index is captured by value because the loop changes it while the threads run; the
        // vectors are shared by reference.
        threads.emplace_back([&, i] {
            try {
                DatabaseConnection connection = kelta::connect_database();
                ids[std::size_t(i)]
                    = connection.query(QStringLiteral("SELECT CONNECTION_ID() AS id")).at(0).at(QStringLiteral("id"));
            } catch (const std::exception& e) {
                // An exception that left a thread's function would end the whole process, so it is
                // stored and checked after the join.
                failures[std::size_t(i)] = e.what();
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    for (int i = 0; i < THREADS; ++i) {
        EXPECT_EQ(failures[std::size_t(i)], std::string());
        EXPECT_TRUE(std::holds_alternative<qint64>(ids[std::size_t(i)]));
        // Compares each pair of ids once: 6 comparisons for 4 threads.
        for (int j = 0; j < i; ++j) {
            EXPECT_NE(ids[std::size_t(i)], ids[std::size_t(j)]);
        }
    }
}

TEST(SplitSqlScript, SplitsAtSemicolonsOutsideQuotesAndComments)
{
    // Semicolons stand in both comment styles, a backquoted name, a string with a doubled quote
    // and one with an escaped quote; none of them may split. The last statement has no semicolon
    // and must still be returned.
    const QString script = QStringLiteral("-- a comment; with a semicolon\n"
                                          "CREATE TABLE `a;b` (x TEXT DEFAULT 'it''s; here');\n"
                                          "/* block; comment */ INSERT INTO t VALUES (\"q;\\\"\"); # tail;\n"
                                          "SELECT 1");
    // Comments outside quotes, the ending semicolons and the blanks around a statement are gone,
    // while quoted text is kept exactly.
    const std::vector<QString> expected { QStringLiteral("CREATE TABLE `a;b` (x TEXT DEFAULT 'it''s; here')"),
        QStringLiteral("INSERT INTO t VALUES (\"q;\\\"\")"), QStringLiteral("SELECT 1") };
    EXPECT_EQ(kelta::test::split_sql_script(script), expected);
}

} // namespace
