#include "../app/app_fixture.h"
#include "app/havero_app.h"
#include "core/account/account_providers.h"
#include "core/platform/method_channel.h"
#include "core/theme/theme_registry.h"
#include "run_task.h"
#include "test_registry.h"
#include "window_host.h"
#include "window_host_fixture.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>
#include <QWidget>

using namespace qev;

using hosttest::Host;
using testsupport::AppFixture;
using testsupport::runTask;

namespace {

QRect centredOnScreen(QSize size) {
    QRect frame(QPoint(), size);
    frame.moveCenter(QGuiApplication::primaryScreen()->availableGeometry().center());
    return frame;
}

} // namespace

class WindowHostTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Closing a window takes it out of the list for good, the first one too: reopening afterwards
    // touches only the windows still open.
    void aClosedWindowLeavesTheList() {
        Host h;
        QPointer<QWidget> first = h.open();
        QWidget *second = h.open();
        QCOMPARE(h.lines.filter("New window created and tracked").last(),
                 QStringLiteral("✅ New window created and tracked. Total windows: 2"));

        first->close();
        QTRY_VERIFY(!first);
        QCOMPARE(h.host->windows(), QList<QWidget *>{second});
        QVERIFY(h.lines.contains("Window closed and removed from tracking. Remaining windows: 1"));
        QVERIFY(h.exits.isEmpty());

        h.host->handleReopen();
        QCOMPARE(h.host->windows(), QList<QWidget *>{second});
        QTRY_COMPARE(QApplication::activeWindow(), second);
    }

    // With the keep-running flag set, the process outlives its last window and a reopen brings a
    // fresh window of the start size, centred; without it, the last close ends the process.
    void theLastWindowClosed_data() {
        QTest::addColumn<bool>("keepRunning");
        QTest::newRow("keep running") << true;
        QTest::newRow("quit") << false;
    }
    void theLastWindowClosed() {
        QFETCH(bool, keepRunning);
        Host h;
        h.host->setKeepRunning(keepRunning);
        QPointer<QWidget> window = h.open();
        window->close();
        QTRY_VERIFY(!window);
        QVERIFY(h.host->windows().isEmpty());
        QVERIFY(h.lines.contains("Window closed and removed from tracking. Remaining windows: 0"));
        if (!keepRunning) {
            QCOMPARE(h.exits, QList<int>{0});
            return;
        }
        QVERIFY(h.exits.isEmpty());

        h.lines.clear();
        h.host->handleReopen();
        QCOMPARE(h.host->windows().size(), 1);
        QWidget *fresh = h.host->windows().first();
        QCOMPARE(h.lines.first(), QStringLiteral("Creating new window..."));
        QTRY_VERIFY(Host::root(fresh));
        // Every main window goes without the system's frame: the app draws its own bar.
        QVERIFY(fresh->windowFlags().testFlag(Qt::FramelessWindowHint));
        // The instance maximises its window once shown; the size it comes back to is the start's.
        QCOMPARE(fresh->normalGeometry(), centredOnScreen(QSize(1200, 800)));

        // Nothing holds the process any longer.
        h.host->setKeepRunning(false);
        QCOMPARE(h.exits, QList<int>{});
        fresh->close();
        QTRY_COMPARE(h.exits, QList<int>{0});
    }

    // A reopen while a window shows opens nothing and brings every window forward, oldest first,
    // so the newest ends on top; a minimised one comes back.
    void reopenBringsEveryWindowForwardInOrder() {
        Host h;
        QWidget *first = h.open();
        QWidget *second = h.open();
        first->showMinimized();
        second->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), second);
        h.activated.clear();

        h.host->handleReopen();
        QCOMPARE(h.host->windows(), (QList<QWidget *>{first, second}));
        QTRY_COMPARE(h.activated, (QList<QWidget *>{first, second}));
        QVERIFY(!first->isMinimized());
        QCOMPARE(QApplication::activeWindow(), second);
    }

    // Each window runs an instance of its own: what one holds in memory the other does not, only
    // what they store is common; each has its own platform messenger.
    void windowsShareNoMemoryState() {
        Host h;
        QWidget *first = h.open();
        QWidget *second = h.open();
        const std::shared_ptr<SessionManager> one = Host::sessions(first);
        const std::shared_ptr<SessionManager> other = Host::sessions(second);
        QVERIFY(one != other);
        QVERIFY(Host::root(first)->container().read(platformMessengerProvider) !=
                Host::root(second)->container().read(platformMessengerProvider));

        AppFixture::signIn(*one, QStringLiteral("u1"), 7);
        QVERIFY(one->getSession(QStringLiteral("u1")));
        QVERIFY(!other->getSession(QStringLiteral("u1")));
        QCOMPARE(other->sessionKeys(), QStringList());
        // The stored account reaches the other instance when it reads the storage.
        runTask(other->initialize());
        QVERIFY(other->getSession(QStringLiteral("u1")));
    }
};

QEV_TEST_CLASS(WindowHostTest)
#include "test_window_host.moc"
