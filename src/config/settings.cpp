/*
 * Answers each question about a setting from one table of known names and from the process
 * environment. Lookups by name go through row() first, so a name without a row throws instead of
 * passing for unset; environment_variable alone skips that check. A set variable wins over the
 * row's default, and conversions and range checks build on that text. Nothing is cached: each call
 * reads the environment again. The form and timing in a row are not enforced here; the caller
 * picks the matching function.
 */
#include "src/config/settings.h"

#include "src/errors/base_errors.h"
#include "src/utils/number_parse.h"

#include <QByteArray>
#include <QList>

#include <algorithm>
#include <cstdlib>

namespace kelta::settings
{
namespace
{

using enum Form;
using enum Timing;

// clang-format off
const std::vector<Row> ROWS {
    // Start-up, logging and the database.
    { "COMPANY",           nullptr,  Text,      AtLoad,   "start-up, page manager, translations: the customer profile" },
    { "ENV",               "production", Text,  AtLoad,   "\"dev\": windowed, development badge and scanner, debug logs; \"prod\": the worker digest rule" },
    { "LOG_PATH",          nullptr,  Text,      AtLoad,   "logging: the log directory (\"log\" with ENV \"dev\", else \"/var/log/ihm-kelta\")" },
    { "USERDB",            nullptr,  Text,      AtLoad,   "database: user name" },
    { "PASSWORDDB",        nullptr,  Text,      AtLoad,   "database: password (never logged)" },
    { "HOSTDB",            nullptr,  Text,      AtLoad,   "database: server host" },
    { "DATABASE",          nullptr,  Text,      AtLoad,   "database: database name" },
    { "DB_CONNECT_TIMEOUT", "5",     Integer,   AtLoad,   "database: seconds to connect and to get the server's greeting, 1 to 86400" },
    { "DB_READ_TIMEOUT",   "10",     Integer,   AtLoad,   "database: seconds a connection waits for an answer, 1 to 86400" },
    { "DB_WRITE_TIMEOUT",  "10",     Integer,   AtLoad,   "database: seconds a connection waits to send a statement, 1 to 86400" },
    { "IDLE_TIME",         nullptr,  Integer,   AtLoad,   "inactivity time-out in seconds, 1 to 2147483; readers' time-outs" },
    { "LIST_DEVICE_PORTS_SCRIPT", "./scripts/list_device_ports.sh", Text, EachCall, "serial device look-up: the listing program" },
    // Application state, journeys and the code manager.
    { "LANGUAGES",         nullptr,  Text,      AtLoad,   "application state and language buttons: \"code,label;...\"" },
    { "DEFAULT_ACTION",    nullptr,  Text,      AtLoad,   "application state: the action each visit starts with, sent with a code" },
    { "KELTA_JOURNEYS_DIR", "/etc/ihm-kelta/journeys", Text, AtLoad, "journey registry: the directory of the journey files" },
    { "QRCODE",            nullptr,  Switch,    AtLoad,   "\"1\": scanned codes reach the pages; \"0\": no scanner worker" },
    { "RFID",              nullptr,  Switch,    AtLoad,   "\"1\": badge reads reach the pages; \"0\": no badge reader" },
    // Readers.
    { "SCANNER_MODEL",     "disabled", Text,    AtLoad,   "code scanner service: \"disabled\", \"auto\", \"mk1\", \"mk2\", \"dummy\" (ENV \"dev\" only)" },
    { "SCANNER_DEVICE_NAME", "Quenmar_QNM2D_PRODUCT_DEFHID+KBW_APP-000000000", Text, AtLoad, "USB-HID scanner: the device's name" },
    { "SCANNER_LIBRARY_PATH", "/usr/local/bin/libtarvex.so", Text, AtLoad, "USB-HID scanner: the driver library" },
    { "DUMMY_SCANNER_CODE", "00KLT0KLT0", Text,  AtLoad,   "development scanner: the code it reads (ENV \"dev\" only)" },
    { "RFID_DEV_UID",      "rfid-001", Text,    EachCall, "development badge UID (ENV \"dev\" only)" },
    // Locker pilot.
    { "LOCKERS_URL",       nullptr,  Text,      AtLoad,   "locker pilot: legacy opening service; \"localhost\" sends nothing" },
    { "STOVANE_LOCKER_PILOT", "0",   Text,      AtLoad,   "locker pilot and activity logger: \"0\" legacy service, \"1\" REST service" },
    { "STOVANE_LOCKER_PILOT_URL", nullptr, Text, AtLoad,  "locker pilot: base address of the REST service" },
    { "STOVANE_LOCKER_PILOT_API_KEY", nullptr, Text, AtLoad, "locker pilot: API key, sent only as a header (never logged)" },
    { "INJECTION_LOCK",    "0",      Text,      AtLoad,   "locker pilot: sent with each REST opening" },
    // Security rules and the activity logger.
    { "SCREEN_LOCK",       nullptr,  Text,      AtLoad,   "activity logger: \"0\" never lowers the safety level" },
    { "SCREEN_LOCK_TIMER", nullptr,  Decimal,   AtLoad,   "seconds the kiosk stays locked after failed codes, 0 or more; checked at each question" },
    { "STOVANE_WORKER_URL", nullptr, Text,      AtLoad,   "bookings digest: base address of the worker service" },
    { "PREVENT_SIMULTANEOUS_OPENINGS", nullptr, Switch, AtLoad, "\"1\": no opening while a door is open" },
    { "BLOCK_SUCCESSIVE_OPENINGS", nullptr, Switch, AtLoad, "\"1\" or \"0\", required: the minimum interval between openings" },
    { "SUCCESSIVE_OPENINGS_INTERVAL", nullptr, Text, AtLoad, "that interval as \"minutes:seconds\"" },
    { "TIME_CHECK",        nullptr,  Switch,    AtLoad,   "\"1\" or \"0\", required: opening hours of the open-all button" },
    { "TIME_CHECK_START_TIME", nullptr, Text,   AtLoad,   "opening hours: start, \"hours:minutes\"" },
    { "TIME_CHECK_END_TIME", nullptr, Text,     AtLoad,   "opening hours: end, \"hours:minutes\"" },
    { "TIME_CHECK_ALLOWED_WEEK_DAYS", nullptr, Text, AtLoad, "opening hours: days \"0,...,6\" (Monday is 0); every day when unset" },
    { "OFFLINE_CODES_CONFIG", "/etc/ihm_kelta/offline_codes.json", Text, AtLoad, "offline codes: the file of their tables (root only, read at first use)" },
    { "UNLOCK_CONFIG",     "/etc/ihm_kelta/unlock.json", Text, AtLoad, "unlock challenge: the file of its shift constants (root only, read at first use)" },
    // Booking handlers.
    { "ADMIN_CODE_LENGTH", "6",      Integer,   AtLoad,   "administrator codes: their length, 6 or 7" },
    { "OMT",               "False",  TrueFalse, AtLoad,   "one-more-time rule: on or off" },
    { "OMT_TTL",           "365",    Integer,   AtLoad,   "one-more-time rule: days a booking stays usable" },
    { "OMT_MARGIN",        "15",     Integer,   AtLoad,   "one-more-time rule: minutes of margin" },
    { "OMT_DELAY",         "120",    Integer,   AtLoad,   "one-more-time rule: minutes before a new opening" },
    { "OMT_DEFAULT_ACTION", nullptr, Text,      AtLoad,   "one-more-time rule: \"checkout\" or \"dropoff\"" },
    { "SINGLE_USE",        "False",  TrueFalse, AtLoad,   "single-use rule: on or off" },
    { "SINGLE_USE_MARGIN", "15",     Integer,   AtLoad,   "single-use rule: minutes of margin" },
    { "SINGLE_USE_DEFAULT_ACTION", nullptr, Text, AtLoad, "single-use rule: \"checkout\" or \"dropoff\"" },
    // Pages.
    { "SCREEN_RES",        "1024",   Integer,   AtLoad,   "screen width class of pages and widgets (1024, 1280, 1920)" },
    { "MIN_CODE_LENGTH",   nullptr,  Integer,   AtLoad,   "code pages: shortest code that may be submitted" },
    { "TRANSLATION",       nullptr,  Text,      AtLoad,   "keyboard dialog: its layout by translation" },
    { "LOCKER_FILTER",     "all",    Text,      AtLoad,   "locker list: which cells are shown (\"all\", \"lockercells\", \"bookings\")" },
    { "ADVERTISEMENT_URL", nullptr,  Text,      AtLoad,   "page manager and advertisement page: address shown when idle" },
    { "ACTION",            nullptr,  Text,      AtLoad,   "mirvelle entry page: the action it starts with" },
    { "IS_ALGO_0",         nullptr,  Switch,    AtLoad,   "\"1\": collection goes through the two-part code pages" },
    { "QTWEBENGINEPROCESS_PATH", nullptr, Text, AtLoad,   "advertisement page: the web engine's helper program, when not in Qt's directory" },
    { "QTWEBENGINE_RESOURCES_PATH", nullptr, Text, AtLoad, "advertisement page: the web engine's resources, when not in Qt's directory" },
    { "QTWEBENGINE_DISABLE_SANDBOX", nullptr, Text, AtLoad, "advertisement page: set (any value), the web engine runs without its sandbox, as it must to run as root" },
    { "QTWEBENGINE_CHROMIUM_FLAGS", nullptr, Text, AtLoad, "advertisement page: the web engine's own switches; \"--no-sandbox\" among them does the same" },
};
// clang-format on

// The one place where the program reads its environment. The .env files are loaded at start-up, before any
// thread starts, so no setenv runs while these reads do.
const char* environment_bytes(std::string_view name)
{
    // A string_view need not end in a zero byte, which getenv requires, hence the copy. The
    // pointer returned leads into the environment itself and is good only until that variable
    // changes.
    const QByteArray key(name.data(), qsizetype(name.size()));
    return std::getenv(key.constData());
}

QString environment_text(std::string_view name)
{
    // Unset and empty both come out as an empty text here, so callers that must tell them apart
    // ask is_set first.
    const char* bytes = environment_bytes(name);
    return bytes == nullptr ? QString() : QString::fromLocal8Bit(bytes);
}

QString name_text(std::string_view name)
{
    return QString::fromLatin1(name.data(), qsizetype(name.size()));
}

} // namespace

const std::vector<Row>& rows()
{
    // The table is built during static initialisation, so initialisers of globals in other source
    // files must not rely on it being ready.
    return ROWS;
}

const Row& row(std::string_view name)
{
    // A plain search from the top: with two rows of one name, the first would count.
    for (const Row& r : ROWS) {
        if (name == r.name) {
            return r;
        }
    }
    // RuntimeError, not EnvironmentError: the name asked for is at fault here, not the machine's
    // configuration.
    throw RuntimeError(QStringLiteral("No setting row for %1").arg(name_text(name)));
}

// A variable set to an empty text counts as set. The row is looked up only for its throw on an
// unknown name.
bool is_set(std::string_view name)
{
    (void)row(name);
    return environment_bytes(name) != nullptr;
}

std::optional<QString> value(std::string_view name)
{
    const Row& r = row(name);
    // The default stands in only for an unset variable: without DB_READ_TIMEOUT the result is
    // "10", but with it set to nothing the result is an empty text.
    if (is_set(name)) {
        return environment_text(name);
    }
    if (r.fallback != nullptr) {
        return QString::fromUtf8(r.fallback);
    }
    // Neither set nor given a default; required() turns this into an error.
    return std::nullopt;
}

// Gives the bytes as they stand in the environment, without decoding, and leaves the row's default
// out: unset is nothing, even for a row that has one. The bytes are copied, so the result does not
// depend on the environment afterwards.
std::optional<QByteArray> raw(std::string_view name)
{
    (void)row(name);
    const char* bytes = environment_bytes(name);
    return bytes == nullptr ? std::nullopt : std::optional<QByteArray>(QByteArray(bytes));
}

// The caller's fallback takes the place of the row's default, which is not looked at. The name
// still needs a row.
QString value_or(std::string_view name, const QString& fallback)
{
    (void)row(name);
    return is_set(name) ? environment_text(name) : fallback;
}

// Throws only when the variable is unset and its row has no default. An empty text passes, so
// callers that need content must check for it.
QString required(std::string_view name)
{
    std::optional<QString> text = value(name);
    if (!text) {
        throw EnvironmentError(QStringLiteral("%1 is not set").arg(name_text(name)));
    }
    return *text;
}

// Takes the text from the caller, so that a value with another fallback than the row's can be
// converted with the same message; screen_res_number does this.
qint64 integer_of(std::string_view name, const QString& text)
{
    const std::optional<qint64> number = parse_int(text);
    if (!number) {
        throw ValueError(QStringLiteral("%1 must be a whole number, got '%2'").arg(name_text(name), text));
    }
    return *number;
}

qint64 integer(std::string_view name)
{
    // Two kinds of error can come out: EnvironmentError when nothing is set and there is no
    // default, ValueError when the text is not a whole number.
    return integer_of(name, required(name));
}

bool switch_on(std::string_view name)
{
    // Only the exact text "1" is on. "0", "True", an empty text and a missing value all read as
    // off, without an error.
    return value(name) == QStringLiteral("1");
}

// Both bounds are allowed values. `text` is the setting as it was written, used only in the
// message, and `unit` must bring its own leading space, as in " seconds".
qint64 in_range(std::string_view name, qint64 number, qint64 low, qint64 high, const QString& text, const QString& unit)
{
    if (number < low || number > high) {
        // The written text goes in with the last arg call, so a "%1" inside it is not taken for a
        // placeholder.
        throw EnvironmentError(QStringLiteral("%1 must be from %2 to %3%4, got '%5'")
                                   .arg(name_text(name))
                                   .arg(low)
                                   .arg(high)
                                   .arg(unit, text));
    }
    return number;
}

// The table gives 2147483 as the highest value: that is 2147483000 milliseconds, just under the
// 32-bit limit of 2147483647, while one second more would pass it.
qint64 checked_idle_time(qint64 seconds, const QString& text)
{
    // A zero or negative delay would fire at once and for ever; more would overflow the timer's milliseconds.
    return in_range("IDLE_TIME", seconds, 1, MAX_IDLE_TIME_SECONDS, text, QStringLiteral(" seconds"));
}

qint64 idle_time_seconds()
{
    // An unset variable goes on as an empty text instead of raising the "is not set" error of
    // required().
    const QString text = value_or("IDLE_TIME", QString());
    const std::optional<qint64> seconds = parse_int(text);
    if (!seconds) {
        // An EnvironmentError, where integer() would throw ValueError for the same text.
        throw EnvironmentError(QStringLiteral("IDLE_TIME must be a whole number of seconds, got '%1'").arg(text));
    }
    return checked_idle_time(*seconds, text);
}

bool is_dev_mode()
{
    // The comparison is exact, so "DEV" does not count. When ENV is unset the row's default
    // "production" applies, and the answer is false.
    return value("ENV") == QStringLiteral("dev");
}

// The fallback is a text and goes through the same conversion as the setting, so one that is not a
// whole number throws ValueError too. The default "1024" of the row plays no part.
qint64 screen_res_number(const QString& fallback)
{
    return integer_of("SCREEN_RES", value_or("SCREEN_RES", fallback));
}

// Returns the text unchecked, so it need not be a number. The row's default is passed over here as
// well: with the variable unset and no fallback given, the call throws although the table holds
// "1024".
QString screen_res_text(const std::optional<QString>& fallback)
{
    if (is_set("SCREEN_RES")) {
        return environment_text("SCREEN_RES");
    }
    if (fallback) {
        return *fallback;
    }
    throw EnvironmentError(QStringLiteral("SCREEN_RES is not set"));
}

// Compares as texts, not as numbers: "1280" sorts after "1024", but so does "800", because "8"
// comes after "1".
bool text_sorts_after(const QString& screen_res, const QString& bound)
{
    // Code point order, as the original compared texts; QString::compare orders UTF-16 units.
    const QList<uint> left = screen_res.toUcs4();
    const QList<uint> right = bound.toUcs4();
    // The sides are swapped: asking whether the bound is less than the screen text gives a strict
    // "after", so equal texts return false.
    return std::lexicographical_compare(right.begin(), right.end(), left.begin(), left.end());
}

// Takes any name without a row, since references in a .env file may name variables that are no
// settings of the program. It decodes as UTF-8, the encoding in which load_dotenv writes, where
// the functions above use the local 8-bit encoding.
std::optional<QString> environment_variable(const QString& name)
{
    const char* bytes = std::getenv(name.toUtf8().constData());
    // A variable set to nothing gives an empty text, not a missing value, so a .env reference to
    // it does not use its fallback.
    return bytes == nullptr ? std::nullopt : std::optional<QString>(QString::fromUtf8(bytes));
}

} // namespace kelta::settings
