#include "../initialization/sign_in_fixture.h"
#include "test_registry.h"

#include <QLineEdit>
#include <QPushButton>

using namespace qev;

using namespace testsupport;

// Writes build/screenshots/sign_in_<width>.png for checking the page by eye.
class SignInScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void signInPageAtEachWidth_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::newRow("desktop") << 1280 << 800;
        QTest::newRow("tablet") << 900 << 760;
        QTest::newRow("mobile") << 400 << 780;
    }

    void signInPageAtEachWidth() {
        QFETCH(int, width);
        QFETCH(int, height);
        SignInApp s;
        s.start(width, height);
        QTRY_COMPARE(s.location(), QStringLiteral("/login"));
        QTRY_VERIFY(s.find<QLineEdit>("loginAccountField"));
        s.screenshot(QStringLiteral("sign_in_%1").arg(width));
        // The same page with the checks' messages under the fields.
        QTest::keyClicks(s.find<QLineEdit>("loginAccountField"), "a");
        QTest::keyClicks(s.find<QLineEdit>("loginPasswordField"), "123");
        QTest::mouseClick(s.find<QPushButton>("loginSubmitButton"), Qt::LeftButton);
        s.screenshot(QStringLiteral("sign_in_%1_checks").arg(width));
    }
};

QEV_TEST_CLASS(SignInScreenshotsTest)
#include "test_sign_in_screenshots.moc"
