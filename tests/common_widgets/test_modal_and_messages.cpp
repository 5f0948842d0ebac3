/*
 * Drives dialogs, bottom sheets, snack bars and the refresh of texts and themes in a real window
 * with simulated input. Most modal tests follow one path: a Screen is shown, a modal is opened
 * from its button, the ModalOverlay is looked up under the window, and input or closeModal() ends
 * it, which completes the task that was returned on opening. The outcome is read either through
 * collect(), which stores it in a shared Outcome, or by handing the task to runTask(). Snack bar
 * tests reach the bar of a window through SnackBarHost::of().
 */
#include "accessibility_check.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/modal_overlay.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "core/theme/built_in_themes.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_data.h"
#include "run_task.h"
#include "test_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QVBoxLayout>

using namespace qev;

using namespace std::chrono_literals;

namespace {

// A window with something clickable behind the dialogs.
struct Screen {
    QWidget window;
    QPushButton *behind = nullptr;
    int behindClicks = 0;

    // The click handler holds this, so a Screen has to stay at the address it was built at. The
    // layout's children belong to the window and go with it.
    explicit Screen(int width = 1280, int height = 800) {
        window.setObjectName(QStringLiteral("screen"));
        auto *layout = new QVBoxLayout(&window);
        auto *title = new QLabel(QStringLiteral("Bàn 5 · Tầng 1"), &window);
        title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: 600;"));
        layout->addWidget(title);
        behind = new QPushButton(QStringLiteral("Thanh toán"), &window);
        behind->setObjectName(QStringLiteral("behind"));
        layout->addWidget(behind);
        layout->addStretch(1);
        QObject::connect(behind, &QPushButton::clicked, [this] { ++behindClicks; });
        window.resize(width, height);
        window.show();
    }
};

// Dialog content that closes itself with what was typed.
QWidget *noteForm() {
    // Made without a parent: opening the modal is what places the form under the window, where the
    // tests then find its fields by object name.
    auto *form = new QWidget();
    auto *layout = new QVBoxLayout(form);
    auto *edit = new QLineEdit(form);
    edit->setObjectName(QStringLiteral("note"));
    auto *save = new QPushButton(QStringLiteral("Lưu"), form);
    save->setObjectName(QStringLiteral("save"));
    layout->addWidget(new QLabel(QStringLiteral("Ghi chú"), form));
    layout->addWidget(edit);
    layout->addWidget(save);
    // Any widget inside a modal can name it to closeModal(); here the form does. The text is read
    // at the click, not when the form is built.
    QObject::connect(save, &QPushButton::clicked, form, [form, edit] { closeModal(form, edit->text()); });
    return form;
}

// done tells a modal that is still open from one closed without a result, since value is invalid
// in both cases.
struct Outcome {
    bool done = false;
    QVariant value;
};

// Starts running at the call and goes on by itself after the caller drops the returned task. Both
// parameters are taken by value so that they live in the coroutine, and the shared pointer keeps
// the Outcome alive for whichever side finishes last. The value is stored before done is set, so a
// test that sees done may read value.
QCoro::Task<void> collect(QCoro::Task<QVariant> task, std::shared_ptr<Outcome> out) {
    out->value = co_await std::move(task);
    out->done = true;
}

// The folder is made first because saving a picture does not create missing folders.
QString screenshotDir() {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    return QDir(dir).absolutePath();
}

// Counts how often it was asked to re-show texts and re-read the theme.
class CountingLabel : public Refreshable<QLabel> {
    Q_OBJECT
public:
    // Called here because a base class constructor cannot reach these overrides. Both counts
    // therefore stand at 1 once a label is built, which the tests build on.
    explicit CountingLabel(QWidget *parent = nullptr) : Refreshable<QLabel>(parent) {
        retranslate();
        applyTheme();
    }
    int texts = 0;
    int themes = 0;

protected:
    void retranslate() override { setText(QStringLiteral("Texts %1").arg(++texts)); }
    void applyTheme() override { ++themes; }
};

} // namespace

class ModalAndMessagesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dialogIsAwaitedWithoutANestedLoop() {
        Screen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // Waiting through exec() of a nested event loop would raise this level by one while the
        // dialog is open.
        const int loopLevel = QThread::currentThread()->loopLevel();
        auto out = std::make_shared<Outcome>();
        // -1 means that the timer below has not fired yet; a real loop level is never negative.
        int levelWhileOpen = -1;
        collect(showDialog(screen.behind, noteForm()), out);
        // Back here at once, with the dialog open: nothing blocked.
        QVERIFY(!out->done);
        auto *overlay = screen.window.findChild<ModalOverlay *>();
        QVERIFY(overlay && overlay->isVisible());
        // The timer fires while the next line processes events, so the level is read with the
        // dialog open.
        QTimer::singleShot(0, [&] { levelWhileOpen = QThread::currentThread()->loopLevel(); });
        QTRY_VERIFY_WITH_TIMEOUT(levelWhileOpen >= 0, 2000);
        QCOMPARE(levelWhileOpen, loopLevel);

        // Input goes to the dialog, not to what is behind it.
        QTest::mouseClick(screen.behind, Qt::LeftButton);
        // The click was sent to the button itself, so this needs the button's input to be blocked,
        // not merely covered by the overlay.
        QCOMPARE(screen.behindClicks, 0);
        auto *edit = overlay->findChild<QLineEdit *>(QStringLiteral("note"));
        // focusWidget() of the window names the child that has or would get the focus, so the
        // check does not depend on the window being active.
        QTRY_COMPARE_WITH_TIMEOUT(screen.window.focusWidget(), edit, 2000);
        QTest::keyClicks(edit, QStringLiteral("It da"));
        QTest::mouseClick(overlay->findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 2000);
        QCOMPARE(out->value.toString(), QStringLiteral("It da"));

        // The result may arrive before the overlay is gone, so wait for that too before clicking
        // behind it again.
        QTRY_VERIFY_WITH_TIMEOUT(!screen.window.findChild<ModalOverlay *>(), 2000);
        QTest::mouseClick(screen.behind, Qt::LeftButton);
        QCOMPARE(screen.behindClicks, 1);
    }

    void dismissingGivesNoResult_data() {
        QTest::addColumn<bool>("sheet");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("dialog, escape") << false << true;
        QTest::newRow("dialog, click outside") << false << false;
        QTest::newRow("sheet, escape") << true << true;
        QTest::newRow("sheet, click outside") << true << false;
    }
    void dismissingGivesNoResult() {
        QFETCH(bool, sheet);
        QFETCH(bool, byEscape);
        Screen screen;
        auto out = std::make_shared<Outcome>();
        // Both kinds of modal return the same type of task, so one body serves the four rows.
        collect(sheet ? showBottomSheet(screen.behind, noteForm()) : showDialog(screen.behind, noteForm()), out);
        auto *overlay = screen.window.findChild<ModalOverlay *>();
        if (sheet) {
            // A sheet sits at the bottom of the window.
            QCOMPARE(overlay->panel()->geometry().bottom(), overlay->rect().bottom());
        }
        if (byEscape) {
            // Escape is pressed in the text field, where the user would be typing, and has to
            // close the modal from there.
            QTest::keyClick(overlay->findChild<QLineEdit *>(QStringLiteral("note")), Qt::Key_Escape);
        } else {
            // A point near the overlay's top left corner, away from the panel in the middle or at
            // the bottom.
            QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        }
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 2000);
        // An invalid value marks a dismissal. Saving an empty note would give a valid value
        // holding an empty string.
        QVERIFY(!out->value.isValid());
    }

    void sheetDraggedDownCloses_data() {
        QTest::addColumn<int>("drag");
        QTest::addColumn<bool>("closes");
        QTest::newRow("short drag springs back") << 10 << false;
        QTest::newRow("long drag closes") << 200 << true;
    }
    void sheetDraggedDownCloses() {
        QFETCH(int, drag);
        QFETCH(bool, closes);
        Screen screen(400, 800);
        auto out = std::make_shared<Outcome>();
        collect(showBottomSheet(screen.behind, noteForm()), out);
        auto *overlay = screen.window.findChild<ModalOverlay *>();
        QWidget *panel = overlay->panel();
        const QRect before = panel->geometry();
        // A point 6 pixels below the panel's top edge, in the coordinates of the overlay.
        const QPoint grip(before.center().x(), before.top() + 6);
        QTest::mousePress(overlay, Qt::LeftButton, {}, grip);
        QTest::mouseMove(panel, panel->mapFrom(overlay, grip + QPoint(0, drag)));
        // Mapped anew because the move may have shifted the panel: the pointer has to be released
        // at the same spot of the overlay, 10 or 200 pixels below the grip.
        QTest::mouseRelease(panel, Qt::LeftButton, {}, panel->mapFrom(overlay, grip + QPoint(0, drag)));
        QCoreApplication::processEvents();
        QCOMPARE(out->done, closes);
        if (!closes) {
            // After the short drag the sheet must be back exactly where it was. It is then closed
            // from one of its own fields, so that the wait below ends in both rows.
            QCOMPARE(panel->geometry(), before);
            closeModal(panel->findChild<QLineEdit *>());
        }
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 2000);
    }

    void undismissibleDialogStaysUntilClosed() {
        Screen screen;
        auto out = std::make_shared<Outcome>();
        collect(showDialog(screen.behind, noteForm(), DialogOptions{.dismissible = false}), out);
        auto *overlay = screen.window.findChild<ModalOverlay *>();
        QTest::mouseClick(overlay, Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(overlay, Qt::Key_Escape);
        // Gives a close that was merely posted the chance to arrive before the check that nothing
        // was closed.
        QCoreApplication::processEvents();
        QVERIFY(!out->done);
        QTest::mouseClick(overlay->findChild<QPushButton *>(QStringLiteral("save")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 2000);
        // Nothing was typed, so the save button closes the dialog with empty text.
        QCOMPARE(out->value.toString(), QString());
    }

    void confirmDialogAnswers_data() {
        // Object name of the button to click; an empty name stands for pressing Escape.
        QTest::addColumn<QString>("button");
        QTest::addColumn<bool>("expected");
        QTest::newRow("confirm") << "confirmAccept" << true;
        QTest::newRow("cancel") << "confirmCancel" << false;
        QTest::newRow("dismiss") << "" << false;
    }
    void confirmDialogAnswers() {
        QFETCH(QString, button);
        QFETCH(bool, expected);
        Screen screen;
        // Empty until the dialog has answered, which keeps "no answer yet" apart from the answer
        // false.
        std::optional<bool> answer;
        // A coroutine lambda reaches its captures through the lambda object, so ask has to be a
        // named variable that outlives the wait; calling a temporary would leave the references
        // dangling after the first suspension.
        auto ask = [&]() -> QCoro::Task<void> {
            ConfirmDialogOptions options{QStringLiteral("Xóa tất cả món"),
                                         QStringLiteral("Bạn có chắc muốn xóa toàn bộ món trong đơn hàng hiện tại?"),
                                         QStringLiteral("Hủy"), QStringLiteral("Xóa tất cả"), true};
            answer = co_await showConfirmDialog(screen.behind, options);
        };
        auto task = ask();
        // The call above has already run up to the co_await, so the overlay exists without any
        // event being processed.
        auto *overlay = screen.window.findChild<ModalOverlay *>();
        QCOMPARE(overlay->findChild<QLabel *>(QStringLiteral("confirmTitle"))->text(),
                 QStringLiteral("Xóa tất cả món"));
        // The safe answer has the focus, so Enter does not delete.
        QCOMPARE(screen.window.focusWidget(), overlay->findChild<QPushButton *>(QStringLiteral("confirmCancel")));
        if (button.isEmpty()) {
            QTest::keyClick(overlay, Qt::Key_Escape);
        } else {
            QTest::mouseClick(overlay->findChild<QPushButton *>(button), Qt::LeftButton);
        }
        QTRY_VERIFY_WITH_TIMEOUT(answer.has_value(), 2000);
        QCOMPARE(*answer, expected);
    }

    void contentFindsTheAppThroughItsOpener() {
        // Declared before the screen, so it is destroyed after the window it is attached to.
        ProviderContainer container;
        Screen screen;
        container.attachTo(&screen.window);
        auto *content = noteForm();
        auto task = showDialog(screen.behind, content);
        // The form was built with no parent and knows nothing of the container; the lookup
        // succeeds through the window in which the opener sits.
        QCOMPARE(&ProviderContainer::of(content->findChild<QLineEdit *>()), &container);
        // Closing before anyone waits must not lose the result: the task still delivers 1 when it
        // is run afterwards.
        closeModal(content, 1);
        QCOMPARE(testsupport::runTask(std::move(task)).toInt(), 1);
    }

    void closingTheWindowEndsTheWait() {
        // Held by pointer so that the window can be destroyed in the middle of the test, while the
        // dialog is open.
        auto screen = std::make_unique<Screen>();
        auto out = std::make_shared<Outcome>();
        collect(showDialog(screen->behind, noteForm()), out);
        // Destroys the window with the overlay in it. The waiting coroutine must still be resumed,
        // with no value, or whatever awaits the dialog would hang for good.
        screen.reset();
        QTRY_VERIFY_WITH_TIMEOUT(out->done, 2000);
        QVERIFY(!out->value.isValid());
    }

    void snackBarKindsHaveTheirColours_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QColor>("colour");
        // QColor made from a number such as 0xD32F2F ignores the alpha bits and is opaque, as are
        // the pixels it is compared with.
        QTest::newRow("failure is red") << int(SnackBarKind::failure) << QColor(0xD32F2F);
        QTest::newRow("success is green") << int(SnackBarKind::success) << QColor(0x2E7D32);
        QTest::newRow("precondition is orange") << int(SnackBarKind::warning) << QColor(0xB35400);
        QTest::newRow("plain") << int(SnackBarKind::plain) << QColor(0x323232);
    }
    void snackBarKindsHaveTheirColours() {
        QFETCH(int, kind);
        QFETCH(QColor, colour);
        Screen screen;
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        showSnackBar(screen.behind, QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm."), SnackBarKind(kind));
        auto *bar = SnackBarHost::of(&screen.window);
        QVERIFY(bar->isVisible());
        const QImage image = bar->grab().toImage();
        // Sampled 3 pixels below the top edge, in the padding above the text, so that a letter
        // does not give the colour.
        QCOMPARE(image.pixelColor(image.width() / 2, 3), colour);
        // Near the bottom edge, centred, never wider than the window allows.
        QCOMPARE(bar->geometry().bottom(), screen.window.height() - 16 - 1);
        // One pixel is allowed for rounding. A bar 400 wide at x = 440 spans 440 to 839 and its
        // integer centre is 639, while half of 1280 is 640.
        QVERIFY(qAbs(bar->geometry().center().x() - screen.window.width() / 2) <= 1);
    }

    void snackBarsQueueAndExpire() {
        Screen screen;
        auto *bar = SnackBarHost::of(&screen.window);
        // Attached before the first message, so that the count covers the whole run.
        QSignalSpy hidden(bar, &SnackBarHost::messageHidden);
        showSnackBar(screen.behind, {.text = QStringLiteral("Đồng bộ thành công!"),
                                     .kind = SnackBarKind::success,
                                     .icon = SnackBarIcon::check,
                                     .duration = 40ms});
        showSnackBar(screen.behind, QStringLiteral("Lỗi đồng bộ: timeout"), SnackBarKind::failure);
        // The second message was queued: it neither replaces the first nor is dropped.
        QCOMPARE(bar->currentText(), QStringLiteral("Đồng bộ thành công!"));
        // The first goes after its duration, then the next shows.
        QTRY_COMPARE_WITH_TIMEOUT(bar->currentText(), QStringLiteral("Lỗi đồng bộ: timeout"), 2000);
        // Just the expired message has been hidden; the failure is still on screen.
        QCOMPARE(hidden.size(), 1);
        // An operation that reports something first hides the message on screen.
        showSnackBar(screen.behind, QStringLiteral("Thành công"), SnackBarKind::success);
        // Hides the failure, and the waiting message takes its place at once, which is why the
        // next check needs no retry.
        hideCurrentSnackBar(screen.behind);
        QCOMPARE(bar->currentText(), QStringLiteral("Thành công"));
        bar->clear();
        QVERIFY(!bar->isShowingMessage());
        QVERIFY(!bar->isVisible());
    }

    // A message that holds is not hidden by the next one: that waits behind it until its time
    // is up; clearing the bar still takes it off.
    void heldSnackBarIsNotReplaced() {
        Screen screen;
        auto *bar = SnackBarHost::of(&screen.window);
        showSnackBar(screen.behind,
                     {.text = QStringLiteral("Thanh toán tiền mặt thành công"), .duration = 80ms, .holds = true});
        // Without holds this would take the message off. Here it has no effect, and the message
        // stays until its 80 ms are over.
        hideCurrentSnackBar(screen.behind);
        showSnackBar(screen.behind, QStringLiteral("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
        QCOMPARE(bar->currentText(), QStringLiteral("Thanh toán tiền mặt thành công"));
        QTRY_COMPARE_WITH_TIMEOUT(bar->currentText(), QStringLiteral("Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."),
                                  2000);
        showSnackBar(screen.behind, {.text = QStringLiteral("Giữ"), .holds = true});
        // Clearing drops the waiting message along with the one on screen; otherwise the next in
        // the queue would step up and the bar would still be showing.
        bar->clear();
        QVERIFY(!bar->isShowingMessage());
    }

    // A message is an alert to screen readers (the role they announce as it comes up), and stays
    // readable in the window's tree while it shows. The announcement event itself needs a
    // platform with an accessibility bridge, which the headless one has not.
    void snackBarIsAnAlert() {
        Screen screen;
        showSnackBar(screen.behind, QStringLiteral("Đăng nhập thành công! Lan"), SnackBarKind::success);
        auto *bar = SnackBarHost::of(&screen.window);
        // Asking for the interface creates it on demand, so role, name and state can be read
        // without an assistive tool running.
        QAccessibleInterface *node = QAccessible::queryAccessibleInterface(bar);
        QCOMPARE(node->role(), QAccessible::AlertMessage);
        QCOMPARE(node->text(QAccessible::Name), QStringLiteral("Đăng nhập thành công! Lan"));
        QVERIFY(testsupport::findAccessible(&screen.window, QAccessible::StaticText,
                                            QStringLiteral("Đăng nhập thành công! Lan")));
        bar->clear();
        // The same node is asked again: clearing hides the bar rather than destroying it, so its
        // state remains readable.
        QVERIFY(node->state().invisible);
    }

    void snackBarActionRuns() {
        Screen screen;
        bool undone = false;
        // The action refers to a local variable, so the message has to be gone before the test
        // returns; the click both runs the action and takes the message off.
        showSnackBar(screen.behind, {.text = QStringLiteral("Đã xóa"),
                                     .actionLabel = QStringLiteral("Hoàn tác"),
                                     .onAction = [&] { undone = true; }});
        auto *bar = SnackBarHost::of(&screen.window);
        QTest::mouseClick(bar->findChild<QPushButton *>(QStringLiteral("snackBarAction")), Qt::LeftButton);
        QVERIFY(undone);
        QVERIFY(!bar->isShowingMessage());
    }

    void languageAndThemeChangesReachEveryWidget() {
        Screen screen;
        // The hub is a child of the window, and widgets find it by way of the window they are in.
        auto *hub = new UiRefreshHub(&screen.window);
        auto *onScreen = new CountingLabel(&screen.window);
        auto *inDialog = new CountingLabel();
        auto task = showDialog(screen.behind, inDialog);
        // The label had no parent until it was shown, so it finds the hub because the dialog lies
        // under the same window.
        QCOMPARE(UiRefreshHub::of(inDialog), hub);
        QSignalSpy languageChanged(hub, &UiRefreshHub::languageChanged);
        // The dialog's label was refreshed once more when it joined the window, on being shown.
        const int dialogTexts = inDialog->texts;
        const int dialogThemes = inDialog->themes;

        hub->notifyLanguageChanged();
        // One from the constructor and one from the notification: the label on screen is told
        // exactly once.
        QCOMPARE(onScreen->texts, 2);
        QCOMPARE(inDialog->texts, dialogTexts + 1);
        QCOMPARE(onScreen->text(), QStringLiteral("Texts 2"));
        // A language change leaves the theme alone, and further down a theme change leaves the
        // texts at 2.
        QCOMPARE(onScreen->themes, 1);
        QCOMPARE(languageChanged.size(), 1);

        hub->notifyThemeChanged();
        QCOMPARE(onScreen->themes, 2);
        QCOMPARE(inDialog->themes, dialogThemes + 1);
        QCOMPARE(onScreen->texts, 2);
        closeModal(inDialog);
    }

    // The panel is painted in the surface colour of the theme of now, also in a window that has a
    // theme but no refresh hub telling its widgets of a change.
    void panelTakesTheThemeOfNow_data() {
        QTest::addColumn<bool>("sheet");
        QTest::newRow("dialog") << false;
        QTest::newRow("sheet") << true;
    }
    void panelTakesTheThemeOfNow() {
        QFETCH(bool, sheet);
        Screen screen(400, 800);
        ThemeScope *scope = ThemeScope::install(&screen.window);
        scope->setThemeData(lightThemeData());
        auto task = sheet ? showBottomSheet(screen.behind, noteForm()) : showDialog(screen.behind, noteForm());
        // The panel is fetched once and kept through the loop, so the test shows an open panel
        // following the theme, not a new one being opened in it.
        QWidget *panel = screen.window.findChild<ModalOverlay *>()->panel();
        for (const AppThemeConfig &theme : builtInThemes()) {
            scope->setThemeData(theme.themeData);
            QCoreApplication::processEvents();
            const QImage picture = panel->grab().toImage();
            // Sampled 4 pixels above the bottom edge, below the form's fields. Comparing names
            // such as #ffffff leaves alpha out.
            QCOMPARE(picture.pixelColor(picture.width() / 2, picture.height() - 4).name(),
                     AppThemeData::colorsOf(*theme.themeData).surface.name());
        }
        QTest::keyClick(screen.window.findChild<ModalOverlay *>(), Qt::Key_Escape);
        QVERIFY(!testsupport::runTask(std::move(task)).isValid());
    }

    // Pictures for a human look: a dialog over a screen with a message, at the three widths.
    void screenshots_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("name");
        QTest::newRow("desktop") << 1280 << "desktop";
        QTest::newRow("tablet") << 900 << "tablet";
        QTest::newRow("mobile") << 400 << "mobile";
    }
    void screenshots() {
        QFETCH(int, width);
        QFETCH(QString, name);
        Screen screen(width, 800);
        QVERIFY(QTest::qWaitForWindowExposed(&screen.window));
        // Shown before the dialog, so that the picture has the dialog lying over the message.
        showSnackBar(screen.behind, {.text = QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm."),
                                     .kind = SnackBarKind::warning,
                                     .icon = SnackBarIcon::info});
        auto task = showConfirmDialog(
            screen.behind,
            {QStringLiteral("Hủy đơn hàng"),
             QStringLiteral("Bạn có chắc muốn hủy đơn hàng hiện tại? Các món chưa thanh toán sẽ bị xóa."),
             QStringLiteral("Không"), QStringLiteral("Hủy đơn"), true});
        QCoreApplication::processEvents();
        // The row's name is part of the file name, so the three widths do not overwrite each
        // other's picture.
        QVERIFY(screen.window.grab().save(screenshotDir() + QStringLiteral("/dialog_and_snack_bar_%1.png").arg(name)));

        auto *overlay = screen.window.findChild<ModalOverlay *>();
        QTest::keyClick(overlay, Qt::Key_Escape);
        // Dismissing a confirm dialog answers false. Running the task to its end also finishes the
        // dialog before the sheet is opened.
        QVERIFY(!testsupport::runTask(std::move(task)));
        auto sheet = showBottomSheet(screen.behind, noteForm());
        QCoreApplication::processEvents();
        QVERIFY(screen.window.grab().save(screenshotDir() + QStringLiteral("/bottom_sheet_%1.png").arg(name)));
        QTest::keyClick(screen.window.findChild<ModalOverlay *>(), Qt::Key_Escape);
        // The value is of no interest here; the wait lets the sheet's task finish while the window
        // still exists.
        testsupport::runTask(std::move(sheet));
    }
};

QEV_TEST_CLASS(ModalAndMessagesTest)
#include "test_modal_and_messages.moc"
