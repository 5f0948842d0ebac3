#include "../initialization/sign_in_fixture.h"
#include "test_registry.h"

#include <QLineEdit>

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
        QTest::qWait(300);
        std::function<void(QObject*, int)> dump = [&](QObject *o, int d) {
            qDebug().noquote() << QString(d * 2, ' ') + o->metaObject()->className() + " " + o->objectName();
            for (QObject *c : o->children()) if (c->isWidgetType()) dump(c, d + 1);
        };
        dump(s.app.get(), 0);
        QTRY_VERIFY(s.find<QLineEdit>("loginAccountField"));
        s.screenshot(QStringLiteral("sign_in_%1").arg(width));
    }
};

QEV_TEST_CLASS(SignInScreenshotsTest)
#include "test_sign_in_screenshots.moc"
