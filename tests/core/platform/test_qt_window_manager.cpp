#include "core/platform/qt_window_manager.h"
#include "run_task.h"
#include "test_registry.h"

#include <QSignalSpy>
#include <QTest>
#include <QWidget>

using namespace qev;

class QtWindowManagerTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // While closing is prevented a close request only raises the event; destroy closes anyway.
    void preventedCloseRaisesTheEventUntilDestroyed() {
        QWidget window;
        QtWindowManager manager(&window);
        testsupport::runTask(manager.ensureInitialized());
        WindowOptions options;
        testsupport::runTask(manager.waitUntilReadyToShow(options));
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.minimumSize(), QSize(800, 600));
        manager.show();
        QVERIFY(window.isVisible());

        QSignalSpy closeRequests(&manager, &WindowManager::closeRequested);
        manager.setPreventClose(true);
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(closeRequests.count(), 1);

        manager.destroy();
        QVERIFY(!window.isVisible());
        QCOMPARE(closeRequests.count(), 1);
    }

    void closesAsUsualWhenNotPrevented() {
        QWidget window;
        QtWindowManager manager(&window);
        QSignalSpy closeRequests(&manager, &WindowManager::closeRequested);
        window.show();
        QVERIFY(window.close());
        QCOMPARE(closeRequests.count(), 0);
    }

    // A close asked for by the app is a close request like the system's; maximise goes both ways.
    void closeAndMaximize() {
        QWidget window;
        QtWindowManager manager(&window);
        QSignalSpy closeRequests(&manager, &WindowManager::closeRequested);
        window.show();
        manager.maximize();
        QVERIFY(testsupport::runTask(manager.isMaximized()));
        manager.unmaximize();
        QVERIFY(!testsupport::runTask(manager.isMaximized()));
        manager.setPreventClose(true);
        manager.close();
        QVERIFY(window.isVisible());
        QCOMPARE(closeRequests.count(), 1);
        manager.setPreventClose(false);
        manager.close();
        QVERIFY(!window.isVisible());
    }

    void withoutWindowSetUpFails() {
        QtWindowManager manager(nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::runTask(manager.ensureInitialized()));
    }
};

QEV_TEST_CLASS(QtWindowManagerTest)
#include "test_qt_window_manager.moc"
