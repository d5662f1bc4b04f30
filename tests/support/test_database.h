#pragma once

#include "src/config/database.h"
#include "tests/support/env_scope.h"

#include <QString>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace kelta::test
{

// The MariaDB server of the test run, as tests/support/mariadb_server.sh describes it in
// $KELTA_TEST_DB_DIR/env.
struct TestServer
{
    QString host;
    int port = 0;
    QString socket;
    QString user;
    QString password;
};

// Throws std::runtime_error with what is missing when the server of the run is not there.
TestServer test_server();

// Points the program's settings (USERDB, PASSWORDDB, HOSTDB, DATABASE) at the test server and reloads them.
// An empty database name leaves DATABASE unset. The settings are set through `env`, which gives them back.
void use_test_server(const TestServer& server, const QString& database, EnvScope& env);

// A fresh database of its own on the test server, with db/schema.sql ($KELTA_TEST_SCHEMA) loaded through the
// program's connection layer, made the program's database. Dropped when the object goes.
class TestDatabase
{
public:
    explicit TestDatabase(bool load_schema = true);
    ~TestDatabase();
    TestDatabase(const TestDatabase&) = delete;
    TestDatabase& operator=(const TestDatabase&) = delete;

    const QString& name() const { return m_name; }
    const TestServer& server() const { return m_server; }

    // Points the program's settings at this database again (after a test changed them).
    void use() const;

    // Run on a connection of their own made with the program's current settings (use() restores them when a
    // test has changed them), and commit. Server warnings fail as in the program.
    // Runs one statement.
    DatabaseResult execute(const QString& sql, const std::vector<DbValue>& params = {}) const;
    std::vector<Row> query(const QString& sql, const std::vector<DbValue>& params = {}) const;
    // Runs every statement of an SQL text (statements end with ';'), then commits.
    void execute_script(const QString& script) const;

private:
    TestServer m_server;
    QString m_name;
    mutable EnvScope m_env;
};

// Splits an SQL text into its statements at the semicolons outside quotes and comments.
std::vector<QString> split_sql_script(const QString& script);

// A fixture that gives each test a clean database with the schema loaded.
class DatabaseTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    TestDatabase& db() { return *m_db; }

    // The settings a test changes; each is given back after the test.
    EnvScope m_env;

private:
    std::unique_ptr<TestDatabase> m_db;
};

} // namespace kelta::test
