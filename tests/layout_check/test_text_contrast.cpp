#include "../layouts/layout_fixture.h"
#include "layout_check.h"
#include "test_registry.h"
#include "text_contrast.h"

#include "common_widgets/adaptive_screen.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_scope.h"
#include "core/theme/theme_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qev;
using namespace qev::testsupport;

// A screen whose form takes its ink when it is built, before it has a place in the window (the
// light default, as a widget read outside its window), and follows the window's theme changes
// from then on: right when the theme is switched over it, wrong when it is built after a switch
// to a dark theme.
class InkedWhenBuiltScreen : public AdaptiveScreen {
    Q_OBJECT
protected:
    QWidget *buildForm(WidthClass) override {
        auto *heading = new QLabel(QStringLiteral("Khách hàng"));
        heading->setObjectName(QStringLiteral("inkedWhenBuilt"));
        const auto ink = [heading] {
            heading->setStyleSheet(QStringLiteral("color: %1").arg(AppThemeData(heading).colors().textPrimary.name()));
        };
        ink();
        connect(ThemeScope::nearest(this), &ThemeScope::themeChanged, heading, ink);
        return heading;
    }
};

// The contrast pass of the layout check: what does not stand out is reported with its colours,
// what does passes, and a text that keeps one colour whatever the theme is caught in the theme
// where it fails.
class TextContrastTest : public QObject {
    Q_OBJECT

    static std::unique_ptr<QWidget> window() {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("fixtureWindow"));
        new QVBoxLayout(w.get());
        w->resize(400, 300);
        return w;
    }

    static bool show(QWidget *w) {
        w->show();
        const bool exposed = QTest::qWaitForWindowExposed(w);
        settleLayout();
        return exposed;
    }

    static QIcon filledIcon(const QColor &color) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.fillRect(QRect(3, 3, 10, 10), color);
        return QIcon(pixmap);
    }

private Q_SLOTS:
    void eachTextAndIconIsJudged_data() {
        QTest::addColumn<QString>("fixture");
        QTest::addColumn<QString>("expected"); // the start of the one line reported; none when sound
        QTest::newRow("black label on navy") << "label"
                                             << "QLabel#onNavy \"Tổng cộng\": 1.";
        QTest::newRow("white label on navy") << "soundLabel"
                                             << "";
        QTest::newRow("white placeholder in a white field") << "placeholder"
                                                            << "QLineEdit#search \"Tìm món\": 1.0";
        QTest::newRow("black icon on a navy button") << "icon"
                                                     << "icon of QPushButton#deleteLine: 1.";
        // Large text and icons need 3:1: grey #767676 on white is 4.54:1, #949494 is 3.03:1.
        QTest::newRow("large grey title") << "largeTitle"
                                          << "";
        QTest::newRow("small text of the same grey") << "smallGrey"
                                                     << "QLabel#small \"Ghi chú\": 3.0";
        // A button's white text next to a black icon on navy: the text passes, the icon does not.
        QTest::newRow("icon beside its text") << "iconAndText"
                                              << "icon of QPushButton#pay: 1.";
        // A black-on-navy label of which only 3 px show at its box's edge (a list scrolled so far) is
        // not read; the same label with two thirds showing is.
        QTest::newRow("sliver at an edge") << "sliver"
                                           << "";
        QTest::newRow("most of it shown") << "mostlyShown"
                                          << "QLabel#onNavy \"Tổng cộng\": 1.";
        // A text in the very colour of its card changes no pixel, yet is there to be read; one
        // whose text lies in the part of its box that is cut away is not.
        QTest::newRow("text in its card's colour") << "cardColour"
                                                   << "QLabel#heading \"Khách hàng\": 1.00:1 (#1c1b1f on #1c1b1f)";
        QTest::newRow("only its empty top shown") << "textCutAway"
                                                  << "";
    }

    void eachTextAndIconIsJudged() {
        QFETCH(QString, fixture);
        QFETCH(QString, expected);
        auto w = window();
        auto *layout = w->layout();
        if (fixture == "label" || fixture == "soundLabel") {
            auto *label = new QLabel(QStringLiteral("Tổng cộng"));
            label->setObjectName(QStringLiteral("onNavy"));
            label->setStyleSheet(fixture == "label" ? "color: #000000; background: #1a237e"
                                                    : "color: #ffffff; background: #1a237e");
            layout->addWidget(label);
        } else if (fixture == "placeholder") {
            auto *field = new QLineEdit;
            field->setObjectName(QStringLiteral("search"));
            field->setPlaceholderText(QStringLiteral("Tìm món"));
            QPalette p = field->palette();
            p.setColor(QPalette::Base, Qt::white);
            p.setColor(QPalette::PlaceholderText, QColor(0xfe, 0xfe, 0xfe));
            field->setPalette(p);
            layout->addWidget(field);
        } else if (fixture == "icon" || fixture == "iconAndText") {
            auto *button = new QPushButton(fixture == "icon" ? QString() : QStringLiteral("Thanh toán"));
            button->setObjectName(fixture == "icon" ? QStringLiteral("deleteLine") : QStringLiteral("pay"));
            button->setIcon(filledIcon(QColor(0x10, 0x10, 0x10)));
            button->setStyleSheet("color: #ffffff; background: #1a237e; border: none; padding: 8px");
            layout->addWidget(button);
        } else if (fixture == "sliver" || fixture == "mostlyShown") {
            auto *box = new QWidget;
            box->setFixedHeight(60);
            auto *label = new QLabel(QStringLiteral("Tổng cộng"), box);
            label->setObjectName(QStringLiteral("onNavy"));
            label->setStyleSheet("color: #000000; background: #1a237e");
            label->resize(200, 30);
            label->move(0, fixture == "sliver" ? 57 : 40);
            layout->addWidget(box);
        } else if (fixture == "cardColour" || fixture == "textCutAway") {
            auto *card = new QWidget;
            card->setObjectName(QStringLiteral("card"));
            card->setStyleSheet("QWidget#card { background: #1c1b1f; }");
            card->setFixedHeight(60);
            auto *heading = new QLabel(QStringLiteral("Khách hàng"), card);
            heading->setObjectName(QStringLiteral("heading"));
            heading->setStyleSheet("color: #1c1b1f");
            heading->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
            heading->resize(200, fixture == "cardColour" ? 40 : 100);
            heading->move(0, 10);
            layout->addWidget(card);
        } else if (fixture == "largeTitle" || fixture == "smallGrey") {
            auto *label = new QLabel(fixture == "largeTitle" ? QStringLiteral("Đơn hàng") : QStringLiteral("Ghi chú"));
            label->setObjectName(fixture == "largeTitle" ? QStringLiteral("title") : QStringLiteral("small"));
            QFont font = label->font();
            font.setPixelSize(fixture == "largeTitle" ? 26 : 14);
            label->setFont(font);
            label->setStyleSheet("color: #949494; background: #ffffff");
            layout->addWidget(label);
        }
        QVERIFY(show(w.get()));
        const QStringList problems = lowContrastTexts(w.get());
        if (expected.isEmpty()) {
            QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
        } else {
            QVERIFY2(problems.size() == 1 && problems.first().startsWith(expected), qPrintable(problems.join('\n')));
        }
    }

    // A text given the light theme's ink passes in light themes and fails in the dark one; the
    // window has its own theme back afterwards, and its texts and fields are as they were.
    void aFixedInkFailsInTheDarkTheme() {
        auto w = window();
        ThemeScope *scope = ThemeScope::install(w.get());
        const auto own = scope->themeData();
        auto *fixed = new QLabel(QStringLiteral("Bàn 12"));
        fixed->setObjectName(QStringLiteral("fixedInk"));
        fixed->setStyleSheet("color: #1c1b1f");
        auto *themed = new QLabel(QStringLiteral("Bàn 13"));
        auto *field = new QLineEdit(QStringLiteral("ghi chú"));
        field->setCursorPosition(3);
        w->layout()->addWidget(fixed);
        w->layout()->addWidget(themed);
        w->layout()->addWidget(field);
        QVERIFY(show(w.get()));
        const QStringList problems = lowContrastInEachTheme(w.get());
        QVERIFY2(problems.size() == 1 && problems.first().startsWith("dark: QLabel#fixedInk \"Bàn 12\": 1.") &&
                     problems.first().endsWith("(#1c1b1f on #151521)"),
                 qPrintable(problems.join('\n')));
        QCOMPARE(scope->themeData(), own);
        QCOMPARE(fixed->text(), QStringLiteral("Bàn 12"));
        QCOMPARE(field->text(), QStringLiteral("ghi chú"));
        QCOMPARE(field->cursorPosition(), 3);
    }

    // After a live switch a screen is read as switched in place and as built again under the new
    // theme (as a page opened then, or a window resized across a width): a form that takes its
    // ink only when built is caught in each dark theme the app offers, and in no other. The
    // window keeps its theme and size.
    void formsBuiltAfterALiveSwitchAreRead() {
        LayoutFixture f;
        auto *screen = new InkedWhenBuiltScreen;
        f.window->layout()->addWidget(screen);
        f.show(1280, QStringLiteral("/home"));
        QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
        settleLayout();
        const auto controller = f.container->read(appThemeControllerProvider);
        const QString own = controller->currentThemeId();
        const QSize size = f.window->size();

        const QStringList problems = lowContrastAfterLiveSwitch(f.window.get(), screen);
        // The dark themes among those this run's theme step walks (QEV_TEST_THEMES).
        QStringList expected;
        for (const AppThemeConfig &theme : themesToCheck(controller->availableThemes()))
            if (theme.isDark) expected << QStringLiteral("live %1: QLabel#inkedWhenBuilt").arg(theme.id);
        QStringList reported;
        for (const QString &line : problems) reported << line.section(QStringLiteral(" \""), 0, 0);
        QVERIFY(expected.size() >= (checkedThemeSet() == ThemeSet::All ? 3 : 1));
        QVERIFY2(reported == expected, qPrintable(problems.join('\n')));
        QCOMPARE(controller->currentThemeId(), own);
        QCOMPARE(f.window->size(), size);
    }
};

QEV_TEST_CLASS(TextContrastTest)
#include "test_text_contrast.moc"
