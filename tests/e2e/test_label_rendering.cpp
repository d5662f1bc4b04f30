// The page walk (tests/ui/test_page_walk.cpp) draws texts at the size the kiosk shows them: one themed label, under
// the application font that the program sets from its theme, is drawn on the kiosk's X server (Xvfb with the kiosk
// window manager, as the end-to-end test runs the program) and on the walk's offscreen screen, and comes out the
// same size with its text as wide. Themes give many font sizes without a unit, which a style sheet does not take:
// those texts show at the application font, so the walk must set it as the program does.
#include "tests/e2e/kiosk_harness.h"
#include "tests/support/qt_print.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace kelta::e2e
{
namespace
{

struct Drawn
{
    QSize size;
    QImage image;
    QFont font;
};

// The label drawn by kelta_themed_label in `env`.
Drawn draw(const QProcessEnvironment& env, const QString& theme, const QString& text, const QString& picture)
{
    QProcess probe;
    probe.setProcessEnvironment(env);
    probe.start(QStringLiteral(KELTA_THEMED_LABEL), { theme, text, picture });
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(probe.readAllStandardOutput()).trimmed().split(QLatin1Char('\n'));
    EXPECT_EQ(lines.size(), 2);
    const QStringList size = lines.value(0).split(QLatin1Char('x'));
    EXPECT_EQ(size.size(), 2);
    QFont font;
    EXPECT_TRUE(font.fromString(lines.value(1))) << lines.value(1).toStdString();
    return { QSize(size.value(0).toInt(), size.value(1).toInt()), QImage(picture), font };
}

// The box of the pixels that differ from the top-left one: where the text was drawn.
QRect ink(const QImage& image)
{
    QRect box;
    const QRgb ground = image.pixel(0, 0);
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) != ground) {
                box |= QRect(x, y, 1, 1);
            }
        }
    }
    return box;
}

QString translation(const char* edition, const char* section, const char* language, const char* key)
{
    QFile file(qEnvironmentVariable("KELTA_SOURCE_DIR")
        + QStringLiteral("/ui/translations/%1/%2/%3.json")
              .arg(QLatin1String(edition), QLatin1String(section), QLatin1String(language)));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << file.fileName().toStdString();
    return QJsonDocument::fromJson(file.readAll()).object().value(QLatin1String(key)).toString();
}

TEST(LabelRendering, AThemedLabelHasTheKiosksSizeOnTheWalksScreen)
{
    const QString theme = QStringLiteral("dovrin");
    const QString text = translation("dovrin", "anomalies", "fr", "anomaly_question");
    ASSERT_FALSE(text.isEmpty());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), dir.path());
    // Qt's own allocations at exit are no concern here.
    env.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));

    const VirtualScreen screen(QSize(1024, 600));
    QProcessEnvironment on_kiosk = env;
    on_kiosk.insert(QStringLiteral("DISPLAY"), screen.display());
    on_kiosk.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    const Drawn kiosk = draw(on_kiosk, theme, text, dir.filePath(QStringLiteral("kiosk.png")));

    QProcessEnvironment on_walk = env;
    on_walk.remove(QStringLiteral("DISPLAY"));
    on_walk.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + KELTA_WALK_SCREEN);
    const Drawn walk = draw(on_walk, theme, text, dir.filePath(QStringLiteral("walk.png")));

    EXPECT_EQ(walk.size, kiosk.size);
    ASSERT_FALSE(kiosk.image.isNull());
    ASSERT_FALSE(walk.image.isNull());
    EXPECT_EQ(ink(walk.image), ink(kiosk.image));
    EXPECT_EQ(walk.font, kiosk.font);
    // Drawn at the theme's application font (in bold, as the label's style says), the text is as wide as that font
    // makes it; at a platform's default font the label would be far narrower on both.
    QFont bold = kiosk.font;
    bold.setBold(true);
    EXPECT_GE(ink(kiosk.image).width(), QFontMetrics(bold).horizontalAdvance(text) * 9 / 10);
    EXPECT_GE(kiosk.font.pointSize(), 12);
}

} // namespace
} // namespace kelta::e2e
