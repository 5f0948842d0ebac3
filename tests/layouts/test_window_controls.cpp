#include "common_widgets/custom_title_bar.h"
#include "common_widgets/window_control_buttons.h"
#include "core/account/app_close_logout_guard.h"
#include "core/platform/window_edge_resizer.h"
#include "fake_window_manager.h"
#include "layout_fixture.h"
#include "layouts/global_app_bar.h"
#include "test_registry.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QEnterEvent>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWindow>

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
        // The title is a label: the press reaches the title bar, and the move starts once the
        // pointer goes a little way.
        auto *title = shown.app.window->findChild<QWidget *>(QStringLiteral("appBarTitle"));
        QTest::mousePress(title, Qt::LeftButton, {}, title->rect().center());
        QVERIFY(!shown.window.calls.contains("drag"));
        QTest::mouseMove(title, title->rect().center() + QPoint(20, 0));
        QCOMPARE(shown.window.calls.count("drag"), 1);
        QTest::mouseRelease(title, Qt::LeftButton, {}, title->rect().center() + QPoint(20, 0));
    }

    // A double click on the bar maximises the window, and another gives it its size back.
    void doubleClickOnTheBarMaximizes() {
        Shown shown;
        QSignalSpy toggled(shown.buttons, &WindowControlButtons::maximizeToggled);
        auto *title = shown.app.window->findChild<QWidget *>(QStringLiteral("appBarTitle"));
        QTest::mouseDClick(title, Qt::LeftButton);
        QTRY_COMPARE(toggled.size(), 1);
        QTest::mouseDClick(title, Qt::LeftButton);
        QTRY_COMPARE(toggled.size(), 2);
        QCOMPARE(shown.window.calls, (QStringList{"isMaximized", "maximize", "isMaximized", "unmaximize"}));
    }

    // What pressing and dragging at a point of the window does, with the cursor shown over it
    // beforehand: the band along the edges resizes (corners both ways, also a little along the
    // edges from them, the top edge over the bar too), the bar moves the window, its buttons and
    // the page keep their presses; a maximised window has no band.
    void edgeHitTest_data() {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QStringList>("calls");
        QTest::addColumn<int>("cursor"); // -1: the widgets' own cursors
        // Points as "x,y" of the window's last pixel w, h (QTest takes (0, 0) for the centre).
        const auto resize = [](const char *edges) { return QStringList{QStringLiteral("resize ") + edges}; };
        QTest::newRow("top-left corner") << "1,1" << resize("top-left") << int(Qt::SizeFDiagCursor);
        QTest::newRow("top-right corner") << "w,0" << resize("top-right") << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-left corner") << "0,h" << resize("bottom-left") << int(Qt::SizeBDiagCursor);
        QTest::newRow("bottom-right corner") << "w,h" << resize("bottom-right") << int(Qt::SizeFDiagCursor);
        QTest::newRow("near a corner on the bottom edge")
            << "12,h" << resize("bottom-left") << int(Qt::SizeBDiagCursor);
        QTest::newRow("top edge over the bar") << "w/2,2" << resize("top") << int(Qt::SizeVerCursor);
        QTest::newRow("bottom edge") << "w/2,h" << resize("bottom") << int(Qt::SizeVerCursor);
        QTest::newRow("left edge") << "0,h/2" << resize("left") << int(Qt::SizeHorCursor);
        QTest::newRow("right edge") << "w-5,h/2" << resize("right") << int(Qt::SizeHorCursor);
        QTest::newRow("inside") << "w/2,h/2" << QStringList() << -1;
        QTest::newRow("just inside the band") << "6,h/2" << QStringList() << -1;
        QTest::newRow("the bar") << "title" << QStringList{"drag"} << -1;
        QTest::newRow("a button on the bar") << "close" << QStringList() << -1;
        // A maximised window has no band: its top-left corner is the bar's.
        QTest::newRow("corner of a maximised window") << "maximised" << QStringList{"drag"} << -1;
    }
    void edgeHitTest() {
        QFETCH(QString, where);
        QFETCH(QStringList, calls);
        QFETCH(int, cursor);
        Shown shown;
        QWidget *window = shown.app.window.get();
        WindowEdgeResizer resizer(window, &shown.window);
        if (where == "maximised") {
            window->showMaximized();
            QTRY_VERIFY(window->isMaximized());
        }
        const int w = window->width() - 1;
        const int h = window->height() - 1;
        const auto centreOf = [window](const char *name) {
            auto *widget = window->findChild<QWidget *>(QString::fromLatin1(name));
            return widget->mapTo(window, widget->rect().center());
        };
        const QHash<QString, QPoint> points{{"1,1", {1, 1}},
                                            {"w,0", {w, 0}},
                                            {"0,h", {0, h}},
                                            {"w,h", {w, h}},
                                            {"12,h", {12, h}},
                                            {"w/2,2", {w / 2, 2}},
                                            {"w/2,h", {w / 2, h}},
                                            {"0,h/2", {0, h / 2}},
                                            {"w-5,h/2", {w - 5, h / 2}},
                                            {"w/2,h/2", {w / 2, h / 2}},
                                            {"6,h/2", {6, h / 2}},
                                            {"title", centreOf("appBarTitle")},
                                            {"close", centreOf("windowCloseButton")},
                                            {"maximised", {1, 1}}};
        QWindow *native = window->windowHandle();
        const QPoint at = points.value(where);

        QTest::mouseMove(native, at);
        const QCursor *shown_cursor = QGuiApplication::overrideCursor();
        QCOMPARE(shown_cursor ? int(shown_cursor->shape()) : -1, cursor);

        const QPoint inward = at + QPoint(at.x() < w / 2 ? 20 : -20, 0);
        QTest::mousePress(native, Qt::LeftButton, {}, at);
        QTest::mouseMove(native, inward);
        QTest::mouseRelease(native, Qt::LeftButton, {}, inward);
        QCOMPARE(shown.window.calls, calls);

        // Away from the band the widgets' cursors are back.
        QTest::mouseMove(native, QPoint(w / 2, h / 2));
        QVERIFY(!QGuiApplication::overrideCursor());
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
