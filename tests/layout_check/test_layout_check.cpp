/*
 * Checks the layout check itself: sound windows must give no lines, and a window with one planted
 * fault must give one line with the expected beginning. The tests build labels, fields and buttons
 * in a small window, either through its column layout or at fixed positions, and shownProblems()
 * shows the window and collects the lines. Two further tests cover what is exempt by intent and
 * how the run over several window sizes treats a window that cannot shrink.
 */
#include "common_widgets/layout_intent.h"
#include "layout_check.h"
#include "test_registry.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace qev;
using namespace qev::testsupport;

// The shared layout check reports what it should, and nothing on a sound layout.
class LayoutCheckTest : public QObject {
    Q_OBJECT

    // A shown window of the given size with a column layout.
    static std::unique_ptr<QWidget> window(QSize size = QSize(400, 300)) {
        auto w = std::make_unique<QWidget>();
        w->setObjectName(QStringLiteral("fixtureWindow"));
        new QVBoxLayout(w.get());
        w->resize(size);
        return w;
    }

    // Geometry counts only once the window is on screen and its layout has settled. If it is never
    // exposed, the line returned keeps a test that expects an empty list from passing unchecked.
    static QStringList shownProblems(QWidget *w) {
        w->show();
        if (!QTest::qWaitForWindowExposed(w)) return {QStringLiteral("window not exposed")};
        settleLayout();
        return layoutProblems(w);
    }

private Q_SLOTS:
    void aSoundLayoutHasNoProblems() {
        auto w = window();
        auto *title = new QLabel(QStringLiteral("Đăng nhập"));
        auto *wrapped = new QLabel(
            QStringLiteral("Một đoạn dài được xuống dòng khi không đủ chỗ trên một dòng duy nhất."));
        // A wrapped label may use several lines, so it must be judged by its height and not by the
        // length of its whole text.
        wrapped->setWordWrap(true);
        auto *field = new QLineEdit;
        field->setPlaceholderText(QStringLiteral("Tài khoản"));
        field->setAccessibleName(QStringLiteral("Tài khoản"));
        // A typed value longer than its field scrolls in it, as in any text field.
        auto *address = new QLineEdit(QStringLiteral("12 Nguyễn Huệ, Phường Bến Nghé, Quận 1, Thành phố Hồ Chí Minh"));
        address->setAccessibleName(QStringLiteral("Địa chỉ"));
        // Far too narrow for the address. A typed value may scroll, but a placeholder that does
        // not fit is reported, as the "placeholder" row shows.
        address->setFixedWidth(120);
        auto *row = new QHBoxLayout;
        row->addWidget(new QPushButton(QStringLiteral("Hủy")));
        row->addWidget(new QPushButton(QStringLiteral("Đồng ý")));
        w->layout()->addWidget(title);
        w->layout()->addWidget(wrapped);
        w->layout()->addWidget(field);
        w->layout()->addWidget(address);
        // addLayout() belongs to QBoxLayout and not to QLayout. The cast holds because window()
        // installs a QVBoxLayout.
        static_cast<QVBoxLayout *>(w->layout())->addLayout(row);
        const QStringList problems = shownProblems(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        // And at every size the screens are checked at.
        const QStringList atSizes = layoutProblemsAtEachSize(w.get());
        QVERIFY2(atSizes.isEmpty(), qPrintable(layoutReport(atSizes)));
    }

    // `expected` is only the beginning of the line, so a row can stop before the part that does
    // not matter. The placeholder row, for example, ends in the middle of the quoted text.
    void eachFaultIsReported_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("expected");
        QTest::newRow("label clipped") << "label"
                                       << "clipped text: QLabel#narrow \"Cà phê Sáng - Chi nhánh Lê Lợi\"";
        QTest::newRow("wrapped label too short") << "wrapped"
                                                 << "clipped text: QLabel#short";
        QTest::newRow("button clipped") << "button"
                                        << "clipped text: QPushButton#narrowButton";
        QTest::newRow("placeholder clipped") << "placeholder"
                                             << "clipped text: QLineEdit#narrowField \"Nhập tên tài khoản";
        QTest::newRow("siblings overlap") << "overlap"
                                          << "overlap: QLabel#first \"Một\" and QLabel#second \"Hai\"";
        QTest::newRow("child outside the window") << "outside"
                                                  << "outside the window: QLabel#away";
        QTest::newRow("child out of its parent") << "outOfParent"
                                                 << "sticks out of its parent: QLabel#spill";
    }

    void eachFaultIsReported() {
        QFETCH(QString, fault);
        QFETCH(QString, expected);
        auto w = window();
        if (fault == "label") {
            auto *label = new QLabel(QStringLiteral("Cà phê Sáng - Chi nhánh Lê Lợi"));
            label->setObjectName(QStringLiteral("narrow"));
            // Much less than the text needs on its single line.
            label->setFixedWidth(60);
            w->layout()->addWidget(label);
        } else if (fault == "wrapped") {
            auto *label = new QLabel(QStringLiteral("Một đoạn dài được xuống dòng nhưng chỉ có chỗ cho một dòng."));
            label->setObjectName(QStringLiteral("short"));
            label->setWordWrap(true);
            // The width makes the text wrap, and 20 pixels of height do not hold the lines that
            // result.
            label->setFixedSize(120, 20);
            w->layout()->addWidget(label);
        } else if (fault == "button") {
            auto *button = new QPushButton(QStringLiteral("Đăng nhập vào cửa hàng"));
            button->setObjectName(QStringLiteral("narrowButton"));
            button->setFixedWidth(60);
            w->layout()->addWidget(button);
        } else if (fault == "placeholder") {
            auto *field = new QLineEdit;
            field->setObjectName(QStringLiteral("narrowField"));
            field->setPlaceholderText(QStringLiteral("Nhập tên tài khoản của bạn"));
            field->setFixedWidth(80);
            w->layout()->addWidget(field);
        } else if (fault == "overlap") {
            // Without a layout the positions below stay as set. The labels cover x 10 to 109 and
            // 60 to 159, and y 10 to 39 and 20 to 49, so they share an area of 50 by 20 pixels.
            delete w->layout();
            auto *first = new QLabel(QStringLiteral("Một"), w.get());
            first->setObjectName(QStringLiteral("first"));
            first->setGeometry(10, 10, 100, 30);
            auto *second = new QLabel(QStringLiteral("Hai"), w.get());
            second->setObjectName(QStringLiteral("second"));
            second->setGeometry(60, 20, 100, 30);
        } else if (fault == "outside") {
            delete w->layout();
            auto *away = new QLabel(QStringLiteral("Xa"), w.get());
            away->setObjectName(QStringLiteral("away"));
            // Starts at 380 and is 60 wide, so it ends at 440, 40 pixels beyond the window's width
            // of 400.
            away->setGeometry(380, 10, 60, 30);
        } else if (fault == "outOfParent") {
            auto *box = new QWidget;
            box->setFixedSize(100, 100);
            w->layout()->addWidget(box);
            auto *spill = new QLabel(QStringLiteral("Tràn"), box);
            spill->setObjectName(QStringLiteral("spill"));
            // 50 + 80 = 130 goes past the box's width of 100, while 50 + 20 = 70 stays within its
            // height. The box is not the window, so this is a different fault from "outside".
            spill->setGeometry(50, 50, 80, 20);
        }
        const QStringList problems = shownProblems(w.get());
        // Exactly one line is allowed, so a fault must not be reported a second time under another
        // heading. The size is tested first, which keeps first() off an empty list.
        QVERIFY2(problems.size() == 1 && problems.first().startsWith(expected), qPrintable(layoutReport(problems)));
    }

    // Texts cut with an ellipsis, and layers over their siblings, on purpose.
    void intendedElisionAndOverlaysPass() {
        auto w = window();
        // The text already ends in an ellipsis, so it passes without a mark even at 40 pixels. The
        // next label has its full text and needs markElided().
        auto *ellipsis = new QLabel(QStringLiteral("Cà phê Sáng - Chi nh…"));
        ellipsis->setFixedWidth(40);
        w->layout()->addWidget(ellipsis);
        auto *marked = new QLabel(QStringLiteral("Cà phê Sáng - Chi nhánh Lê Lợi"));
        marked->setFixedWidth(40);
        layoutintent::markElided(marked);
        w->layout()->addWidget(marked);
        // Made after the labels, so it lies above them, and it covers the whole window. Without
        // the mark it would overlap both.
        auto *scrim = new QWidget(w.get());
        layoutintent::markOverlay(scrim);
        scrim->setGeometry(0, 0, 400, 300);
        const QStringList problems = shownProblems(w.get());
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }

    // Every size is visited, and a window that cannot shrink to one says so.
    void aWindowTooWideForASizeIsReported() {
        auto w = window();
        auto *label = new QLabel(QStringLiteral("Tổng"));
        // Fits into a width of 900 but not into 800 or 400, so two of the sizes can be taken and
        // two cannot.
        label->setMinimumWidth(850);
        w->layout()->addWidget(label);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QList<QSize> visited;
        // The callback runs only for sizes the window really took; the others appear as problems
        // instead.
        const QStringList problems = layoutProblemsAtEachSize(w.get(), [&](QSize size) { visited << size; });
        // The list is put in parentheses because the macro would otherwise split it at its commas.
        QCOMPARE(visited, (QList<QSize>{QSize(1280, 800), QSize(900, 760)}));
        // A failed comparison leaves the test here, so the two lines below can be read by index.
        QCOMPARE(problems.size(), 2);
        QVERIFY2(problems[0].startsWith("400×780: the window cannot take this size"), qPrintable(problems[0]));
        QVERIFY2(problems[1].startsWith("800×600: the window cannot take this size"), qPrintable(problems[1]));
    }
};

QEV_TEST_CLASS(LayoutCheckTest)
#include "test_layout_check.moc"
