/*
 * Checks an identifier made of the time in hex, eight digits of seconds and five of microseconds,
 * with an optional prefix and entropy part. Fixed times go through format_uniqid for exact texts,
 * while uniqid, which reads the clock itself, is held against a pattern and the seconds read
 * around the call.
 */
#include "src/utils/id_utils.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <chrono>

using kelta::format_uniqid;
using kelta::uniqid;

namespace
{

qint64 unix_seconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

} // namespace

TEST(Uniqid, Formats)
{
    struct Row
    {
        const char* name;
        // Split into seconds and the rest: 1700000000123456 gives 1700000000, hex 6553f100, and
        // 123456, hex 1e240.
        qint64 unix_micros;
        QString prefix;
        // Shown times ten with eight decimals, so 0.5 ends in 5.00000000. Close to 1 the rounding
        // gives 10.00000000, one character longer.
        std::optional<double> entropy;
        const char* expected;
    };
    // "%8x%05x" and "%08x%05x%.8F" of the same values.
    const Row rows[] = {
        { "short form", 1700000000123456, {}, std::nullopt, "6553f1001e240" },
        { "largest microseconds", 1700000000999999, {}, std::nullopt, "6553f100f423f" },
        { "zero microseconds", 1700000000000000, {}, std::nullopt, "6553f10000000" },
        { "seven hex digits of seconds pad with a blank", 0x1000000LL * 1000000, {}, std::nullopt, " 100000000000" },
        { "prefix", 1700000000123456, QStringLiteral("ref-"), std::nullopt, "ref-6553f1001e240" },
        { "more entropy", 1700000000123456, {}, 0.5, "6553f1001e2405.00000000" },
        { "more entropy, zero padded seconds", 0x1000000LL * 1000000, {}, 0.123456789,
            "0100000000000"
            "1.23456789" },
        { "more entropy rounding up to ten", 1700000000123456, {}, 0.999999999999, "6553f1001e24010.00000000" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(format_uniqid(row.unix_micros, row.prefix, row.entropy).toStdString(), row.expected);
    }
}

TEST(Uniqid, ReadsTheRealTimeClock)
{
    static const QRegularExpression hex13(QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{13}")));
    const qint64 before = unix_seconds();
    // Made between two clock readings, so its seconds must lie within them even if a second turns
    // over meanwhile.
    const QString id = uniqid();
    const qint64 after = unix_seconds();
    ASSERT_TRUE(hex13.match(id).hasMatch()) << id.toStdString();
    bool ok = false;
    const qint64 seconds = id.left(8).toLongLong(&ok, 16);
    ASSERT_TRUE(ok);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    // Five hex digits reach 1048575, so the pattern alone would let through values that are no
    // microseconds.
    EXPECT_LT(id.mid(8).toLongLong(&ok, 16), 1000000);

    const QString prefixed = uniqid(QStringLiteral("abc"));
    EXPECT_TRUE(prefixed.startsWith(QStringLiteral("abc")));
    EXPECT_TRUE(hex13.match(prefixed.mid(3)).hasMatch());
}

TEST(Uniqid, MoreEntropyForm)
{
    static const QRegularExpression form(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-f]{13}(?:[0-9]|10)\\.[0-9]{8}")));
    const QString id = uniqid({}, true);
    EXPECT_TRUE(form.match(id).hasMatch()) << id.toStdString();
}
