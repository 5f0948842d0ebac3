#include "main/app_entry.h"

#include <QApplication>
#include <QVBoxLayout>
#include <QWidget>

int main(int argc, char **argv) {
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Qev"));
    QApplication::setOrganizationName(QStringLiteral("Qev"));

    auto *window = new QWidget;
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->setWindowTitle(QStringLiteral("Qev"));
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    window->resize(1200, 800);
    window->setMinimumSize(800, 600);
    app::runInWindow(window);
    window->show();
    return application.exec();
}
