// The install check (scripts/check_install.sh) over a prefix laid out as an install lays it, with the service unit
// written from its template as the install writes it, then with one fault at a time in the unit.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace kelta
{
namespace
{

// KELTA_SOURCE_DIR has to be set for the test run. Without it the path starts at the root
// directory, and SetUp fails when it opens the template.
QString source_file(const char* path)
{
    return qEnvironmentVariable("KELTA_SOURCE_DIR") + QLatin1Char('/') + QLatin1String(path);
}

// Creates missing parent directories and replaces a file that already exists. A failed assertion
// leaves this function alone, so the calling test carries on with the failure recorded.
void write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

// Builds an install prefix in a temporary directory and runs the check script on it. SetUp
// prepares everything but the unit file, which each test writes in the form it wants. The members
// are public because the functions held in UnitFault reach them through a plain InstallCheck
// reference.
class InstallCheck : public ::testing::Test
{
public:
    void SetUp() override
    {
        for (const char* dir : { "etc/ihm-kelta/journeys", "lib/ihm-kelta/ui/assets/img",
                 "lib/ihm-kelta/ui/translations", "lib/ihm-kelta/ui/theme/themes" }) {
            QDir(prefix()).mkpath(QLatin1String(dir));
        }
        // Empty files are enough here: the check accepts the prefix with them in the first test.
        for (const char* file : { "lib/ihm-kelta/libkelta_advertisement_web.so", "lib/libtarvex.so" }) {
            write(prefix() + QLatin1Char('/') + QLatin1String(file), {});
        }
        write(program(), "#!/bin/sh\n");
        // The owner's right to execute is needed for the unit to pass, as the case of the program
        // that cannot run shows.
        QFile(program()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QFile unit_template(source_file("systemd/ihm-kelta.service.in"));
        ASSERT_TRUE(unit_template.open(QIODevice::ReadOnly));
        // The unit is kept as text in memory, so a test can alter it before it reaches the disk.
        installed_unit = QString::fromUtf8(unit_template.readAll())
                             .replace(QStringLiteral("@program@"), program())
                             .replace(QStringLiteral("@journeys@"), journeys());
    }

    QString prefix() const { return m_dir.path(); }
    QString program() const { return prefix() + QStringLiteral("/lib/ihm-kelta/ihm-kelta"); }
    QString journeys() const { return prefix() + QStringLiteral("/etc/ihm-kelta/journeys"); }
    QString unit_path() const { return prefix() + QStringLiteral("/lib/systemd/system/ihm-kelta.service"); }

    // The check's exit status, and what it wrote on its standard error.
    std::pair<int, std::string> check() const
    {
        QProcess process;
        // Started through bash, so the script needs no execute permission in the source tree.
        process.start(QStringLiteral("bash"), { source_file("scripts/check_install.sh"), prefix() });
        // An ASSERT cannot be used in a function that returns a value, so after a timeout the
        // status and errors are still read and returned.
        EXPECT_TRUE(process.waitForFinished(60000));
        return { process.exitCode(), process.readAllStandardError().toStdString() };
    }

    QString installed_unit;

private:
    QTemporaryDir m_dir;
};

TEST_F(InstallCheck, AcceptsTheUnitAsTheInstallWritesIt)
{
    write(unit_path(), installed_unit.toUtf8());
    const auto [status, errors] = check();
    EXPECT_EQ(status, 0) << errors;
    // An accepted install must also be silent, so a warning with status 0 fails as well.
    EXPECT_EQ(errors, "");
}

// One broken install and the complaint it must cause. An empty "unit" means that no unit file is
// written; "prefix" is called without a test, so it must hold a function even when there is
// nothing to do. "said" needs to be just a part of the error output.
struct UnitFault
{
    const char* name;
    std::function<QString(const InstallCheck&, QString)> unit;
    std::function<void(const InstallCheck&)> prefix;
    const char* said;
};

TEST_F(InstallCheck, RefusesEachFaultOfTheUnit)
{
    // Builds a function that swaps one text for another in the unit. If the template no longer
    // contains the text, the unit stays valid, the check returns 0 and the case fails, so an
    // outdated entry is noticed.
    const auto replaced = [](const char* from, const char* to) {
        return [from, to](
                   const InstallCheck&, QString unit) { return unit.replace(QLatin1String(from), QLatin1String(to)); };
    };
    const auto as_installed = [](const InstallCheck&, QString unit) { return unit; };
    const auto nothing = [](const InstallCheck&) {};
    // Each entry breaks one thing, so the complaint can be tied to it. The misspelt restart, for
    // example, keeps the correct Restart line and adds a wrong one, which gets past the search for
    // that line and leaves the fault to systemd-analyze.
    const std::vector<UnitFault> faults {
        { "no unit", nullptr, nothing, "missing lib/systemd/system/ihm-kelta.service" },
        { "restarted always", replaced("Restart=on-failure", "Restart=always"), nothing,
            "lacks the line Restart=on-failure" },
        { "a misspelt restart", replaced("Restart=on-failure", "Restart=on-failure\nRestrat=on-failure"), nothing,
            "systemd-analyze verify refuses" },
        { "another program",
            [](const InstallCheck& t, QString unit) { return unit.replace(t.program(), QStringLiteral("/bin/true")); },
            nothing, "lacks the line ExecStart=" },
        { "a program that cannot run", as_installed,
            [](const InstallCheck& t) { QFile(t.program()).setPermissions(QFile::ReadOwner | QFile::WriteOwner); },
            "systemd-analyze verify refuses" },
        { "the journeys of another install",
            [](const InstallCheck& t, QString unit) {
                // The new path is well formed but lies outside the temporary prefix, so the check
                // has to compare it with the prefix it was given.
                return unit.replace(t.journeys(), QStringLiteral("/etc/ihm-kelta/journeys"));
            },
            nothing, "lacks the line Environment=KELTA_JOURNEYS_DIR=" },
        { "not after the database", replaced("After=mariadb.service ", "After="), nothing,
            "exactly one line matching ^After=" },
        { "no display line", replaced("Environment=DISPLAY=:0\n", ""), nothing,
            "exactly one line matching ^Environment=DISPLAY=" },
        { "no settings file line", replaced("EnvironmentFile=/etc/ihm_kelta/.env\n", ""), nothing,
            "exactly one line matching ^EnvironmentFile=/" },
    };
    for (const UnitFault& fault : faults) {
        SCOPED_TRACE(fault.name);
        // Undoes the previous case: its unit file would hide the missing one, and a program left
        // without execute permission would add a second fault.
        QFile::remove(unit_path());
        QFile(program()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        if (fault.unit) {
            write(unit_path(), fault.unit(*this, installed_unit).toUtf8());
        }
        // Runs after the unit is written, so it can spoil the installed files around a correct
        // unit.
        fault.prefix(*this);
        const auto [status, errors] = check();
        EXPECT_EQ(status, 1);
        EXPECT_NE(errors.find(fault.said), std::string::npos) << errors;
    }
}

} // namespace
} // namespace kelta
