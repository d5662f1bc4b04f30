#pragma once

#include "src/utils/text_form.h"

#include <QString>

#include <atomic>
#include <optional>

namespace kelta::log {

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
    std::atomic<int> m_level{0}; // 0: no level of its own
};

// The logger of that name, created on first request; a given level sets that logger's level.
Logger& get_logger(const QString& name, std::optional<Level> level = std::nullopt);

// Fills "%s" placeholders in order with the text form of each argument.
QString fill_placeholders(const QString& format, const QStringList& args);

template <typename... Args>
QString format_message(const QString& format, const Args&... args)
{
    if constexpr (sizeof...(Args) == 0) {
        return format;
    } else {
        return fill_placeholders(format, QStringList{to_text(args)...});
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
