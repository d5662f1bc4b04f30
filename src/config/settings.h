#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <string_view>
#include <vector>

namespace kelta::settings
{

// How a setting's text is read.
enum class Form
{
    // Used as it stands.
    Text,
    // The original's integer form: blanks around, an optional sign, underscores between digits.
    Integer,
    // A decimal number of seconds, fractions and exponent allowed.
    Decimal,
    // Compared with a bound as text, code point by code point (SCREEN_RES for some widgets).
    TextOrder,
    // "1" is on; anything else, or nothing, is off unless the row says otherwise.
    Switch,
    // The booking handlers' switches: "True", "False" or an integer (non-zero is on), blanks and tabs around.
    TrueFalse,
};

// When its reader takes the value.
enum class Timing
{
    // Once, when the component that needs it is loaded or built.
    AtLoad,
    // Again at every use.
    EachCall,
};

// One setting the program reads: an environment variable, completed by the .env files.
struct Row
{
    const char* name;
    // The written default; null when the setting has none.
    const char* fallback;
    Form form;
    Timing timing;
    // Who reads it, for the settings table of the README.
    const char* read_by;
};

// Every setting the program reads, in the order of the README's table.
const std::vector<Row>& rows();
// The row of `name`; RuntimeError for a name outside the table (a setting read without its row).
const Row& row(std::string_view name);

// True when the environment holds `name` (an empty value counts as set).
bool is_set(std::string_view name);
// The environment's value, else the row's default, else none.
std::optional<QString> value(std::string_view name);
// The environment's bytes as they stand, without the row's default: for values handed on unchanged
// (database credentials, a program path).
std::optional<QByteArray> raw(std::string_view name);
// value(), or `fallback` when there is none: for readers whose written default differs from the row's.
QString value_or(std::string_view name, const QString& fallback);
// value(), or EnvironmentError "<NAME> is not set" when there is none.
QString required(std::string_view name);
// value() read in the original's integer form. EnvironmentError "<NAME> is not set" without a value,
// ValueError "<NAME> must be a whole number, got '<text>'" for any other text.
qint64 integer(std::string_view name);
// The integer form of `text`, with the same error texts as integer() for the setting `name`.
qint64 integer_of(std::string_view name, const QString& text);
// True only for the text "1".
bool switch_on(std::string_view name);

// `number`, read from `text` for the setting `name`, when it lies from `low` to `high`; otherwise
// EnvironmentError "<NAME> must be from <low> to <high><unit>, got '<text>'". For values that would
// break the program (a timer that overflows, a time-out of zero).
qint64 in_range(std::string_view name, qint64 number, qint64 low, qint64 high, const QString& text,
    const QString& unit = QString());

// The one rule for a development run: ENV is exactly "dev".
bool is_dev_mode();

// IDLE_TIME: whole seconds, required. The largest value is the one whose milliseconds still fit a Qt timer.
inline constexpr qint64 MAX_IDLE_TIME_SECONDS = 2147483;
// IDLE_TIME read as the readers' time-outs read it. EnvironmentError "IDLE_TIME must be a whole number of
// seconds, got '<text>'" for a text that is no integer, and the in_range() error outside 1 to
// MAX_IDLE_TIME_SECONDS.
qint64 idle_time_seconds();
// The range check alone, for the reader that keeps its own texts for an unset or unreadable value.
qint64 checked_idle_time(qint64 seconds, const QString& text);

// SCREEN_RES read as a whole number; `fallback` when unset (readers differ: most take "1024").
qint64 screen_res_number(const QString& fallback = QStringLiteral("1024"));
// SCREEN_RES as text for the readers that compare it as text; `fallback` when unset, and with no
// fallback an unset SCREEN_RES throws EnvironmentError (those widgets cannot be built without it).
QString screen_res_text(const std::optional<QString>& fallback = std::nullopt);
// True when `screen_res` sorts after `bound` as text, code point by code point ("1920" > "1280").
bool text_sorts_after(const QString& screen_res, const QString& bound);

// The process environment's value of any variable, row or not. Only for the .env reader, whose ${NAME}
// references may name variables that the program itself never reads, and for the few system variables
// handed on to a child program (PATH, LANG).
std::optional<QString> environment_variable(const QString& name);

} // namespace kelta::settings
