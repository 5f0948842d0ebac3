/*
 * Takes one running app through three states of its sign-in page: untouched, with messages under
 * the fields, and after a refused sign-in. In each state the layout helper walks its sizes, calls
 * back for a picture at each, and returns the problems found. The states build on each other, and
 * a failed check returns from the test, so later states then get neither checks nor pictures.
 */
#include "../initialization/sign_in_fixture.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QPushButton>

using namespace qev;

using namespace testsupport;

// The sign-in page passes the layout check at each checked size, and leaves
// build/screenshots/sign_in_<width>x<height>.png for checking it by eye.
class SignInScreenshotsTest : public QObject {
    Q_OBJECT

    static QString sizeName(QSize size) { return QStringLiteral("%1x%2").arg(size.width()).arg(size.height()); }

private Q_SLOTS:
    void signInPageAtEachSize() {
        SignInApp s;
        s.start();
        QTRY_COMPARE(s.location(), QStringLiteral("/login"));
        // The location can change before the page's widgets can be found, so the field is awaited
        // too; the code below uses found widgets without a null check.
        QTRY_VERIFY(s.find<QLineEdit>("loginAccountField"));
        QStringList problems = layoutProblemsAtEachSize(
            s.app.get(), [&](QSize size) { s.screenshot(QStringLiteral("sign_in_") + sizeName(size)); });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));

        // The same page with the checks' messages under the fields.
        QTest::keyClicks(s.find<QLineEdit>("loginAccountField"), "a");
        QTest::keyClicks(s.find<QLineEdit>("loginPasswordField"), "123");
        QTest::mouseClick(s.find<QPushButton>("loginSubmitButton"), Qt::LeftButton);
        // Without this wait the sizes could be walked before the message shows, repeating the
        // first state.
        QTRY_VERIFY(s.find<QWidget>("loginPasswordError")->isVisible());
        // The suffix keeps the first state's pictures from being overwritten.
        problems = layoutProblemsAtEachSize(
            s.app.get(), [&](QSize size) { s.screenshot(QStringLiteral("sign_in_%1_checks").arg(sizeName(size))); });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));

        // A refused sign-in: its message in the snack bar over the page.
        auto *account = s.find<QLineEdit>("loginAccountField");
        auto *password = s.find<QLineEdit>("loginPasswordField");
        // Typed keys add to the text already there: uncleared, the account would begin with the
        // earlier "a".
        account->clear();
        QTest::keyClicks(account, s.f.credentials.ownerUserName);
        password->clear();
        QTest::keyClicks(password, "not-the-password");
        QTest::mouseClick(s.find<QPushButton>("loginSubmitButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!s.snackBarText().isEmpty(), 20000);
        problems = layoutProblemsAtEachSize(
            s.app.get(), [&](QSize size) { s.screenshot(QStringLiteral("sign_in_%1_refused").arg(sizeName(size))); });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(SignInScreenshotsTest)
#include "test_sign_in_screenshots.moc"
