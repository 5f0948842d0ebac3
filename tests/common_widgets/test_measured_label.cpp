/*
 * Compares MeasuredLabel with a plain QLabel that is given the same content and the same changes.
 * Each data row picks one change by its index; both labels are measured, changed and measured
 * again, so a size wrongly kept from the first round shows up as a difference in the second.
 */
#include "common_widgets/measured_label.h"
#include "test_registry.h"

#include <QPixmap>
#include <QTest>

#include <functional>

namespace qev {

namespace {

// apply takes a QLabel, so one function serves both labels. The QLabel setters are not virtual, so
// a measured label too is changed through the base class's own code.
struct Change {
    const char *name;
    std::function<void(QLabel *)> apply;
};

// Each change a label's sizes depend on, made after the sizes were first asked for.
const QList<Change> &changes() {
    static const QList<Change> list{
        {"new text", [](QLabel *l) { l->setText(QStringLiteral("Ghi nhớ đăng nhập trên thiết bị này của cửa hàng")); }},
        {"larger font",
         [](QLabel *l) {
             QFont font = l->font();
             font.setPixelSize(22);
             l->setFont(font);
         }},
        {"style sheet padding and font",
         [](QLabel *l) { l->setStyleSheet(QStringLiteral("QLabel { padding: 6px; font-size: 20px; }")); }},
        {"contents margins", [](QLabel *l) { l->setContentsMargins(2, 4, 0, 0); }},
        {"wrapping off", [](QLabel *l) { l->setWordWrap(false); }},
        {"indent", [](QLabel *l) { l->setIndent(12); }},
        {"margin", [](QLabel *l) { l->setMargin(5); }},
        {"minimum width", [](QLabel *l) { l->setMinimumWidth(200); }},
        {"rich text", [](QLabel *l) { l->setText(QStringLiteral("<b>Chào mừng</b> quay lại!")); }},
        {"a picture instead of text",
         [](QLabel *l) {
             QPixmap picture(30, 50);
             picture.fill(Qt::red);
             l->setPixmap(picture);
         }},
    };
    return list;
}

} // namespace

class MeasuredLabelTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A measured label answers as a plain one would, after any change of what its size depends on.
    void answersAsAPlainLabel_data() {
        QTest::addColumn<int>("change");
        for (int i = 0; i < changes().size(); ++i) QTest::newRow(changes().at(i).name) << i;
    }
    void answersAsAPlainLabel() {
        QFETCH(int, change);
        QWidget parent;
        // Declared after the parent, the labels are destroyed before it, so the parent never
        // deletes them itself.
        QLabel plain(&parent);
        MeasuredLabel measured(&parent);
        const QList<int> widths{60, 120, 300};
        for (QLabel *label : {&plain, static_cast<QLabel *>(&measured)}) {
            label->setText(QStringLiteral("Chào mừng quay lại! Nhập thông tin để tiếp tục."));
            label->setWordWrap(true);
            // Polishing applies style and font now, so that neither label is measured before its
            // style is settled.
            label->ensurePolished();
        }
        // A failing QCOMPARE returns from this lambda, not from the test, hence the check of
        // currentTestFailed() after the first call.
        auto compare = [&] {
            QCOMPARE(measured.sizeHint(), plain.sizeHint());
            QCOMPARE(measured.minimumSizeHint(), plain.minimumSizeHint());
            for (int width : widths) QCOMPARE(measured.heightForWidth(width), plain.heightForWidth(width));
        };
        compare();
        if (QTest::currentTestFailed()) return;
        for (QLabel *label : {&plain, static_cast<QLabel *>(&measured)}) {
            changes().at(change).apply(label);
            label->ensurePolished();
        }
        compare();
    }
};

QEV_TEST_CLASS(MeasuredLabelTest)

} // namespace qev

#include "test_measured_label.moc"
