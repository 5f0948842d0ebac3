// The baseline of bench_startup: the least a Qt Widgets program does to put a window on screen
// (an application object and one window with a line of text). With QEV_FIRST_PAINT_MARKER set it
// prints "QEV_FIRST_PAINT <ms>" once its first frame has been drawn, then quits.

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QLabel>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdio>

namespace {
class FirstPaint : public QObject {
public:
    explicit FirstPaint(QElapsedTimer *clock) : m_clock(clock) {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            // After the frame: the same moment the application reports.
            QTimer::singleShot(0, [clock = m_clock] {
                std::printf("QEV_FIRST_PAINT %lld\n", static_cast<long long>(clock->elapsed()));
                std::fflush(stdout);
                QCoreApplication::quit();
            });
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QElapsedTimer *m_clock;
    bool m_done = false;
};
} // namespace

int main(int argc, char **argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Xin chào"), &window));
    window.resize(1200, 800);
    FirstPaint marker(&clock);
    if (qEnvironmentVariableIsSet("QEV_FIRST_PAINT_MARKER")) window.installEventFilter(&marker);
    window.showMaximized();
    return application.exec();
}
