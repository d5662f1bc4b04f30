// Benchmark, not a test: one submission of a valid booking code (a new controller and submit_code, as the code
// manager makes them), the database and the legacy locker service on loopback, beside one SELECT 1 on a fresh
// connection; with the statements and connections that one submission costs. Needs the test MariaDB server:
//   bash tests/support/mariadb_server.sh start <dir>
//   KELTA_TEST_DB_DIR=<dir> KELTA_TEST_SCHEMA=db/schema.sql bench_submit_code

#include "src/process/process_controller.h"

#include "src/services/electronic_components/locker_pilot/locker_pilot_settings.h"
#include "src/utils/clock.h"
#include "tests/support/bench_timing.h"
#include "tests/support/env_scope.h"
#include "tests/support/http_peer.h"
#include "tests/support/test_database.h"

#include <QCoreApplication>

#include <chrono>
#include <cstdio>
#include <exception>
#include <utility>

namespace
{

constexpr int RUNS = 51;

// The median of RUNS calls of `call`, in milliseconds.
template <typename Call> double median_ms(Call&& call)
{
    return kelta::test::median_ms(RUNS, std::forward<Call>(call));
}

struct ServerCounters
{
    qint64 connections = 0;
    qint64 questions = 0;
};

// Read on a connection of its own, which the server counts too.
ServerCounters counters(const kelta::test::TestDatabase& db)
{
    ServerCounters c;
    for (const kelta::Row& row :
        db.query(QStringLiteral("SHOW GLOBAL STATUS WHERE Variable_name IN ('Connections', 'Questions')"))) {
        const QString name = std::get<QString>(row.at(QStringLiteral("Variable_name")));
        const qint64 value = std::get<QString>(row.at(QStringLiteral("Value"))).toLongLong();
        (name == QLatin1String("Connections") ? c.connections : c.questions) = value;
    }
    return c;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        kelta::test::TestDatabase db;
        const kelta::DateTime now = kelta::DateTime::from_parts(2024, 3, 1, 8, 0, 0);
        kelta::clock::set_source([now] { return now; });
        db.execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem VALUES (1, 'LS-1', 'Kiosk', 0, '', 0, 0, NULL)"));
        db.execute(QStringLiteral("INSERT INTO tarnelbkg_lockercell VALUES (21, 1, 3, 'BOOKED', 1, NULL, NULL, 0)"));
        db.execute(
            QStringLiteral("INSERT INTO tarnelbkg_booking (tablekey, lockersystem, lockercell, state, startdate, "
                           "enddate, `user`, code, creation) VALUES (1, 1, 21, 'BOOKED', ?, ?, 7, '12ABC3', ?)"),
            { now.add_seconds(-3600), now.add_seconds(3600), now.add_seconds(-7200) });

        kelta::test::HttpPeer peer;
        peer.respond("POST", "/open", { 200, R"({"status": "SUCCESS"})" });
        kelta::LockerPilotSettings settings;
        settings.lockers_url = QString::fromStdString(peer.base_url() + "/open");
        settings.timeouts = kelta::http::Timeouts { std::chrono::milliseconds(1000), std::chrono::milliseconds(2000) };
        kelta::set_locker_pilot_settings(settings);
        kelta::test::EnvScope env;
        env.set("COMPANY", "default");
        env.set("LANGUAGES", "en,English");
        env.set("SCREEN_LOCK", "1");
        kelta::create_app_state();

        const auto submit = [] {
            kelta::ProcessController controller;
            if (controller.submit_code(QStringLiteral("12ABC3"), kelta::Actions::CHECKOUT).code
                != QLatin1String("A200")) {
                throw kelta::Error(QStringLiteral("the booking code did not open its cell"));
            }
        };
        submit(); // warm-up: loggers, settings and translations read once

        const ServerCounters before = counters(db);
        const ServerCounters between = counters(db);
        submit();
        const ServerCounters after = counters(db);
        // What one reading of the counters costs, taken off the submission's share.
        const qint64 read_connections = between.connections - before.connections;
        const qint64 read_questions = between.questions - before.questions;

        const double submit_ms = median_ms(submit);
        const double select_ms = median_ms([] {
            kelta::DatabaseConnection connection = kelta::connect_database();
            connection.query(QStringLiteral("SELECT 1"));
            connection.close();
        });

        std::printf("new controller + submit_code (valid booking code): %.2f ms (median of %d)\n", submit_ms, RUNS);
        std::printf("SELECT 1 on a fresh connection: %.2f ms (median of %d)\n", select_ms, RUNS);
        std::printf("ratio: %.1f\n", submit_ms / select_ms);
        std::printf("one submission: %lld connections, %lld statements\n",
            static_cast<long long>(after.connections - between.connections - read_connections),
            static_cast<long long>(after.questions - between.questions - read_questions));
        std::printf("locker service requests: %zu\n", peer.requests().size());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "benchmark failed: %s\n", e.what());
        return 1;
    }
}
