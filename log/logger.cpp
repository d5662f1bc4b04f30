/*
 * Carries log records from named loggers to a shared set of outputs. Logger::log() drops a record
 * below the logger's level, stamps the rest with the time and passes them to dispatch(), which
 * offers them to each output under a shared lock, or to standard error until the set-up is done.
 * setup_logging() chooses the log directory and installs the files and the console once, under the
 * exclusive lock. Loggers live in a map of their own with a separate mutex, so they can be
 * obtained and used before the set-up.
 */
#include "log/logger.h"

#include "log/build_stamp.h"
#include "log/rotating_file.h"
#include "src/config/dotenv.h"
#include "src/config/settings.h"
#include "src/errors/os_error.h"
#include "src/utils/clock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <map>
#include <memory>
#include <mutex>
#include <shared_mutex>
#include <sys/stat.h>
#include <vector>

namespace kelta::log
{

namespace
{

const char* level_name(Level level)
{
    switch (level) {
    case Level::Debug:
        return "DEBUG";
    case Level::Info:
        return "INFO";
    case Level::Warning:
        return "WARNING";
    case Level::Error:
        return "ERROR";
    case Level::Critical:
        return "CRITICAL";
    }
    return "NOTSET";
}

// Name and message are references to the caller's strings, so a record is valid only during the
// log() call and must not be stored or queued.
struct Record
{
    Level level;
    const QString& name;
    const char* file;
    int line;
    const char* func;
    const QString& message;
    DateTime time;
};

// "YYYY-MM-DD HH:MM:SS,mmm"
QString asctime(const DateTime& t)
{
    // The division cuts rather than rounds: 123999 microseconds print as 123.
    return QString::asprintf("%04d-%02d-%02d %02d:%02d:%02d,%03d", t.year(), t.month(), t.day(), t.hour(), t.minute(),
        t.second(), t.microsecond() / 1000);
}

QByteArray format_line(const Record& r, bool detailed)
{
    QString line = asctime(r.time) + QLatin1String(" - ") + r.name + QLatin1String(" - ")
        + QLatin1String(level_name(r.level)) + QLatin1String(" - ");
    if (detailed) {
        const QString file = QString::fromUtf8(r.file);
        // Keeps the part after the last slash: "src/a/b.cpp" gives "b.cpp". Without a slash
        // lastIndexOf() returns -1, so mid(0) keeps the whole name.
        line += QLatin1Char('[') + file.mid(file.lastIndexOf(QLatin1Char('/')) + 1) + QLatin1Char(':')
            + QString::number(r.line) + QLatin1String("] - ") + QString::fromUtf8(r.func) + QLatin1String("() - ");
    }
    line += r.message;
    line += QLatin1Char('\n');
    return line.toUtf8();
}

// One of the shared outputs: its level, its format and where its lines go.
class Output
{
public:
    Output(Level level, bool detailed)
        : m_level(level)
        , m_detailed(detailed)
    {
    }
    virtual ~Output() = default;

    void handle(const Record& record)
    {
        // Second filter after the logger's own level: a record has to pass both, and one equal to
        // the threshold is written.
        if (record.level >= m_level) {
            write_line(format_line(record, m_detailed));
        }
    }

protected:
    // Receives one complete line including its newline. Threads may call it concurrently, since
    // dispatch() holds only a shared lock; an implementation has to do its own locking.
    virtual void write_line(const QByteArray& line) = 0;

private:
    Level m_level;
    bool m_detailed;
};

class FileOutput : public Output
{
public:
    FileOutput(Level level, bool detailed, const QString& path, FileLimits limits)
        : Output(level, detailed)
        , m_file(path, limits)
    {
    }

protected:
    void write_line(const QByteArray& line) override { m_file.write_line(line); }

private:
    RotatingFile m_file;
};

class StreamOutput : public Output
{
public:
    StreamOutput(Level level, std::FILE* stream)
        : Output(level, false)
        , m_stream(stream)
    {
    }

protected:
    void write_line(const QByteArray& line) override
    {
        // Keeps the write and the flush of one line together when several threads log at once.
        std::lock_guard lock(m_mutex);
        std::fwrite(line.constData(), 1, size_t(line.size()), m_stream);
        std::fflush(m_stream);
    }

private:
    std::mutex m_mutex;
    std::FILE* m_stream;
};

// Never destroyed: a logger may still write while static objects are torn down at exit.
struct Shared
{
    // Guards outputs and set_up: shared while records are written, exclusive while the set is
    // replaced.
    std::shared_mutex outputs_mutex;
    std::vector<std::unique_ptr<Output>> outputs;
    bool set_up = false;
    // The level of the loggers that have none of their own; WARNING until the set-up, as the
    // records that may go to standard error before it.
    std::atomic<int> root_level { int(Level::Warning) };

    // Guards the map only, not the loggers in it, whose level is read and stored atomically.
    std::mutex loggers_mutex;
    std::map<QString, std::unique_ptr<Logger>> loggers;

    std::mutex stderr_mutex;
};

Shared& shared()
{
    static Shared* instance = new Shared;
    return *instance;
}

// Before the set-up: WARNING and above as the bare message on standard error.
void last_resort(const Record& record)
{
    if (record.level < Level::Warning) {
        return;
    }
    const QByteArray line = record.message.toUtf8() + '\n';
    // The shared lock held by dispatch() does not keep other writers out, hence this mutex.
    std::lock_guard lock(shared().stderr_mutex);
    std::fwrite(line.constData(), 1, size_t(line.size()), stderr);
    std::fflush(stderr);
}

// Internal to the directory creation: create_log_directory() handles it or turns it into an
// os_error, so it does not reach the callers of setup_logging().
struct DirectoryError
{
    int error_number;
    QString path;
};

// Creates `path` and every missing parent; an existing directory is fine.
void make_dirs(const QString& path)
{
    const QString parent = QFileInfo(path).path();
    struct stat info = {};
    // Comparing parent with path ends the recursion at "/", which is its own parent. With only
    // "/a" present, "/a/b/c" first recurses to create "/a/b", then creates "c" in it.
    if (parent != path && ::stat(QFile::encodeName(parent).constData(), &info) != 0) {
        try {
            make_dirs(parent);
        } catch (const DirectoryError& e) {
            // Made meanwhile by someone else, or the mkdir below says what is wrong.
            if (e.error_number != EEXIST) {
                throw;
            }
        }
    }
    const QByteArray native = QFile::encodeName(path);
    if (::mkdir(native.constData(), 0777) != 0) {
        // Saved at once, because the stat() below may overwrite errno.
        const int error = errno;
        // mkdir() also fails with EEXIST when a regular file has that name, so only a real
        // directory counts as success.
        if (::stat(native.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
            return;
        }
        throw DirectoryError { error, path };
    }
}

// The log directory, absolute; a relative one is taken from the current directory, which the set-up
// sees before start-up changes it.
QString create_log_directory(const QString& log_path, std::FILE* console)
{
    // cleanPath() also drops a trailing slash; with it, QFileInfo::path() would return the
    // directory itself as its parent.
    const auto absolute = [](const QString& p) { return QDir::cleanPath(QDir::current().absoluteFilePath(p)); };
    try {
        // An empty path would otherwise resolve to the current directory. ENOENT is not a
        // permission error, so it leaves as an os_error instead of leading to the fallback.
        if (log_path.isEmpty()) {
            throw DirectoryError { ENOENT, log_path };
        }
        const QString dir = absolute(log_path);
        make_dirs(dir);
        return dir;
    } catch (const DirectoryError& e) {
        // Only a lack of permission selects the fallback directory; other failures end the set-up.
        if (e.error_number != EACCES && e.error_number != EPERM) {
            throw os_error(e.error_number, e.path);
        }
    }
    const QByteArray warning
        = QStringLiteral("Warning: Pas de permission pour créer %1. Utilisation de 'log/' par défaut.\n")
              .arg(log_path)
              .toUtf8();
    std::fwrite(warning.constData(), 1, size_t(warning.size()), console);
    std::fflush(console);
    const QString fallback = absolute(QString::fromLatin1(DEV_LOG_PATH));
    try {
        make_dirs(fallback);
    } catch (const DirectoryError& e) {
        throw os_error(e.error_number, e.path);
    }
    return fallback;
}

void dispatch(const Record& record)
{
    // Held until the last output has written, so the outputs cannot be destroyed meanwhile. An
    // output must not log from write_line(): that would lock the same mutex again on this thread.
    std::shared_lock lock(shared().outputs_mutex);
    if (!shared().set_up) {
        last_resort(record);
        return;
    }
    for (const auto& output : shared().outputs) {
        output->handle(record);
    }
}

} // namespace

std::optional<Level> Logger::level() const
{
    // 0 stands for "no level of its own", so no Level may have that value.
    const int value = m_level.load();
    return value == 0 ? std::nullopt : std::optional<Level>(Level(value));
}

void Logger::set_level(std::optional<Level> level)
{
    m_level.store(level ? int(*level) : 0);
}

bool Logger::is_enabled_for(Level level) const
{
    // A logger's own level replaces the root level, in either direction: one set to Error drops
    // warnings even while the root is at Debug.
    const int own = m_level.load();
    return int(level) >= (own != 0 ? own : shared().root_level.load());
}

void Logger::log(Level level, const char* file, int line, const char* func, const QString& message) const
{
    if (!is_enabled_for(level)) {
        return;
    }
    // The time is taken once here, so every output shows the same one. Null file and function
    // names become empty texts.
    dispatch(Record { level, m_name, file ? file : "", line, func ? func : "", message, clock::now() });
}

Logger& get_logger(const QString& name, std::optional<Level> level)
{
    Shared& s = shared();
    std::lock_guard lock(s.loggers_mutex);
    // The first request for a name creates its logger, later ones return the same object. Entries
    // are not erased, so the reference stays valid.
    auto& slot = s.loggers[name];
    if (!slot) {
        slot = std::make_unique<Logger>(name);
    }
    // A given level also changes an existing logger for everyone who holds it; without one the
    // earlier level stays.
    if (level) {
        slot->set_level(level);
    }
    return *slot;
}

// Replaces %s and %d alike with the next argument and %% with a percent sign. A placeholder
// without an argument stays as written and surplus arguments are ignored: "%s/%s %%" with only "a"
// gives "a/%s %". Inserted text is not scanned again.
QString fill_placeholders(const QString& format, const QStringList& args)
{
    QString out;
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size(); ++i) {
        const QChar c = format.at(i);
        const QChar spec = i + 1 < format.size() ? format.at(i + 1) : QChar();
        if (c == QLatin1Char('%') && spec == QLatin1Char('%')) {
            out += c;
            ++i;
        } else if (c == QLatin1Char('%') && (spec == QLatin1Char('s') || spec == QLatin1Char('d'))
            && next < args.size()) {
            out += args.at(next++);
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

void setup_logging(const SetupOptions& options)
{
    Shared& s = shared();
    bool dev = false;
    {
        std::unique_lock lock(s.outputs_mutex);
        // Later calls change nothing, and their options are ignored.
        if (s.set_up) {
            return;
        }
        // Has to precede the reads of the mode and LOG_PATH, which may depend on it. Nothing
        // called while the exclusive lock is held may log, as dispatch() would wait for the same
        // mutex.
        dotenv::load_system_dotenv(options.system_env_file);
        dev = settings::is_dev_mode();
        const QString log_path
            = settings::value_or("LOG_PATH", QString::fromLatin1(dev ? DEV_LOG_PATH : PRODUCTION_LOG_PATH));
        const QDir dir(create_log_directory(log_path, options.console));

        const Level main_level = dev ? Level::Debug : Level::Info;
        // Collected locally and moved into place only when complete: an exception on the way
        // leaves the shared state untouched, and the set-up can be tried again.
        std::vector<std::unique_ptr<Output>> outputs;
        outputs.push_back(
            std::make_unique<FileOutput>(main_level, dev, dir.filePath(QStringLiteral("main.log")), options.main_file));
        outputs.push_back(std::make_unique<FileOutput>(
            Level::Error, true, dir.filePath(QStringLiteral("errors.log")), options.error_file));
        std::unique_ptr<Output> debug_output;
        if (dev) {
            debug_output = std::make_unique<FileOutput>(
                Level::Debug, true, dir.filePath(QStringLiteral("debug.log")), options.debug_file);
        }
        outputs.push_back(std::make_unique<StreamOutput>(main_level, options.console));
        // Added last, so in development a record reaches main.log, errors.log and the console
        // before debug.log.
        if (debug_output) {
            outputs.push_back(std::move(debug_output));
        }
        s.outputs = std::move(outputs);
        // Lets every record of a logger without its own level through, leaving the choice to the
        // outputs; in production those drop Debug.
        s.root_level.store(int(Level::Debug));
        s.set_up = true;
    }
    get_logger(QStringLiteral("dotenv"), Level::Error);
    // Runs after the block above has released the exclusive lock, since these records take it
    // shared in dispatch().
    if (dev) {
        log_system_info();
    }
}

bool is_logging_set_up()
{
    std::shared_lock lock(shared().outputs_mutex);
    return shared().set_up;
}

// Declared for the tests alone, in tests/support/logging_reset.h.
void reset_logging_for_tests()
{
    // The loggers and their own levels survive the reset, so references held elsewhere stay valid.
    Shared& s = shared();
    std::unique_lock lock(s.outputs_mutex);
    s.outputs.clear();
    s.set_up = false;
    s.root_level.store(int(Level::Warning));
}

// Its Info records need the set-up done first: before it, the root level of Warning holds them
// back.
void log_system_info()
{
    const Logger& logger = get_logger(QStringLiteral("SystemInfo"));
#if defined(__clang__)
    const char* compiler = "Clang " __clang_version__;
#else
    const char* compiler = "GCC " __VERSION__;
#endif
    const auto variable = [](const char* name) { return settings::value_or(name, QStringLiteral("NON_DÉFINI")); };
    KLOG_INFO(logger, "=== INFORMATIONS SYSTÈME ===");
    KLOG_INFO(logger, "Version: Qt %s (%s, %s) [%s]", QT_VERSION_STR, build_date(), build_time(), compiler);
    KLOG_INFO(logger, "Plateforme: linux");
    KLOG_INFO(logger, "Variables d'environnement critiques:");
    KLOG_INFO(logger, "  ENV: %s", variable("ENV"));
    KLOG_INFO(logger, "  COMPANY: %s", variable("COMPANY"));
    KLOG_INFO(logger, "=== FIN INFORMATIONS SYSTÈME ===");
}

} // namespace kelta::log
