#include "common_widgets/custom_title_bar.h"
#include "common_widgets/window_control_buttons.h"
#include "core/account/app_close_logout_guard.h"
#include "fake_window_manager.h"
#include "layout_fixture.h"
#include "layouts/global_app_bar.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEnterEvent>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

using namespace qev;

using testsupport::FakeWindowManager;
using testsupport::LayoutFixture;
using Button = WindowControlButtons::Button;

namespace {

// The main layout on screen with its window buttons acting through the fake window.
struct Shown {
    LayoutFixture app;
    FakeWindowManager window;
    WindowControlButtons *buttons = nullptr;
    CustomTitleBar *titleBar = nullptr;

    Shown() {
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(1280, "/products");
        if (!QTest::qWaitForWindowExposed(app.window.get())) qFatal("window not exposed");
        titleBar = app.mainLayout()->appBar()->titleBar();
        titleBar->setWindowManager(&window);
        buttons = titleBar->windowButtons();
    }

    void click(Button button) { QTest::mouseClick(buttons->button(button), Qt::LeftButton); }
};

QColor colorAtCentre(WindowControlButtons *buttons, Button button) {
    return buttons->grab().toImage().pixelColor(buttons->buttonRect(button).center());
}

} // namespace

class WindowControlsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The title bar's buttons sit at the left edge of the app bar, before the menu button.
    void buttonsLeadTheBar() {
        Shown shown;
        auto *menu = shown.app.window->findChild<QToolButton *>(QStringLiteral("appBarLeading"));
        const QPoint buttonsAt = shown.buttons->mapTo(shown.app.window.get(), QPoint(0, 0));
        const QPoint menuAt = menu->mapTo(shown.app.window.get(), QPoint(0, 0));
        QVERIFY(buttonsAt.x() < menuAt.x());
        QCOMPARE(shown.buttons->buttonRect(Button::close).width(), 12);
        QCOMPARE(shown.buttons->buttonRect(Button::minimize).left() - shown.buttons->buttonRect(Button::close).right() -
                     1,
                 8);
    }

    void minimizeAndMaximize() {
        Shown shown;
        shown.click(Button::minimize);
        QCOMPARE(shown.window.calls, QStringList{"minimize"});

        QSignalSpy toggled(shown.buttons, &WindowControlButtons::maximizeToggled);
        shown.click(Button::maximize);
        QTRY_COMPARE(toggled.size(), 1);
        shown.click(Button::maximize);
        QTRY_COMPARE(toggled.size(), 2);
        QCOMPARE(shown.window.calls, (QStringList{"minimize", "isMaximized", "maximize", "isMaximized", "unmaximize"}));
    }

    // Close only asks the window to close; with the close guard watching, every account is signed
    // out and then the window is destroyed.
    void closeGoesThroughTheCloseGuard() {
        Shown shown;
        AppCloseLogoutGuard guard(*shown.app.container, shown.app.window.get(), &shown.window);
        QTRY_VERIFY(guard.isGuardingWindow());
        QVERIFY(shown.app.container->read(sessionManagerProvider)->currentSession());

        shown.click(Button::close);
        QCOMPARE(shown.window.calls.first(), QStringLiteral("close"));
        QTRY_COMPARE(shown.window.destroyCount, 1);
        QVERIFY(guard.isDone());
        QVERIFY(!shown.app.container->read(sessionManagerProvider)->currentSession());
    }

    // The same with the real window underneath: the buttons' close is the window's close event,
    // which the guard holds until the accounts are signed out.
    void closeOfTheRealWindow() {
        LayoutFixture app;
        app.signIn(QStringLiteral("Cà phê Sáng"));
        app.show(1280, "/products");
        QVERIFY(QTest::qWaitForWindowExposed(app.window.get()));
        AppCloseLogoutGuard guard(*app.container, app.window.get());
        QTRY_VERIFY(guard.isGuardingWindow());
        WindowControlButtons *buttons = app.mainLayout()->appBar()->titleBar()->windowButtons();
        QTest::mouseClick(buttons->button(Button::close), Qt::LeftButton);
        QTRY_VERIFY(guard.isDone());
        QTRY_VERIFY(!app.window->isVisible());
        QVERIFY(!app.container->read(sessionManagerProvider)->currentSession());
    }

    // A press that no button takes drags the window; presses on buttons do not.
    void barIsTheDragHandle() {
        Shown shown;
        auto *settings = shown.app.window->findChild<QToolButton *>(QStringLiteral("appBarSettingsButton"));
        QTest::mouseClick(settings, Qt::LeftButton);
        QVERIFY(!shown.window.calls.contains("drag"));
        QTest::mousePress(shown.buttons, Qt::LeftButton, {},
                          QPoint(shown.buttons->buttonRect(Button::close).right() + 4, 6));
        QVERIFY(!shown.window.calls.contains("drag"));
        // The title is a label: the press reaches the title bar.
        auto *title = shown.app.window->findChild<QWidget *>(QStringLiteral("appBarTitle"));
        QTest::mousePress(title, Qt::LeftButton, {}, title->rect().center());
        QCOMPARE(shown.window.calls.count("drag"), 1);
    }

    // Each circle is a button of its own for screen readers and the keyboard: named in the
    // window's language (and again after a switch), reached by Tab, pressed by Space or Enter.
    void buttonsWorkFromTheKeyboard() {
        Shown shown;
        const auto names = [&] {
            QStringList out;
            for (Button b : {Button::close, Button::minimize, Button::maximize}) {
                QAccessibleInterface *node = QAccessible::queryAccessibleInterface(shown.buttons->button(b));
                out << node->text(QAccessible::Name) + QLatin1Char('/') + QString::number(node->role());
            }
            return out;
        };
        const QString push = QLatin1Char('/') + QString::number(QAccessible::PushButton);
        QCOMPARE(names(), (QStringList{"Đóng" + push, "Thu nhỏ" + push, "Phóng to" + push}));
        shown.app.setEnglish(true);
        QCOMPARE(names(), (QStringList{"Close" + push, "Minimise" + push, "Maximise" + push}));

        // The circle sits inside its button, which takes the presses around it too.
        for (Button b : {Button::close, Button::minimize, Button::maximize})
            QVERIFY(shown.buttons->button(b)->geometry().contains(shown.buttons->buttonRect(b)));

        shown.buttons->button(Button::close)->setFocus(Qt::TabFocusReason);
        QTest::keyClick(shown.app.window->focusWidget(), Qt::Key_Tab);
        QCOMPARE(shown.app.window->focusWidget(), shown.buttons->button(Button::minimize));
        QTest::keyClick(shown.app.window->focusWidget(), Qt::Key_Space);
        QCOMPARE(shown.window.calls, QStringList{"minimize"});
        QTest::keyClick(shown.app.window->focusWidget(), Qt::Key_Tab);
        QSignalSpy toggled(shown.buttons, &WindowControlButtons::maximizeToggled);
        QTest::keyClick(shown.app.window->focusWidget(), Qt::Key_Return);
        QTRY_COMPARE(toggled.size(), 1);
        QCOMPARE(shown.window.calls, (QStringList{"minimize", "isMaximized", "maximize"}));
    }

    // The symbols show only while the pointer is over the group.
    void symbolsShowOnHover() {
        Shown shown;
        const QColor plain = colorAtCentre(shown.buttons, Button::close);
        QCOMPARE(plain, QColor::fromRgba(0xFFED6A5E));
        QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
        QCoreApplication::sendEvent(shown.buttons, &enter);
        QVERIFY(shown.buttons->isHovered());
        QVERIFY(colorAtCentre(shown.buttons, Button::close) != plain);
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(shown.buttons, &leave);
        QCOMPARE(colorAtCentre(shown.buttons, Button::close), plain);
    }
};

QEV_TEST_CLASS(WindowControlsTest)
#include "test_window_controls.moc"
