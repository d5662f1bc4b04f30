// kelta_screen_grab OUT.png: writes what the X display of $DISPLAY shows, the whole screen, as a PNG (run it with
// QT_QPA_PLATFORM=xcb). The end-to-end harness runs it to look at the kiosk from outside its process, as a camera
// in front of the screen would.

#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fputs("usage: kelta_screen_grab OUT.png (the screen of $DISPLAY)\n", stderr);
        return 2;
    }
    QGuiApplication app(argc, argv);
    QScreen* screen = QGuiApplication::primaryScreen();
    if (screen == nullptr) {
        std::fputs("kelta_screen_grab: no screen\n", stderr);
        return 1;
    }
    // Window 0 is the root window: everything on the screen.
    const QPixmap picture = screen->grabWindow(0);
    if (picture.isNull() || !picture.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "kelta_screen_grab: cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
