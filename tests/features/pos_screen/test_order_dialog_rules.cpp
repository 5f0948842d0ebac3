#include "features/pos/presentation/widgets/order_dialog_rules.h"
#include "features/pos/presentation/widgets/order_note_dialog.h"
#include "test_registry.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace qev;
using namespace qev::tablepos;

namespace {

// "ệ" written as e, a combining dot below and a combining circumflex: three code units a reader
// sees as one letter.
const QString kDecomposedE = QString::fromUtf8("e\u0323\u0302");

QString letters(int count) { return QString(count, QLatin1Char('a')); }

} // namespace

// The rules of the note and surcharge dialogs and of the payment sheet's cash line.
class OrderDialogRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A quick note joins the trimmed text with ", " and is ignored when the note would pass 240
    // characters as a reader counts them.
    void quickNotes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("quickNote");
        QTest::addColumn<QString>("expected"); // "-": ignored

        QTest::newRow("after a note") << "Ít đá"
                                      << "Mang đi"
                                      << "Ít đá, Mang đi";
        QTest::newRow("blanks dropped") << "   "
                                        << "Mang đi"
                                        << "Mang đi";
        QTest::newRow("empty") << ""
                               << "Không đường"
                               << "Không đường";
        QTest::newRow("twice") << "Mang đi"
                               << "Mang đi"
                               << "Mang đi, Mang đi";
        // 231 + ", " + 7 = 240 characters.
        QTest::newRow("exactly 240 taken") << letters(231) << "Mang đi" << letters(231) + ", Mang đi";
        QTest::newRow("241 ignored") << letters(232) << "Mang đi"
                                     << "-";
        // 230 letters and a decomposed ệ make 231 characters but 233 code units.
        QTest::newRow("decomposed letter counted once")
            << letters(230) + kDecomposedE << "Mang đi" << letters(230) + kDecomposedE + ", Mang đi";
    }
    void quickNotes() {
        QFETCH(QString, text);
        QFETCH(QString, quickNote);
        QFETCH(QString, expected);
        const std::optional<QString> note = appendQuickNote(text, quickNote);
        QCOMPARE(note.value_or(QStringLiteral("-")), expected);
    }

    // The dialog's field: typing and pasting stop at 240 characters, the counter counts the text
    // untrimmed, the clear button shows only for a text that is not blank, and a quick note that
    // does not fit changes nothing.
    void noteField() {
        OrderNoteDialog dialog(QString(3, QLatin1Char(' ')));
        auto *counter = dialog.findChild<QLabel *>("orderNoteCounter");
        auto *clear = dialog.findChild<QPushButton *>("orderNoteClear");
        QCOMPARE(counter->text(), QString("3/240"));
        QVERIFY(clear->isHidden());
        QCOMPARE(dialog.result(), QString());

        dialog.field()->clear();
        dialog.field()->insertPlainText(letters(239) + kDecomposedE + "xyz"); // a paste past the limit
        QCOMPARE(dialog.field()->toPlainText(), letters(239) + kDecomposedE);
        QCOMPARE(counter->text(), QString("240/240"));
        QVERIFY(!clear->isHidden());
        QTest::keyClick(dialog.field(), Qt::Key_B);
        QCOMPARE(dialog.field()->toPlainText(), letters(239) + kDecomposedE);
        dialog.appendQuickNote("Mang đi");
        QCOMPARE(dialog.field()->toPlainText(), letters(239) + kDecomposedE);

        QTest::mouseClick(clear, Qt::LeftButton);
        QCOMPARE(counter->text(), QString("0/240"));
        QVERIFY(clear->isHidden());
        dialog.field()->setPlainText("  Ít đá  ");
        QCOMPARE(counter->text(), QString("9/240"));
        QCOMPARE(dialog.result(), QString("Ít đá"));
    }

    void surchargeInput_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("error");
        const int percent = int(SurchargeMode::percent);
        const int amount = int(SurchargeMode::amount);
        const QString range = QStringLiteral("Phần trăm phải từ 0 đến 100.");

        QTest::newRow("percent 12") << percent << "12" << 12.0 << "";
        QTest::newRow("percent 2.5") << percent << "2.5" << 2.5 << "";
        QTest::newRow("percent 2,5") << percent << " 2,5 " << 2.5 << "";
        QTest::newRow("percent 100") << percent << "100" << 100.0 << "";
        QTest::newRow("percent 101") << percent << "101" << 101.0 << range;
        QTest::newRow("percent negative") << percent << "-1" << -1.0 << range;
        QTest::newRow("percent empty") << percent << "" << 0.0 << "";
        QTest::newRow("percent letters") << percent << "abc" << 0.0 << "";
        QTest::newRow("percent two points") << percent << "1.2,5" << 0.0 << "";
        QTest::newRow("amount 25.000") << amount << "25.000" << 25000.0 << "";
        QTest::newRow("amount 25,000") << amount << "25,000" << 25000.0 << "";
        QTest::newRow("amount empty") << amount << "" << 0.0 << "";
        QTest::newRow("amount letters") << amount << "ba chục" << 0.0 << "";
        QTest::newRow("amount negative kept") << amount << "-5.000" << -5000.0 << "";
    }
    void surchargeInput() {
        QFETCH(int, mode);
        QFETCH(QString, text);
        QFETCH(double, value);
        QFETCH(QString, error);
        QCOMPARE(readSurchargeInput(text, SurchargeMode(mode)), (SurchargeInput{value, error}));
    }

    // The line under the cash field and the chip that shows as chosen.
    void cashLine_data() {
        QTest::addColumn<double>("entered");
        QTest::addColumn<double>("due");
        QTest::addColumn<bool>("enough");
        QTest::addColumn<double>("amount");
        QTest::addColumn<bool>("chipOnDue"); // the chip of the amount due shows as chosen

        QTest::newRow("exact") << 47000.0 << 47000.0 << true << 0.0 << true;
        QTest::newRow("change") << 50000.0 << 47000.0 << true << 3000.0 << false;
        QTest::newRow("short") << 40000.0 << 47000.0 << false << 7000.0 << false;
        QTest::newRow("nothing typed") << 0.0 << 47000.0 << false << 47000.0 << false;
        QTest::newRow("one off") << 47001.0 << 47000.0 << true << 1.0 << false;
    }
    void cashLine() {
        QFETCH(double, entered);
        QFETCH(double, due);
        QFETCH(bool, enough);
        QFETCH(double, amount);
        QFETCH(bool, chipOnDue);
        const CashStatus status = cashStatus(Money::fromAmount(entered), Money::fromAmount(due));
        QCOMPARE(status.enough, enough);
        QCOMPARE(status.amount, Money::fromAmount(amount));
        QCOMPARE(quickAmountSelected(Money::fromAmount(entered), Money::fromAmount(due)), chipOnDue);
    }
};

QEV_TEST_CLASS(OrderDialogRulesTest)
#include "test_order_dialog_rules.moc"
