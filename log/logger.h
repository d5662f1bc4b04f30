#pragma once

#include "src/config/dotenv.h"
#include "src/utils/text_form.h"

#include <QString>

#include <atomic>
#include <cstdio>
#include <optional>

namespace kelta::log
{

enum class Level
{
    Debug = 10,
    Info = 20,
    Warning = 30,
    Error = 40,
    Critical = 50,
};

// A named logger. It has no outputs of its own: every record goes to the shared outputs set up
// by setup_logging(), each of which filters by its own level.
class Logger
{
public:
    explicit Logger(QString name)
        : m_name(std::move(name))
    {
    }
    Logger(const Logger&) = delete;
    Logger& operator=(const Logger&) = delete;

    const QString& name() const { return m_name; }
    std::optional<Level> level() const;
    void set_level(std::optional<Level> level);
    bool is_enabled_for(Level level) const;

    // file, line and func name where the log call stands (detailed format).
    void log(Level level, const char* file, int line, const char* func, const QString& message) const;

private:
    QString m_name;
    std::atomic<int> m_level { 0 }; // 0: no level of its own
};

// The logger of that name, created on first request; a given level sets that logger's level.
Logger& get_logger(const QString& name, std::optional<Level> level = std::nullopt);

// Size limit and number of old copies (name.1 ... name.N) of one log file.
struct FileLimits
{
    qint64 max_bytes = 0;
    int backup_count = 0;
};

inline constexpr FileLimits MAIN_LOG_LIMITS { 10485760, 5 };
inline constexpr FileLimits ERROR_LOG_LIMITS { 5242880, 3 };
inline constexpr FileLimits DEBUG_LOG_LIMITS { 20971520, 2 };

// Default log directory of each mode when LOG_PATH is unset.
inline constexpr auto DEV_LOG_PATH = "log";
inline constexpr auto PRODUCTION_LOG_PATH = "/var/log/ihm-kelta";

// What the set-up may be given. The program keeps the defaults; tests point the system .env
// elsewhere, lower the size limits and catch the standard output lines.
struct SetupOptions
{
    QString system_env_file = QString::fromLatin1(dotenv::SYSTEM_DOTENV_PATH);
    FileLimits main_file = MAIN_LOG_LIMITS;
    FileLimits error_file = ERROR_LOG_LIMITS;
    FileLimits debug_file = DEBUG_LOG_LIMITS;
    std::FILE* console = stdout;
};

// The set-up, the first step of start-up: loads the system .env, reads ENV and LOG_PATH, creates
// the log directory (falling back to "log" when permission is refused) and opens the outputs:
// main.log, errors.log, standard output and, in development mode, debug.log. Runs once; a later
// call does nothing. Throws kelta::EnvironmentError when the system .env cannot be read, the log
// directory cannot be created or a log file cannot be opened; start-up then ends with status 1.
// Before the set-up, records at WARNING and above go to standard error as their bare message and
// the others nowhere.
void setup_logging(const SetupOptions& options = {});
bool is_logging_set_up();

// Writes the system information block through the logger "SystemInfo".
void log_system_info();

// Fills "%s" (and "%d") placeholders in order with the text form of each argument.
QString fill_placeholders(const QString& format, const QStringList& args);

template <typename... Args> QString format_message(const QString& format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        return fill_placeholders(format, QStringList { to_text(args)... });
    }
}

} // namespace kelta::log

#define KLOG_AT(logger, lvl, ...)                                                                                      \
    do {                                                                                                               \
        const ::kelta::log::Logger& kl_logger_ = (logger);                                                             \
        if (kl_logger_.is_enabled_for(lvl)) {                                                                          \
            kl_logger_.log(lvl, __FILE__, __LINE__, __func__, ::kelta::log::format_message(__VA_ARGS__));              \
        }                                                                                                              \
    } while (false)

#define KLOG_DEBUG(logger, ...) KLOG_AT(logger, ::kelta::log::Level::Debug, __VA_ARGS__)
#define KLOG_INFO(logger, ...) KLOG_AT(logger, ::kelta::log::Level::Info, __VA_ARGS__)
#define KLOG_WARNING(logger, ...) KLOG_AT(logger, ::kelta::log::Level::Warning, __VA_ARGS__)
#define KLOG_ERROR(logger, ...) KLOG_AT(logger, ::kelta::log::Level::Error, __VA_ARGS__)
#define KLOG_CRITICAL(logger, ...) KLOG_AT(logger, ::kelta::log::Level::Critical, __VA_ARGS__)
