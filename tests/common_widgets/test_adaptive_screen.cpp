/*
 * Checks that AdaptiveScreen chooses a form by width class, builds a new one only when the class
 * changes, and follows the window's width even while hidden. Two small screens serve as subjects:
 * one keeps a counter and a draft in its own members and counts its builds, the other has a
 * desktop form with a large minimum width. The tests resize real windows and recognise the current
 * form by its object name, which ends in the class name.
 */
#include "common_widgets/adaptive_screen.h"
#include "test_registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>
#include <QWindow>

using namespace qev;

namespace {

// A screen whose state (a counter and a draft text) lives in the screen, shown by three forms.
class CounterScreen : public AdaptiveScreen {
    Q_OBJECT
public:
    int count = 0;
    QString draft;
    int builds = 0;

protected:
    // A form is a throwaway view: it is filled from count and draft when built and writes changes
    // back to them at once. Anything kept only in a widget would be lost at the next class change.
    QWidget *buildForm(WidthClass widthClass) override {
        ++builds;
        auto *form = new QWidget();
        form->setObjectName(QStringLiteral("form-") + QLatin1String(widthClassName(widthClass)));
        auto *layout = new QVBoxLayout(form);
        auto *label = new QLabel(QString::number(count), form);
        label->setObjectName(QStringLiteral("count"));
        auto *edit = new QLineEdit(draft, form);
        edit->setObjectName(QStringLiteral("draft"));
        auto *button = new QPushButton(QStringLiteral("+1"), form);
        button->setObjectName(QStringLiteral("increment"));
        layout->addWidget(label);
        layout->addWidget(edit);
        layout->addWidget(button);
        connect(edit, &QLineEdit::textEdited, this, [this](const QString &text) { draft = text; });
        // The raw label pointer is usable here because label and button are children of the same
        // form and are destroyed with it.
        connect(button, &QPushButton::clicked, this, [this, label] {
            ++count;
            label->setText(QString::number(count));
        });
        return form;
    }
};

// A screen whose desktop form cannot be narrower than 700.
class WideDesktopScreen : public AdaptiveScreen {
    Q_OBJECT
protected:
    QWidget *buildForm(WidthClass widthClass) override {
        auto *form = new QWidget();
        form->setObjectName(QStringLiteral("form-") + QLatin1String(widthClassName(widthClass)));
        // This minimum reaches the window through its layouts, which is what the hidden-screen
        // test depends on.
        if (widthClass == WidthClass::desktop) form->setMinimumWidth(700);
        return form;
    }
};

} // namespace

class AdaptiveScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Each class starts at its lower limit: 768 is already tablet and 1200 already desktop, with
    // 767 and 1199 the last widths below.
    void widthClasses_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("narrow") << 320 << int(WidthClass::mobile);
        QTest::newRow("767") << 767 << int(WidthClass::mobile);
        QTest::newRow("768") << 768 << int(WidthClass::tablet);
        QTest::newRow("1199") << 1199 << int(WidthClass::tablet);
        QTest::newRow("1200") << 1200 << int(WidthClass::desktop);
        QTest::newRow("wide") << 2560 << int(WidthClass::desktop);
    }
    void widthClasses() {
        QFETCH(int, width);
        QFETCH(int, expected);
        QCOMPARE(int(widthClassFor(width)), expected);
    }

    void switchesFormsAtTheBoundariesKeepingState() {
        // The screen sits inside a window, as a routed page does; the window's width decides.
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *screen = new CounterScreen();
        layout->addWidget(screen);
        QSignalSpy changes(screen, &AdaptiveScreen::widthClassChanged);
        window.resize(767, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(screen->currentForm()->objectName(), QStringLiteral("form-mobile"));

        // This field and the button below belong to the mobile form, so the loop looks its widgets
        // up again in each current form.
        auto *draft = screen->findChild<QLineEdit *>(QStringLiteral("draft"));
        QTest::keyClicks(draft, QStringLiteral("Ban 5"));
        auto *increment = screen->findChild<QPushButton *>(QStringLiteral("increment"));
        QTest::mouseClick(increment, Qt::LeftButton);
        QTest::mouseClick(increment, Qt::LeftButton);

        const struct {
            int width;
            const char *form;
        } steps[] = {{768, "form-tablet"}, {1199, "form-tablet"}, {1200, "form-desktop"}, {767, "form-mobile"}};
        for (const auto &step : steps) {
            // The form is read right after the resize with no event loop in between, so the switch
            // has to happen during the resize itself.
            window.resize(step.width, 600);
            QWidget *form = screen->currentForm();
            QCOMPARE(form->objectName(), QString::fromLatin1(step.form));
            QCOMPARE(form->findChild<QLineEdit *>(QStringLiteral("draft"))->text(), QStringLiteral("Ban 5"));
            QCOMPARE(form->findChild<QLabel *>(QStringLiteral("count"))->text(), QStringLiteral("2"));
        }
        // Built once per class change only: 1199 kept the tablet form.
        QCOMPARE(screen->builds, 4);
        // The first form counts as a change too: mobile on showing, then tablet, desktop and
        // mobile again make four.
        QCOMPARE(changes.size(), 4);
        QCOMPARE(screen->widthClass(), WidthClass::mobile);
    }

    // A screen hidden under another page of a stack (a routed page under the top one) still
    // counts in the stack's minimum: once it has switched to a narrower form, the window can be
    // narrowed again.
    void aHiddenScreenLetsTheWindowNarrow() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto *stack = new QStackedWidget;
        layout->addWidget(stack);
        auto *screen = new WideDesktopScreen();
        stack->addWidget(screen);
        window.resize(1300, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(screen->currentForm()->objectName(), QStringLiteral("form-desktop"));
        auto *top = new QWidget;
        stack->addWidget(top);
        stack->setCurrentWidget(top);
        // The screen is now covered by the other page and must still change to the tablet form,
        // which drops the minimum of 700.
        window.resize(900, 600);
        QCOMPARE(screen->currentForm()->objectName(), QStringLiteral("form-tablet"));
        // Layout updates are posted, not immediate. Without delivering them the window could keep
        // the old minimum and stop short of 400.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.resize(400, 600);
        QCOMPARE(window.width(), 400);
        QCOMPARE(screen->currentForm()->objectName(), QStringLiteral("form-mobile"));
    }

    // A window the window system has just resized (a maximise) hears of its new size an event
    // later; a screen shown in between is built for the new size, once.
    void aScreenShownWhileTheWindowIsResizedIsBuiltOnce() {
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        window.resize(1300, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.showMaximized();
        // The native window already has its new size, while the widget still reports 1300 until
        // the resize event arrives.
        const int maximisedWidth = window.windowHandle()->width();
        // If the maximised width were also a desktop one, old and new size would give the same
        // form and the test would prove nothing.
        if (widthClassFor(maximisedWidth) == WidthClass::desktop) QSKIP("the test screen is too wide");
        QCOMPARE(window.width(), 1300); // not told yet
        auto *screen = new CounterScreen();
        layout->addWidget(screen);
        screen->show();
        QCOMPARE(screen->currentForm()->objectName(),
                 QStringLiteral("form-") + QLatin1String(widthClassName(widthClassFor(maximisedWidth))));
        QTRY_COMPARE(window.width(), maximisedWidth);
        // Still one build after the late resize event: the form already fitted the new width.
        QCOMPARE(screen->builds, 1);
    }

    // With no parent, the screen is itself the window, so its own width decides.
    void aScreenThatIsTheWindowFollowsItsOwnSize() {
        CounterScreen screen;
        screen.resize(1300, 700);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));
        QCOMPARE(screen.currentForm()->objectName(), QStringLiteral("form-desktop"));
        screen.resize(800, 700);
        QCOMPARE(screen.currentForm()->objectName(), QStringLiteral("form-tablet"));
    }
};

// The moc output included below also covers the two Q_OBJECT screens in the anonymous namespace,
// so it must come after them.
QEV_TEST_CLASS(AdaptiveScreenTest)
#include "test_adaptive_screen.moc"
