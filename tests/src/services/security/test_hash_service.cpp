/*
 * Checks how the digest of the active bookings is obtained: computed from the booking rows, or
 * asked of a worker by HTTP POST. Each test fills a test database and scripts the answers of a
 * local HTTP peer whose address the fixture puts into the environment, then builds a HashService
 * and compares its result or its exception. The settings must be in place before the service is
 * built, because the address is read at construction. A call that throws nothing yields a default
 * Thrown, so a check for an expected error also fails when no error comes.
 */
#include "src/services/security/hash_service.h"

#include "src/errors/lockersystem_errors.h"
#include "src/services/electronic_components/locker_pilot/http_client.h"
#include "tests/src/services/security/security_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/http_peer.h"
#include "tests/support/test_database.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace kelta::test
{
namespace
{

// Expected while the booking table is empty: the service still returns a digest then, not a
// missing value.
const QString EMPTY_DIGEST = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
// The 7 is the tablekey of the row inserted in SetUp. Change both together, or the request goes to
// a path the peer has no answer for.
const std::string WORKER_PATH = "/api/v1/lockersystems/7/data-hash";
// Only passed through: the peer sends it and the tests expect it back unchanged, so it need not
// match any booking rows.
const std::string DIGEST = "0f1e2d3c4b5a69788796a5b4c3d2e1f00f1e2d3c4b5a69788796a5b4c3d2e1f0";

// Builds expected digests without the service's own code. The text is hashed as UTF-8, which
// matters for the code ÉTÉ123, where each É takes two bytes, and toHex gives lowercase digits.
QString sha256(const QString& text)
{
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Sha256).toHex());
}

// Tests start with one lockersystem, no bookings, ENV unset and the worker address pointing at the
// peer. In that state fetch_server_hash asks the worker; a test that wants the local digest or a
// missing address changes the environment itself.
class HashServiceTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference) VALUES (7, 'LS-7')"));
        // Cleared so that a value inherited from the shell, such as dev, cannot switch the service
        // to the local digest and leave the peer unasked.
        env.set("ENV", std::nullopt);
        env.set("STOVANE_WORKER_URL", QByteArray::fromStdString(peer.base_url()));
    }

    // Times are given as text so that a test decides whether a fraction of a second is present.
    // The bound values follow the columns of the statement (state, start, end, code, creation),
    // not the order of the parameters.
    void add_booking(const QString& code, const char* state, const char* start, const char* end, const char* creation)
    {
        db().execute(QStringLiteral("INSERT INTO tarnelbkg_booking (lockersystem, lockercell, state, startdate, "
                                    "enddate, user, code, creation) VALUES (7, 1, ?, ?, ?, 3, ?, ?)"),
            { QString::fromLatin1(state), QString::fromLatin1(start), QString::fromLatin1(end), code,
                QString::fromLatin1(creation) });
    }

    // A later call takes the place of the earlier answer, which the loop in WorkerAnswers depends
    // on.
    void answer(int status, const std::string& body, std::chrono::milliseconds delay = {})
    {
        peer.respond("POST", WORKER_PATH, ScriptedResponse { status, body, "application/json", delay });
    }

    QString worker_url() const { return QString::fromStdString(peer.base_url() + WORKER_PATH); }

    EnvScope env;
    HttpPeer peer;
};

// Pins the exact text that is hashed: code, start and end joined by underscores for each booking,
// with nothing between one booking and the next.
TEST_F(HashServiceTest, LocalDigestOfTheActiveBookings)
{
    EXPECT_EQ(HashService().get_active_bookings_hash(), EMPTY_DIGEST);

    // Inserted first but expected second, so reading the rows in insertion order would give
    // another digest. The half second must appear as six digits, .500000, while whole seconds
    // carry no fraction.
    add_booking(
        QStringLiteral("ÉTÉ123"), "BOOKED", "2024-03-01 07:00:00", "2024-03-02 07:00:00.5", "2024-02-01 10:00:00");
    add_booking(QStringLiteral("ABC"), "USED", "2024-03-01 06:00:00", "2024-03-01 09:00:00", "2024-01-01 10:00:00");
    // Absent from the expected text: BOOKED and USED rows count as active, EXPIRED ones do not.
    add_booking(QStringLiteral("ZZZ"), "EXPIRED", "2024-03-01 06:00:00", "2024-03-01 09:00:00", "2023-01-01 10:00:00");
    const QString text = QStringLiteral("ABC_2024-03-01T06:00:00_2024-03-01T09:00:00"
                                        "ÉTÉ123_2024-03-01T07:00:00_2024-03-02T07:00:00.500000");
    EXPECT_EQ(HashService().get_active_bookings_hash(), sha256(text));
}

// With dev the digest is local whether or not there is an address; prod without an address gives
// the text NONE. The other rows go to the worker, and Dev among them shows that case matters.
// RequestFailures covers those other values without an address.
TEST_F(HashServiceTest, EnvironmentDecidesWhetherTheWorkerIsAsked)
{
    add_booking(QStringLiteral("ABC"), "BOOKED", "2024-03-01 06:00:00", "2024-03-01 09:00:00", "2024-01-01 10:00:00");
    const QString local = sha256(QStringLiteral("ABC_2024-03-01T06:00:00_2024-03-01T09:00:00"));
    // This digest differs from the local one, so the result shows which source was used. The extra
    // member must be ignored.
    answer(200, R"({"bookings_hash": ")" + DIGEST + R"(", "other": 1})");
    struct Case
    {
        const char* name;
        std::optional<QByteArray> env;
        bool with_url;
        std::optional<QString> result;
        bool requested;
    };
    const QString worker = QString::fromStdString(DIGEST);
    const std::vector<Case> cases {
        { "dev answers the local digest", "dev", true, local, false },
        { "dev without address", "dev", false, local, false },
        { "prod without address", "prod", false, QStringLiteral("NONE"), false },
        { "prod with address", "prod", true, worker, true },
        { "unset with address", std::nullopt, true, worker, true },
        { "production with address", "production", true, worker, true },
        { "Dev is not dev", "Dev", true, worker, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Emptied so that the count below covers this case alone.
        peer.clear_requests();
        env.set("ENV", c.env);
        env.set("STOVANE_WORKER_URL",
            c.with_url ? std::optional(QByteArray::fromStdString(peer.base_url())) : std::nullopt);
        EXPECT_EQ(HashService().fetch_server_hash(), c.result);
        EXPECT_EQ(peer.requests().size(), c.requested ? 1u : 0u);
    }
}

TEST_F(HashServiceTest, WorkerRequestIsABarePost)
{
    answer(200, R"({"bookings_hash": ")" + DIGEST + R"("})");
    EXPECT_EQ(HashService().fetch_server_hash(), QString::fromStdString(DIGEST));
    const std::vector<RecordedRequest> requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].path, WORKER_PATH);
    EXPECT_EQ(requests[0].query, "");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
    EXPECT_EQ(requests[0].header("Content-Type"), "");
    EXPECT_EQ(requests[0].header("X-API-KEY"), "");
}

// A trailing slash is not trimmed, so the base address plus the path gives a double slash, and the
// peer is scripted for exactly that.
TEST_F(HashServiceTest, AddressIsUsedAsGivenAndReadAtConstruction)
{
    peer.respond("POST", "//api/v1/lockersystems/7/data-hash", ScriptedResponse { 200, R"({"bookings_hash": "x"})" });
    env.set("STOVANE_WORKER_URL", QByteArray::fromStdString(peer.base_url() + "/"));
    const HashService service;
    // Changed after construction: a service that read the setting at call time would go to port 1
    // and miss the peer.
    env.set("STOVANE_WORKER_URL", QByteArray("http://127.0.0.1:1"));
    EXPECT_EQ(service.fetch_server_hash(), QStringLiteral("x"));
    ASSERT_EQ(peer.requests().size(), 1u);
    EXPECT_EQ(peer.requests()[0].path, "//api/v1/lockersystems/7/data-hash");
}

// A missing or null digest is a valid answer without a value, while a digest of the wrong type, a
// body that is not an object and an error status each throw. Rows that expect no error use
// typeid(void), the kind of a default Thrown.
TEST_F(HashServiceTest, WorkerAnswers)
{
    struct Case
    {
        const char* name;
        int status;
        std::string body;
        std::optional<QString> result;
        std::type_index error;
        QString message; // the whole text, or its start for the JSON parser's own texts
    };
    const std::vector<Case> cases {
        { "digest as sent", 200, R"({"bookings_hash": "ABCDEF"})", QStringLiteral("ABCDEF"), typeid(void), {} },
        { "other success status", 201, R"({"bookings_hash": "abc"})", QStringLiteral("abc"), typeid(void), {} },
        { "empty object", 200, "{}", std::nullopt, typeid(void), {} },
        { "null digest", 200, R"({"bookings_hash": null})", std::nullopt, typeid(void), {} },
        { "server error", 500, R"({"detail": "down"})", std::nullopt, typeid(HashServiceHttpError),
            QStringLiteral("500 Server Error: Internal Server Error for url: ") + worker_url() },
        { "client error", 404, "{}", std::nullopt, typeid(HashServiceHttpError),
            QStringLiteral("404 Client Error: Not Found for url: ") + worker_url() },
        { "not JSON", 200, "<html>", std::nullopt, typeid(http::ParseError),
            QStringLiteral("[json.exception.parse_error") },
        { "JSON list", 200, "[1, 2]", std::nullopt, typeid(http::ParseError),
            QStringLiteral("The worker's answer is not a JSON object") },
        { "digest not a text", 200, R"({"bookings_hash": 12})", std::nullopt, typeid(TypeError),
            QStringLiteral("The worker's bookings_hash is not a text") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answer(c.status, c.body);
        // Stays empty when the call throws, because the assignment is never reached; error rows
        // therefore expect nullopt too.
        std::optional<QString> result;
        const Thrown error = thrown_by([&] { result = HashService().fetch_server_hash(); }).value_or(Thrown {});
        EXPECT_EQ(error.kind, c.error);
        EXPECT_TRUE(error.message.startsWith(c.message)) << error.message.toStdString();
        EXPECT_EQ(result, c.result);
    }
}

TEST_F(HashServiceTest, RequestFailures)
{
    // No lockersystem: the database is read before the address is built.
    db().execute(QStringLiteral("DELETE FROM tarnelbkg_lockersystem"));
    Thrown error = thrown_by([] { HashService().fetch_server_hash(); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(LockersystemNotFound));
    EXPECT_EQ(error.message, QStringLiteral("No lockersystem was found"));
    // Put back so that the cases below fail for the missing address and not for the missing
    // lockersystem.
    db().execute(QStringLiteral("INSERT INTO tarnelbkg_lockersystem (tablekey, reference) VALUES (7, 'LS-7')"));

    // No address and ENV neither "dev" nor "prod".
    for (const std::optional<QByteArray>& value :
        { std::optional<QByteArray>(), std::optional(QByteArray("production")) }) {
        env.set("ENV", value);
        env.set("STOVANE_WORKER_URL", std::nullopt);
        error = thrown_by([] { HashService().fetch_server_hash(); }).value_or(Thrown {});
        EXPECT_EQ(error.kind, typeid(http::RequestError));
        EXPECT_EQ(error.message, QStringLiteral("No worker address: STOVANE_WORKER_URL is not set"));
    }
    // Each failure above came before anything was sent.
    EXPECT_TRUE(peer.requests().empty());
}

TEST_F(HashServiceTest, SlowWorkerIsGivenUpAfterThreeSeconds)
{
    // The delay of 4000 ms lies a second beyond the limit, so the answer cannot arrive in time
    // even though it is a valid one.
    answer(200, R"({"bookings_hash": "late"})", std::chrono::milliseconds(4000));
    const Thrown error = thrown_by([] { HashService().fetch_server_hash(); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(http::RequestError));
    // Compared only up to the digit 3, since the exact time elapsed differs from run to run.
    EXPECT_TRUE(error.message.startsWith(QStringLiteral("Operation timed out after 3"))) << error.message.toStdString();
}

TEST_F(HashServiceTest, RefusedConnection)
{
    // The address set in SetUp stays in the environment, but nothing listens there any more.
    peer.stop();
    const Thrown error = thrown_by([] { HashService().fetch_server_hash(); }).value_or(Thrown {});
    EXPECT_EQ(error.kind, typeid(http::RequestError));
    // Without its first letter the word matches both "Connect" and "connect".
    EXPECT_TRUE(error.message.contains(QStringLiteral("onnect"))) << error.message.toStdString();
}

} // namespace
} // namespace kelta::test
