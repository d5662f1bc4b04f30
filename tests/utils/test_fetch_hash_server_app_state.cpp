/*
 * Runs fetch_server_hash on a real AppState, with a database, environment variables and a local
 * HTTP peer in place of the worker service. The environment decides where the digest comes from
 * and is read at each call, so one test can change it from case to case. Whatever comes out, the
 * result and the state's digest have to agree, with the earlier digest gone.
 */
#include "utils/fetch_hash_server.h"

#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/http_peer.h"
#include "tests/support/test_database.h"
#include "ui/app_state.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace kelta::test
{
namespace
{

// The 4 is the tablekey that SetUp inserts; the two must match for the peer's answer to be found.
const std::string WORKER_PATH = "/api/v1/lockersystems/4/data-hash";

class FetchServerHashAppState : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference) VALUES (4, 'LS-4')"));
        env.set("ENV", std::nullopt);
        env.set("STOVANE_WORKER_URL", QByteArray::fromStdString(peer.base_url()));
        peer.respond("POST", WORKER_PATH, ScriptedResponse { 200, R"({"bookings_hash": "d1g35t"})" });
    }

    EnvScope env;
    HttpPeer peer;
};

TEST_F(FetchServerHashAppState, StoresWhatTheDigestServiceGives)
{
    struct Case
    {
        const char* name;
        std::optional<QByteArray> env;
        std::optional<QByteArray> url;
        std::optional<QString> result;
    };
    // With no address, prod gives NONE but production gives no digest: the value of ENV is
    // compared as a whole. The /missing address leads to a path for which the peer has no scripted
    // answer.
    const std::vector<Case> cases {
        { "worker digest", std::nullopt, QByteArray::fromStdString(peer.base_url()), QStringLiteral("d1g35t") },
        { "prod without address", "prod", std::nullopt, QStringLiteral("NONE") },
        { "local digest in dev", "dev", std::nullopt,
            QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855") },
        { "no address outside dev and prod", "production", std::nullopt, std::nullopt },
        { "worker error status", std::nullopt, QByteArray::fromStdString(peer.base_url() + "/missing"), std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        env.set("ENV", c.env);
        env.set("STOVANE_WORKER_URL", c.url);
        AppState state;
        state.set_server_hash(QStringLiteral("earlier"));
        EXPECT_EQ(fetch_server_hash(state), c.result);
        EXPECT_EQ(state.server_hash(), c.result);
    }
}

TEST_F(FetchServerHashAppState, UnreachableWorkerClearsTheEarlierDigest)
{
    AppState state;
    state.set_server_hash(QStringLiteral("earlier"));
    // The address stays set, so the fetch still tries the worker and finds nobody listening.
    peer.stop();
    EXPECT_EQ(fetch_server_hash(state), std::nullopt);
    EXPECT_EQ(state.server_hash(), std::nullopt);
}

} // namespace
} // namespace kelta::test
