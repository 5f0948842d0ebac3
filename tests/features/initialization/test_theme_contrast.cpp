#include "core/theme/app_theme_id.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "features/authentication/presentation/screens/login_screen.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "layout_check.h"
#include "layouts/app_drawer.h"
#include "layouts/main_layout.h"
#include "sign_in_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

using namespace qev;

using namespace testsupport;

// Sign-in, store selection and the shell as a user meets them after a restart in each theme the
// application brings, built in or shipped as a file: every text stands out from what is behind
// it.
class ThemeContrastTest : public QObject {
    Q_OBJECT

    static QStringList shippedThemeIds() {
        QStringList ids;
        const QDir dir(QStringLiteral(":/assets/themes"));
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                ids << QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("id")).toString();
        }
        return ids;
    }

    static QStringList prefixed(const QString &where, const QStringList &lines) {
        QStringList out;
        for (const QString &line : lines) out << where + QStringLiteral(": ") + line;
        return out;
    }

private Q_SLOTS:
    void everyTextStandsOutInEveryTheme_data() {
        QTest::addColumn<QString>("themeId");
        for (AppThemeId id : allAppThemeIds()) QTest::newRow(qPrintable(appThemeIdValue(id))) << appThemeIdValue(id);
        const QStringList shipped = shippedThemeIds();
        QVERIFY(shipped.size() >= 2);
        for (const QString &id : shipped) QTest::newRow(qPrintable(id)) << id;
    }

    void everyTextStandsOutInEveryTheme() {
        QFETCH(QString, themeId);
        SignInApp s;
        runTask(s.f.prefs->setString(QStringLiteral("selected_theme"), themeId));
        s.f.setOwnerStores(3);
        s.start(1280, 800);
        QCOMPARE(s.f.container->read(appThemeControllerProvider)->currentThemeId(), themeId);
        QStringList problems;

        QTRY_COMPARE(s.location(), QStringLiteral("/login"));
        QTRY_VERIFY(s.find<LoginScreen>("loginScreen"));
        {
            QSignalSpy ready(s.find<LoginScreen>("loginScreen"), &LoginScreen::ready);
            QVERIFY(ready.count() > 0 || ready.wait(5000));
        }
        settleLayout();
        problems << prefixed(QStringLiteral("sign-in"), lowContrastTexts(s.app.get()));

        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        QTRY_VERIFY_WITH_TIMEOUT(s.find<StoreCard>("storeCard_0") && s.find<StoreCard>("storeCard_0")->isVisible(),
                                 10000);
        settleLayout();
        problems << prefixed(QStringLiteral("store selection"), lowContrastTexts(s.app.get()));

        QTest::mouseClick(s.find<StoreCard>("storeCard_0"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
        QTRY_VERIFY(s.find<MainLayout>("mainLayout"));
        settleLayout();
        problems << prefixed(QStringLiteral("shell"), lowContrastTexts(s.app.get()));
        auto *layout = s.find<MainLayout>("mainLayout");
        layout->openDrawer(false);
        settleLayout();
        problems << prefixed(QStringLiteral("drawer"), lowContrastTexts(s.app.get(), layout->drawer()));

        for (const QString &problem : std::as_const(problems)) qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 texts do not stand out").arg(problems.size())));
    }
};

QEV_TEST_CLASS(ThemeContrastTest)
#include "test_theme_contrast.moc"
