/*
 * Checks how .env text is parsed, which file a search finds, and which value wins when several
 * sources set one variable. The format tests give the parser a made-up environment and never touch
 * the real one. The loading tests write files into a temporary directory and change this process's
 * variables, which the fixture restores. Whatever needs a real program start, another user or the
 * end of start-up runs in a separate probe process, judged by its exit code and output.
 * Throughout, the first source to set a variable wins, so the order of the loads is the order of
 * precedence.
 */
#include "src/config/dotenv.h"

#include "tests/log/startup_probe_runner.h"
#include "tests/support/env_scope.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <utility>
#include <vector>

using kelta::test::copy_probe;
using kelta::test::open_to_all;
using kelta::test::ProbeRun;
using kelta::test::run_probe;

namespace
{

using Pairs = std::vector<std::pair<QString, QString>>;

// Parses with a map standing in for the process environment and returns the pairs in the parser's
// order, so that the tests compare order as well as values.
Pairs parse(const QString& text, const std::map<QString, QString>& process = {})
{
    const auto lookup = [&process](const QString& name) -> std::optional<QString> {
        const auto it = process.find(name);
        // A variable that is absent gives nullopt, one that is set but empty gives an empty
        // string. The parser needs the difference: ${X:-fb} yields fb only in the first case.
        return it == process.end() ? std::nullopt : std::optional<QString>(it->second);
    };
    Pairs out;
    for (const auto& [name, value] : kelta::dotenv::parse_dotenv(text, lookup)) {
        out.emplace_back(name, value);
    }
    return out;
}

void write_file(const QString& path, const QByteArray& content)
{
    // Creates missing parent directories, so a test can name a nested path directly.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    // Truncating lets a test overwrite its earlier file. A failed assertion leaves only this
    // helper; the calling test goes on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// Variables this test sets in its own process; each name is used by one test only.
class DotenvTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_tmp.isValid()); }
    // Unset for the test, and given back after it, whatever the loads set meanwhile.
    void uses(std::initializer_list<const char*> names)
    {
        for (const char* name : names) {
            // Also clears a value inherited from the shell that started the tests, which would
            // otherwise beat the files.
            m_env.unset(name);
        }
    }
    QString path(const QString& name) const { return m_tmp.filePath(name); }

    // Holds the files of one test; the directory is deleted with the fixture.
    QTemporaryDir m_tmp;
    kelta::test::EnvScope m_env;
};

} // namespace

TEST(DotenvFormat, ReadsTheCommonDotenvForms)
{
    struct Row
    {
        const char* name;
        QString text;
        std::map<QString, QString> process;
        Pairs expected;
    };
    // The skipped cases show that a bad line costs only itself: after an unterminated quote,
    // parsing resumes on the next line and B=2 is still read. References see the process first and
    // then earlier lines, so with X=px in the process and X=fx in the file, A=${X} gives px while
    // X itself is still returned as fx.
    const Row rows[] = {
        { "plain", "A=1", {}, { { "A", "1" } } },
        { "export prefix", "export A=1\nexport\tB=2", {}, { { "A", "1" }, { "B", "2" } } },
        { "a name that is export", "export=1", {}, { { "export", "1" } } },
        { "blank lines and comments", "\n# comment\n   \nA=1\n   # indented comment\n\n", {}, { { "A", "1" } } },
        { "blanks around the equals sign and the name", "  A = 1", {}, { { "A", "1" } } },
        { "trailing comment after a blank", "A=value # comment", {}, { { "A", "value" } } },
        { "hash without a blank before it", "A=val#ue", {}, { { "A", "val#ue" } } },
        { "trailing blanks trimmed, inner ones kept", "A=a b  c \t ", {}, { { "A", "a b  c" } } },
        { "empty value", "A=\nB=2", {}, { { "A", "" }, { "B", "2" } } },
        { "only a comment after the equals sign", "A= # nothing", {}, { { "A", "" } } },
        { "single quotes literal", "A='x \\n ${B} # y'", { { "B", "b" } }, { { "A", "x \\n ${B} # y" } } },
        { "single quotes then a comment", "A='x' # c", {}, { { "A", "x" } } },
        { "double quote escapes", "A=\"l1\\nl2\\t\\\"q\\\" \\\\ \\'s\\'\"", {}, { { "A", "l1\nl2\t\"q\" \\ 's'" } } },
        { "every escape", "A=\"\\a\\b\\f\\r\\v\"", {}, { { "A", "\a\b\f\r\v" } } },
        { "unknown escape kept", "A=\"a\\qb\"", {}, { { "A", "a\\qb" } } },
        { "double quotes span lines", "A=\"line1\nline2\"\nB=2", {}, { { "A", "line1\nline2" }, { "B", "2" } } },
        { "hash inside double quotes", "A=\"a # b\" # c", {}, { { "A", "a # b" } } },
        { "reference to the process", "A=${X}", { { "X", "px" } }, { { "A", "px" } } },
        { "reference to an earlier line", "X=fx\nA=${X}", {}, { { "X", "fx" }, { "A", "fx" } } },
        { "the process beats an earlier line", "X=fx\nA=${X}", { { "X", "px" } }, { { "X", "fx" }, { "A", "px" } } },
        { "a later line is not seen", "A=${X}\nX=fx", {}, { { "A", "" }, { "X", "fx" } } },
        { "fallback", "A=${X:-fb}", {}, { { "A", "fb" } } },
        { "nothing without a fallback", "A=pre${X}post", {}, { { "A", "prepost" } } },
        { "set but empty beats the fallback", "A=${X:-fb}", { { "X", "" } }, { { "A", "" } } },
        { "reference inside double quotes", "A=\"v=${X}\"", { { "X", "1" } }, { { "A", "v=1" } } },
        { "dollar signs without braces stay", "A=$X and ${ and ${Y:Z}", { { "X", "1" }, { "Y", "2" } },
            { { "A", "$X and ${ and ${Y:Z}" } } },
        { "unterminated double quote skipped", "A=\"abc\nB=2", {}, { { "B", "2" } } },
        { "unterminated single quote skipped", "A='abc\nB=2", {}, { { "B", "2" } } },
        { "text after a quoted value skipped", "A=\"x\" y\nB=2", {}, { { "B", "2" } } },
        { "a name without equals sign sets nothing", "JUSTNAME\nB=2", {}, { { "B", "2" } } },
        { "no name skipped", "=x\nB=2", {}, { { "B", "2" } } },
        { "a name with a blank skipped", "A B=1\nC=2", {}, { { "C", "2" } } },
        { "quoted name", "'A'=1", {}, { { "A", "1" } } },
        { "CRLF line ends", "A=1\r\nB=\"2\"\r\n", {}, { { "A", "1" }, { "B", "2" } } },
        { "non-ASCII text", "A=café ☕", {}, { { "A", "café ☕" } } },
        { "a name given twice keeps its place and its last value", "A=1\nB=2\nA=3", {},
            { { "A", "3" }, { "B", "2" } } },
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(parse(row.text, row.process), row.expected);
    }
}

TEST_F(DotenvTest, LoadingNeverReplacesAVariableAlreadySet)
{
    // Called before the values are set below, because it unsets every name it is given.
    uses({ "KELTA_T_SET", "KELTA_T_EMPTY", "KELTA_T_NEW" });
    m_env.set("KELTA_T_SET", "process");
    m_env.set("KELTA_T_EMPTY", "");
    write_file(path(".env"), "KELTA_T_SET=file\nKELTA_T_EMPTY=file\nKELTA_T_NEW=file\n");

    // True means that the file was found and read, even though two of its three values are not
    // taken over.
    EXPECT_TRUE(kelta::dotenv::load_dotenv(path(".env")));
    EXPECT_EQ(qgetenv("KELTA_T_SET"), "process");
    // qgetenv returns an empty array for an unset variable as well, so only this check proves that
    // the empty one is still set.
    EXPECT_TRUE(qEnvironmentVariableIsSet("KELTA_T_EMPTY"));
    EXPECT_EQ(qgetenv("KELTA_T_EMPTY"), "");
    EXPECT_EQ(qgetenv("KELTA_T_NEW"), "file");
}

TEST_F(DotenvTest, LoadingAgainAddsNothing)
{
    uses({ "KELTA_T_AGAIN" });
    write_file(path(".env"), "KELTA_T_AGAIN=first\n");
    EXPECT_TRUE(kelta::dotenv::load_dotenv(path(".env")));
    // The first load has made the variable part of the process, so the changed file no longer
    // matters. The load still reports success.
    write_file(path(".env"), "KELTA_T_AGAIN=second\n");
    EXPECT_TRUE(kelta::dotenv::load_dotenv(path(".env")));
    EXPECT_EQ(qgetenv("KELTA_T_AGAIN"), "first");
}

TEST_F(DotenvTest, FilesAreReadAsUtf8)
{
    uses({ "KELTA_T_UTF8" });
    write_file(path(".env"), "KELTA_T_UTF8=\"Démarrage ☕\"\n");
    EXPECT_TRUE(kelta::dotenv::load_dotenv(path(".env")));
    // The file holds the raw UTF-8 bytes. Decoded in any other way, the accented letter and the
    // symbol would come back as several wrong characters.
    EXPECT_EQ(qEnvironmentVariable("KELTA_T_UTF8"), QStringLiteral("Démarrage ☕"));
}

TEST_F(DotenvTest, MissingFileOrDirectoryIsSkippedSilently)
{
    EXPECT_FALSE(kelta::dotenv::load_dotenv(path("missing.env")));
    EXPECT_FALSE(kelta::dotenv::load_dotenv(path("missing-dir/.env")));
    // A directory named .env counts as missing, just like a path whose parent does not exist.
    QDir().mkpath(path("dir/.env"));
    EXPECT_FALSE(kelta::dotenv::load_dotenv(path("dir/.env")));
}

TEST_F(DotenvTest, DefaultSearchTakesTheNearestEnvUpwards)
{
    write_file(path("a/.env"), "X=1\n");
    QDir().mkpath(path("a/b/.env")); // a directory, not a file
    QDir().mkpath(path("a/b/c"));
    // The search starts in c, which has none, passes b, where .env is a directory, and stops at
    // the file in a.
    EXPECT_EQ(kelta::dotenv::find_dotenv(path("a/b/c")), path("a/.env"));
    write_file(path("a/b/c/.env"), "X=2\n");
    EXPECT_EQ(kelta::dotenv::find_dotenv(path("a/b/c")), path("a/b/c/.env"));

    // With none in the temporary tree, anything found lies above it.
    QDir().mkpath(path("empty"));
    const QString found = kelta::dotenv::find_dotenv(path("empty"));
    // The machine may have a .env of its own above the temporary directory, so the test cannot
    // demand an empty result; it only rules out a hit inside the tree.
    EXPECT_FALSE(found.startsWith(m_tmp.path())) << found.toStdString();
}

TEST_F(DotenvTest, ProcessBeatsEveryFileAndTheSystemFileBeatsTheProgramDirectory)
{
    uses({ "KELTA_T_P", "KELTA_T_S", "KELTA_T_G", "KELTA_T_UP" });
    m_env.set("KELTA_T_P", "process");
    // The four files and variables overlap in steps: P is set everywhere, S from the system file
    // down, G from the program directory down and UP only in the parent. Each variable thus shows
    // the winner at one level.
    write_file(path("system.env"), "KELTA_T_P=system\nKELTA_T_S=system\n");
    write_file(path("prog/.env"), "KELTA_T_P=program\nKELTA_T_S=program\nKELTA_T_G=program\n");
    write_file(path(".env"), "KELTA_T_P=parent\nKELTA_T_S=parent\nKELTA_T_G=parent\nKELTA_T_UP=parent\n");

    // The system file must be loaded before the program's, since a later load never replaces a
    // value.
    EXPECT_TRUE(kelta::dotenv::load_system_dotenv(path("system.env")));
    EXPECT_TRUE(kelta::dotenv::load_program_dir_dotenv(path("prog")));
    // The program directory has its own .env: the default search finds that one and adds nothing.
    EXPECT_TRUE(kelta::dotenv::load_default_dotenv(path("prog")));
    EXPECT_EQ(qgetenv("KELTA_T_P"), "process");
    EXPECT_EQ(qgetenv("KELTA_T_S"), "system");
    EXPECT_EQ(qgetenv("KELTA_T_G"), "program");
    // The search stops at the nearest file and does not merge those further up, so the parent's
    // own variable stays unset.
    EXPECT_FALSE(qEnvironmentVariableIsSet("KELTA_T_UP"));
}

TEST_F(DotenvTest, DefaultSearchAddsAParentFileWhenTheProgramDirectoryHasNone)
{
    uses({ "KELTA_T_PARENT" });
    QDir().mkpath(path("prog"));
    write_file(path(".env"), "KELTA_T_PARENT=parent\n");
    // False because there is no file beside the program; only the wider search below reaches the
    // parent's.
    EXPECT_FALSE(kelta::dotenv::load_program_dir_dotenv(path("prog")));
    EXPECT_TRUE(kelta::dotenv::load_default_dotenv(path("prog")));
    EXPECT_EQ(qgetenv("KELTA_T_PARENT"), "parent");
}

TEST_F(DotenvTest, TheThreeLoadsOfAStartedProgram)
{
    // The program in its own directory, with a .env beside it and one in the parent directory.
    open_to_all(m_tmp.path());
    // A copy of the probe in the temporary tree, so that the directory of the program itself is
    // under the test's control.
    const QString probe = copy_probe(path("kiosk/bin"));
    write_file(path("system.env"), "P=system\nS=system\nLOG_PATH=" + QFile::encodeName(path("logs")) + "\n");
    write_file(path("kiosk/bin/.env"), "P=program\nS=program\nG=program\n");
    write_file(path("kiosk/.env"), "P=parent\nS=parent\nG=parent\nU=parent\n");
    // Neither this directory nor the one above it holds a .env, so the values printed must come
    // from the files around the probe.
    QDir().mkpath(path("elsewhere"));

    // The steps run in the order given. The system file comes before the set-up of logging because
    // it provides LOG_PATH; main.log in that directory, checked below, shows that the value was
    // used.
    const ProbeRun result = run_probe(probe,
        { "system-env=" + path("system.env"), "setup", "program-env", "default-env", "print=P", "print=S", "print=G",
            "print=U", "print=LOG_PATH" },
        path("elsewhere"), { { "P", "process" } });
    ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
    EXPECT_EQ(result.out, QStringLiteral("P=process\nS=system\nG=program\nU unset\nLOG_PATH=%1\n").arg(path("logs")));
    EXPECT_TRUE(QFile::exists(path("logs/main.log")));

    // Without a .env beside the program, the default search takes the parent's.
    QFile::remove(path("kiosk/bin/.env"));
    // This run has neither the system file nor a preset P, so the parent's file alone supplies G
    // and U.
    const ProbeRun parent = run_probe(probe, { "program-env", "default-env", "print=G", "print=U" }, path("elsewhere"));
    ASSERT_EQ(parent.exit_code, 0) << parent.err.toStdString();
    EXPECT_EQ(parent.out, QStringLiteral("G=parent\nU=parent\n"));
}

TEST_F(DotenvTest, AnUnreadableFileIsAnError)
{
    open_to_all(m_tmp.path());
    const QString probe = copy_probe(path("app"));
    write_file(path("secret.env"), "A=1\n");
    // No permission bits at all. The superuser could still read the file, so the probe gives up
    // its rights first with --as-nobody.
    open_to_all(path("secret.env"), 0000);

    const ProbeRun result = run_probe(probe, { "--as-nobody", "load=" + path("secret.env"), "print=A" }, path("app"));
    // Changing to another user needs privileges that the test run may not have; then nothing can
    // be concluded and the test is skipped.
    if (result.exit_code == kelta::test::PROBE_CANNOT_DROP) {
        GTEST_SKIP() << "cannot drop to the user nobody";
    }
    EXPECT_EQ(result.exit_code, 1);
    // The program ends at the failed load, so the print step that follows never runs.
    EXPECT_EQ(result.out, QString());
    // An unreadable file is reported with errno 13 (EACCES), unlike a missing one, which is
    // skipped without a word.
    EXPECT_EQ(result.err, QStringLiteral("Error: [Errno 13] Permission denied: '%1'\n").arg(path("secret.env")));
}

// No .env file is loaded once start-up has loaded its own: a setenv then would race with the threads that read
// the environment.
TEST_F(DotenvTest, NoLoadAfterStartUp)
{
    open_to_all(m_tmp.path());
    const QString probe = copy_probe(path("kiosk"));
    write_file(path("first.env"), "A=1\n");
    write_file(path("late.env"), "B=2\n");
    // The first load and print succeed. The load after close then fails and ends the program,
    // which is why the output has A but no line for B.
    const ProbeRun run = run_probe(probe,
        { "load=" + path("first.env"), "print=A", "close", "load=" + path("late.env"), "print=B" }, m_tmp.path());
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.out, QStringLiteral("A=1\n"));
    EXPECT_EQ(run.err,
        QStringLiteral("Error: %1 is loaded after start-up: .env files are loaded once, before any thread starts\n")
            .arg(path("late.env")));
}
