#pragma once

#include "src/config/paths.h"
#include "src/utils/ordered_map.h"

#include <QString>

#include <functional>
#include <optional>

namespace kelta::dotenv
{

// The system-wide file, loaded first of all by the logging set-up.
inline constexpr auto SYSTEM_DOTENV_PATH = "/etc/ihm_kelta/.env";

// The value of a variable in the process environment, or nothing when it is unset.
using EnvLookup = std::function<std::optional<QString>(const QString& name)>;
std::optional<QString> process_variable(const QString& name);

// Reads the settings of a .env text in the dotenv format: `export`, comments, blank lines, unquoted,
// single-quoted (literal) and double-quoted (escapes, several lines) values, ${NAME} and
// ${NAME:-fallback}. A reference takes the variable from `lookup`, else from an earlier line of the
// same text, else the fallback or nothing. A line that cannot be parsed is skipped. A name given
// twice keeps its first place and its last value.
OrderedMap<QString, QString> parse_dotenv(const QString& text, const EnvLookup& lookup = process_variable);

// Fills the process environment from one file; a variable that is already set keeps its value, even
// an empty one. A missing file (or a directory of that name) is skipped silently and gives false.
// An existing file that cannot be read throws kelta::EnvironmentError naming the file.
bool load_dotenv(const QString& path);

// The first ".env" file found in `start_dir`, then in each parent directory up to the root; the
// empty text when there is none.
QString find_dotenv(const QString& start_dir);

// The loads, in the order start-up runs them; the booking handlers' file comes last. A second run
// adds nothing that the first one set.
bool load_system_dotenv(const QString& path = QString::fromLatin1(SYSTEM_DOTENV_PATH));
bool load_program_dir_dotenv(const QString& program_dir = ROOT_DIR());
bool load_default_dotenv(const QString& start_dir = ROOT_DIR());

// Start-up calls this when its loads are done, before any thread starts. A later load would run setenv
// while other threads read the environment: it throws RuntimeError naming the file instead.
void close_loading();

} // namespace kelta::dotenv
