/*
 * Checks that the program's directories follow from where its executable lies and not from where
 * it is started. The first test compares the accessors with Qt's application directory inside the
 * test process. The second copies a probe program into a temporary tree, runs it from another
 * directory and compares the paths it prints with ones built by hand.
 */
#include "src/config/paths.h"

#include "tests/log/startup_probe_runner.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(Paths, AreTheExecutableDirectoryAndTheDirectoriesUnderIt)
{
    const QString root = QCoreApplication::applicationDirPath();
    EXPECT_EQ(kelta::ROOT_DIR(), root);
    EXPECT_EQ(kelta::get_project_root(), root);
    EXPECT_EQ(kelta::UI_DIR(), root + QStringLiteral("/ui"));
    EXPECT_EQ(kelta::TRANSLATIONS_DIR(), root + QStringLiteral("/ui/translations"));
    EXPECT_EQ(kelta::SRC_TRANSLATIONS_DIR(), root + QStringLiteral("/src/translations"));
    EXPECT_FALSE(kelta::ROOT_DIR().endsWith(QLatin1Char('/')));
}

TEST(Paths, DoNotDependOnTheWorkingDirectory)
{
    QTemporaryDir tmp;
    ASSERT_TRUE(tmp.isValid());
    // The program installed in <tmp>/opt/kiosk and started from <tmp>/elsewhere, by a relative path too.
    const QString kiosk = tmp.filePath(QStringLiteral("opt/kiosk"));
    kelta::test::copy_probe(kiosk);
    QDir().mkpath(tmp.filePath(QStringLiteral("elsewhere")));
    // One path a line with a closing newline, compared as a whole, so a missing, extra or
    // reordered line fails too.
    const QString expected = QStringList { kiosk, kiosk + QStringLiteral("/ui"),
        kiosk + QStringLiteral("/ui/translations"), kiosk + QStringLiteral("/src/translations") }
                                 .join(QLatin1Char('\n'))
        + QLatin1Char('\n');
    // Both ways of starting must print the same absolute paths, so a root taken from the command
    // as typed would fail the second round.
    for (const QString& program :
        { kiosk + QStringLiteral("/startup_probe"), QStringLiteral("../opt/kiosk/startup_probe") }) {
        SCOPED_TRACE(program.toStdString());
        const auto result
            = kelta::test::run_probe(program, { QStringLiteral("paths") }, tmp.filePath(QStringLiteral("elsewhere")));
        ASSERT_EQ(result.exit_code, 0) << result.err.toStdString();
        EXPECT_EQ(result.out, expected);
    }
}
