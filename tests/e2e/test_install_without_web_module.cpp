// The program as an install lays it down, started as a kiosk starts it: without the Advertisement page's web
// module (as on a kiosk where the web engine's libraries are missing) or as root with the engine there, and with an
// advertisement address set, it starts, shows the degraded page when left alone, and a touch brings Home back; with
// the environment of its service unit, it finds the journey files the install put under its prefix.

#include "tests/e2e/kiosk_harness.h"

#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <unistd.h>

namespace kelta::e2e
{
namespace
{

// `cmake --install` of the tested build into `prefix`; the directory of the installed program.
QString install_into(const QTemporaryDir& prefix)
{
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KELTA_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(KELTA_BUILD_DIR), QStringLiteral("--prefix"), prefix.path() });
    EXPECT_TRUE(install.waitForFinished(120000));
    EXPECT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    return prefix.filePath(QStringLiteral(KELTA_INSTALL_DIR));
}

// Left alone, the kiosk shows the degraded advertisement, whose single button, as large as the screen, leads Home.
// The installer is told why the engine is not there: the line says `why`.
void expect_degraded_advertisement_left_on_a_touch(Kiosk& kiosk, const QString& why)
{
    ASSERT_TRUE(kiosk.wait_for_page(QStringLiteral("Home"), 1)) << kiosk.diagnostics().toStdString();
    ASSERT_TRUE(kiosk.wait_for_page(QStringLiteral("Advertisement"), 1)) << kiosk.diagnostics().toStdString();
    EXPECT_EQ(kiosk.main_log().count(QStringLiteral("Advertisement créé sans QtWebEngine - mode dégradé")), 1);
    kiosk.screen().tap(QPoint(kiosk.screen().size().width() / 2, kiosk.screen().size().height() / 2));
    EXPECT_TRUE(kiosk.wait_for_page(QStringLiteral("Home"), 2)) << kiosk.diagnostics().toStdString();
    EXPECT_TRUE(kiosk.running());
    const auto unavailable
        = kiosk.main_log().wait_for(QStringLiteral("QtWebEngineWidgets non disponible: "), 1, milliseconds(0));
    ASSERT_TRUE(unavailable);
    EXPECT_TRUE(unavailable->text.contains(why)) << unavailable->text.toStdString();
}

KioskOptions installed_with_advertisement(const QString& program_dir)
{
    KioskOptions options;
    options.program = program_dir + QStringLiteral("/ihm-kelta");
    options.idle_time = 2;
    options.extra[QStringLiteral("ADVERTISEMENT_URL")] = QStringLiteral("http://127.0.0.1:9/");
    return options;
}

TEST(InstallWithoutWebModule, StartsAndShowsTheDegradedAdvertisementThatATouchLeaves)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    const QString program_dir = install_into(prefix);
    const QString module = program_dir + QStringLiteral("/libkelta_advertisement_web.so");
    ASSERT_TRUE(QFile::exists(module));
    ASSERT_TRUE(QFile::remove(module));

    Kiosk kiosk(installed_with_advertisement(program_dir));
    kiosk.start();
    // The module did not load.
    expect_degraded_advertisement_left_on_a_touch(kiosk, module);
}

// The service unit runs the kiosk as root, where the engine, its sandbox on, would end the program at start-up.
TEST(InstallRunAsRoot, StartsAndShowsTheDegradedAdvertisementThatATouchLeaves)
{
    if (getuid() != 0 && geteuid() != 0) {
        GTEST_SKIP() << "the engine refuses root only";
    }
    if (!QFile::exists(
            QLibraryInfo::path(QLibraryInfo::LibraryExecutablesPath) + QStringLiteral("/QtWebEngineProcess"))) {
        GTEST_SKIP() << "no web engine here";
    }
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    Kiosk kiosk(installed_with_advertisement(install_into(prefix)));
    kiosk.start();
    expect_degraded_advertisement_left_on_a_touch(kiosk, QStringLiteral("root"));
}

// Started with the environment its unit gives it (the display aside, which is the harness's), the installed program
// reads the journey files the install put under its prefix, not those of an install into /.
TEST(InstallServiceUnit, GivesTheProgramTheJourneysOfItsInstall)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    KioskOptions options;
    options.program = install_into(prefix) + QStringLiteral("/ihm-kelta");
    QFile unit(prefix.filePath(QStringLiteral("lib/systemd/system/ihm-kelta.service")));
    ASSERT_TRUE(unit.open(QIODevice::ReadOnly));
    const QString environment = QStringLiteral("Environment=");
    for (const QString& line : QString::fromUtf8(unit.readAll()).split(QLatin1Char('\n'))) {
        const qsizetype equals = line.indexOf(QLatin1Char('='), environment.size());
        if (line.startsWith(environment) && equals > 0) {
            const QString name = line.mid(environment.size(), equals - environment.size());
            if (name != QStringLiteral("DISPLAY")) {
                options.extra[name] = line.mid(equals + 1);
            }
        }
    }
    ASSERT_EQ(options.extra.count(QStringLiteral("KELTA_JOURNEYS_DIR")), 1U) << "the unit names no journey files";

    Kiosk kiosk(options);
    kiosk.start();
    EXPECT_TRUE(kiosk.wait_for_page(QStringLiteral("Home"), 1)) << kiosk.diagnostics().toStdString();
    EXPECT_TRUE(kiosk.running());
}

} // namespace
} // namespace kelta::e2e
