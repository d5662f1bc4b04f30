/*
 * Runs list_device_ports and get_device against real shell scripts written to a temporary
 * directory. A test writes a script, names it in LIST_DEVICE_PORTS_SCRIPT and then checks either
 * the devices parsed from its output or the error thrown. The cases cover line syntax, output
 * decoding, exit status, start failures, script lookup, the environment passed on and the time
 * limit. Environment and working directory belong to the whole process, so these tests must not
 * run in parallel threads. The process checks read /proc and therefore need Linux.
 */
#include "src/utils/system_utils.h"

#include "tests/support/env_scope.h"
#include "tests/support/expect_error.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <signal.h>
#include <thread>
#include <unistd.h>

using kelta::Device;
using kelta::get_device;
using kelta::list_device_ports;
using kelta::test::expect_error;
using kelta::test::thrown_by;

namespace
{

using namespace std::chrono_literals;

// Enough for a script that ends at once, short enough for the hung ones.
constexpr auto HUNG_TIMEOUT = 300ms;

// Gives each test a fresh directory and helpers that create a script and select it in one step.
// TearDown runs before the members are destroyed, so the working directory is moved back before
// m_dir removes its files.
class SystemUtils : public ::testing::Test
{
protected:
    kelta::test::EnvScope m_env;

    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // qgetenv gives an empty array both for an unset variable and for an empty one, so
        // presence is asked for separately and kept in the optional.
        m_saved_setting = qEnvironmentVariableIsSet("LIST_DEVICE_PORTS_SCRIPT")
            ? std::optional<QByteArray>(qgetenv("LIST_DEVICE_PORTS_SCRIPT"))
            : std::nullopt;
        m_saved_path = qgetenv("PATH");
        m_saved_cwd = QDir::currentPath();
    }

    void TearDown() override
    {
        if (m_saved_setting) {
            m_env.set("LIST_DEVICE_PORTS_SCRIPT", *m_saved_setting);
        } else {
        }
        m_env.set("PATH", m_saved_path);
        QDir::setCurrent(m_saved_cwd);
    }

    QString path(const QString& name) const { return m_dir.filePath(name); }

    // Returns the full path. EXPECT is used because the ASSERT macros contain a bare return and do
    // not compile in a function with a result. The file is closed before anyone runs it: Linux can
    // refuse to execute a file that is still open for writing.
    QString write_file(const QString& name, const QByteArray& content, bool executable = true) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        auto permissions = QFile::ReadOwner | QFile::WriteOwner;
        if (executable) {
            permissions |= QFile::ExeOwner;
        }
        file.setPermissions(permissions);
        return file.fileName();
    }

    // A listing script that prints `output` byte for byte, then ends with `status`; it becomes the setting.
    QString use_script(const QByteArray& output, int status = 0)
    {
        // The running number keeps files apart when a test calls this in a loop: the first call
        // writes lister0.out and lister0, the next lister1.out and lister1.
        const QString name = QStringLiteral("lister%1").arg(m_count++);
        // The output goes to a data file of its own and is copied by cat, so bytes such as 0xFF,
        // quotes or a missing final line feed need no shell quoting. The path itself stands in
        // single quotes and must not contain one.
        const QString data = write_file(name + QStringLiteral(".out"), output, false);
        const QString script
            = write_file(name, "#!/bin/sh\ncat '" + data.toUtf8() + "'\nexit " + QByteArray::number(status) + "\n");
        use_setting(script);
        return script;
    }

    // For scripts that must do more than print: the body is shell code, placed after the
    // interpreter line as it is.
    QString use_shell_script(const QByteArray& body)
    {
        const QString script = write_file(QStringLiteral("lister%1").arg(m_count++), "#!/bin/sh\n" + body);
        use_setting(script);
        return script;
    }

    void use_setting(const QString& value) { m_env.set("LIST_DEVICE_PORTS_SCRIPT", value.toUtf8()); }

    // A file without a number gives 0. Callers must check for a positive value before using it,
    // since kill with pid 0 addresses the caller's own process group.
    pid_t read_pid(const QString& name) const
    {
        QFile file(path(name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return pid_t(file.readAll().trimmed().toInt());
    }

    QTemporaryDir m_dir;
    int m_count = 0;
    std::optional<QByteArray> m_saved_setting;
    QByteArray m_saved_path;
    QString m_saved_cwd;
};

// Gone, or a zombie that only its new parent has still to reap.
bool process_gone(pid_t pid)
{
    // Signal 0 delivers nothing and just tests whether the process exists. A failure other than
    // ESRCH, such as a missing permission, means that it is still there.
    if (::kill(pid, 0) != 0) {
        return errno == ESRCH;
    }
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    // The process existed a moment ago, so a stat file that cannot be opened is taken to mean that
    // it ended in between.
    if (!stat.open(QIODevice::ReadOnly)) {
        return true;
    }
    const QByteArray text = stat.readAll();
    // The state letter follows the command name, which stands in parentheses and may itself
    // contain blanks or parentheses; hence the search for the last one. In "123 (sleep) Z 1" it is
    // at index 10 and the state at 12.
    const auto close = text.lastIndexOf(')');
    return close >= 0 && text.mid(close + 2, 1) == "Z";
}

// Polls until the condition holds or 10 seconds have passed. The condition is tested before the
// clock, so it runs at least once. The steady clock keeps a change of system time from moving the
// deadline.
bool wait_until(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::yield();
    }
    return true;
}

} // namespace

TEST_F(SystemUtils, DeviceLineForms)
{
    struct Row
    {
        const char* name;
        QByteArray line;
        std::optional<Device> device;
    };
    // A valid line is a path under /dev/ in any letter case, one white space character, a hyphen,
    // one more white space character and a name without white space, which may be empty. The
    // script prints path then name, while Device takes name then path. The "fs" literal is split
    // because f is a hex digit and would otherwise be read as part of the \x1C escape.
    const Row rows[] = {
        { "blanks", "/dev/ttyUSB0 - scanner", Device { "scanner", "/dev/ttyUSB0" } },
        { "tabs", "/dev/ttyUSB0\t-\tscanner", Device { "scanner", "/dev/ttyUSB0" } },
        { "no-break spaces", "/dev/ttyACM1\xC2\xA0-\xC2\xA0nbsp", Device { "nbsp", "/dev/ttyACM1" } },
        { "file separator is white space",
            "/dev/ttyS1\x1C-\x1C"
            "fs",
            Device { "fs", "/dev/ttyS1" } },
        { "capital prefix kept", "/DEV/ttyACM0 - cap", Device { "cap", "/DEV/ttyACM0" } },
        { "mixed-case prefix", "/dEv/ttyS0 - mixed", Device { "mixed", "/dEv/ttyS0" } },
        { "hyphen inside the path", "/dev/tty-x - hyphen", Device { "hyphen", "/dev/tty-x" } },
        { "hyphen inside the name", "/dev/ttyS2 - a-b", Device { "a-b", "/dev/ttyS2" } },
        { "empty name", "/dev/ttyS3 - ", Device { "", "/dev/ttyS3" } },
        { "nothing after the prefix", "/dev/ - root", Device { "root", "/dev/" } },
        { "non-ASCII name", "/dev/ttyS4 - scann\xC3\xA9", Device { QStringLiteral("scanné"), "/dev/ttyS4" } },
        { "two blanks before the hyphen", "/dev/ttyUSB0  - scanner", std::nullopt },
        { "two blanks after the hyphen", "/dev/ttyUSB0 -  scanner", std::nullopt },
        { "blank at the start", " /dev/ttyUSB0 - scanner", std::nullopt },
        { "name with a blank", "/dev/ttyUSB0 - my scanner", std::nullopt },
        { "name with an em space", "/dev/ttyUSB0 - my\xE2\x80\x83scanner", std::nullopt },
        { "carriage return", "/dev/ttyUSB0 - scanner\r", std::nullopt },
        { "trailing blank", "/dev/ttyUSB0 - scanner ", std::nullopt },
        { "no separator", "/dev/ttyS0-scanner", std::nullopt },
        { "other separator", "/dev/ttyS0 x scanner", std::nullopt },
        { "hyphen without second blank", "/dev/ttyS0 -", std::nullopt },
        { "not under /dev/", "/devx/ttyS0 - bad", std::nullopt },
        { "relative path", "dev/ttyS0 - bad", std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row runs a script of its own, and a line that does not fit is skipped without an
        // error.
        use_script(row.line + "\n");
        const auto devices = list_device_ports();
        if (row.device) {
            EXPECT_EQ(devices, std::vector<Device> { *row.device });
        } else {
            EXPECT_TRUE(devices.empty());
        }
    }
}

TEST_F(SystemUtils, OutputLayout)
{
    struct Row
    {
        const char* name;
        QByteArray output;
        std::vector<Device> devices;
    };
    // Just the line feed separates lines. A carriage return therefore stays at the end of the
    // name, and a vertical tab stays inside it; both are white space, so those lines give no
    // device. Devices keep the order of the output and are not sorted.
    const Row rows[] = {
        { "empty output", "", {} },
        { "only empty and bad lines", "\n\nhello\n/dev/x  - y\n", {} },
        { "no final line feed", "/dev/a - one\n/dev/b - two", { { "one", "/dev/a" }, { "two", "/dev/b" } } },
        { "final line feed and blank lines kept in order", "\n/dev/b - two\n\nbad\n/dev/a - one\n",
            { { "two", "/dev/b" }, { "one", "/dev/a" } } },
        { "Windows line ends", "/dev/a - one\r\n/dev/b - two\r\n", {} },
        { "vertical tab does not end a line", "/dev/a - one\x0B/dev/b - two\n", {} },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        use_script(row.output);
        EXPECT_EQ(list_device_ports(), row.devices);
    }
}

TEST_F(SystemUtils, GetDevice)
{
    use_script("/dev/ttyUSB0 - scanner\n/dev/ttyUSB1 - scanner\n/dev/ttyS3 - \n/dev/ttyACM0 - Reader\n");
    struct Row
    {
        const char* name;
        QString device_name;
        std::optional<Device> expected;
    };
    // Names are compared exactly, and the first matching line wins when two share a name. An empty
    // name is an ordinary key that finds the line with nothing after its separator.
    const Row rows[] = {
        { "earliest line wins", QStringLiteral("scanner"), Device { "scanner", "/dev/ttyUSB0" } },
        { "empty name", QString(), Device { "", "/dev/ttyS3" } },
        { "letter case differs", QStringLiteral("reader"), std::nullopt },
        { "no trimming", QStringLiteral("scanner "), std::nullopt },
        { "unknown", QStringLiteral("printer"), std::nullopt },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(get_device(row.device_name), row.expected);
    }
    // With no lines at all there is no nameless device either, so the same lookup now finds
    // nothing.
    use_script("");
    EXPECT_EQ(get_device(QString()), std::nullopt);
}

TEST_F(SystemUtils, FailingScriptGivesNoDevice)
{
    const QString script = use_script("/dev/ttyUSB0 - scanner\n", 1);
    const QString expected
        = QStringLiteral("Command '") + script + QStringLiteral("' returned non-zero exit status 1.");
    // A valid line printed before the failure does not count as a result. It is still available
    // through the error's output, and get_device lets the same error through.
    const auto error = expect_error<kelta::CalledProcessError>([] { list_device_ports(); }, expected);
    ASSERT_TRUE(error);
    EXPECT_EQ(error->returncode(), 1);
    EXPECT_EQ(error->output(), QByteArray("/dev/ttyUSB0 - scanner\n"));
    expect_error<kelta::CalledProcessError>([] { get_device(QStringLiteral("scanner")); }, expected);
}

TEST_F(SystemUtils, ScriptEndedBySignal)
{
    // $$ is the shell's own pid, so the script kills itself after printing. Death by a signal is
    // reported as the negated signal number, here -9, and not as an exit status.
    const QString script = use_shell_script("echo '/dev/ttyUSB0 - scanner'\nkill -KILL $$\n");
    const auto error = expect_error<kelta::CalledProcessError>([] { list_device_ports(); },
        QStringLiteral("Command '") + script + QStringLiteral("' died with <Signals.SIGKILL: 9>."));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->returncode(), -SIGKILL);
}

TEST_F(SystemUtils, ScriptThatCannotStart)
{
    const QString missing = path(QStringLiteral("missing.sh"));
    const QString not_executable = write_file(QStringLiteral("plain.sh"), "#!/bin/sh\necho '/dev/a - b'\n", false);
    // No shell ever runs it, so a script without an interpreter line is no program.
    const QString no_interpreter = write_file(QStringLiteral("bare.sh"), "echo '/dev/a - b'\n");
    struct Row
    {
        const char* name;
        QString setting;
        QString expected;
    };
    // These failures come from starting the program, so they carry an errno (2, 13 or 8) instead
    // of an exit status. The setting is never split at blanks: "/bin/echo /dev/a - b" is looked
    // for as one file of that name.
    const Row rows[] = {
        { "missing file", missing, QStringLiteral("[Errno 2] No such file or directory: '%1'").arg(missing) },
        { "not executable", not_executable, QStringLiteral("[Errno 13] Permission denied: '%1'").arg(not_executable) },
        { "no interpreter line", no_interpreter,
            QStringLiteral("[Errno 8] Exec format error: '%1'").arg(no_interpreter) },
        { "empty setting", QString(), QStringLiteral("[Errno 2] No such file or directory: ''") },
        { "command with options is one file name", QStringLiteral("/bin/echo /dev/a - b"),
            QStringLiteral("[Errno 2] No such file or directory: '/bin/echo /dev/a - b'") },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        use_setting(row.setting);
        expect_error<kelta::EnvironmentError>([] { list_device_ports(); }, row.expected);
    }
}

TEST_F(SystemUtils, ScriptPathResolution)
{
    // Arguments are counted into the name: the script receives none.
    const QByteArray body = "#!/bin/sh\necho \"/dev/ttyS0 - args$#\"\n";
    // The blank belongs to the file name. The script prints its argument count as part of the
    // device name, so "args0" shows that "--all" was not passed as an option.
    write_file(QStringLiteral("lister --all"), body);
    use_setting(path(QStringLiteral("lister --all")));
    EXPECT_EQ(list_device_ports(), (std::vector<Device> { { "args0", "/dev/ttyS0" } }));

    // write_file creates no directories, so the subdirectory has to exist first.
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("scripts")));
    write_file(QStringLiteral("scripts/list_device_ports.sh"), "#!/bin/sh\necho '/dev/ttyS9 - default'\n");
    // With the setting absent, scripts/list_device_ports.sh is used, and this relative path is
    // resolved against the current directory.
    ASSERT_TRUE(QDir::setCurrent(m_dir.path()));
    m_env.unset("LIST_DEVICE_PORTS_SCRIPT");
    EXPECT_EQ(list_device_ports(), (std::vector<Device> { { "default", "/dev/ttyS9" } }));

    write_file(QStringLiteral("kelta-test-lister"), "#!/bin/sh\necho '/dev/ttyS8 - on-path'\n");
    m_env.set("PATH", m_dir.path().toUtf8() + ":" + m_saved_path);
    // Leaves the directory that holds the script, so the bare name can be found through PATH
    // alone.
    ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/")));
    use_setting(QStringLiteral("kelta-test-lister"));
    EXPECT_EQ(list_device_ports(), (std::vector<Device> { { "on-path", "/dev/ttyS8" } }));
}

TEST_F(SystemUtils, OutputMustBeUtf8)
{
    struct Row
    {
        const char* name;
        QByteArray output;
        const char* expected;
    };
    // The position is the byte offset in the whole output, not in the line: "/dev/a - b" and its
    // line feed take offsets 0 to 10, so 0xFF is at 11. For a broken sequence it is the offset of
    // the first byte. One bad byte fails the call even when a valid line comes before it.
    const Row rows[] = {
        { "invalid start byte", "/dev/a - b\n\xFF\n",
            "'utf-8' codec can't decode byte 0xff in position 11: invalid start byte" },
        { "encoded surrogate", "\xED\xA0\x80",
            "'utf-8' codec can't decode byte 0xed in position 0: invalid continuation byte" },
        { "overlong form", "ab\xC0\xAF", "'utf-8' codec can't decode byte 0xc0 in position 2: invalid start byte" },
        { "beyond U+10FFFF", "\xF4\x90\x80\x80",
            "'utf-8' codec can't decode byte 0xf4 in position 0: invalid continuation byte" },
        { "cut short", "/dev/a - \xE2\x82",
            "'utf-8' codec can't decode byte 0xe2 in position 9: unexpected end of data" },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        use_script(row.output);
        expect_error<kelta::ValueError>([] { list_device_ports(); }, QString::fromUtf8(row.expected));
    }
}

TEST_F(SystemUtils, ScriptGetsThePathAndLanguageAndNoOtherVariable)
{
    kelta::test::EnvScope env;
    env.set("LANG", "fr_FR.UTF-8");
    env.set("PASSWORDDB", "db-S3cret-42");
    env.set("STOVANE_LOCKER_PILOT_API_KEY", "K3y-s3cret-42");
    // The environment the script was started with, as the kernel holds it.
    const QString environ_file = path(QStringLiteral("script.environ"));
    // $$ makes cat read the shell's entry in /proc and not its own, since a shell may add
    // variables for the commands it starts. The script prints nothing, so the device list is
    // empty.
    use_shell_script("cat /proc/$$/environ > '" + environ_file.toUtf8() + "'\n");
    EXPECT_TRUE(list_device_ports().empty());
    QFile file(environ_file);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Each entry ends with a zero byte, so the split leaves an empty piece at the end, which is
    // removed. The comparison is by list: PATH has to come before LANG.
    QList<QByteArray> entries = file.readAll().split('\0');
    entries.removeAll(QByteArray());
    EXPECT_EQ(entries, (QList<QByteArray> { "PATH=" + qgetenv("PATH"), "LANG=fr_FR.UTF-8" }));

    // An unset LANG must be left out entirely, not passed on as an empty entry. The second run
    // overwrites the file, so it is closed and opened again to read from the start.
    env.unset("LANG");
    EXPECT_TRUE(list_device_ports().empty());
    file.close();
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    entries = file.readAll().split('\0');
    entries.removeAll(QByteArray());
    EXPECT_EQ(entries, (QList<QByteArray> { "PATH=" + qgetenv("PATH") }));
}

TEST_F(SystemUtils, HungScriptIsKilled)
{
    const QString pid_file = path(QStringLiteral("hung.pid"));
    // exec replaces the shell with sleep under the same pid, so the pid written before it names
    // the process that hangs.
    const QString script
        = use_shell_script("echo $$ > '" + pid_file.toUtf8() + "'\necho '/dev/a - b'\nexec sleep 1000\n");
    const auto error = expect_error<kelta::TimeoutExpired>([] { list_device_ports(HUNG_TIMEOUT); },
        QStringLiteral("Command '") + script + QStringLiteral("' timed out after 0.3 seconds"));
    ASSERT_TRUE(error);
    // What was printed before the time limit is kept in the error.
    EXPECT_EQ(error->output(), QByteArray("/dev/a - b\n"));
    // Killed and reaped before the call returned.
    const pid_t pid = read_pid(QStringLiteral("hung.pid"));
    ASSERT_GT(pid, 0);
    // A killed process that nobody has waited for still answers signal 0 as a zombie. ESRCH
    // therefore proves that it was reaped as well.
    EXPECT_EQ(::kill(pid, 0), -1);
    EXPECT_EQ(errno, ESRCH);
}

TEST_F(SystemUtils, HungChildOfTheScriptIsKilledToo)
{
    // The script ends at once, but what it started keeps its output open.
    const QString pid_file = path(QStringLiteral("child.pid"));
    // The background sleep inherits the script's standard output. The reader sees no end of output
    // although the script has exited with 0, so the call runs into the time limit.
    use_shell_script("sleep 1000 &\necho $! > '" + pid_file.toUtf8() + "'\necho '/dev/a - b'\nexit 0\n");
    const auto outcome = thrown_by([] { list_device_ports(HUNG_TIMEOUT); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(kelta::TimeoutExpired));
    EXPECT_TRUE(outcome->message.startsWith(QStringLiteral("Command '"))) << outcome->message.toStdString();
    const pid_t pid = read_pid(QStringLiteral("child.pid"));
    ASSERT_GT(pid, 0);
    // This process is not a child of the test, so whoever inherits it reaps it at a time of its
    // own. The check therefore polls and accepts a zombie, unlike the direct check on the script
    // itself.
    EXPECT_TRUE(wait_until([pid] { return process_gone(pid); }));
}

TEST_F(SystemUtils, ScriptThatClosesItsOutputAndHangs)
{
    // The opposite case: ">&-" closes standard output, so the reader gets its end at once while
    // the process lives on. The time limit has to cover the wait for the exit as well as the
    // reading.
    use_shell_script("echo '/dev/a - b'\nexec >&-\nexec sleep 1000\n");
    const auto outcome = thrown_by([] { list_device_ports(HUNG_TIMEOUT); });
    ASSERT_TRUE(outcome);
    EXPECT_EQ(outcome->kind, typeid(kelta::TimeoutExpired));
}
