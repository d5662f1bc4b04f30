// kelta_bare_window: the least a Qt Widgets program does to put a window on the screen, full screen, titled
// "bare": the floor that the kiosk's figures are measured against (tests/e2e/bench_kiosk.cpp). A tap on it repaints
// it once, and the end of that painting is printed as "painted @<microseconds since the epoch>".

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPaintEvent>

#include <chrono>
#include <cstdio>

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
        m_tapped = true;
        update();
    }

    void paintEvent(QPaintEvent* event) override
    {
        QLabel::paintEvent(event);
        if (m_tapped) {
            m_tapped = false;
            const auto now = std::chrono::system_clock::now().time_since_epoch();
            std::printf("painted @%lld\n",
                static_cast<long long>(std::chrono::duration_cast<std::chrono::microseconds>(now).count()));
            std::fflush(stdout);
        }
    }

private:
    bool m_tapped = false;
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
