/*
 * Puts a real widget under a window manager, works it through the manager, and checks the widget's
 * own state and the close requests raised. Wherever there is a widget it is declared before its
 * manager, so the manager is destroyed first and does not outlive the window it points to. Several
 * tests need a platform that really exposes and activates windows, and wait for that before
 * sending mouse or key events.
 */
#include "core/platform/qt_window_manager.h"
#include "run_task.h"
#include "test_registry.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <QWindow>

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
        // The options were left at their defaults, so these sizes are the defaults, applied before
        // the window is first shown.
        QCOMPARE(window.size(), QSize(1200, 800));
        QCOMPARE(window.minimumSize(), QSize(800, 600));
        manager.show();
        QVERIFY(window.isVisible());

        QSignalSpy closeRequests(&manager, &WindowManager::closeRequested);
        manager.setPreventClose(true);
        // QWidget::close() returns false when the close event is ignored, so the manager has to
        // step in on the event itself.
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QCOMPARE(closeRequests.count(), 1);

        // Prevention is still on here. The count staying at 1 shows that destroy goes round it
        // without raising a second request.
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
        // The request is raised only in place of a close that was held back; an ordinary close
        // passes silently.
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

    // Hiding the title bar takes the system's frame away, keeps a shown window shown and lets the
    // edges resize it; showing it again brings the frame back and the band goes.
    void hiddenTitleBarMakesTheWindowFrameless() {
        QWidget window;
        QtWindowManager manager(&window);
        window.resize(600, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const auto edgeCursor = [&window] {
            // The window is 600 by 400, so this is x = 598, two pixels inside the right edge and
            // half way down, clear of the corners.
            QTest::mouseMove(window.windowHandle(), QPoint(window.width() - 2, 200));
            const QCursor *cursor = QGuiApplication::overrideCursor();
            QTest::mouseMove(window.windowHandle(), QPoint(300, 200));
            return cursor ? int(cursor->shape()) : -1;
        };

        manager.setTitleBarHidden(true, true);
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        // Qt hides a widget when its window flags change, so the manager has to show it again for
        // this to hold.
        QVERIFY(window.isVisible());
        // The flag change can give the widget a new native window, which must be exposed before
        // mouse moves are sent to it.
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(edgeCursor(), int(Qt::SizeHorCursor));

        manager.setTitleBarHidden(false, true);
        QVERIFY(!window.windowFlags().testFlag(Qt::FramelessWindowHint));
        QVERIFY(window.isVisible());
        // -1 stands for no override cursor: the edge no longer offers a resize.
        QCOMPARE(edgeCursor(), -1);
    }

    // A window without the system's frame still becomes the active window and takes typing.
    void framelessWindowTakesTheKeyboard() {
        QWidget window;
        auto *field = new QLineEdit(&window);
        QtWindowManager manager(&window);
        testsupport::runTask(manager.waitUntilReadyToShow(WindowOptions()));
        // Default options already ask for a hidden title bar, so no setTitleBarHidden call is
        // needed.
        QVERIFY(window.windowFlags().testFlag(Qt::FramelessWindowHint));
        manager.show();
        manager.focus();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QCOMPARE(QApplication::activeWindow(), &window);
        field->setFocus();
        // Keys go to whichever widget has the focus, not straight to the field, so the text
        // arrives only if activation and focus both worked. With no active window focusWidget()
        // would be null.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Ban 4"));
        QCOMPARE(field->text(), QStringLiteral("Ban 4"));
    }

    void withoutWindowSetUpFails() {
        // A null window is accepted on construction and reported only when the manager is set up.
        QtWindowManager manager(nullptr);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, testsupport::runTask(manager.ensureInitialized()));
    }
};

QEV_TEST_CLASS(QtWindowManagerTest)
#include "test_qt_window_manager.moc"
