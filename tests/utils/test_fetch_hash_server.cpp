/*
 * Checks fetch_server_hash with a scripted fetch function and a store that records into Holder.
 * Whatever the fetch gives, a digest or none, is stored once and returned. If it throws, the
 * exception goes no further: the stored digest is cleared, the reason is written to stderr and the
 * result is empty.
 */
#include "utils/fetch_hash_server.h"

#include "src/errors/base_errors.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace kelta
{
namespace
{

// The application state's digest as the fetch leaves it.
struct Holder
{
    // Starts filled, so that a skipped store shows up as a leftover value.
    std::optional<QString> server_hash = QStringLiteral("earlier");
    int stores = 0;

    ServerHashStore store()
    {
        // The function keeps a pointer to this Holder, which must outlive it.
        return [this](const std::optional<QString>& value) {
            server_hash = value;
            ++stores;
        };
    }
};

TEST(FetchServerHash, StoresAndReturnsTheDigest)
{
    struct Case
    {
        const char* name;
        std::optional<QString> digest;
    };
    // NONE is an ordinary text and is passed on as such; it is not the same as having no digest.
    const std::vector<Case> cases {
        { "worker digest", QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08") },
        { "no worker address in production", QStringLiteral("NONE") },
        { "answer without digest", std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder holder;
        EXPECT_EQ(fetch_server_hash([&] { return c.digest; }, holder.store()), c.digest);
        EXPECT_EQ(holder.server_hash, c.digest);
        EXPECT_EQ(holder.stores, 1);
    }
}

TEST(FetchServerHash, FailureClearsTheDigestAndIsLoggedWithItsReason)
{
    struct Case
    {
        const char* name;
        std::function<std::optional<QString>()> fetch;
        QString reason;
    };
    // The return types are spelled out because a lambda that only throws would be deduced as void.
    // The thrown 42 is no std::exception and carries no message, hence the fixed reason.
    const std::vector<Case> cases {
        { "unreachable worker", []() -> std::optional<QString> { throw EnvironmentError("Connection refused"); },
            QStringLiteral("Connection refused") },
        { "standard error", []() -> std::optional<QString> { throw std::runtime_error("HTTP 500"); },
            QStringLiteral("HTTP 500") },
        { "anything else", []() -> std::optional<QString> { throw 42; }, QStringLiteral("unknown error") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Holder holder;
        ::testing::internal::CaptureStderr();
        const std::optional<QString> result = fetch_server_hash(c.fetch, holder.store());
        const QString out = QString::fromStdString(::testing::internal::GetCapturedStderr());
        EXPECT_EQ(result, std::nullopt);
        EXPECT_EQ(holder.server_hash, std::nullopt);
        EXPECT_EQ(holder.stores, 1);
        EXPECT_TRUE(out.contains(QStringLiteral("Server hash fetch failed: ") + c.reason)) << out.toStdString();
    }
}

} // namespace
} // namespace kelta
