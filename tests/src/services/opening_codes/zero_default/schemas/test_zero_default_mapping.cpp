/*
 * Checks how the offline code tables are read from a JSON configuration file, turned into their
 * inverse maps, and refused when the file is absent, readable by others or malformed. Building a
 * reader or the handler triggers the load, so most tests prepare a file, construct one of these
 * and compare the exception's full text. Loaded tables are kept for the whole process, so a test
 * that changes the setting or the file's mode calls reset first. A refused load keeps nothing, and
 * the next construction tries again.
 */
#include "src/services/opening_codes/opening_codes.h"

#include "tests/src/repositories/repository_test_support.h"
#include "tests/support/env_scope.h"
#include "tests/support/log_capture.h"
#include "tests/src/services/opening_codes/zero_default/zero_default_test_support.h"

#include <QJsonDocument>

#include <gtest/gtest.h>

#include <functional>

using kelta::ZeroDefaultCompatibilityException;
using kelta::ZeroDefaultMapping;
using kelta::ZeroDefaultOpeningCodeHandler;
using kelta::ZeroDefaultOpeningCodeReader;
using kelta::ZeroDefaultOpeningCodeReaderV2;
using kelta::test::expect_error;
using kelta::test::OfflineConfig;
using kelta::test::OfflineTables;

namespace
{

// The full message gives the path that was tried, the setting that chooses it and the fault, so a
// failed comparison also reveals a load from the wrong path.
QString unavailable(const QString& path, const QString& fault)
{
    return QStringLiteral("Offline code tables unavailable: '") + path
        + QStringLiteral("' (setting OFFLINE_CODES_CONFIG): ") + fault;
}

} // namespace

TEST(ZeroDefaultMapping, InvertedTablesComeFromTheConfiguration)
{
    const OfflineTables tables = OfflineTables::drawn();
    const OfflineConfig config(tables.json());

    const std::map<int, QChar> char_to_bit = ZeroDefaultMapping::get_char_to_bit_map();
    ASSERT_EQ(char_to_bit.size(), 32U);
    // The configuration maps symbol to value and this map goes back: if the symbol at index 3 has
    // value 17, looking up 17 must give that symbol. A value that is absent makes at() throw,
    // which fails the test.
    for (int i = 0; i < 32; ++i) {
        EXPECT_EQ(char_to_bit.at(tables.char_values[std::size_t(i)]), tables.symbols[i]);
    }
    const std::map<int, int> restore = ZeroDefaultMapping::get_bit_restore_order_map();
    const std::map<int, int> restore_v2 = ZeroDefaultMapping::get_bit_restore_order_map_v2();
    ASSERT_EQ(restore.size(), 50U);
    ASSERT_EQ(restore_v2.size(), 60U);
    // Entry k of a shuffle table is the position bit k moves to, and the restore map is its
    // inverse: with shuffle_v1[0] equal to 12, restore.at(12) is 0.
    for (int k = 0; k < 50; ++k) {
        EXPECT_EQ(restore.at(tables.shuffle_v1[std::size_t(k)]), k);
    }
    for (int k = 0; k < 60; ++k) {
        EXPECT_EQ(restore_v2.at(tables.shuffle_v2[std::size_t(k)]), k);
    }
    const auto kept = ZeroDefaultMapping::tables();
    // The two sets of shift amounts come from separate configuration entries and have different
    // numbers, so a mix-up between them would show here.
    EXPECT_EQ(kept->default_xorshift_values, (kelta::XorshiftValues { 13, 7, 17 }));
    EXPECT_EQ(ZeroDefaultOpeningCodeReaderV2::XORSHIFT_VALUES(), (kelta::XorshiftValues { 9, 21, 5 }));
}

TEST(ZeroDefaultMapping, MissingConfigurationRefusesEveryOfflineReader)
{
    kelta::test::EnvScope env;
    const kelta::test::LogCapture log;
    OfflineConfig config;
    const QString missing = config.path() + QStringLiteral(".absent");
    env.set(ZeroDefaultMapping::CONFIG_SETTING, QFile::encodeName(missing));
    // Tables kept from an earlier load would hide the changed path, so they are dropped before the
    // first construction.
    ZeroDefaultMapping::reset();
    const QString message = unavailable(missing, QStringLiteral("cannot be read (No such file or directory)"));

    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeReader reader(0); }, message);
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeReaderV2 reader(0); }, message);
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeHandler handler(0); }, message);
    // Three refused constructions leave exactly three lines. The handler therefore stops at the
    // first reader that fails and does not log once per reader.
    EXPECT_EQ(log.lines(), QStringList(3, QStringLiteral("ZeroDefaultMapping - ERROR - ") + message));

    // A key out of range is still told first.
    expect_error<ZeroDefaultCompatibilityException>(
        [] { ZeroDefaultOpeningCodeReader reader(-1); }, QStringLiteral("Invalid cypher key"));

    // Nothing was kept: the file, once there, is read at the next offline code.
    ASSERT_TRUE(QFile::copy(config.path(), missing));
    EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler handler(0));
}

TEST(ZeroDefaultMapping, ConfigurationThatOthersMayReadIsRefusedNamingItsMode)
{
    const kelta::test::LogCapture log;
    OfflineConfig config;
    // The content stays valid and only the mode changes, to 0604, so the refusal can come from the
    // read bit for others alone.
    ASSERT_TRUE(QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ReadOther));
    ZeroDefaultMapping::reset();
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeHandler handler(0); },
        unavailable(config.path(), QStringLiteral("mode 0604 lets group or others read or write it; 0600 expected")));

    // Back at 0600 the same file loads, again without a reset, because the refusal kept nothing.
    ASSERT_TRUE(QFile::setPermissions(config.path(), QFile::ReadOwner | QFile::WriteOwner));
    EXPECT_NO_THROW(ZeroDefaultOpeningCodeHandler handler(0));
}

TEST(ZeroDefaultMapping, DefaultPathWhenTheSettingIsUnset)
{
    kelta::test::EnvScope env;
    const QString path = QStringLiteral("/etc/ihm_kelta/offline_codes.json");
    // With a real file at the default path the load would not end in the expected error, so the
    // test is skipped on such a machine.
    if (QFile::exists(path)) {
        GTEST_SKIP() << "this machine has an offline-code configuration";
    }
    env.unset(ZeroDefaultMapping::CONFIG_SETTING);
    ZeroDefaultMapping::reset();
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeReader reader(0); },
        unavailable(path, QStringLiteral("cannot be read (No such file or directory)")));
}

// Each row starts from valid tables and makes one edit, so the fault found is the one the row
// names. The texts tell the table and the broken rule but not the value that broke it. The version
// 2 reader is refused even for faults in BIT_SHUFFLE_MAP, the 50-position table, so the file is
// checked as a whole.
TEST(ZeroDefaultMapping, MalformedConfigurationsAreRefusedWithoutTheirValues)
{
    using Edit = std::function<void(QJsonObject&)>;
    // The edit runs after this call has returned, hence the captures by value. toObject gives a
    // copy, so the changed table has to be inserted into the root again or the edit would be lost.
    // The same call adds a new key or replaces an existing one.
    const auto set_in = [](const char* table, const QString& key, const QJsonValue& value) {
        return Edit([=](QJsonObject& root) {
            QJsonObject inner = root.value(QLatin1String(table)).toObject();
            inner.insert(key, value);
            root.insert(QLatin1String(table), inner);
        });
    };
    // As with objects, the array is a copy and must be put back. The index has to exist already.
    const auto set_entry = [](const char* table, int index, const QJsonValue& value) {
        return Edit([=](QJsonObject& root) {
            QJsonArray inner = root.value(QLatin1String(table)).toArray();
            inner[index] = value;
            root.insert(QLatin1String(table), inner);
        });
    };
    const OfflineTables tables = OfflineTables::drawn();
    // This is the value of A. Giving it to B as well keeps 32 keys and a valid range, so only the
    // check for different values can object.
    const int first_char_value = tables.char_values[0];
    struct Row
    {
        const char* name;
        Edit edit;
        QString fault;
    };
    // Range rows sit just past the limit: value 32, position 50, shift 64. A shift of 64 on a
    // 64-bit word is undefined in C++, so 63 is the largest usable amount. The number 1e30 fits no
    // 64-bit integer and must still get the ordinary range message.
    const std::vector<Row> rows {
        { "CHAR_MAP missing", [](QJsonObject& r) { r.remove(QStringLiteral("CHAR_MAP")); },
            QStringLiteral("CHAR_MAP is missing") },
        { "unexpected entry", [](QJsonObject& r) { r.insert(QStringLiteral("EXTRA"), 1); },
            QStringLiteral("unexpected entry EXTRA") },
        { "CHAR_MAP with O", set_in("CHAR_MAP", QStringLiteral("O"), 3),
            QStringLiteral("CHAR_MAP must map each of the 32 code symbols") },
        { "CHAR_MAP small letter key",
            [](QJsonObject& r) {
                // Renaming A to a keeps the count at 32, so a check of the count alone would miss
                // it. Small letters are accepted in a typed code but not as keys here.
                QJsonObject inner = r.value(QStringLiteral("CHAR_MAP")).toObject();
                const QJsonValue value = inner.take(QStringLiteral("A"));
                inner.insert(QStringLiteral("a"), value);
                r.insert(QStringLiteral("CHAR_MAP"), inner);
            },
            QStringLiteral("CHAR_MAP must map each of the 32 code symbols") },
        { "CHAR_MAP value repeated", set_in("CHAR_MAP", QStringLiteral("B"), first_char_value),
            QStringLiteral("CHAR_MAP values must all be different") },
        { "CHAR_MAP value 32", set_in("CHAR_MAP", QStringLiteral("B"), 32),
            QStringLiteral("CHAR_MAP values must be an integer from 0 to 31") },
        { "CHAR_MAP value fraction", set_in("CHAR_MAP", QStringLiteral("B"), 1.5),
            QStringLiteral("CHAR_MAP values must be an integer from 0 to 31") },
        { "CHAR_MAP value text", set_in("CHAR_MAP", QStringLiteral("B"), QStringLiteral("4")),
            QStringLiteral("CHAR_MAP values must be an integer from 0 to 31") },
        { "shuffle too short",
            [](QJsonObject& r) {
                // Leaves 49 positions, all still different and in range, so the length is the only
                // fault.
                QJsonArray inner = r.value(QStringLiteral("BIT_SHUFFLE_MAP")).toArray();
                inner.removeLast();
                r.insert(QStringLiteral("BIT_SHUFFLE_MAP"), inner);
            },
            QStringLiteral("BIT_SHUFFLE_MAP must be a list of 50 positions") },
        { "shuffle as object", [](QJsonObject& r) { r.insert(QStringLiteral("BIT_SHUFFLE_MAP_V2"), QJsonObject()); },
            QStringLiteral("BIT_SHUFFLE_MAP_V2 must be a list of 60 positions") },
        { "shuffle position 50", set_entry("BIT_SHUFFLE_MAP", 4, 50),
            QStringLiteral("BIT_SHUFFLE_MAP entries must be an integer from 0 to 49") },
        { "shuffle position beyond 64 bits", set_entry("BIT_SHUFFLE_MAP", 4, 1e30),
            QStringLiteral("BIT_SHUFFLE_MAP entries must be an integer from 0 to 49") },
        { "shuffle position repeated", set_entry("BIT_SHUFFLE_MAP_V2", 1, tables.shuffle_v2[0]),
            QStringLiteral("BIT_SHUFFLE_MAP_V2 entries must all be different") },
        { "shift negative", set_in("XORSHIFT_VALUES", QStringLiteral("y"), -1),
            QStringLiteral("XORSHIFT_VALUES amounts must be an integer from 0 to 63") },
        { "shift too large", set_in("DEFAULT_XORSHIFT_VALUES", QStringLiteral("z"), 64),
            QStringLiteral("DEFAULT_XORSHIFT_VALUES amounts must be an integer from 0 to 63") },
        { "shift extra key", set_in("XORSHIFT_VALUES", QStringLiteral("w"), 1),
            QStringLiteral("XORSHIFT_VALUES must hold exactly x, y and z") },
        { "shifts missing", [](QJsonObject& r) { r.remove(QStringLiteral("DEFAULT_XORSHIFT_VALUES")); },
            QStringLiteral("DEFAULT_XORSHIFT_VALUES is missing") },
    };
    OfflineConfig config;
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        QJsonObject json = tables.json();
        row.edit(json);
        config.write(QJsonDocument(json).toJson());
        // Key 1 is within range, so the configuration is the only possible reason for the refusal.
        expect_error<ZeroDefaultCompatibilityException>(
            [] { ZeroDefaultOpeningCodeReaderV2 reader(1); }, unavailable(config.path(), row.fault));
    }
    SCOPED_TRACE("not JSON");
    // The text has 13 characters and ends where a value should begin, so the parser stops at
    // column 14, counted from one.
    config.write("{\"CHAR_MAP\": ");
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeReader reader(1); },
        unavailable(config.path(), QStringLiteral("not a JSON text (parse error at line 1, column 14)")));
    // This parses as JSON, so it gets past the previous check and fails on the kind of its
    // top-level value.
    config.write("[]");
    expect_error<ZeroDefaultCompatibilityException>([] { ZeroDefaultOpeningCodeReader reader(1); },
        unavailable(config.path(), QStringLiteral("not a JSON object")));
}
