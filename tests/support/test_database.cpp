/*
 * Gives database tests a throwaway MariaDB database. The server's description is read from the env
 * file of the run and copied into the program's own environment settings, so that the program's
 * connection layer reaches the test server unchanged. TestDatabase creates a database, points the
 * settings at it and fills it from the schema script, cut into single statements here. Every later
 * statement connects with whatever settings hold at that moment, so a test that changes them must
 * call use() first.
 */
#include "tests/support/test_database.h"
#include "tests/support/env_scope.h"

#include <QFile>
#include <QRandomGenerator>

#include <unistd.h>

#include <atomic>
#include <stdexcept>

namespace kelta::test
{

namespace
{

std::string text_of(const QString& s)
{
    return s.toStdString();
}

QString required_env(const char* name)
{
    // A variable set to an empty text passes this check; only an absent one throws.
    if (!qEnvironmentVariableIsSet(name)) {
        throw std::runtime_error(
            std::string(name) + " is not set: run the db tests through ctest, which starts the test MariaDB server");
    }
    return qEnvironmentVariable(name);
}

QString read_file(const QString& path, const char* what)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw std::runtime_error(
            std::string("cannot read ") + what + " " + text_of(path) + ": " + text_of(file.errorString()));
    }
    return QString::fromUtf8(file.readAll());
}

QString unique_database_name()
{
    static std::atomic<int> counter { 0 };
    // The process id keeps parallel test programs apart, the counter the databases within one
    // program, and the random part a reused process id from a leftover database. An example is
    // kelta_test_4321_0_57. Only letters, digits and underscores occur, so the name can stand
    // between backticks without escaping.
    return QStringLiteral("kelta_test_%1_%2_%3")
        .arg(::getpid())
        .arg(counter++)
        .arg(QRandomGenerator::global()->generate() % 100000);
}

void set_or_unset(EnvScope& env, const char* name, const QString& value)
{
    // Unset rather than set to an empty text: the connection that creates or drops a database must
    // name none.
    if (value.isEmpty()) {
        env.unset(name);
    } else {
        env.set(name, value.toUtf8());
    }
}

} // namespace

TestServer test_server()
{
    const QString dir = required_env("KELTA_TEST_DB_DIR");
    const QString env_path = dir + QStringLiteral("/env");
    if (!QFile::exists(env_path)) {
        throw std::runtime_error("the test MariaDB server is not running (" + text_of(env_path)
            + " is missing): start it with tests/support/mariadb_server.sh start " + text_of(dir)
            + " or run the tests through ctest");
    }
    TestServer server;
    for (const QString& line : read_file(env_path, "the test server description").split(QLatin1Char('\n'))) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // Skips lines without '=' or with nothing before it. The first '=' divides the line, so a
        // value may hold more of them: KEY=a=b gives "a=b".
        if (eq <= 0) {
            continue;
        }
        const QString key = line.left(eq);
        const QString value = line.mid(eq + 1);
        if (key == QLatin1String("KELTA_TEST_DB_HOST")) {
            server.host = value;
        } else if (key == QLatin1String("KELTA_TEST_DB_PORT")) {
            server.port = value.toInt();
        } else if (key == QLatin1String("KELTA_TEST_DB_SOCKET")) {
            server.socket = value;
        } else if (key == QLatin1String("KELTA_TEST_DB_USER")) {
            server.user = value;
        } else if (key == QLatin1String("KELTA_TEST_DB_PASSWORD")) {
            server.password = value;
        }
    }
    // The other fields may be missing: they keep their defaults.
    if (server.host.isEmpty() || server.user.isEmpty()) {
        throw std::runtime_error("incomplete test server description in " + text_of(env_path));
    }
    return server;
}

void use_test_server(const TestServer& server, const QString& database, EnvScope& env)
{
    set_or_unset(env, "USERDB", server.user);
    set_or_unset(env, "PASSWORDDB", server.password);
    set_or_unset(env, "HOSTDB", server.host);
    set_or_unset(env, "DATABASE", database);
    // Last, once all four variables are in place, since the program takes its settings from them
    // on this call.
    load_database_settings();
}

// Walks the text once, in at most one state: line comment, block comment or quote. Each state's
// branch ends in continue, so a semicolon inside it never ends a statement. "INSERT 'a;b'; -- x;"
// followed by a line "SELECT 1" gives two statements.
std::vector<QString> split_sql_script(const QString& script)
{
    std::vector<QString> statements;
    QString current;
    QChar quote;
    bool line_comment = false;
    bool block_comment = false;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script[i];
        const QChar next = i + 1 < n ? script[i + 1] : QChar();
        if (line_comment) {
            if (c == QLatin1Char('\n')) {
                line_comment = false;
                // The line end is kept, or the words before and after the comment would run
                // together.
                current += c;
            }
            continue;
        }
        if (block_comment) {
            if (c == QLatin1Char('*') && next == QLatin1Char('/')) {
                block_comment = false;
                ++i;
            }
            continue;
        }
        if (!quote.isNull()) {
            current += c;
            // A backslash takes the next character with it, so the quote in 'it\'s' does not close
            // the text. Between backticks it is an ordinary character. A doubled quote closes and
            // reopens at once, which leaves the text intact.
            if (c == QLatin1Char('\\') && quote != QLatin1Char('`') && i + 1 < n) {
                current += next;
                ++i;
            } else if (c == quote) {
                quote = QChar();
            }
            continue;
        }
        // Two dashes open a comment only before a blank or the end of the text, as in MariaDB:
        // 5--3 stays arithmetic.
        if ((c == QLatin1Char('-') && next == QLatin1Char('-') && (i + 2 >= n || script[i + 2].isSpace()))
            || c == QLatin1Char('#')) {
            line_comment = true;
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            block_comment = true;
            ++i;
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            // No continue here: the opening quote still has to reach the statement below.
            quote = c;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) {
                statements.push_back(current.trimmed());
            }
            current.clear();
            continue;
        }
        current += c;
    }
    // The last statement may lack its semicolon.
    if (!current.trimmed().isEmpty()) {
        statements.push_back(current.trimmed());
    }
    return statements;
}

TestDatabase::TestDatabase(bool load_schema)
    : m_server(test_server())
    , m_name(unique_database_name())
{
    // No database is named yet: the one in m_name does not exist until the statement below has
    // run.
    use_test_server(m_server, QString(), m_env);
    try {
        DatabaseConnection connection = connect_database();
        connection.execute(
            QStringLiteral("CREATE DATABASE `%1` CHARACTER SET utf8mb4 COLLATE utf8mb4_general_ci").arg(m_name));
    } catch (const EnvironmentError&) {
        throw std::runtime_error("the test MariaDB server on " + text_of(m_server.host)
            + ":3306 does not answer (see the mariadbd.log beside its env file)");
    }
    // Must follow the creation and precede the script, whose connection takes its database from
    // these settings.
    use();
    if (load_schema) {
        execute_script(read_file(required_env("KELTA_TEST_SCHEMA"), "the schema"));
    }
}

TestDatabase::~TestDatabase()
{
    try {
        // Set again because the test may have pointed the settings elsewhere.
        use_test_server(m_server, QString(), m_env);
        DatabaseConnection connection = connect_database();
        connection.execute(QStringLiteral("DROP DATABASE `%1`").arg(m_name));
    } catch (const std::exception& e) {
        // An exception leaving a destructor would end the whole test program, so a failed drop
        // becomes a test failure.
        ADD_FAILURE() << "dropping the test database " << text_of(m_name) << " failed: " << e.what();
    }
}

void TestDatabase::use() const
{
    use_test_server(m_server, m_name, m_env);
}

DatabaseResult TestDatabase::execute(const QString& sql, const std::vector<DbValue>& params) const
{
    DatabaseConnection connection = connect_database();
    DatabaseResult result = connection.execute(sql, params);
    connection.commit();
    return result;
}

std::vector<Row> TestDatabase::query(const QString& sql, const std::vector<DbValue>& params) const
{
    return execute(sql, params).rows;
}

void TestDatabase::execute_script(const QString& script) const
{
    // One connection for the whole script, so that a session setting made by one statement holds
    // for those after it. A failing statement leaves by its exception, before the commit.
    DatabaseConnection connection = connect_database();
    for (const QString& statement : split_sql_script(script)) {
        connection.execute(statement);
    }
    connection.commit();
}

void DatabaseTest::SetUp()
{
    try {
        m_db = std::make_unique<TestDatabase>();
    } catch (const std::exception& e) {
        // A fatal failure in SetUp keeps GoogleTest from running the test body, so db() is not
        // reached without a database.
        GTEST_FAIL() << "no test database: " << e.what();
    }
}

void DatabaseTest::TearDown()
{
    m_db.reset();
}

} // namespace kelta::test
