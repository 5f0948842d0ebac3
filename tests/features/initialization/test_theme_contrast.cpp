/*
 * Starts the application once per theme with that theme already saved, then walks from sign-in
 * through store selection to the shell, its drawer and the theme settings. At each stop it waits
 * for the page, lets the layout settle and collects the texts with too little contrast. Findings
 * gather in one list that is judged only at the end, so one run reports the trouble of all five
 * places. The order of the walk matters, since each page is reached by acting on the one before.
 */
#include "core/theme/app_theme_id.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "features/authentication/presentation/screens/login_screen.h"
#include "features/initialization/presentation/widgets/store_card.h"
#include "layout_check.h"
#include "layouts/app_drawer.h"
#include "layouts/main_layout.h"
#include "layouts/theme_switcher.h"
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
        // Reads the theme files built into the resources, sorted by name so that the test rows
        // keep a stable order. A file that cannot be opened is left out; one without an "id" gives
        // an empty string.
        const QDir dir(QStringLiteral(":/assets/themes"));
        for (const QString &name : dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name)) {
            QFile file(dir.filePath(name));
            if (file.open(QIODevice::ReadOnly))
                ids << QJsonDocument::fromJson(file.readAll()).object().value(QStringLiteral("id")).toString();
        }
        return ids;
    }

    // Puts the place before each finding, as in "drawer: ...", because the findings of all pages
    // end up in the same list.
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
        // Without this a missing or empty resource folder would just add no rows, and the shipped
        // themes would go unchecked while the test passed.
        QVERIFY(shipped.size() >= 2);
        for (const QString &id : shipped) QTest::newRow(qPrintable(id)) << id;
    }

    void everyTextStandsOutInEveryTheme() {
        QFETCH(QString, themeId);
        SignInApp s;
        s.hosted = true;
        // The theme has to be saved before start(), as it would be after a restart.
        runTask(s.f.prefs->setString(QStringLiteral("selected_theme"), themeId));
        s.f.setOwnerStores(3);
        s.start(1280, 800);
        // Proves that the saved theme is really the one in use. If the application fell back to
        // another, the rest would check that one under this row's name.
        QCOMPARE(s.f.container->read(appThemeControllerProvider)->currentThemeId(), themeId);
        QStringList problems;

        QTRY_COMPARE(s.location(), QStringLiteral("/login"));
        QTRY_VERIFY(s.find<LoginScreen>("loginScreen"));
        {
            QSignalSpy ready(s.find<LoginScreen>("loginScreen"), &LoginScreen::ready);
            QVERIFY(ready.count() > 0 || ready.wait(5000));
        }
        settleLayout();
        problems << prefixed(QStringLiteral("sign-in"), lowContrastTexts(s.host.get()));

        s.signIn(s.f.credentials.ownerUserName, s.f.credentials.ownerPassword);
        QTRY_COMPARE(s.location(), QStringLiteral("/initialization"));
        QTRY_VERIFY_WITH_TIMEOUT(s.find<StoreCard>("storeCard_0") && s.find<StoreCard>("storeCard_0")->isVisible(),
                                 10000);
        settleLayout();
        problems << prefixed(QStringLiteral("store selection"), lowContrastTexts(s.host.get()));

        QTest::mouseClick(s.find<StoreCard>("storeCard_0"), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(s.location(), QStringLiteral("/home"), 20000);
        QTRY_VERIFY(s.find<MainLayout>("mainLayout"));
        settleLayout();
        problems << prefixed(QStringLiteral("shell"), lowContrastTexts(s.host.get()));
        // Behind the page lies the theme's page background, not the window's.
        auto *layout = s.find<MainLayout>("mainLayout");
        const QColor page = AppThemeData(layout).colors().scaffoldBackground;
        // A point 3 pixels from the left edge and in the fourth row from the bottom of the page
        // area. It is mapped to the host because the picture grabbed below covers the whole host.
        const QPoint corner = layout->navigator()->mapTo(s.host.get(), QPoint(3, layout->navigator()->height() - 4));
        const QColor shown(s.host->grab().toImage().pixel(corner));
        // A wrong background is added to the findings instead of ending the test, so the drawer
        // and the settings are still checked.
        if (shown != page)
            problems << QStringLiteral("shell: the page area is %1, not the page background %2")
                            .arg(shown.name(), page.name());
        layout->openDrawer(false);
        settleLayout();
        problems << prefixed(QStringLiteral("drawer"), lowContrastTexts(s.host.get(), layout->drawer()));
        layout->closeDrawer(false);

        // The theme settings page, opened over everything from the theme menu.
        s.find<ThemeSwitcher>(QString())->choose(ThemeSwitcher::kSettingsValue);
        QWidget *settings = nullptr;
        // The assignment inside the condition repeats the lookup on each try and leaves the found
        // page in `settings` for the lines below.
        QTRY_VERIFY((settings = s.find<QWidget>("themeSettingsPage")) && settings->isVisible());
        settleLayout();
        problems << prefixed(QStringLiteral("theme settings"), lowContrastTexts(s.host.get(), settings));

        // The final message carries only the number of findings, so each one is logged by itself
        // first.
        for (const QString &problem : std::as_const(problems)) qWarning().noquote() << problem;
        QVERIFY2(problems.isEmpty(), qPrintable(QStringLiteral("%1 texts do not stand out").arg(problems.size())));
    }
};

QEV_TEST_CLASS(ThemeContrastTest)
#include "test_theme_contrast.moc"
