#pragma once

// Offline-code tables of the tests' own (the issuer's are secrets and never appear here), the configuration file
// that carries them, and an encoder written from the code layout, independent of the readers.

#include "src/services/opening_codes/zero_default/schemas/zero_default_mapping.h"
#include "tests/support/env_scope.h"
#include "tests/support/secret_file.h"

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <vector>

namespace kelta::test
{

struct Shifts
{
    int x;
    int y;
    int z;
};

// Tables of the right shapes, drawn from a fixed seed.
struct OfflineTables
{
    QString symbols = QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ23456789");
    std::vector<int> char_values; // value of symbols[i]
    std::vector<int> shuffle_v1;
    std::vector<int> shuffle_v2;
    Shifts default_shifts { 13, 7, 17 };
    Shifts shifts_v2 { 9, 21, 5 };

    static std::vector<int> permutation(int n, std::mt19937& random)
    {
        std::vector<int> values(std::size_t(n), 0);
        std::iota(values.begin(), values.end(), 0);
        std::shuffle(values.begin(), values.end(), random);
        return values;
    }

    static OfflineTables drawn(unsigned seed = 20250101)
    {
        std::mt19937 random(seed);
        OfflineTables tables;
        tables.char_values = permutation(32, random);
        tables.shuffle_v1 = permutation(50, random);
        tables.shuffle_v2 = permutation(60, random);
        return tables;
    }

    QJsonObject json() const
    {
        QJsonObject char_map;
        for (int i = 0; i < 32; ++i) {
            char_map.insert(QString(symbols[i]), char_values[std::size_t(i)]);
        }
        const auto list = [](const std::vector<int>& values) {
            QJsonArray array;
            for (const int v : values) {
                array.append(v);
            }
            return array;
        };
        const auto shifts = [](const Shifts& s) {
            return QJsonObject { { QStringLiteral("x"), s.x }, { QStringLiteral("y"), s.y },
                { QStringLiteral("z"), s.z } };
        };
        return QJsonObject {
            { QStringLiteral("CHAR_MAP"), char_map },
            { QStringLiteral("BIT_SHUFFLE_MAP"), list(shuffle_v1) },
            { QStringLiteral("BIT_SHUFFLE_MAP_V2"), list(shuffle_v2) },
            { QStringLiteral("DEFAULT_XORSHIFT_VALUES"), shifts(default_shifts) },
            { QStringLiteral("XORSHIFT_VALUES"), shifts(shifts_v2) },
        };
    }
};

// The two versions' word layouts.
struct Layout
{
    int symbols;
    int data_bits;
    int checksum_bits;
};
inline constexpr Layout V1 { 10, 38, 9 };
inline constexpr Layout V2 { 12, 46, 11 };
inline constexpr int SALT_BITS = 3;
// A key that both versions take.
inline constexpr qint64 TEST_CYPHER_KEY = 0x2A5F00DDC3B1E7LL & ((qint64(1) << 50) - 1);

// The issuing side, from the layout alone: salt below the data, the checksum (low bits of one xorshift round of
// data and salt) below them, XOR with the key, bit k moved to shuffle[k], 5-bit groups from the top as symbols.
class OfflineEncoder
{
public:
    explicit OfflineEncoder(const OfflineTables& tables)
        : m_tables(tables)
    {
    }

    static quint64 checksum(quint64 salted, const Shifts& s, int bits)
    {
        __extension__ typedef unsigned __int128 wide;
        wide r = wide(salted);
        r ^= r << s.x;
        r ^= r >> s.y;
        r ^= r << s.z;
        return quint64(r) & ((quint64(1) << bits) - 1);
    }

    // The word before the key and the shuffle.
    quint64 signed_word(const Layout& layout, quint64 data, int salt) const
    {
        const quint64 salted = (data << SALT_BITS) | quint64(salt);
        const Shifts& s = layout.symbols == V1.symbols ? m_tables.default_shifts : m_tables.shifts_v2;
        return (salted << layout.checksum_bits) | checksum(salted, s, layout.checksum_bits);
    }

    // The text of a signed word enciphered with the key.
    QString text_of_signed(const Layout& layout, quint64 signed_binary, quint64 key) const
    {
        const quint64 encrypted = signed_binary ^ key;
        const std::vector<int>& shuffle = layout.symbols == V1.symbols ? m_tables.shuffle_v1 : m_tables.shuffle_v2;
        quint64 shuffled = 0;
        for (std::size_t k = 0; k < shuffle.size(); ++k) {
            shuffled |= ((encrypted >> k) & 1U) << shuffle[k];
        }
        QString text;
        for (int i = layout.symbols - 1; i >= 0; --i) {
            const int group = int((shuffled >> (5 * i)) & 31U);
            const auto found = std::find(m_tables.char_values.begin(), m_tables.char_values.end(), group);
            text += m_tables.symbols[qsizetype(found - m_tables.char_values.begin())];
        }
        return text;
    }

    QString encode(const Layout& layout, quint64 data, int salt, quint64 key) const
    {
        return text_of_signed(layout, signed_word(layout, data, salt), key);
    }

private:
    OfflineTables m_tables;
};

// The data bits of a booking, by the field layout of each version.
inline quint64 v1_data(quint64 year_mod4, quint64 hours, quint64 duration, quint64 cell)
{
    return (year_mod4 << 36) | (hours << 22) | (duration << 8) | cell;
}

inline quint64 v2_data(
    quint64 year_mod4, quint64 hours, quint64 five_start, quint64 duration, quint64 five_end, quint64 cell)
{
    return (year_mod4 << 44) | (hours << 30) | (five_start << 26) | (duration << 12) | (five_end << 8) | cell;
}

// Writes the configuration file of the tables and points OFFLINE_CODES_CONFIG at it for the test's life.
class OfflineConfig
{
public:
    explicit OfflineConfig(const QJsonObject& json = OfflineTables::drawn().json())
    {
        write(QJsonDocument(json).toJson());
    }
    ~OfflineConfig() { ZeroDefaultMapping::reset(); }
    OfflineConfig(const OfflineConfig&) = delete;
    OfflineConfig& operator=(const OfflineConfig&) = delete;

    void write(const QByteArray& content)
    {
        EXPECT_TRUE(write_secret_file(path(), content));
        m_env.set(ZeroDefaultMapping::CONFIG_SETTING, QFile::encodeName(path()));
        ZeroDefaultMapping::reset();
    }
    QString path() const { return m_dir.filePath(QStringLiteral("offline_codes.json")); }

private:
    QTemporaryDir m_dir;
    EnvScope m_env;
};

} // namespace kelta::test
