// kelta_bare_window: the least a Qt Widgets program does to put a window on the screen, full screen, titled
// "bare": the floor that the kiosk's figures are measured against (tests/e2e/bench_kiosk.cpp). A tap on it repaints
// it whole once.

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>

namespace
{

class BareWindow : public QLabel
{
public:
    BareWindow()
        : QLabel(QStringLiteral("bare"))
    {
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        QLabel::mouseReleaseEvent(event);
        update();
    }
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    BareWindow window;
    window.setWindowTitle(QStringLiteral("bare"));
    window.showFullScreen();
    return QApplication::exec();
}
