#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_application.h"
#include "core/theme/qt/theme_cross_fade.h"
#include "core/theme/qt/theme_icons.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/theme/theme_data.h"
#include "core/theme/theme_registry.h"
#include "core/theme/tokens/app_input_theme.h"
#include "core/theme/tokens/app_typography.h"
#include "core/utils/context_lookup.h"
#include "test_registry.h"

#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace qev;

namespace {
// Counts palette changes, as a widget that paints from tokens would see them.
class PaletteWatcher : public QWidget {
public:
    using QWidget::QWidget;
    int changes = 0;

protected:
    void changeEvent(QEvent *event) override {
        // Under a style sheet the change arrives as a style change; without, as a palette change.
        if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange) changes += 1;

        QWidget::changeEvent(event);
    }
};

struct Screen {
    QWidget root;
    QPushButton *primary;
    QPushButton *plain;
    QLineEdit *input;
    QLabel *title;
    QLabel *body;
    PaletteWatcher *watcher;

    Screen() {
        auto *layout = new QVBoxLayout(&root);
        primary = new QPushButton(QStringLiteral("Thanh toán"), &root);
        primary->setProperty("variant", QStringLiteral("primary"));
        plain = new QPushButton(QStringLiteral("Hủy"), &root);
        input = new QLineEdit(&root);
        title = new QLabel(QStringLiteral("Đơn hàng"), &root);
        title->setProperty("textStyle", QStringLiteral("titleLarge"));
        body = new QLabel(QStringLiteral("Bàn 4"), &root);
        watcher = new PaletteWatcher(&root);
        for (QWidget *w : std::initializer_list<QWidget *>{primary, plain, input, title, body, watcher})
            layout->addWidget(w);
        root.resize(320, 400);
        // The input holds the focus, so the buttons show their resting look.
        input->setFocus();
    }
};

QColor pixel(QWidget *widget, QPoint at) { return widget->grab().toImage().pixelColor(at); }

std::shared_ptr<const ThemeData> theme(const QString &id) {
    ThemeRegistry registry;
    registry.initialize();
    return registry.getThemeByStringId(id)->themeData;
}
} // namespace

class ThemeQtTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void interIsRegistered() { QVERIFY(registerBundledFonts().contains(QStringLiteral("Inter"))); }

    // Palette, fonts and style sheet of a light and a dark theme, as the widgets show them.
    // A sheet held until the root shows (an application window's first page) gives the same look.
    void appliedToWidgets_data() {
        QTest::addColumn<QString>("themeId");
        QTest::addColumn<bool>("heldUntilShown");
        QTest::addColumn<bool>("installedHeld");
        QTest::newRow("light") << "light" << false << false;
        QTest::newRow("dark") << "dark" << false << false;
        QTest::newRow("dark, sheet held until shown") << "dark" << true << false;
        QTest::newRow("dark, installed with the sheet held") << "dark" << true << true;
    }
    void appliedToWidgets() {
        QFETCH(QString, themeId);
        QFETCH(bool, heldUntilShown);
        QFETCH(bool, installedHeld);
        const auto data = theme(themeId);
        const AppColors c = AppThemeData::colorsOf(*data);
        Screen screen;
        ThemeScope *scope = installedHeld ? ThemeScope::installHeld(&screen.root) : ThemeScope::install(&screen.root);
        QCOMPARE(screen.root.styleSheet().isEmpty(), installedHeld);
        if (heldUntilShown) scope->holdStyleSheetUntilShown();
        scope->setThemeData(data);
        // Built after the theme was applied: a page with a label, and a dialog window.
        auto *latePage = new QWidget(&screen.root);
        screen.root.layout()->addWidget(latePage);
        auto *lateLabel = new QLabel(QStringLiteral("Ghi chú"), latePage);
        auto *dialog = new QDialog(&screen.root);
        auto *dialogLabel = new QLabel(QStringLiteral("Xác nhận"), dialog);
        QCOMPARE(screen.root.styleSheet().isEmpty(), heldUntilShown);
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        for (QLabel *late : {lateLabel, dialogLabel}) {
            QCOMPARE(late->palette().color(QPalette::WindowText), c.textPrimary);
            QCOMPARE(late->palette().color(QPalette::Base), c.surface);
            QCOMPARE(late->font().family(), QStringLiteral("Inter"));
        }
        QCOMPARE(pixel(dialog, QPoint(dialog->width() - 2, dialog->height() - 2)), c.surface);

        const QPalette palette = screen.watcher->palette();
        QCOMPARE(screen.root.palette().color(QPalette::Window), c.scaffoldBackground);
        QCOMPARE(palette.color(QPalette::Base), c.surface);
        QCOMPARE(palette.color(QPalette::Text), c.textPrimary);
        QCOMPARE(palette.color(QPalette::Highlight), c.primary);
        QCOMPARE(palette.color(QPalette::HighlightedText), c.onPrimary);
        QCOMPARE(palette.color(QPalette::Disabled, QPalette::Text), c.textDisabled);
        QCOMPARE(screen.body->palette().color(QPalette::WindowText), c.textPrimary);

        QCOMPARE(screen.body->font().family(), QStringLiteral("Inter"));
        QCOMPARE(screen.body->font().pixelSize(), 14);
        QCOMPARE(screen.title->font().pixelSize(), 22);
        QCOMPARE(screen.primary->font().weight(), QFont::Medium);
        QCOMPARE(screen.primary->height(), 40); // the medium button height

        // What the user sees: the primary button filled with primary, the plain one outlined on
        // the page, the input filled with the input fill over the surface.
        const int mid = screen.primary->height() / 2;
        QCOMPARE(pixel(screen.primary, QPoint(6, mid)), c.primary);
        const QPoint plainAt = screen.plain->mapTo(&screen.root, QPoint(0, mid));
        QCOMPARE(pixel(&screen.root, plainAt), c.border);
        QCOMPARE(pixel(&screen.root, plainAt + QPoint(6, 0)), c.scaffoldBackground);
        QCOMPARE(pixel(screen.input, QPoint(4, screen.input->height() / 2)),
                 compositeColor(c.surface, AppInputTheme::fromColors(c).fillColor));
    }

    // One change reaches every widget of the tree at once.
    void themeChangeReachesEveryWidget() {
        Screen screen;
        ThemeScope *scope = ThemeScope::install(&screen.root);
        scope->setThemeData(theme("light"));
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        QSignalSpy changed(scope, &ThemeScope::themeChanged);
        const int before = screen.watcher->changes;

        scope->setThemeData(theme("dark"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(screen.watcher->changes > before);
        QCOMPARE(AppThemeData(screen.watcher).colors(), AppColors::dark());
        QCOMPARE(screen.watcher->palette().color(QPalette::Base), AppColors::dark().surface);
        QCOMPARE(screen.watcher->palette().color(QPalette::WindowText), AppColors::dark().textPrimary);
        QCOMPARE(pixel(screen.primary, QPoint(6, 20)), AppColors::dark().primary);
        QCOMPARE(ThemeScope::nearest(screen.input), scope);

        // A page not shown yet when the theme changes shows the new look when it appears.
        auto *page = new QWidget(&screen.root);
        page->hide();
        auto *pageButton = new QPushButton(QStringLiteral("OK"), page);
        pageButton->setProperty("variant", QStringLiteral("primary"));
        pageButton->setFocusPolicy(Qt::NoFocus);
        page->resize(200, 60);
        pageButton->resize(100, 40);
        scope->setThemeData(theme("brand_b"));
        scope->setThemeData(theme("dark"));
        page->show();
        QCOMPARE(pixel(pageButton, QPoint(6, 20)), AppColors::dark().primary);
    }

    // A part with a sheet of its own, built outside the tree and then moved in, is styled again
    // as it moves, its hidden page with it: the sheet sets the palette of a label there (a rule
    // of its own, a transparent background) before the label's first polish. That palette is not
    // the label's own choice: a switch still gives its text the theme's colour.
    void hiddenPageStyledOnTheWayInFollowsTheTheme() {
        Screen screen;
        ThemeScope *scope = ThemeScope::install(&screen.root);
        scope->setThemeData(theme("light"));
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        auto *part = new QWidget;
        part->setObjectName(QStringLiteral("part"));
        part->setStyleSheet(QStringLiteral("QWidget#part { margin: 0px; }"));
        auto *page = new QFrame(part);
        page->setProperty(ThemeProperty::card.data(), true);
        page->hide();
        auto *label = new QLabel(QStringLiteral("Không thể tải"), page);
        label->setProperty("textStyle", QStringLiteral("titleMedium"));
        screen.root.layout()->addWidget(part);
        page->show();

        for (const QString &id : {QStringLiteral("dark"), QStringLiteral("light")}) {
            scope->setThemeData(theme(id));
            QCOMPARE(label->palette().color(QPalette::WindowText), AppThemeData(label).colors().textPrimary);
        }
    }

    // A heading that sets its own ink, in a card with a sheet of its own, built outside the tree
    // (the ink read there is the light default) and styled by the sheets on its way in: the ink it
    // sets once in place, before its first polish, is the one it shows after that polish, and
    // after the card's sheet changes.
    void ownInkSetBeforeTheFirstPolishLasts() {
        Screen screen;
        ThemeScope *scope = ThemeScope::install(&screen.root);
        scope->setThemeData(theme("dark"));
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        const QColor ink = AppColors::dark().textPrimary;
        const auto inked = [](QLabel *label, const QColor &colour) {
            QPalette palette = label->palette();
            palette.setColor(QPalette::WindowText, colour);
            ThemePaletteSetter::set(label, palette);
        };
        auto *part = new QWidget;
        part->setObjectName(QStringLiteral("part"));
        part->setStyleSheet(QStringLiteral("QWidget#part { margin: 0px; }"));
        auto *card = new QFrame(part);
        card->setObjectName(QStringLiteral("card"));
        card->setStyleSheet(QStringLiteral("QFrame#card { border: 1px solid gray; }"));
        new QVBoxLayout(part);
        part->layout()->addWidget(card);
        auto *heading = new QLabel(QStringLiteral("Khách hàng"), card);
        inked(heading, AppColors::light().textPrimary);
        part->hide();
        screen.root.layout()->addWidget(part);
        QVERIFY(heading->testAttribute(Qt::WA_StyleSheet));
        QVERIFY(!heading->testAttribute(Qt::WA_WState_Polished));

        inked(heading, ink);
        part->show();
        QVERIFY(heading->testAttribute(Qt::WA_WState_Polished));
        QCOMPARE(heading->palette().color(QPalette::WindowText), ink);
        card->setStyleSheet(QStringLiteral("QFrame#card { border: 2px solid gray; }"));
        QCOMPARE(heading->palette().color(QPalette::WindowText), ink);
    }

    // An overlay window opened from the tree (linked by context, not by parent) looks the same
    // and follows theme changes.
    void linkedWindowFollowsTheTree() {
        Screen screen;
        ThemeScope *scope = ThemeScope::install(&screen.root);
        scope->setThemeData(theme("light"));
        QWidget overlay;
        contextlookup::setContextParent(&overlay, screen.primary);
        auto *button = new QPushButton(QStringLiteral("Đồng ý"), &overlay);
        button->setProperty("variant", QStringLiteral("primary"));
        button->setFocusPolicy(Qt::NoFocus);
        button->setGeometry(0, 0, 120, 40);
        overlay.resize(200, 80);
        overlay.show();
        QVERIFY(QTest::qWaitForWindowExposed(&overlay));
        QCOMPARE(ThemeScope::nearest(button), scope);
        QCOMPARE(pixel(button, QPoint(6, 20)), AppColors::light().primary);
        QCOMPARE(overlay.palette().color(QPalette::Window), AppColors::light().scaffoldBackground);

        scope->setThemeData(theme("dark"));
        QCOMPARE(pixel(button, QPoint(6, 20)), AppColors::dark().primary);
        QCOMPARE(overlay.palette().color(QPalette::Window), AppColors::dark().scaffoldBackground);
    }

    // A part with a scope of its own (a page with a fixed look, built and held like a window's
    // first page) keeps its look whatever the window's theme does. While both themes give the
    // same sheet the part goes by the window's; a part with a sheet of its own between the two
    // roots keeps its own, or that sheet would win over the theme's rules.
    void nestedScopeKeepsItsLook_data() {
        QTest::addColumn<bool>("sheetBetween");
        QTest::newRow("directly under the window's root") << false;
        QTest::newRow("under a part with a sheet of its own") << true;
    }
    void nestedScopeKeepsItsLook() {
        QFETCH(bool, sheetBetween);
        const QColor lightPrimary = AppThemeData::colorsOf(*theme("light")).primary;
        Screen screen;
        ThemeScope *outer = ThemeScope::install(&screen.root);
        outer->holdStyleSheetUntilShown();
        outer->setThemeData(theme("light"));
        auto *middle = new QWidget(&screen.root);
        screen.root.layout()->addWidget(middle);
        if (sheetBetween) middle->setStyleSheet(QStringLiteral("QPushButton { background-color: #ff0000; }"));
        auto *middleLayout = new QVBoxLayout(middle);
        auto *page = new QWidget(middle);
        middleLayout->addWidget(page);
        auto *pageLayout = new QVBoxLayout(page);
        auto *button = new QPushButton(QStringLiteral("Đăng nhập"), page);
        button->setProperty("variant", QStringLiteral("primary"));
        button->setFocusPolicy(Qt::NoFocus);
        pageLayout->addWidget(button);
        ThemeScope *inner = ThemeScope::install(page);
        inner->holdStyleSheetUntilShown();
        inner->setThemeData(theme("light"));
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        const QPoint at(6, button->height() / 2);
        QCOMPARE(pixel(button, at), lightPrimary);
        QCOMPARE(page->styleSheet().isEmpty(), !sheetBetween);

        outer->setThemeData(theme("dark"));
        QCOMPARE(pixel(screen.primary, QPoint(6, screen.primary->height() / 2)), AppColors::dark().primary);
        QCOMPARE(pixel(button, at), lightPrimary);
        outer->setThemeData(theme("light"));
        QCOMPARE(pixel(button, at), lightPrimary);
        // The part's own change of theme reaches it, whatever the window shows.
        inner->setThemeData(theme("dark"));
        QCOMPARE(pixel(button, at), AppColors::dark().primary);
        QCOMPARE(pixel(screen.primary, QPoint(6, screen.primary->height() / 2)), lightPrimary);
    }

    // The old look fades out over the new one and then goes away.
    void crossFade() {
        Screen screen;
        ThemeScope *scope = ThemeScope::install(&screen.root);
        screen.root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen.root));
        scope->setCrossFadeDuration(std::chrono::milliseconds(30));
        scope->setThemeData(theme("dark"));
        auto *fade = screen.root.findChild<ThemeCrossFade *>();
        QVERIFY(fade);
        // Content built after the change stays under the fading picture.
        auto *late = new QLabel(QStringLiteral("new"), &screen.root);
        late->show();
        QCOMPARE(screen.root.children().last(), fade);
        QTRY_VERIFY_WITH_TIMEOUT(!screen.root.findChild<ThemeCrossFade *>(), 2000);
    }

    // The font a label is given when built is the one the sheet gives it, for every text style,
    // so it is not measured again when the sheet arrives; a name the sheet does not know leaves
    // the parent's font.
    void labelFontMatchesTheSheet() {
        const auto data = theme(QStringLiteral("dark"));
        QWidget root;
        auto *layout = new QVBoxLayout(&root);
        ThemeScope::install(&root)->setThemeData(data);
        QStringList names{QStringLiteral("body"), QStringLiteral("caption"), QStringLiteral("title"),
                          QStringLiteral("label"), QStringLiteral("unknown")};
        for (const auto &role : AppTypography::roles()) names << QString(role.name);
        QList<QPair<QLabel *, QFont>> labels;
        for (const QString &name : std::as_const(names)) {
            auto *label = new QLabel(name, &root);
            label->setProperty(ThemeProperty::textStyle.data(), name);
            labels.append({label, themedLabelFont(*data, name, root.font())});
            layout->addWidget(label);
        }
        root.show();
        QVERIFY(QTest::qWaitForWindowExposed(&root));
        for (const auto &[label, preset] : std::as_const(labels)) {
            QVERIFY2(label->font() == preset,
                     qPrintable(label->text() + QStringLiteral(": ") + label->font().toString() +
                                QStringLiteral(" vs ") + preset.toString()));
        }
        QCOMPARE(themedLabelFont(*data, QStringLiteral("unknown"), root.font()), root.font());
    }

    void styleSheetColours() {
        QCOMPARE(cssColor(QColor::fromRgba(0xFF0055FF)), QStringLiteral("#0055ff"));
        QCOMPARE(cssColor(QColor(0, 85, 255, 51)), QStringLiteral("rgba(0, 85, 255, 20.0%)"));
        // Every placeholder of the generated sheet is filled.
        const QString sheet = buildThemeStyleSheet(*theme("brand_a"));
        QVERIFY(!sheet.contains(QRegularExpression(QStringLiteral("\\{[a-zA-Z]+\\}"))));
        QVERIFY(sheet.contains(QStringLiteral("QPushButton[variant=\"danger\"] { background-color: #ba1a1a;")));
    }

    // The chevron files are a cache written without a sync: one a power cut left short, or that
    // holds something else, is written again.
    void aDamagedChevronFileIsWrittenAgain() {
        const QColor colour(0x12, 0x34, 0x56);
        const QString path = themeChevronIcon(true, colour);
        QVERIFY(!path.isEmpty());
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray whole = file.readAll();
        file.close();
        QVERIFY(whole.startsWith("<svg") && whole.contains("#123456"));
        for (const QByteArray &damaged : {whole.left(20), QByteArray(whole.size(), '\0')}) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(damaged);
            file.close();
            QCOMPARE(themeChevronIcon(true, colour), path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), whole);
            file.close();
        }
    }
};

QEV_TEST_CLASS(ThemeQtTest)
#include "test_theme_qt.moc"
