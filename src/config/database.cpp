/*
 * Opens MySQL connections and runs prepared statements on them, converting between DbValue and the
 * client library's buffers. connect_database() takes a copy of the mutex-guarded settings, loading
 * them on first use, and hands the open handle to a DatabaseConnection. There execute() prepares,
 * binds through ParamBinder, runs, stores the whole result, reads the rows through ResultBinder
 * and checks for warnings last. Errors are read from the handle that failed, statement or
 * connection, before it is closed. Autocommit is switched off while connecting, so writes need a
 * commit() to last.
 */
#include "src/config/database.h"

#include "log/logger.h"
#include "src/config/dotenv.h"
#include "src/config/settings.h"

#include <QByteArray>

#include <mysql.h>

#include <cstring>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <string_view>

namespace kelta
{

namespace
{

constexpr unsigned int DATABASE_PORT = 3306;
// These two server errors get a fixed log line in connect_database(); other numbers are logged
// with the library's own text.
constexpr unsigned int ACCESS_DENIED = 1045;
constexpr unsigned int UNKNOWN_DATABASE = 1049;
// The character set number of binary data. DECIMAL and TIME columns report it as well although
// they arrive as text, which is why kind_of() excludes them by type before it decides on bytes.
constexpr unsigned int BINARY_CHARSET = 63;

const char* const INIT_NAMES = "SET NAMES utf8mb4 COLLATE utf8mb4_general_ci";
const char* const INIT_AUTOCOMMIT = "SET autocommit = 0";

// Filled by position in load_database_settings(), so the order of the fields matters: the three
// time-outs share a type, and swapping two of them would still compile. An unset variable stays
// nullopt, distinct from an empty one.
struct DatabaseSettings
{
    std::optional<QByteArray> user;
    std::optional<QByteArray> password;
    std::optional<QByteArray> host;
    std::optional<QByteArray> database;
    // Seconds. A server that accepts and never answers would otherwise hold the calling thread, the GUI's
    // included, for good.
    unsigned int connect_timeout = 5;
    unsigned int read_timeout = 10;
    unsigned int write_timeout = 10;
};

// Guards kept_settings only. It is not recursive, and load_database_settings() locks it too, so
// nobody may call that function while holding it.
std::mutex settings_mutex;
std::optional<DatabaseSettings> kept_settings;

const log::Logger& logger()
{
    static const log::Logger& instance = log::get_logger(QStringLiteral("Config Database"));
    return instance;
}

// Returns a copy, so a reload in another thread cannot change the values while a connection is
// being made. The lock is dropped before loading; two threads may therefore both load on first
// use, and the later one's values stay. Once set, kept_settings is never emptied, which makes the
// second dereference valid.
DatabaseSettings current_settings()
{
    {
        std::lock_guard lock(settings_mutex);
        if (kept_settings) {
            return *kept_settings;
        }
    }
    load_database_settings();
    std::lock_guard lock(settings_mutex);
    return *kept_settings;
}

// A time-out setting: whole seconds, at least one (0 would mean no bound at all for the client library).
unsigned int timeout_seconds(std::string_view name)
{
    // 86400 seconds, far below the limit of unsigned int, so the cast after the range check loses
    // nothing.
    constexpr qint64 MAX_SECONDS = 24 * 3600;
    const qint64 seconds = settings::integer(name);
    settings::in_range(
        name, seconds, 1, MAX_SECONDS, settings::value(name).value_or(QString()), QStringLiteral(" seconds"));
    return static_cast<unsigned int>(seconds);
}

// The pointer leads into the optional's own array and is valid only while that value lives
// unchanged. Null makes the client library use its default for that connection parameter.
const char* c_str_or_null(const std::optional<QByteArray>& value)
{
    return value ? value->constData() : nullptr;
}

void init_client_library()
{
    // mysql_library_init is not thread-safe; connections may be opened from several threads.
    static std::once_flag once;
    // When the lambda throws, the flag stays unset, so the next connection attempt tries the
    // initialisation again.
    std::call_once(once, [] {
        if (mysql_library_init(0, nullptr, nullptr) != 0) {
            throw std::bad_alloc();
        }
    });
}

// "00000" is the SQL state for success and says nothing about an error; turned into an empty
// string, it makes describe() leave out the brackets.
QString sqlstate_of(const char* state)
{
    QString text = QString::fromLatin1(state ? state : "");
    return text == QLatin1String("00000") ? QString() : text;
}

// Copies number, state and text out of the statement. The exception is built before unwinding
// closes the handle, so the text is still there to read.
DatabaseError statement_error(MYSQL_STMT* stmt)
{
    return DatabaseError(
        mysql_stmt_errno(stmt), sqlstate_of(mysql_stmt_sqlstate(stmt)), QString::fromUtf8(mysql_stmt_error(stmt)));
}

struct StatementCloser
{
    void operator()(MYSQL_STMT* stmt) const { mysql_stmt_close(stmt); }
};
using StatementHandle = std::unique_ptr<MYSQL_STMT, StatementCloser>;

// Frees both the column metadata in execute() and the SHOW WARNINGS rows. The stored rows of a
// prepared statement belong to the MYSQL_STMT and go when that is closed.
struct MetadataFree
{
    void operator()(MYSQL_RES* res) const { mysql_free_result(res); }
};
using ResultHandle = std::unique_ptr<MYSQL_RES, MetadataFree>;

MYSQL_TIME to_mysql_time(const DateTime& value)
{
    MYSQL_TIME time;
    std::memset(&time, 0, sizeof(time));
    time.year = unsigned(value.year());
    time.month = unsigned(value.month());
    time.day = unsigned(value.day());
    time.hour = unsigned(value.hour());
    time.minute = unsigned(value.minute());
    time.second = unsigned(value.second());
    time.second_part = static_cast<unsigned long>(value.microsecond());
    time.time_type = MYSQL_TIMESTAMP_DATETIME;
    return time;
}

// The bound values and the memory they point to, alive until the statement has run.
class ParamBinder
{
public:
    // Both vectors get their final size first, because each MYSQL_BIND keeps pointers into the
    // Storage of the same index; growing m_storage afterwards would leave them dangling. The
    // binder must outlive mysql_stmt_execute(), which reads the values through these pointers.
    explicit ParamBinder(const std::vector<DbValue>& params)
        : m_binds(params.size())
        , m_storage(params.size())
    {
        for (std::size_t i = 0; i < params.size(); ++i) {
            bind(params[i], m_binds[i], m_storage[i]);
        }
    }

    MYSQL_BIND* binds() { return m_binds.empty() ? nullptr : m_binds.data(); }

private:
    struct Storage
    {
        long long integer = 0;
        double real = 0;
        QByteArray bytes;
        MYSQL_TIME time {};
        unsigned long length = 0;
    };

    static void bind(const DbValue& value, MYSQL_BIND& b, Storage& s)
    {
        std::memset(&b, 0, sizeof(b));
        if (std::holds_alternative<std::monostate>(value)) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (const auto* i = std::get_if<qint64>(&value)) {
            s.integer = *i;
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &s.integer;
        } else if (const auto* u = std::get_if<quint64>(&value)) {
            // Keeps the bit pattern: 18446744073709551615 is stored as -1, and is_unsigned below
            // makes the library read it as the large number again.
            s.integer = static_cast<long long>(*u);
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &s.integer;
            b.is_unsigned = 1;
        } else if (const auto* d = std::get_if<double>(&value)) {
            s.real = *d;
            b.buffer_type = MYSQL_TYPE_DOUBLE;
            b.buffer = &s.real;
        } else if (const auto* text = std::get_if<QString>(&value)) {
            // UTF-8 matches the utf8mb4 character set that connect_database() chooses for the
            // connection.
            s.bytes = text->toUtf8();
            b.buffer_type = MYSQL_TYPE_STRING;
        } else if (const auto* bytes = std::get_if<QByteArray>(&value)) {
            s.bytes = *bytes;
            b.buffer_type = MYSQL_TYPE_BLOB;
        } else if (const auto* time = std::get_if<DateTime>(&value)) {
            s.time = to_mysql_time(*time);
            b.buffer_type = MYSQL_TYPE_DATETIME;
            b.buffer = &s.time;
        }
        if (b.buffer_type == MYSQL_TYPE_STRING || b.buffer_type == MYSQL_TYPE_BLOB) {
            s.length = static_cast<unsigned long>(s.bytes.size());
            // The non-const data() detaches from the caller's array, so the pointer leads to
            // memory this Storage owns. An empty value gets length 0 and is sent as an empty
            // string, not as NULL.
            b.buffer = s.bytes.data();
            b.buffer_length = s.length;
            b.length = &s.length;
        }
    }

    std::vector<MYSQL_BIND> m_binds;
    std::vector<Storage> m_storage;
};

// Settles two things for a column: the buffer that ResultBinder binds and the DbValue type that
// value() returns. A new kind needs a case in both switches.
enum class ColumnKind
{
    Signed,
    Unsigned,
    Real,
    Text,
    Bytes,
    Temporal,
};

ColumnKind kind_of(const MYSQL_FIELD& field)
{
    // The smaller integer types count as signed even when the column is unsigned: the largest
    // unsigned INT, 4294967295, fits a signed 64-bit integer. Only BIGINT can exceed it, so only
    // there does the flag matter.
    switch (field.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_YEAR:
        return ColumnKind::Signed;
    case MYSQL_TYPE_LONGLONG:
        return (field.flags & UNSIGNED_FLAG) ? ColumnKind::Unsigned : ColumnKind::Signed;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
        return ColumnKind::Real;
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE:
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_DATETIME2:
    case MYSQL_TYPE_TIMESTAMP:
    case MYSQL_TYPE_TIMESTAMP2:
        return ColumnKind::Temporal;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_GEOMETRY:
        return ColumnKind::Bytes;
    default:
        // Text, blobs, DECIMAL, TIME, ENUM, SET, JSON: as the server's text, binary columns as bytes.
        return field.charsetnr == BINARY_CHARSET && field.type != MYSQL_TYPE_NEWDECIMAL
                && field.type != MYSQL_TYPE_DECIMAL && field.type != MYSQL_TYPE_TIME
            ? ColumnKind::Bytes
            : ColumnKind::Text;
    }
}

// Receiving buffers for one result row, sized from the longest value of the stored result.
class ResultBinder
{
public:
    // The binds point into m_columns, which must not be resized afterwards. Every fetch overwrites
    // the same buffers, so value() has to be called for a row before the next one is fetched.
    ResultBinder(MYSQL_FIELD* fields, unsigned int count)
        : m_binds(count)
        , m_columns(count)
    {
        for (unsigned int i = 0; i < count; ++i) {
            Column& c = m_columns[i];
            MYSQL_BIND& b = m_binds[i];
            std::memset(&b, 0, sizeof(b));
            c.kind = kind_of(fields[i]);
            b.is_null = &c.is_null;
            b.length = &c.length;
            b.error = &c.error;
            switch (c.kind) {
            case ColumnKind::Signed:
            case ColumnKind::Unsigned:
                b.buffer_type = MYSQL_TYPE_LONGLONG;
                b.buffer = &c.integer;
                b.is_unsigned = c.kind == ColumnKind::Unsigned;
                break;
            case ColumnKind::Real:
                b.buffer_type = MYSQL_TYPE_DOUBLE;
                b.buffer = &c.real;
                break;
            case ColumnKind::Temporal:
                // A DATE column is received in the same structure, with its time fields at zero.
                b.buffer_type = MYSQL_TYPE_DATETIME;
                b.buffer = &c.time;
                break;
            case ColumnKind::Text:
            case ColumnKind::Bytes:
                // One byte more than the longest value, so that no buffer is ever empty.
                c.bytes.resize(qsizetype(fields[i].max_length) + 1);
                b.buffer_type = c.kind == ColumnKind::Text ? MYSQL_TYPE_STRING : MYSQL_TYPE_BLOB;
                b.buffer = c.bytes.data();
                b.buffer_length = static_cast<unsigned long>(c.bytes.size());
                break;
            }
        }
    }

    MYSQL_BIND* binds() { return m_binds.data(); }

    // The value of column i of the row just fetched; a value longer than its buffer is read again in full.
    DbValue value(MYSQL_STMT* stmt, unsigned int i)
    {
        Column& c = m_columns[i];
        if (c.is_null) {
            return std::monostate {};
        }
        switch (c.kind) {
        case ColumnKind::Signed:
            return qint64(c.integer);
        case ColumnKind::Unsigned:
            return quint64(static_cast<unsigned long long>(c.integer));
        case ColumnKind::Real:
            return c.real;
        case ColumnKind::Temporal:
            if (c.time.year == 0 && c.time.month == 0 && c.time.day == 0) {
                return std::monostate {}; // the zero date
            }
            return DateTime::from_parts(int(c.time.year), int(c.time.month), int(c.time.day), int(c.time.hour),
                int(c.time.minute), int(c.time.second), int(c.time.second_part));
        case ColumnKind::Text:
        case ColumnKind::Bytes:
            break;
        }
        QByteArray data;
        // c.length is the true length even when the buffer was too short. With a max_length of 0
        // the buffer has 1 byte; a 5-byte value then reports 5 and is fetched again from offset 0
        // into an array of that size.
        if (c.length <= static_cast<unsigned long>(c.bytes.size())) {
            data = QByteArray(c.bytes.constData(), qsizetype(c.length));
        } else {
            data.resize(qsizetype(c.length));
            MYSQL_BIND whole;
            std::memset(&whole, 0, sizeof(whole));
            unsigned long length = 0;
            whole.buffer_type = m_binds[i].buffer_type;
            whole.buffer = data.data();
            whole.buffer_length = c.length;
            whole.length = &length;
            if (mysql_stmt_fetch_column(stmt, &whole, i, 0) != 0) {
                throw statement_error(stmt);
            }
        }
        if (c.kind == ColumnKind::Text) {
            return QString::fromUtf8(data);
        }
        return data;
    }

private:
    struct Column
    {
        ColumnKind kind = ColumnKind::Text;
        my_bool is_null = 0;
        my_bool error = 0;
        unsigned long length = 0;
        long long integer = 0;
        double real = 0;
        MYSQL_TIME time {};
        QByteArray bytes;
    };

    std::vector<MYSQL_BIND> m_binds;
    std::vector<Column> m_columns;
};

} // namespace

DatabaseError::DatabaseError(unsigned int errnum, const QString& sqlstate, const QString& text)
    : Error(describe(errnum, sqlstate, text))
    , m_errnum(errnum)
    , m_sqlstate(sqlstate)
    , m_text(text)
{
}

// Static because the constructor needs the text for its base class before its own members exist.
// 1049, "42000" and "Unknown database" give "1049 (42000): Unknown database"; without a state it
// is "1049: Unknown database".
QString DatabaseError::describe(unsigned int errnum, const QString& sqlstate, const QString& text)
{
    if (sqlstate.isEmpty()) {
        return QStringLiteral("%1: %2").arg(errnum).arg(text);
    }
    // The last two texts are filled in by a single arg() call, so a "%3" inside the first is not
    // taken for a placeholder.
    return QStringLiteral("%1 (%2): %3").arg(errnum).arg(sqlstate, text);
}

// Takes ownership of the handle, which close() gives back to the library.
DatabaseConnection::DatabaseConnection(MYSQL* mysql)
    : m_mysql(mysql)
{
}

// The source is left with a null handle: it counts as closed and its destructor does nothing.
DatabaseConnection::DatabaseConnection(DatabaseConnection&& other) noexcept
    : m_mysql(std::exchange(other.m_mysql, nullptr))
    , m_affected_rows(other.m_affected_rows)
    , m_last_insert_id(other.m_last_insert_id)
{
}

// The connection held so far is closed first, which drops its uncommitted writes. Without the
// self-check, moving an object onto itself would close its own handle.
DatabaseConnection& DatabaseConnection::operator=(DatabaseConnection&& other) noexcept
{
    if (this != &other) {
        close();
        m_mysql = std::exchange(other.m_mysql, nullptr);
        m_affected_rows = other.m_affected_rows;
        m_last_insert_id = other.m_last_insert_id;
    }
    return *this;
}

DatabaseConnection::~DatabaseConnection()
{
    close();
}

void DatabaseConnection::close() noexcept
{
    if (m_mysql) {
        mysql_close(m_mysql);
        m_mysql = nullptr;
    }
}

// The handle is null after close() or after being moved from; throwing here keeps that null from
// reaching the client library.
MYSQL* DatabaseConnection::checked_handle() const
{
    if (!m_mysql) {
        throw Error(QStringLiteral("The database connection is closed."));
    }
    return m_mysql;
}

// Uses m_mysql unchecked: its callers have all been through checked_handle() first.
void DatabaseConnection::throw_connection_error() const
{
    throw DatabaseError(
        mysql_errno(m_mysql), sqlstate_of(mysql_sqlstate(m_mysql)), QString::fromUtf8(mysql_error(m_mysql)));
}

// The statement and metadata handles release themselves on every exit, thrown or not. The counters
// are reset first, so a failed statement or a SELECT leaves 0 in them and not the figures of the
// statement before.
DatabaseResult DatabaseConnection::execute(const QString& sql, const std::vector<DbValue>& params)
{
    MYSQL* mysql = checked_handle();
    m_affected_rows = 0;
    m_last_insert_id = 0;

    StatementHandle stmt(mysql_stmt_init(mysql));
    if (!stmt) {
        throw_connection_error();
    }
    const QByteArray text = sql.toUtf8();
    if (mysql_stmt_prepare(stmt.get(), text.constData(), static_cast<unsigned long>(text.size())) != 0) {
        throw statement_error(stmt.get());
    }
    // The count is known only after preparing. A mismatch has to stop here because binding reads
    // one MYSQL_BIND per placeholder: three placeholders with two values would read past the end
    // of the array.
    const unsigned long expected = mysql_stmt_param_count(stmt.get());
    if (expected != params.size()) {
        throw ValueError(
            QStringLiteral("The statement takes %1 parameters, %2 given.").arg(expected).arg(params.size()));
    }
    ParamBinder param_binder(params);
    if (!params.empty() && mysql_stmt_bind_param(stmt.get(), param_binder.binds()) != 0) {
        throw statement_error(stmt.get());
    }
    // Must be set before mysql_stmt_store_result(), which otherwise does not work out the
    // max_length that ResultBinder sizes its buffers by.
    my_bool update_max_length = 1;
    mysql_stmt_attr_set(stmt.get(), STMT_ATTR_UPDATE_MAX_LENGTH, &update_max_length);
    if (mysql_stmt_execute(stmt.get()) != 0) {
        throw statement_error(stmt.get());
    }

    DatabaseResult result;
    // No metadata is taken to mean a statement without a result set, and the row counters are read
    // instead.
    ResultHandle metadata(mysql_stmt_result_metadata(stmt.get()));
    if (metadata) {
        // The whole result comes over first: max_length then sizes the buffers, and the warnings of the
        // statement are known once the last row is in.
        if (mysql_stmt_store_result(stmt.get()) != 0) {
            throw statement_error(stmt.get());
        }
        const unsigned int count = mysql_num_fields(metadata.get());
        MYSQL_FIELD* fields = mysql_fetch_fields(metadata.get());
        for (unsigned int i = 0; i < count; ++i) {
            result.columns.append(QString::fromUtf8(fields[i].name, qsizetype(fields[i].name_length)));
        }
        ResultBinder result_binder(fields, count);
        if (mysql_stmt_bind_result(stmt.get(), result_binder.binds()) != 0) {
            throw statement_error(stmt.get());
        }
        for (;;) {
            // Besides 0, a truncation status also goes on to the row below, since value() reads a
            // text or byte value that did not fit once more.
            const int status = mysql_stmt_fetch(stmt.get());
            if (status == MYSQL_NO_DATA) {
                break;
            }
            if (status == 1) {
                throw statement_error(stmt.get());
            }
            Row row;
            for (unsigned int i = 0; i < count; ++i) {
                row.insert_or_assign(result.columns[qsizetype(i)], result_binder.value(stmt.get(), i));
            }
            result.rows.push_back(std::move(row));
        }
    } else {
        m_affected_rows = mysql_stmt_affected_rows(stmt.get());
        m_last_insert_id = mysql_stmt_insert_id(stmt.get());
    }
    // Comes last, when rows and counters are already in. If it throws, the rows are discarded, but
    // affected_rows() and last_insert_id() keep what the statement produced.
    if (mysql_stmt_warning_count(stmt.get()) > 0) {
        raise_first_warning();
    }
    return result;
}

std::vector<Row> DatabaseConnection::query(const QString& sql, const std::vector<DbValue>& params)
{
    return execute(sql, params).rows;
}

// Turns the first warning into an exception, such as "1265: Data truncated for column ..." with no
// SQL state. Returns normally when the server lists none, and execute() then delivers its result
// as usual.
void DatabaseConnection::raise_first_warning()
{
    MYSQL* mysql = checked_handle();
    // A fixed statement of the text protocol: it leaves the warnings of the statement before it in place.
    if (mysql_real_query(mysql, "SHOW WARNINGS", 13) != 0) {
        throw_connection_error();
    }
    ResultHandle warnings(mysql_store_result(mysql));
    if (!warnings) {
        throw_connection_error();
    }
    // The columns are level, code and message, so row[1] holds the number and row[2] the text.
    MYSQL_ROW row = mysql_fetch_row(warnings.get());
    if (!row || mysql_num_fields(warnings.get()) < 3) {
        return;
    }
    const unsigned int number = row[1] ? QByteArray(row[1]).toUInt() : 0;
    throw DatabaseError(number, QString(), QString::fromUtf8(row[2] ? row[2] : ""));
}

// With autocommit off, the next statement after this one begins a new transaction.
void DatabaseConnection::commit()
{
    if (mysql_commit(checked_handle()) != 0) {
        throw_connection_error();
    }
}

void DatabaseConnection::rollback()
{
    if (mysql_rollback(checked_handle()) != 0) {
        throw_connection_error();
    }
}

void load_database_settings()
{
    dotenv::load_program_dir_dotenv();
    // Everything is read before the lock is taken: a time-out that is refused throws here and
    // leaves the settings kept earlier untouched.
    DatabaseSettings read { settings::raw("USERDB"), settings::raw("PASSWORDDB"), settings::raw("HOSTDB"),
        settings::raw("DATABASE"), timeout_seconds("DB_CONNECT_TIMEOUT"), timeout_seconds("DB_READ_TIMEOUT"),
        timeout_seconds("DB_WRITE_TIMEOUT") };
    // Called only for its effect: the named logger is created at load time and not at the first
    // failed connection.
    logger();
    std::lock_guard lock(settings_mutex);
    kept_settings = std::move(read);
}

// The options must be set between mysql_init() and mysql_real_connect(). The local copy of the
// settings lives through the whole call, which the pointers passed to the library depend on.
DatabaseConnection connect_database()
{
    const DatabaseSettings config = current_settings();
    init_client_library();
    MYSQL* mysql = mysql_init(nullptr);
    if (!mysql) {
        throw std::bad_alloc();
    }
    // Owned here until the connection object takes it, so that every failure path closes it.
    std::unique_ptr<MYSQL, void (*)(MYSQL*)> handle(mysql, mysql_close);
    mysql_options(mysql, MYSQL_SET_CHARSET_NAME, "utf8mb4");
    // Each MYSQL_INIT_COMMAND is added to a list and does not replace the one before, so both
    // statements run on connecting, in this order.
    mysql_options(mysql, MYSQL_INIT_COMMAND, INIT_NAMES);
    mysql_options(mysql, MYSQL_INIT_COMMAND, INIT_AUTOCOMMIT);
    mysql_options(mysql, MYSQL_OPT_CONNECT_TIMEOUT, &config.connect_timeout);
    mysql_options(mysql, MYSQL_OPT_READ_TIMEOUT, &config.read_timeout);
    mysql_options(mysql, MYSQL_OPT_WRITE_TIMEOUT, &config.write_timeout);

    if (!mysql_real_connect(mysql, c_str_or_null(config.host), c_str_or_null(config.user),
            c_str_or_null(config.password), c_str_or_null(config.database), DATABASE_PORT, nullptr, 0)) {
        const unsigned int number = mysql_errno(mysql);
        if (number == ACCESS_DENIED) {
            KLOG_ERROR(logger(), "Invalid database config.");
        } else if (number == UNKNOWN_DATABASE) {
            KLOG_ERROR(logger(), "Database does not exist.");
        } else {
            // Passed without arguments, the text is logged as it stands: a "%s" in the server's
            // message is not treated as a placeholder.
            KLOG_ERROR(logger(),
                DatabaseError::describe(
                    number, sqlstate_of(mysql_sqlstate(mysql)), QString::fromUtf8(mysql_error(mysql))));
        }
        // The exception carries the same text for every cause; what went wrong is found only in
        // the log line above.
        throw EnvironmentError(QStringLiteral("Cannot connect to database with given configuration."));
    }
    // release() gives up the handle without closing it, so from here the DatabaseConnection is its
    // only owner.
    return DatabaseConnection(handle.release());
}

} // namespace kelta
