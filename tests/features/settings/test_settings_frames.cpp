/*
 * Tests the shared building blocks of the settings pages: the width breakpoints, the centred
 * content frame, the catalog scaffold with its header and the form page with its switch and Save
 * button. The widget tests place one page in a bare Window, which waits until it is exposed and
 * laid out, so that geometry can be read straight away. The last test pushes the form and the
 * scaffold as pages of a running SettingsApp and checks layout and contrast in several themes.
 * taxLikeForm builds the form for both kinds of test.
 */
#include "core/theme/qt/theme_controller_provider.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "features/products/presentation/widgets/discount_type_switch.h"
#include "features/settings/presentation/shared/settings_catalog_page_scaffold.h"
#include "features/settings/presentation/shared/settings_page_frame.h"
#include "features/settings/presentation/shared/settings_page_header.h"
#include "features/settings/presentation/shared/settings_viewport.h"
#include "features/settings/presentation/shared/store_config_form_page.h"
#include "settings_app_fixture.h"
#include "test_registry.h"
#include "live_theme_check.h"
#include "text_contrast.h"

#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <limits>

using namespace qev;
using namespace qev::testsupport;

namespace {

// A window of its own holding `page`.
struct Window {
    // Owns what is shown in it: the layout makes the page a child of this widget, so a pointer
    // returned by show() is valid as long as the Window lives.
    QWidget window;
    template<typename Page>
    Page *show(Page *page, int width, int height = 600) {
        // A widget holds a single layout, so show() is for one call per Window; tests with a
        // second page create a second Window.
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(page);
        window.resize(width, height);
        window.show();
        // QVERIFY cannot be used here: it returns without a value, and this function returns a
        // pointer. qFatal stops the whole run instead.
        if (!QTest::qWaitForWindowExposed(&window)) qFatal("window not exposed");
        settleLayout();
        return page;
    }
};

// A form with a rate field and a choice, as the tax page builds it.
StoreConfigFormPage *taxLikeForm(std::function<void()> onSave, std::function<void(bool)> onChanged, bool saving,
                                 bool withRows = true) {
    // Stays empty when withRows is false, which is how formPage gets a form without the divider
    // above its rows.
    QList<QWidget *> rows;
    if (withRows) {
        auto *rate = new QLineEdit(QStringLiteral("10"));
        rate->setAccessibleName(QStringLiteral("Thuế suất (%)"));
        rows << new StoreConfigFormRow(QStringLiteral("Thuế suất (%)"), rate);
        auto *method = new QLineEdit(QStringLiteral("Giá chưa gồm thuế"));
        method->setAccessibleName(QStringLiteral("Cách tính"));
        rows << new StoreConfigFormRow(QStringLiteral("Cách tính"), method);
    }
    // The switch always starts on, so a first click on it reports false.
    return new StoreConfigFormPage({.title = QStringLiteral("Quản lý thuế"),
                                    .description = QStringLiteral("Tính thuế VAT trên hóa đơn"),
                                    .enabled = true,
                                    .onEnabledChanged = std::move(onChanged),
                                    .onSave = std::move(onSave),
                                    .rows = rows,
                                    .onBack = [] {},
                                    .saving = saving});
}

} // namespace

class SettingsFramesTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The limits 1200 and 768 belong to the wider type, and widths are compared unrounded: 1199.9
    // is still tablet and 767.9 still mobile.
    void viewport_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("type");
        QTest::newRow("1200") << 1200.0 << int(SettingsDeviceType::desktop);
        QTest::newRow("1199.9") << 1199.9 << int(SettingsDeviceType::tablet);
        QTest::newRow("768") << 768.0 << int(SettingsDeviceType::tablet);
        QTest::newRow("767.9") << 767.9 << int(SettingsDeviceType::mobile);
        QTest::newRow("0") << 0.0 << int(SettingsDeviceType::mobile);
        // Comparisons of NaN with a number are false, so a chain of "at least" tests has to end in
        // the mobile type.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << int(SettingsDeviceType::mobile);
    }
    void viewport() {
        QFETCH(double, width);
        QFETCH(int, type);
        QCOMPARE(int(SettingsViewport::forWidth(width)), type);
        // The enumerators must grow with the width, so that device types can be compared with <.
        QVERIFY(SettingsDeviceType::mobile < SettingsDeviceType::tablet &&
                SettingsDeviceType::tablet < SettingsDeviceType::desktop);
    }

    // The content is centred, at most 1180 (desktop) or 960 (tablet) wide, the whole width on
    // mobile, with the background on both sides.
    void frameWidths_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<int>("content");
        QTest::newRow("2000") << 2000 << 1180;
        QTest::newRow("1000") << 1000 << 960;
        QTest::newRow("700") << 700 << 700;
    }
    void frameWidths() {
        QFETCH(int, window);
        QFETCH(int, content);
        Window w;
        auto *child = new QWidget;
        auto *frame = w.show(new SettingsPageFrame(child, QColor(Qt::darkCyan)), window);
        QTRY_COMPARE(child->width(), content);
        // Equal margins on both sides: (2000 - 1180) / 2 = 410, (1000 - 960) / 2 = 20, and 0 for
        // the 700 row.
        QCOMPARE(child->x(), (window - content) / 2);
        const QImage image = frame->grab().toImage();
        // At 700 the content fills the window and leaves no background to sample. Otherwise a
        // pixel close to each edge is read; in the 1000 row x = 2 and x = 997 both lie inside the
        // 20 px margins.
        if (content < window) {
            QCOMPARE(image.pixelColor(2, 300), QColor(Qt::darkCyan));
            QCOMPARE(image.pixelColor(window - 3, 300), QColor(Qt::darkCyan));
        }
        // Wider again: the frame follows the window as it is resized.
        w.window.resize(2400, 600);
        // 2400 is a desktop width, so rows that began as tablet or mobile must end at the 1180
        // limit too.
        QTRY_COMPARE(child->width(), 1180);
    }

    void scaffoldHeader() {
        Window w;
        int backs = 0;
        auto *body = new QWidget;
        // A title of nothing but spaces counts as no title: there must be neither a header object
        // nor a header widget, while the body still shows.
        auto *blank = new SettingsCatalogPageScaffold(
            {.title = QStringLiteral("   "), .body = body, .onBack = [&] { ++backs; }});
        w.show(blank, 1000);
        QVERIFY(!blank->header());
        QVERIFY(!w.window.findChild<QWidget *>(QStringLiteral("settingsPageHeader")));
        QVERIFY(body->isVisible());

        Window titled;
        auto *scaffold = titled.show(
            new SettingsCatalogPageScaffold(
                {.title = QStringLiteral("  Quản lý bàn "), .body = new QWidget, .onBack = [&] { ++backs; }}),
            1000);
        // Spaces around a real title are trimmed before it is shown.
        QCOMPARE(scaffold->header()->title(), QStringLiteral("Quản lý bàn"));
        QVERIFY(!scaffold->header()->isMobileForm());
        QTest::mouseClick(titled.window.findChild<QToolButton *>(QStringLiteral("settingsBackButton")), Qt::LeftButton);
        // The counter is shared by both scaffolds, so 1 means that this click ran the callback
        // once and that the untitled page never did.
        QCOMPARE(backs, 1);
        // 500 is below the 768 limit. header() is read again on each try, so the check holds
        // whether the header changes in place or is rebuilt.
        titled.window.resize(500, 600);
        QTRY_VERIFY(scaffold->header()->isMobileForm());
    }

    // The switch card, its rows, and Save while saving and after.
    void formPage() {
        Window w;
        int saves = 0;
        QList<bool> changes;
        // The form opens with saving already true: Save must be disabled, with the progress
        // indicator in place of its text.
        auto *page = w.show(taxLikeForm([&] { ++saves; }, [&](bool on) { changes << on; }, true), 1000);
        QVERIFY(page->rowsDivider() && page->rowsDivider()->isVisible());
        QVERIFY(!page->saveButton()->isEnabled());
        QVERIFY(page->saveButton()->text().isEmpty());
        QVERIFY(w.window.findChild<QWidget *>(QStringLiteral("storeConfigSaveProgress"))->isVisible());
        // Clicks the disabled button on purpose; a save already under way must not start a second
        // one.
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QCOMPARE(saves, 0);

        page->setSaving(false);
        QCOMPARE(page->saveButton()->text(), QStringLiteral("Lưu"));
        QTest::mouseClick(page->saveButton(), Qt::LeftButton);
        QCOMPARE(saves, 1);
        // Right-aligned beside a wide window, centred on mobile.
        QVERIFY(page->saveButton()->mapTo(page, QPoint(page->saveButton()->width(), 0)).x() > page->width() - 80);
        // The form starts switched on, so the click reports false. Setting it back to true from
        // code must leave the list at that one entry, or an owner that updates the form from its
        // callback would be called again.
        QTest::mouseClick(page->enabledSwitch(), Qt::LeftButton);
        QCOMPARE(changes, QList<bool>{false});
        page->setEnabledValue(true);
        QCOMPARE(changes, QList<bool>{false}); // the owner's own change is not reported back

        // The second form has no rows and a mobile width, which covers the missing divider and the
        // centred Save button together.
        Window bare;
        auto *noRows = bare.show(taxLikeForm([] {}, [](bool) {}, false, false), 500);
        QVERIFY(!noRows->rowsDivider());
        // Searches the widget tree as well, since a divider could exist there even though the
        // accessor returns null.
        QVERIFY(!bare.window.findChildren<QFrame *>(QStringLiteral("storeConfigRowsDivider")).size());
        const QPushButton *save = noRows->saveButton();
        const int centre = save->mapTo(noRows, save->rect().center()).x();
        // In a 500 px wide page the middle is 250, so a button centre from 227 to 273 passes.
        QVERIFY2(qAbs(centre - noRows->width() / 2) < 24, qPrintable(QString::number(centre)));
        // This divider belongs to the header, not to the rows, and stays visible without them.
        QVERIFY(bare.window.findChild<QFrame *>(QStringLiteral("storeConfigHeaderDivider"))->isVisible());
    }

    // The frames as a cashier meets them in the app: laid out at every size, every control named
    // and reachable.
    void framesPassTheLayoutCheck_data() {
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("theme");
        // The brand themes' filled buttons come with their own fix of the theme tokens; the shared
        // layout check reads every theme in each frame's light row.
        for (const char *theme : {"light", "dark", "blue", "high_contrast"}) {
            QTest::addRow("form %s", theme) << "form" << theme;
            QTest::addRow("scaffold %s", theme) << "scaffold" << theme;
        }
    }
    void framesPassTheLayoutCheck() {
        QFETCH(QString, frame);
        QFETCH(QString, theme);
        SettingsApp app;
        app.start(1280, 800);
        auto controller = app.s.f.container->read(appThemeControllerProvider);
        // The configuration arrives asynchronously, so the theme is changed only after loading has
        // ended.
        QTRY_VERIFY(controller->currentConfig().has_value() && !controller->isLoading());
        runTask(controller->changeTheme(theme));
        // Colours read during the cross-fade would be a mix of the old and the new theme, so the
        // readings wait until its widget is gone.
        QTRY_VERIFY(!app.s.app->findChild<ThemeCrossFade *>());
        QWidget *page = nullptr;
        if (frame == QLatin1String("form")) {
            page = taxLikeForm([] {}, [](bool) {}, false);
        } else {
            auto *body = new QLabel(QStringLiteral("Khu vực và bàn của cửa hàng"));
            // Back pops the very page pushed below, as a real route would.
            page = new SettingsCatalogPageScaffold(
                {.title = QStringLiteral("Quản lý bàn"), .body = body, .onBack = [&app] { app.router().pop(); }});
        }
        auto pushed = app.router().pushPage(page);
        settleLayout();
        // Findings are collected here and checked after the run. A QVERIFY inside the callback
        // would leave just the callback, and this way one failure reports the problems of several
        // widths together.
        QStringList contrast;
        // Each frame's rows show the same page: the light row reads it in every theme at each width,
        // the others their own theme.
        const QStringList problems = layoutProblemsAtEachSizeOfThemeRow(app.s.app.get(), theme, [&](QSize size) {
            app.s.screenshot(QStringLiteral("settings_frame_%1_%2_%3").arg(frame, theme).arg(size.width()));
            for (const QString &text : lowContrastTexts(app.s.app.get(), page))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
        });
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
    }
};

QEV_TEST_CLASS(SettingsFramesTest)

#include "test_settings_frames.moc"
