#pragma once

#include "src/config/db_value.h"
#include "src/errors/base_errors.h"

#include <QString>
#include <QStringList>

#include <vector>

typedef struct st_mysql MYSQL;

namespace kelta
{

// A statement, fetch or commit refused by the server or the client library, or a server warning left by a
// statement. message() is "<errno> (<sqlstate>): <text>", or "<errno>: <text>" when there is no SQL state
// (warnings have none).
class DatabaseError : public Error
{
public:
    DatabaseError(unsigned int errnum, const QString& sqlstate, const QString& text);

    unsigned int errnum() const { return m_errnum; }
    const QString& sqlstate() const { return m_sqlstate; }
    const QString& text() const { return m_text; }

    // The form of message(), for callers that report a client error themselves.
    static QString describe(unsigned int errnum, const QString& sqlstate, const QString& text);

private:
    unsigned int m_errnum;
    QString m_sqlstate;
    QString m_text;
};

// What a statement gave back: the column names of its result in select-list order (also when no row came, and
// empty for a statement without result) and every row, fetched in full. A row maps each column name to its value;
// where two columns share a name, the later value wins at the place of the first.
struct DatabaseResult
{
    QStringList columns;
    std::vector<Row> rows;
};

// One open connection to the lockersystem database, owned by whoever called connect_database().
//
// - Statements are prepared with '?' placeholders; every value is bound from `params`, in placeholder order,
//   never written into the text. A wrong number of values throws ValueError before anything is sent.
// - Values: NULL <-> monostate; integers <-> qint64 (BIGINT UNSIGNED -> quint64); FLOAT/DOUBLE <-> double;
//   text <-> QString (utf8mb4); binary columns <-> QByteArray; DATE, DATETIME and TIMESTAMP <-> DateTime with
//   the microseconds (a zero date reads as NULL); DECIMAL and TIME read as their text.
// - A statement that leaves a server warning (notes included) throws DatabaseError made of the first warning's
//   number and message, after the statement ran; its writes are not committed.
// - Autocommit is off: writes last only after commit(). Closing or destroying the connection without commit()
//   loses them. The destructor closes the connection on every path and never throws.
// - One thread at a time per connection; any thread may open connections of its own.
//
//     DatabaseConnection db = connect_database();
//     db.execute("UPDATE tarnelbkg_booking SET enddate = ? WHERE tablekey = ?", {end, qint64(key)});
//     db.commit();
//     std::vector<Row> rows = db.query("SELECT * FROM tarnelbkg_badge WHERE rfid = ?", {rfid});
class DatabaseConnection
{
public:
    DatabaseConnection(DatabaseConnection&& other) noexcept;
    DatabaseConnection& operator=(DatabaseConnection&& other) noexcept;
    DatabaseConnection(const DatabaseConnection&) = delete;
    DatabaseConnection& operator=(const DatabaseConnection&) = delete;
    ~DatabaseConnection();

    // Runs one statement and fetches its whole result. Throws DatabaseError (server error or warning),
    // ValueError (parameter count), or Error when the connection is closed.
    DatabaseResult execute(const QString& sql, const std::vector<DbValue>& params = {});
    // execute() for a statement whose rows are all that is wanted.
    std::vector<Row> query(const QString& sql, const std::vector<DbValue>& params = {});

    void commit();
    void rollback();

    // Of the last statement run by execute(): rows changed by a write, and the key that an insert produced.
    quint64 affected_rows() const { return m_affected_rows; }
    quint64 last_insert_id() const { return m_last_insert_id; }

    bool is_open() const { return m_mysql != nullptr; }
    // Closes now; uncommitted writes are lost. Closing twice does nothing.
    void close() noexcept;

private:
    friend DatabaseConnection connect_database();
    explicit DatabaseConnection(MYSQL* mysql);

    MYSQL* checked_handle() const;
    [[noreturn]] void throw_connection_error() const;
    void raise_first_warning();

    MYSQL* m_mysql = nullptr;
    quint64 m_affected_rows = 0;
    quint64 m_last_insert_id = 0;
};

// A new connection made with the settings USERDB, PASSWORDDB, HOSTDB, DATABASE, port 3306, utf8mb4 with the
// collation utf8mb4_general_ci, and the time-outs DB_CONNECT_TIMEOUT (connecting and the server's greeting),
// DB_READ_TIMEOUT and DB_WRITE_TIMEOUT: a server that stops answering fails the call as a lost connection. When the
// client library refuses the connection, logs one error line on "Config Database" ("Invalid database config.",
// "Database does not exist." or the error's own text) and throws EnvironmentError("Cannot connect to database with
// given configuration."). Callable from any thread.
DatabaseConnection connect_database();

// Loads the .env of the program's directory (never replacing a set variable), then reads USERDB, PASSWORDDB,
// HOSTDB, DATABASE and the three time-outs and fixes them until the next call. A time-out that is not a whole
// number throws ValueError, one outside 1 to 86400 seconds EnvironmentError. Start-up calls it once, right after
// logging is set up; connect_database() calls it on first use when nobody did. Tests call it again after changing the
// variables.
void load_database_settings();

} // namespace kelta
