#include "layout_check.h"
#include "test_registry.h"
#include "text_contrast.h"

#include "core/theme/qt/theme_scope.h"

#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qev;
using namespace qev::testsupport;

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
};

QEV_TEST_CLASS(TextContrastTest)
#include "test_text_contrast.moc"
