#pragma once

#include <QByteArray>
#include <QChar>
#include <QString>

#include <map>
#include <memory>
#include <vector>

namespace kelta
{

// The three shift amounts of one xorshift round.
struct XorshiftValues
{
    int x = 0;
    int y = 0;
    int z = 0;

    bool operator==(const XorshiftValues&) const = default;
};

// The keyed tables of the offline codes. They are the issuer's secret: they live in the kiosk's configuration,
// never in the repository, and are never logged or put in an error text.
struct ZeroDefaultTables
{
    std::map<QChar, int> char_map; // CHAR_MAP: each upper-case code symbol to its 5-bit value, all different
    std::vector<int> bit_shuffle_map; // BIT_SHUFFLE_MAP: position k of a version 1 word to its shuffled place
    std::vector<int> bit_shuffle_map_v2; // BIT_SHUFFLE_MAP_V2: the same over the 60 bits of version 2
    XorshiftValues default_xorshift_values; // the checksum's default shift amounts, used by version 1
    XorshiftValues xorshift_values_v2; // XORSHIFT_VALUES of the version 2 reader
};

// Holder of the offline-code tables. They are read from a JSON file whose path is the setting
// OFFLINE_CODES_CONFIG (default "/etc/ihm_kelta/offline_codes.json"), on first use, and kept for the run.
// A kiosk install keeps that file owned by root and readable by root only (mode 0600), like the .env that
// holds the database password. Its form:
//
//   {
//     "CHAR_MAP": {"A": <0-31>, ..., "9": <0-31>},       the 32 symbols A-H J-N P-Z 2-9, all values different
//     "BIT_SHUFFLE_MAP": [<0-49>, ... 50 entries],       entry k: where bit k goes; a permutation of 0-49
//     "BIT_SHUFFLE_MAP_V2": [<0-59>, ... 60 entries],    a permutation of 0-59
//     "DEFAULT_XORSHIFT_VALUES": {"x": n, "y": n, "z": n},  the checksum's shift amounts of version 1
//     "XORSHIFT_VALUES": {"x": n, "y": n, "z": n}           those of version 2; every amount 0 to 63
//   }
class ZeroDefaultMapping
{
public:
    static constexpr auto CONFIG_SETTING = "OFFLINE_CODES_CONFIG";
    static constexpr auto CODE_SYMBOLS = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";

    // The kept tables, read from the configured file on first use. Throws ZeroDefaultCompatibilityException
    // when the file is missing, unreadable or malformed (logged on "ZeroDefaultMapping"); nothing is kept
    // then, so a corrected file is read at the next offline code.
    static std::shared_ptr<const ZeroDefaultTables> tables();
    // Reads the tables from a file; throws ZeroDefaultCompatibilityException naming the file and the fault.
    static ZeroDefaultTables load_tables(const QString& path);
    // Checks and converts the JSON text; throws ValueError naming the fault, never a value of the tables.
    static ZeroDefaultTables parse_tables(const QByteArray& json);
    // Forgets the kept tables: the next use reads the file again (a changed setting, tests).
    static void reset();

    // Inverted tables, built anew at each call: shuffled position to original position, and value to symbol.
    static std::map<int, int> get_bit_restore_order_map();
    static std::map<int, int> get_bit_restore_order_map_v2();
    static std::map<int, QChar> get_char_to_bit_map();
};

} // namespace kelta
