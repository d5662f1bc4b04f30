/*
 * Reads the offline-code tables from a JSON file, checks them and keeps one shared read-only copy.
 * A request enters at tables(), which on first use passes the configured path to load_tables; that
 * reads the file and gives its text to parse_tables, whose helpers each turn one entry into its
 * typed form or throw ValueError. Both tables() and reset() hold the same mutex while they touch
 * the kept pointer. The inverse maps are derived from the kept copy, so they rely on the checks
 * made at parsing.
 */
#include "src/services/opening_codes/zero_default/schemas/zero_default_mapping.h"

#include "log/logger.h"
#include "src/config/setting_file.h"
#include "src/errors/base_errors.h"
#include "src/services/opening_codes/zero_default/exceptions/zero_default_exception.h"
#include "src/utils/json_reader.h"

#include <cmath>
#include <mutex>
#include <set>

namespace kelta
{

namespace
{

using Json = nlohmann::ordered_json;

constexpr qint64 MAX_CONFIG_BYTES = 1 << 20;
// Largest amount accepted for a shift of a 64-bit word: shifting by 64 or more is undefined in
// C++.
constexpr int MAX_SHIFT = 63;

log::Logger& logger()
{
    static log::Logger& instance = log::get_logger(QStringLiteral("ZeroDefaultMapping"));
    return instance;
}

std::mutex& tables_mutex()
{
    static std::mutex mutex;
    return mutex;
}

// Returns the pointer itself by reference so that callers can fill or clear it; they must hold
// tables_mutex() while they do.
std::shared_ptr<const ZeroDefaultTables>& kept_tables()
{
    static std::shared_ptr<const ZeroDefaultTables> tables;
    return tables;
}

// An integer of the JSON text from `low` to `high` (written with a fraction of zero or not); the messages name
// the entry, not its value.
int integer_in(const Json& value, int low, int high, const QString& what)
{
    // A value that is no number becomes -1 here, because get<double>() would throw the JSON
    // library's own type error instead of ValueError. The floor comparison below refuses
    // fractions: 5.0 passes as 5, while 5.5 differs from its floor 5.
    const double number = value.is_number() ? value.get<double>() : -1.0;
    // The range first: casting a number beyond 64 bits is undefined.
    if (!value.is_number() || number < low || number > high || number != std::floor(number)) {
        throw ValueError(QStringLiteral("%1 must be an integer from %2 to %3").arg(what).arg(low).arg(high));
    }
    return int(number);
}

// The result refers into `object`, which must outlive it.
const Json& member(const Json& object, const QString& key)
{
    const auto it = object.find(key.toStdString());
    if (it == object.end()) {
        throw ValueError(QStringLiteral("%1 is missing").arg(key));
    }
    return *it;
}

std::map<QChar, int> char_map_from(const Json& value)
{
    const QString name = QStringLiteral("CHAR_MAP");
    const QString symbols = QString::fromLatin1(ZeroDefaultMapping::CODE_SYMBOLS);
    // The size test rules out extra entries, and the lookup of each symbol below rules out missing
    // ones; together they admit exactly the 32 symbols.
    if (!value.is_object() || value.size() != std::size_t(symbols.size())) {
        throw ValueError(QStringLiteral("%1 must map each of the %2 code symbols").arg(name).arg(symbols.size()));
    }
    std::map<QChar, int> result;
    std::set<int> seen;
    for (const QChar symbol : symbols) {
        const auto entry = value.find(QString(symbol).toStdString());
        if (entry == value.end()) {
            throw ValueError(QStringLiteral("%1 must map each of the %2 code symbols").arg(name).arg(symbols.size()));
        }
        const int bits = integer_in(*entry, 0, int(symbols.size()) - 1, name + QStringLiteral(" values"));
        // 32 different values within 0 to 31 use each value once, so get_char_to_bit_map can
        // invert the table without losing a symbol.
        if (!seen.insert(bits).second) {
            throw ValueError(QStringLiteral("%1 values must all be different").arg(name));
        }
        result.emplace(symbol, bits);
    }
    return result;
}

// `length` different positions within 0 to length - 1 can only be a permutation, which is what
// inverted() needs. With length 3, [2, 0, 1] passes and [2, 0, 2] is refused at its third entry.
std::vector<int> permutation_from(const Json& value, const QString& name, int length)
{
    if (!value.is_array() || value.size() != std::size_t(length)) {
        throw ValueError(QStringLiteral("%1 must be a list of %2 positions").arg(name).arg(length));
    }
    std::vector<int> result;
    std::set<int> seen;
    for (const Json& entry : value) {
        const int position = integer_in(entry, 0, length - 1, name + QStringLiteral(" entries"));
        if (!seen.insert(position).second) {
            throw ValueError(QStringLiteral("%1 entries must all be different").arg(name));
        }
        result.push_back(position);
    }
    return result;
}

XorshiftValues shifts_from(const Json& value, const QString& name)
{
    if (!value.is_object() || value.size() != 3 || !value.contains("x") || !value.contains("y")
        || !value.contains("z")) {
        throw ValueError(QStringLiteral("%1 must hold exactly x, y and z").arg(name));
    }
    const QString what = name + QStringLiteral(" amounts");
    return { integer_in(value.at("x"), 0, MAX_SHIFT, what), integer_in(value.at("y"), 0, MAX_SHIFT, what),
        integer_in(value.at("z"), 0, MAX_SHIFT, what) };
}

// Place k of the list becomes the value and its content the key: [2, 0, 1] gives 0 to 1, 1 to 2
// and 2 to 0. A repeated content would keep only its first k, hence the check in permutation_from.
std::map<int, int> inverted(const std::vector<int>& shuffle)
{
    std::map<int, int> result;
    for (int k = 0; k < int(shuffle.size()); ++k) {
        result.emplace(shuffle[std::size_t(k)], k);
    }
    return result;
}

} // namespace

ZeroDefaultTables ZeroDefaultMapping::parse_tables(const QByteArray& json)
{
    const Json root = parse_secret_json_object(json);
    // The order counts: the tables below are picked from this list by index.
    const QStringList keys { QStringLiteral("CHAR_MAP"), QStringLiteral("BIT_SHUFFLE_MAP"),
        QStringLiteral("BIT_SHUFFLE_MAP_V2"), QStringLiteral("DEFAULT_XORSHIFT_VALUES"),
        QStringLiteral("XORSHIFT_VALUES") };
    // Unknown names are refused before any table is read, so a misspelt name is reported as
    // unexpected, not as missing.
    for (auto it = root.begin(); it != root.end(); ++it) {
        if (!keys.contains(json_text(it.key()))) {
            throw ValueError(QStringLiteral("unexpected entry %1").arg(json_text(it.key())));
        }
    }
    ZeroDefaultTables tables;
    tables.char_map = char_map_from(member(root, keys[0]));
    // The lengths 50 here and 60 below are the code widths in bits: ten and twelve symbols of 5
    // bits.
    tables.bit_shuffle_map = permutation_from(member(root, keys[1]), keys[1], 50);
    tables.bit_shuffle_map_v2 = permutation_from(member(root, keys[2]), keys[2], 60);
    tables.default_xorshift_values = shifts_from(member(root, keys[3]), keys[3]);
    tables.xorshift_values_v2 = shifts_from(member(root, keys[4]), keys[4]);
    return tables;
}

ZeroDefaultTables ZeroDefaultMapping::load_tables(const QString& path)
{
    const QString prefix = QStringLiteral("Offline code tables unavailable: '%1' (setting %2): ")
                               .arg(path, QString::fromLatin1(CONFIG_SETTING));
    const SmallFile file = read_secret_file(path, MAX_CONFIG_BYTES);
    if (!file.content) {
        throw ZeroDefaultCompatibilityException(prefix + file.error);
    }
    try {
        return parse_tables(*file.content);
    } catch (const ValueError& e) {
        // Faults of the content leave with the same type and prefix as faults of the file, so
        // tables() needs one catch for both.
        throw ZeroDefaultCompatibilityException(prefix + e.message());
    }
}

std::shared_ptr<const ZeroDefaultTables> ZeroDefaultMapping::tables()
{
    // Held during the file read too, so callers that arrive together wait for a single load. The
    // mutex is not recursive: nothing called from here may call tables() or reset().
    const std::lock_guard lock(tables_mutex());
    if (!kept_tables()) {
        try {
            const QString path = setting_file_path(CONFIG_SETTING);
            // The pointer is assigned only once load_tables has returned, so a failure leaves it
            // empty and the next call tries again.
            kept_tables() = std::make_shared<const ZeroDefaultTables>(load_tables(path));
        } catch (const ZeroDefaultCompatibilityException& e) {
            KLOG_ERROR(logger(), "%s", e.message());
            throw;
        }
    }
    return kept_tables();
}

void ZeroDefaultMapping::reset()
{
    const std::lock_guard lock(tables_mutex());
    // Drops only the holder's share; a caller that still has a pointer from tables() keeps its old
    // copy.
    kept_tables().reset();
}

std::map<int, int> ZeroDefaultMapping::get_bit_restore_order_map()
{
    return inverted(tables()->bit_shuffle_map);
}

std::map<int, int> ZeroDefaultMapping::get_bit_restore_order_map_v2()
{
    return inverted(tables()->bit_shuffle_map_v2);
}

std::map<int, QChar> ZeroDefaultMapping::get_char_to_bit_map()
{
    std::map<int, QChar> result;
    for (const auto& [symbol, bits] : tables()->char_map) {
        result.emplace(bits, symbol);
    }
    return result;
}

} // namespace kelta
