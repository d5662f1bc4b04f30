// kelta_themed_label THEME TEXT OUT.png: one label of a theme as a page draws it, under the application font that
// the program sets from that theme: the anomaly question's label of THEME, showing TEXT. It prints the label's
// size ("WxH") and, on a second line, the application font (QFont::toString), and writes what it drew to OUT.png. Run
// on the kiosk's X server and on the page walk's offscreen screen, it shows whether the walk draws texts at the kiosk's
// size.

#include "ui/design_manager.h"
#include "ui/page_templates/anomalies.h"
#include "ui/startup.h"
#include "ui/theme/theme_value.h"

#include <QApplication>
#include <QLabel>
#include <QPixmap>

#include <cstdio>
#include <exception>

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::fputs("usage: kelta_themed_label THEME TEXT OUT.png\n", stderr);
        return 2;
    }
    QApplication app(argc, argv);
    try {
        kelta::load_theme_table(qEnvironmentVariable("KELTA_SOURCE_DIR") + QStringLiteral("/ui/theme/themes"));
        const kelta::ThemeValue& theme = kelta::theme()[QString::fromLocal8Bit(argv[1])];
        kelta::set_application_font(theme[QStringLiteral("settings")]);
        QLabel label(QString::fromUtf8(argv[2]));
        label.setStyleSheet(kelta::anomalies::QUESTION_LABEL_STYLE(
            theme[QStringLiteral("anomalies")][QStringLiteral("question_label")]));
        label.adjustSize();
        // Kept at its own size: the kiosk's window manager would otherwise stretch it to the screen whenever its
        // answer comes before the grab.
        label.setWindowFlag(Qt::X11BypassWindowManagerHint);
        label.show();
        QApplication::processEvents();
        if (!label.grab().save(QString::fromLocal8Bit(argv[3]), "PNG")) {
            std::fprintf(stderr, "kelta_themed_label: cannot write %s\n", argv[3]);
            return 1;
        }
        std::printf("%dx%d\n%s\n", label.width(), label.height(), qPrintable(QApplication::font().toString()));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "kelta_themed_label: %s\n", e.what());
        return 1;
    }
    return 0;
}
