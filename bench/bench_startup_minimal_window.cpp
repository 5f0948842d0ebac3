// The baseline of bench_startup: the least a Qt Widgets program does to put a window on screen
// (an application object and one window with a line of text). With QEV_FIRST_PAINT_MARKER set it
// prints "QEV_FIRST_PAINT <ms>" once its first frame has been drawn, then quits.

#include "startup_first_paint.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv) {
    QElapsedTimer clock;
    clock.start();
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Minimal"));
    auto *layout = new QVBoxLayout(&window);
    layout->addWidget(new QLabel(QStringLiteral("Xin chào"), &window));
    window.resize(1200, 800);
    FirstPaintMarker marker(&clock);
    marker.watch(&window);
    window.showMaximized();
    return application.exec();
}
