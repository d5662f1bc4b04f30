/*
 * Fills the process environment from .env files. load_dotenv reads a whole file, a Parser turns
 * its text into names and values, and setenv adds those that are not set yet, so for any name the
 * first load wins. The Parser moves one position through the text and keeps the values found so
 * far, because a reference in a later line may name them. All loads must run before close_loading;
 * after it load_dotenv throws.
 */
#include "src/config/dotenv.h"

#include "src/config/settings.h"
#include "src/errors/base_errors.h"
#include "src/errors/os_error.h"

#include <QByteArray>
#include <QDir>
#include <QFile>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>

namespace kelta::dotenv
{

namespace
{

// setenv and getenv are not safe against each other; every load goes through this lock.
std::mutex g_load_mutex;
// Goes from false to true once, in close_loading, and nothing here sets it back. Being atomic, it
// can be read before the lock is taken.
std::atomic<bool> g_loading_closed { false };

// Carries no data because parse() catches it and only skips the line; it never leaves the Parser.
struct ParseFailure
{
};

// Line ends are left out on purpose: with them, skipping the blanks after "A=" at the end of a
// line would run on and take the next line as the value.
bool is_blank(QChar c)
{
    return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r');
}

// Walks one .env text binding by binding, the way the common dotenv parser does: a failure skips
// the rest of the line where it happened and parsing goes on with the next one.
class Parser
{
public:
    // Text and lookup are kept by reference, so both must outlive the parser. parse_dotenv builds
    // and uses it within one expression.
    Parser(const QString& text, const EnvLookup& lookup)
        : m_text(text)
        , m_lookup(lookup)
    {
    }

    // Good for one call per parser, since the result is moved out at the end.
    OrderedMap<QString, QString> parse()
    {
        while (true) {
            // Drops indentation, blank lines and a "\n" left over from a skipped "\r\n" line.
            while (!at_end() && peek().isSpace()) {
                ++m_pos;
            }
            if (at_end()) {
                break;
            }
            // The skip starts where m_pos stood at the throw. An unclosed double quote leaves it
            // on the opening quote, so only that line is lost and the following ones are parsed as
            // bindings of their own.
            try {
                parse_binding();
            } catch (const ParseFailure&) {
                // Skipped without a message.
                skip_rest_of_line();
            }
        }
        return std::move(m_values);
    }

private:
    bool at_end() const { return m_pos >= m_text.size(); }
    // Past the end this gives the null character, which equals none of the characters tested and
    // is not a space, so callers may peek without checking at_end first.
    QChar peek() const { return at_end() ? QChar() : m_text.at(m_pos); }

    void skip_blanks()
    {
        while (!at_end() && is_blank(peek())) {
            ++m_pos;
        }
    }

    // Always passes at least one character unless the text has ended, which keeps the loop in
    // parse() from standing still on a bad line.
    void skip_rest_of_line()
    {
        while (!at_end() && peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r')) {
            ++m_pos;
        }
        if (!at_end()) {
            ++m_pos;
        }
    }

    void parse_binding()
    {
        static const QString export_word = QStringLiteral("export");
        // The word counts only with a blank after it: "export A=1" sets A, while "export=1" and
        // "exported=1" set variables of those names.
        if (QStringView(m_text).mid(m_pos).startsWith(export_word) && m_pos + export_word.size() < m_text.size()
            && is_blank(m_text.at(m_pos + export_word.size()))) {
            m_pos += export_word.size();
            skip_blanks();
        }
        // On a comment line the name stays empty, no "=" follows, and the comment step below
        // consumes the line.
        std::optional<QString> name;
        if (peek() != QLatin1Char('#')) {
            name = parse_name();
        }
        skip_blanks();
        std::optional<QString> value;
        if (peek() == QLatin1Char('=')) {
            ++m_pos;
            // Remembers whether blanks followed the "=": "A= #x" gives an empty value and a
            // comment, "A=#x" gives the value "#x".
            const qsizetype value_start = m_pos;
            skip_blanks();
            value = parse_value(m_pos > value_start);
        }
        // An optional comment, then the end of the line.
        const qsizetype before_comment = m_pos;
        skip_blanks();
        if (peek() == QLatin1Char('#')) {
            while (!at_end() && peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r')) {
                ++m_pos;
            }
        } else {
            m_pos = before_comment;
        }
        skip_blanks();
        if (!at_end()) {
            // Reached with text left over, as in "A='x' y" or "A B=1". The throw comes before the
            // value is stored, so such a line sets nothing.
            if (peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r')) {
                throw ParseFailure();
            }
            const bool crlf
                = peek() == QLatin1Char('\r') && m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('\n');
            m_pos += crlf ? 2 : 1;
        }
        // A name without "=" sets nothing.
        if (name && value) {
            // Stored only once the line end has been accepted. From here on, later lines can refer
            // to the value.
            m_values.insert_or_assign(*name, *value);
        }
    }

    QString parse_name()
    {
        const qsizetype start = m_pos;
        if (peek() == QLatin1Char('\'')) {
            const qsizetype close = m_text.indexOf(QLatin1Char('\''), m_pos + 1);
            // One test refuses two cases: no closing quote gives -1, and an empty name '' gives
            // m_pos + 1.
            if (close <= m_pos + 1) {
                throw ParseFailure();
            }
            m_pos = close + 1;
            return m_text.mid(start + 1, close - start - 1);
        }
        while (!at_end() && peek() != QLatin1Char('=') && peek() != QLatin1Char('#') && !peek().isSpace()) {
            ++m_pos;
        }
        // A line such as "=x" ends here.
        if (m_pos == start) {
            throw ParseFailure();
        }
        return m_text.mid(start, m_pos - start);
    }

    // `after_blank`: blanks stood between "=" and the value, so a "#" right here starts a comment.
    QString parse_value(bool after_blank)
    {
        if (peek() == QLatin1Char('\'')) {
            // Taken literally: no escapes, no references.
            const qsizetype close = m_text.indexOf(QLatin1Char('\''), m_pos + 1);
            // The search does not stop at line ends, so a single-quoted value may span several
            // lines.
            if (close < 0) {
                throw ParseFailure();
            }
            const QString value = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return value;
        }
        if (peek() == QLatin1Char('"')) {
            // Escapes are resolved first, references second. "$" is not an escapable character, so
            // "\${A}" keeps its backslash and the reference is still replaced.
            return expand(parse_double_quoted());
        }
        const qsizetype start = m_pos;
        while (!at_end() && peek() != QLatin1Char('\n') && peek() != QLatin1Char('\r')) {
            ++m_pos;
        }
        QString value = m_text.mid(start, m_pos - start);
        // A comment starts at a "#" that follows white space.
        for (qsizetype i = 0; i < value.size(); ++i) {
            // In "a#b # c" the first "#" follows "a" and stays; the second follows a space, so the
            // text is cut to "a#b " and the trimming below leaves "a#b".
            if (value.at(i) == QLatin1Char('#') && (i == 0 ? after_blank : value.at(i - 1).isSpace())) {
                value.truncate(i);
                break;
            }
        }
        while (!value.isEmpty() && value.back().isSpace()) {
            value.chop(1);
        }
        return expand(value);
    }

    // Works on its own index and moves m_pos only when the closing quote is found; parse() relies
    // on that after a failure.
    QString parse_double_quoted()
    {
        QString value;
        for (qsizetype i = m_pos + 1; i < m_text.size(); ++i) {
            const QChar c = m_text.at(i);
            if (c == QLatin1Char('"')) {
                m_pos = i + 1;
                return value;
            }
            // The test for the last character keeps the read of the next one inside the text.
            if (c != QLatin1Char('\\') || i + 1 == m_text.size()) {
                value += c;
                continue;
            }
            const QChar next = m_text.at(++i);
            // The two strings are matched by index and must keep the same order and length: "n" is
            // at 6 in the first, the line feed at 6 in the second.
            static const QString escaped = QStringLiteral("\\'\"abfnrtv");
            static const QString meaning = QStringLiteral("\\'\"\a\b\f\n\r\t\v");
            const qsizetype k = escaped.indexOf(next);
            if (k >= 0) {
                value += meaning.at(k);
            } else {
                // Not an escape: both characters stay.
                value += c;
                value += next;
            }
        }
        throw ParseFailure();
    }

    // Replaces ${NAME} and ${NAME:-fallback}; a "$" that starts no such reference stays as it is.
    QString expand(const QString& value) const
    {
        // One pass from left to right; inserted values are not scanned again, so a "${" inside
        // them stays as text. For "${A:-x}/y" the name is "A", the fallback "x", and copying
        // resumes at "/".
        QString out;
        qsizetype i = 0;
        while (i < value.size()) {
            if (value.at(i) != QLatin1Char('$') || i + 1 >= value.size() || value.at(i + 1) != QLatin1Char('{')) {
                out += value.at(i++);
                continue;
            }
            qsizetype j = i + 2;
            while (j < value.size() && value.at(j) != QLatin1Char('}') && value.at(j) != QLatin1Char(':')) {
                ++j;
            }
            const QString name = value.mid(i + 2, j - i - 2);
            std::optional<QString> fallback;
            if (QStringView(value).mid(j).startsWith(QLatin1String(":-"))) {
                const qsizetype fallback_start = j + 2;
                j = fallback_start;
                // The fallback ends at the first "}", so references do not nest: with A unset,
                // "${A:-${B}}" gives the plain text "${B}".
                while (j < value.size() && value.at(j) != QLatin1Char('}')) {
                    ++j;
                }
                fallback = value.mid(fallback_start, j - fallback_start);
            }
            // No closing brace, or a ":" without "-" as in "${A:x}": the "$" is copied alone and
            // scanning resumes at the "{".
            if (j >= value.size() || value.at(j) != QLatin1Char('}')) {
                out += value.at(i++);
                continue;
            }
            out += resolve(name, fallback);
            i = j + 1;
        }
        return out;
    }

    QString resolve(const QString& name, const std::optional<QString>& fallback) const
    {
        // The process comes first, in line with load_dotenv, which does not overwrite a set
        // variable. One set to an empty text also counts, so the fallback is not used for it.
        if (auto from_process = m_lookup(name)) {
            return *from_process;
        }
        const auto earlier = m_values.find(name);
        if (earlier != m_values.end()) {
            return earlier->second;
        }
        return fallback.value_or(QString());
    }

    const QString& m_text;
    const EnvLookup& m_lookup;
    qsizetype m_pos = 0;
    // Both the result and the source for references to earlier lines.
    OrderedMap<QString, QString> m_values;
};

// The whole file as UTF-8 text, or nothing when there is no such file.
std::optional<QString> read_file(const QString& path)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        // ENOTDIR means that a part of the path is not a directory, so the file cannot exist
        // either.
        if (errno == ENOENT || errno == ENOTDIR) {
            return std::nullopt;
        }
        throw os_error(errno, path);
    }
    struct stat info = {};
    // A directory can be opened for reading, and only the read would fail, so it is sorted out
    // here and treated as missing.
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    QByteArray content;
    char buffer[8192];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof(buffer));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            // Saved first, because close may change errno.
            const int error = errno;
            ::close(fd);
            throw os_error(error, path);
        }
        if (n == 0) {
            break;
        }
        content.append(buffer, n);
    }
    ::close(fd);
    // Decoded in one go after the last read, so a character whose bytes fall across two buffers is
    // not broken.
    return QString::fromUtf8(content);
}

} // namespace

std::optional<QString> process_variable(const QString& name)
{
    return settings::environment_variable(name);
}

OrderedMap<QString, QString> parse_dotenv(const QString& text, const EnvLookup& lookup)
{
    return Parser(text, lookup).parse();
}

bool load_dotenv(const QString& path)
{
    // Checked before the file is looked at, so a late load throws even when the file does not
    // exist.
    if (g_loading_closed.load()) {
        throw RuntimeError(QStringLiteral("%1 is loaded after start-up: .env files are loaded once, before any thread "
                                          "starts")
                               .arg(path));
    }
    std::lock_guard lock(g_load_mutex);
    const auto text = read_file(path);
    if (!text) {
        return false;
    }
    for (const auto& [name, value] : parse_dotenv(*text)) {
        // overwrite = 0: a variable already set keeps its value. A name the system refuses
        // (one holding "=") is skipped like an unparsable line.
        ::setenv(name.toUtf8().constData(), value.toUtf8().constData(), 0);
    }
    // True means that the file was read, even if it set no variable.
    return true;
}

QString find_dotenv(const QString& start_dir)
{
    QDir dir(QDir(start_dir).absolutePath());
    while (true) {
        const QString candidate = dir.filePath(QStringLiteral(".env"));
        struct stat info = {};
        // A directory named ".env" does not end the search; the walk goes on in the parent.
        if (::stat(QFile::encodeName(candidate).constData(), &info) == 0 && !S_ISDIR(info.st_mode)) {
            return candidate;
        }
        if (!dir.cdUp()) {
            return QString();
        }
    }
}

void close_loading()
{
    g_loading_closed.store(true);
}

bool load_system_dotenv(const QString& path)
{
    return load_dotenv(path);
}

// Looks in this one directory only, unlike load_default_dotenv, which climbs to the root.
bool load_program_dir_dotenv(const QString& program_dir)
{
    return load_dotenv(QDir(program_dir).filePath(QStringLiteral(".env")));
}

bool load_default_dotenv(const QString& start_dir)
{
    const QString path = find_dotenv(start_dir);
    return !path.isEmpty() && load_dotenv(path);
}

} // namespace kelta::dotenv
