#include "layout_fixture.h"
#include "layouts/main_layout.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QTest>

using testsupport::LayoutFixture;

// Writes build/screenshots/main_layout_<width>_<drawer>.png for checking the frame by eye.
class LayoutScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shell_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("drawerOpen");
        for (int width : {1280, 900, 400}) {
            QTest::addRow("%d closed", width) << width << false;
            QTest::addRow("%d open", width) << width << true;
        }
    }
    void shell() {
        QFETCH(int, width);
        QFETCH(bool, drawerOpen);
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng - Chi nhánh Lê Lợi"), QJsonValue(QStringLiteral("12 Lê Lợi, Phường Bến Nghé, Quận 1, TP.HCM")));
        app.show(width, QStringLiteral("/home"), width < 768 ? 780 : 720);
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        // The pointer rests on the page, so no button shows its hover.
        QTest::mouseMove(app.window.get(), QPoint(width / 2, 400));
        if (drawerOpen) app.mainLayout()->openDrawer(false);
        QCoreApplication::processEvents();

        const QString dir = QDir(QCoreApplication::applicationDirPath()).absoluteFilePath(QStringLiteral("../screenshots"));
        QVERIFY(QDir().mkpath(dir));
        const QString path = QDir(dir).filePath(
            QStringLiteral("main_layout_%1_%2.png").arg(width).arg(drawerOpen ? QStringLiteral("open") : QStringLiteral("closed")));
        QVERIFY(app.window->grab().save(path));
    }
};

QEV_TEST_CLASS(LayoutScreenshotsTest)
#include "test_layout_screenshots.moc"
