// The program as an install lays it down, without the Advertisement page's web module (as on a kiosk where the web
// engine's libraries are missing), and with an advertisement address set: it starts, shows the degraded page when
// left alone, and a touch brings Home back.

#include "tests/e2e/kiosk_harness.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelta::e2e
{
namespace
{

TEST(InstallWithoutWebModule, StartsAndShowsTheDegradedAdvertisementThatATouchLeaves)
{
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    install.setProcessChannelMode(QProcess::MergedChannels);
    install.start(QStringLiteral(KELTA_CMAKE),
        { QStringLiteral("--install"), QStringLiteral(KELTA_BUILD_DIR), QStringLiteral("--prefix"), prefix.path() });
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAll().toStdString();
    const QString program_dir = prefix.filePath(QStringLiteral(KELTA_INSTALL_DIR));
    const QString module = program_dir + QStringLiteral("/libkelta_advertisement_web.so");
    ASSERT_TRUE(QFile::exists(module));
    ASSERT_TRUE(QFile::remove(module));

    KioskOptions options;
    options.program = program_dir + QStringLiteral("/ihm-kelta");
    options.idle_time = 2;
    options.extra[QStringLiteral("ADVERTISEMENT_URL")] = QStringLiteral("http://127.0.0.1:9/");
    Kiosk kiosk(options);
    kiosk.start();
    ASSERT_TRUE(kiosk.wait_for_page(QStringLiteral("Home"), 1)) << kiosk.diagnostics().toStdString();
    ASSERT_TRUE(kiosk.wait_for_page(QStringLiteral("Advertisement"), 1)) << kiosk.diagnostics().toStdString();
    // The installer is told why: the module did not load.
    const auto unavailable
        = kiosk.main_log().wait_for(QStringLiteral("QtWebEngineWidgets non disponible: "), 1, milliseconds(0));
    ASSERT_TRUE(unavailable);
    EXPECT_TRUE(unavailable->text.contains(module)) << unavailable->text.toStdString();
    EXPECT_EQ(kiosk.main_log().count(QStringLiteral("Advertisement créé sans QtWebEngine - mode dégradé")), 1);
    // The page is one button as large as the screen.
    kiosk.screen().tap(QPoint(kiosk.screen().size().width() / 2, kiosk.screen().size().height() / 2));
    EXPECT_TRUE(kiosk.wait_for_page(QStringLiteral("Home"), 2)) << kiosk.diagnostics().toStdString();
    EXPECT_TRUE(kiosk.running());
}

} // namespace
} // namespace kelta::e2e
