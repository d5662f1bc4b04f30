/*
 * Drives the post, parse_json and status helpers of kelta::http against an HttpPeer that plays the
 * server. A test scripts an answer for a method and path, posts to it, then checks the returned
 * Response or the thrown error, and where the wire format matters it reads the recorded requests
 * back from the peer. An answer has to be scripted before the post that fetches it. Failed
 * exchanges surface as RequestError, while an answer with an error status comes back as an
 * ordinary Response for the caller to judge.
 */
#include "src/services/electronic_components/locker_pilot/http_client.h"

#include "tests/support/expect_error.h"
#include "tests/support/http_peer.h"

#include <gtest/gtest.h>

using kelta::http::Header;
using kelta::http::ParseError;
using kelta::http::RequestError;
using kelta::http::Response;
using kelta::http::Timeouts;
using kelta::test::HttpPeer;
using kelta::test::ScriptedResponse;
using namespace std::chrono_literals;

namespace
{

QString url_of(const HttpPeer& peer, const std::string& path)
{
    return QString::fromStdString(peer.base_url() + path);
}

// The connect limit comes first, then the limit for the whole exchange. Both are far above what a
// local peer needs, so a broken test ends within about two seconds instead of hanging.
const Timeouts kShort { 1000ms, 2000ms };

} // namespace

TEST(HttpClient, PostWithoutBodySendsNoContentType)
{
    HttpPeer peer;
    peer.respond("POST", "/x", { 200, R"({"ok": true})" });
    const Response r = kelta::http::post(url_of(peer, "/x"), {}, std::nullopt, kShort);
    EXPECT_EQ(r.status, 200);
    EXPECT_EQ(r.reason, "OK");
    EXPECT_EQ(r.body, R"({"ok": true})");
    EXPECT_EQ(r.url, url_of(peer, "/x"));
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "");
    EXPECT_EQ(requests[0].header("Content-Length"), "0");
    EXPECT_EQ(requests[0].headers.count("Content-Type"), 0u);
    // With an Expect header a client may hold its body back until the server answers 100, which
    // would add a wait to the exchange.
    EXPECT_EQ(requests[0].headers.count("Expect"), 0u);
}

TEST(HttpClient, PostWithBodyAndHeaders)
{
    HttpPeer peer;
    peer.respond("POST", "/x", { 201, "{}" });
    const std::vector<Header> headers { { "X-API-KEY", "k3y" } };
    // Only X-API-KEY is handed in, so the application/json type checked below is added by post
    // itself once there is a body.
    const Response r = kelta::http::post(url_of(peer, "/x"), headers, QByteArray(R"({"a": 1})"), kShort);
    EXPECT_EQ(r.status, 201);
    EXPECT_EQ(r.reason, "Created");
    const auto requests = peer.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, R"({"a": 1})");
    EXPECT_EQ(requests[0].header("Content-Type"), "application/json");
    EXPECT_EQ(requests[0].header("X-API-KEY"), "k3y");
}

TEST(HttpClient, ErrorStatusIsReturnedWithItsText)
{
    struct Row
    {
        const char* name;
        int status;
        const char* text;
    };
    const Row rows[] = {
        { "client error", 404, "404 Client Error: Not Found for url: " },
        { "unauthorized", 401, "401 Client Error: Unauthorized for url: " },
        { "server error", 500, "500 Server Error: Internal Server Error for url: " },
        { "unavailable", 503, "503 Server Error: Service Unavailable for url: " },
    };
    HttpPeer peer;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        peer.respond("POST", "/e", { row.status, "{}" });
        const Response r = kelta::http::post(url_of(peer, "/e"), {}, std::nullopt, kShort);
        EXPECT_TRUE(kelta::http::is_error_status(r.status));
        EXPECT_EQ(kelta::http::error_text(r).toStdString(), row.text + peer.base_url() + "/e");
    }
    // 399 and 600 sit just outside the error range, which pins its bounds to 400 and 599.
    EXPECT_FALSE(kelta::http::is_error_status(399));
    EXPECT_FALSE(kelta::http::is_error_status(600));
}

TEST(HttpClient, AnswerBodyIsReadUpToOneMebibyte)
{
    HttpPeer peer;
    // The limit is inclusive: 1048576 bytes are returned whole, and one byte more throws. The
    // longer answer carries a 503 to show that its size fails the exchange whatever the status.
    const std::string largest(std::size_t(kelta::http::MAX_ANSWER_BYTES), 'x');
    peer.respond("POST", "/largest", { 200, largest, "text/plain" });
    EXPECT_EQ(kelta::http::post(url_of(peer, "/largest"), {}, std::nullopt, kShort).body.size(),
        kelta::http::MAX_ANSWER_BYTES);
    peer.respond("POST", "/longer", { 503, largest + "y", "text/plain" });
    kelta::test::expect_error<RequestError>(
        [&] { kelta::http::post(url_of(peer, "/longer"), {}, std::nullopt, kShort); },
        QString::fromStdString("The answer from " + peer.base_url() + "/longer is longer than 1048576 bytes"));
}

TEST(HttpClient, OnlyTwoHundredsAreSuccesses)
{
    for (const long status : { 200L, 201L, 204L, 299L }) {
        EXPECT_TRUE(kelta::http::is_success_status(status)) << status;
    }
    for (const long status : { 100L, 199L, 300L, 302L, 304L, 404L, 600L }) {
        EXPECT_FALSE(kelta::http::is_success_status(status)) << status;
    }
    // 302 is neither a success nor an error status, so error_text uses a third wording for it,
    // "Unexpected Answer".
    const Response moved { 302, "Found", "", QStringLiteral("http://127.0.0.1/x") };
    EXPECT_EQ(kelta::http::error_text(moved).toStdString(), "302 Unexpected Answer: Found for url: http://127.0.0.1/x");
}

TEST(HttpClient, FailuresOfTheExchangeAreRequestErrors)
{
    HttpPeer peer;
    // The address is copied while the peer still runs; the post after stop() then finds nobody
    // listening there.
    const std::string base = peer.base_url();
    peer.stop();
    const auto outcome = kelta::test::thrown_by(
        [&] { kelta::http::post(QString::fromStdString(base + "/x"), {}, std::nullopt, kShort); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(RequestError));
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_TRUE(outcome->message.contains(QLatin1String("onnect"))) << outcome->message.toStdString();
}

TEST(HttpClient, AnswerSlowerThanTheTotalTimeOutFails)
{
    HttpPeer peer;
    peer.respond("POST", "/slow", { 200, "{}", "application/json", 600ms });
    const auto outcome = kelta::test::thrown_by([&] {
        // The 600ms delay exceeds the 150ms total but not the 1000ms connect limit, so the total
        // limit is the one that ends the exchange.
        kelta::http::post(url_of(peer, "/slow"), {}, std::nullopt, Timeouts { 1000ms, 150ms });
    });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(RequestError));
    EXPECT_TRUE(outcome->message.contains(QLatin1String("timed out"))) << outcome->message.toStdString();
}

TEST(HttpClient, RefusesUrlsWithoutHttpSchemeBeforeAnyTraffic)
{
    const char* urls[] = { "", "/lockercells/all-states", "localhost", "file:///etc/passwd", "ftp://127.0.0.1/x" };
    for (const char* url : urls) {
        SCOPED_TRACE(url);
        EXPECT_THROW(kelta::http::post(QString::fromLatin1(url), {}, std::nullopt, kShort), RequestError);
    }
}

TEST(HttpClient, RefusesLineBreaksInHeadersWithoutShowingTheValue)
{
    HttpPeer peer;
    kelta::test::expect_error<RequestError>(
        [&] {
            // A CR LF inside a value would end the header line early and let the rest pass as
            // another header. The message names the header but leaves its value out, since that
            // may be a key.
            kelta::http::post(url_of(peer, "/x"), { { "X-API-KEY", "se\r\ncret" } }, std::nullopt, kShort);
        },
        QStringLiteral("Invalid header X-API-KEY: line break or NUL in its text"));
    EXPECT_TRUE(peer.requests().empty());
}

TEST(HttpClient, ParseJsonTakesAnyValueAndKeepsMemberOrder)
{
    EXPECT_EQ(kelta::http::parse_json("5"), 5);
    EXPECT_EQ(kelta::http::parse_json(R"("ok")"), "ok");
    EXPECT_EQ(kelta::http::parse_json("[1, 2]").size(), 2u);
    EXPECT_EQ(kelta::http::parse_json(R"({"b": 1, "a": 2})").dump(), R"({"b":1,"a":2})");
    // These cover empty text, an unclosed object, a bare word, a trailing comma and a byte that is
    // not valid UTF-8.
    for (const char* bad : { "", "{", "success", "[1,]", "\xff" }) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(kelta::http::parse_json(bad), ParseError);
    }
}
