#include "../features/customers/customer_app_fixture.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/theme_controller.h"
#include "core/theme/theme_providers.h"
#include "test_registry.h"
#include "text_contrast.h"

using namespace qev;
using namespace testsupport;

// A section's side card built while a dark theme is in force, in the program's window: after a
// restart with the theme chosen, or opened after the user switched to it. Its heading shows in
// the theme's ink and stands out from the card. Pictures in
// build/screenshots/customers_side_card_<theme>_<restart|switch>.png.
class SectionSplitLayoutTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void headingStandsOutWhenBuiltInADarkTheme_data() {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("restart");
        for (const char *id : {"dark", "aurora_modern_dark", "cosmic_purple_dark"}) {
            QTest::addRow("%s after a restart", id) << QString::fromLatin1(id) << true;
            QTest::addRow("%s after a switch", id) << QString::fromLatin1(id) << false;
        }
    }

    void headingStandsOutWhenBuiltInADarkTheme() {
        QFETCH(QString, themeId);
        QFETCH(bool, restart);
        CustomerApp app;
        app.s.hosted = true;
        if (restart) runTask(app.s.f.prefs->setString(QStringLiteral("selected_theme"), themeId));
        app.start(1280);
        const auto controller = app.s.f.container->read(appThemeControllerProvider);
        if (!restart) {
            runTask(controller->changeTheme(themeId));
            QTRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        }
        QCOMPARE(controller->currentThemeId(), themeId);
        app.go(customerroutes::all);
        QLabel *heading = nullptr;
        QTRY_VERIFY((heading = app.named<QLabel>(QStringLiteral("customersMenuHeading"))));
        settleLayout();
        QCOMPARE(heading->text(), QStringLiteral("Khách hàng"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), AppThemeData(heading).colors().textPrimary);
        app.s.screenshot(QStringLiteral("customers_side_card_%1_%2")
                             .arg(themeId, restart ? QStringLiteral("restart") : QStringLiteral("switch")));
        const QStringList problems = lowContrastTexts(app.s.host.get(), heading->parentWidget());
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }
};

QEV_TEST_CLASS(SectionSplitLayoutTest)
#include "test_section_split_layout.moc"
