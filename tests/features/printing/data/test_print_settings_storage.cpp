/*
 * Checks how invoice and label print settings are kept in a PreferencesStore: the key names, the
 * limits put on values, and what a load returns for missing or damaged data. init() opens the
 * store before each test function or data row, and both storages are then built on that one store.
 * A test writes on one side, through a storage or straight into the store, and looks at the other
 * side, so the raw form and the loaded form are both pinned down. The paper code and label size
 * tests need no store and call the parsing functions directly.
 */
#include "core/storage/preferences_store.h"
#include "features/printing/data/invoice_print_settings_storage.h"
#include "features/printing/data/label_print_settings_storage.h"
#include "run_task.h"
#include "test_registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;
using testsupport::runTask;

// Makes the optional usable as a QTest data column. The account and label size tables need it to
// tell an absent text from an empty one.
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {
// Objects and arrays become compact JSON, while a plain value goes through QVariant: 1 gives "1"
// and true gives "true". Null gives an empty string, which is why the rows for no chosen printer
// expect "".
QString compact(const QJsonValue &value) {
    if (value.isObject()) return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    if (value.isArray()) return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    return value.toVariant().toString();
}

// Each read of the storages, written as JSON so one table can compare them all.
QJsonValue readAs(const QString &reader, InvoicePrintSettingsStorage &invoices, LabelPrintSettingsStorage &labels) {
    // Has to match the "_acc" ending of the keys in the rows. With any other account the storages
    // would look under different keys and the rows would see only defaults.
    const std::optional<QString> account = QStringLiteral("acc");
    if (reader == QLatin1String("copyCount")) return invoices.load(account).copyCount;
    if (reader == QLatin1String("printEnabled")) return invoices.load(account).invoicePrintEnabled;
    if (reader == QLatin1String("labelLogo")) return labels.load(account).printWithLogo;
    if (reader == QLatin1String("printers")) {
        QJsonArray out;
        for (const auto &p : invoices.loadPrinters(account)) out << p.toJson();
        return out;
    }
    if (reader == QLatin1String("labelPrinters")) {
        QJsonArray out;
        for (const auto &p : labels.loadLabelPrinters(account)) out << p.toJson();
        return out;
    }
    if (reader == QLatin1String("chosen")) {
        const auto chosen = invoices.loadSelectedPosInvoicePrinter(account);
        // No choice becomes an explicit null instead of an empty object, so it cannot be mistaken
        // for a chosen printer with empty fields.
        return chosen ? QJsonValue(chosen->toJson()) : QJsonValue(QJsonValue::Null);
    }
    if (reader == QLatin1String("overlays")) {
        // Overlays are gathered under their printer key, so a row can check which entries were
        // dropped as well as what the remaining ones hold.
        QJsonObject out;
        const auto overlays = labels.loadLabelPrinterOverlays(account);
        for (auto it = overlays.cbegin(); it != overlays.cend(); ++it) out.insert(it.key(), it->toJson());
        return out;
    }
    // A name that matches no branch gives null, which compact() prints as empty text, just like no
    // chosen printer. Reader names in the rows must therefore be spelled exactly as above.
    return {};
}
} // namespace

class PrintSettingsStorageTest : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // The tests also read and write this store directly, to plant raw values and to see what a
    // storage really wrote.
    std::shared_ptr<PreferencesStore> m_store;

private Q_SLOTS:
    void init() {
        QVERIFY(m_dir.isValid());
        // The data tag is part of the path, which gives each row in a table its own store. Keep
        // tags unique and free of slashes. Functions without rows have no tag and share the path
        // "prefs-", so they should not count on starting with an empty store.
        m_store = PreferencesStore::open(m_dir.filePath(QStringLiteral("prefs-%1").arg(QTest::currentDataTag())));
    }

    // The account part keeps ASCII letters, digits, "_" and "-" and replaces other characters by
    // "_", one for one: "a.b@c" becomes "a_b_c". A missing account and an empty one both end up
    // under "default".
    void keysCarryTheAccountPart_data() {
        QTest::addColumn<std::optional<QString>>("account");
        QTest::addColumn<QString>("suffix");

        QTest::newRow("no session") << std::optional<QString>() << "default";
        QTest::newRow("empty key") << std::optional<QString>(QString()) << "default";
        QTest::newRow("mail-like key") << std::optional<QString>(QStringLiteral("a.b@c")) << "a_b_c";
        QTest::newRow("safe key kept") << std::optional<QString>(QStringLiteral("Ab_9-x")) << "Ab_9-x";
        QTest::newRow("non-ASCII letter") << std::optional<QString>(QStringLiteral("đ1")) << "_1";
    }
    void keysCarryTheAccountPart() {
        QFETCH(std::optional<QString>, account);
        QFETCH(QString, suffix);
        InvoicePrintSettingsStorage invoices(m_store);
        LabelPrintSettingsStorage labels(m_store);
        runTask(invoices.save(account, InvoicePrintSettingsSnapshot{}));
        runTask(invoices.savePrinters(account, {InvoicePrinterEntry{}}));
        runTask(invoices.saveSelectedPosInvoicePrinter(account, PosInvoicePrinterSnapshot{}));
        runTask(labels.save(account, LabelPrintSettingsSnapshot{}));
        // An empty list is still written: its key is among the expected ones. The same holds for
        // the default overlay two lines below.
        runTask(labels.saveLabelPrinters(account, {}));
        runTask(labels.saveSelectedPosLabelPrinter(account, PosInvoicePrinterSnapshot{}));
        runTask(labels.saveLabelPrinterOverlay(account, QStringLiteral("sys:p"), LabelPrinterOverlay{}));

        QStringList expected;
        for (const char *prefix :
             {"invoice_print_enabled_", "invoice_char_mode_", "invoice_auto_on_payment_", "invoice_copy_count_",
              "invoice_printers_json_", "invoice_pos_printer_json_", "label_print_enabled_",
              "label_separate_from_payment_", "label_print_table_name_", "label_print_with_logo_",
              "label_printers_json_", "label_pos_printer_json_", "label_printer_overlays_json_"})
            expected << QString::fromLatin1(prefix) + suffix;
        // The whole key set is compared, so an extra or renamed key fails as well as a missing
        // one. Both lists are sorted because the order in which the store lists its keys does not
        // matter here.
        QStringList keys = m_store->keys();
        keys.sort();
        expected.sort();
        QCOMPARE(keys, expected);
        // Another account sees none of it.
        QCOMPARE(invoices.loadPrinters(QStringLiteral("other")).size(), 0);
        QCOMPARE(invoices.loadPrinters(account).size(), 1);
    }

    // Whatever is stored, a read gives a value (the default for what cannot be read) and leaves
    // the stored value as it was.
    void unreadableValuesReadAsDefaults_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("stored"); // undefined: nothing stored
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QString>("expected");

        QTest::newRow("copy count missing") << "invoice_copy_count_acc" << QJsonValue() << "copyCount"
                                            << "1";
        // Copy counts are held to 1..99: 0 is raised to 1 and 150 is cut to 99. Out of range
        // values are clamped, but a value of the wrong type falls back to the default 1, as the
        // text "5" below shows.
        QTest::newRow("copy count 0") << "invoice_copy_count_acc" << QJsonValue(0) << "copyCount"
                                      << "1";
        QTest::newRow("copy count 150") << "invoice_copy_count_acc" << QJsonValue(150) << "copyCount"
                                        << "99";
        QTest::newRow("copy count as text") << "invoice_copy_count_acc" << QJsonValue("5") << "copyCount"
                                            << "1";
        QTest::newRow("copy count 7") << "invoice_copy_count_acc" << QJsonValue(7) << "copyCount"
                                      << "7";
        QTest::newRow("switch missing") << "invoice_print_enabled_acc" << QJsonValue() << "printEnabled"
                                        << "true";
        QTest::newRow("switch off") << "invoice_print_enabled_acc" << QJsonValue(false) << "printEnabled"
                                    << "false";
        // Only a real boolean counts. The number 0 is not taken as false, so the switch keeps its
        // default of true.
        QTest::newRow("switch as number") << "invoice_print_enabled_acc" << QJsonValue(0) << "printEnabled"
                                          << "true";
        QTest::newRow("label switch as text") << "label_print_with_logo_acc" << QJsonValue("no") << "labelLogo"
                                              << "true";

        // The list is stored as JSON text inside a string value, so it can fail in three ways: the
        // text does not parse, it parses to something other than an array, or the value is not
        // text at all. Each gives an empty list.
        QTest::newRow("printers broken JSON") << "invoice_printers_json_acc" << QJsonValue("[{") << "printers"
                                              << "[]";
        QTest::newRow("printers object") << "invoice_printers_json_acc" << QJsonValue("{}") << "printers"
                                         << "[]";
        QTest::newRow("printers not text") << "invoice_printers_json_acc" << QJsonValue(3) << "printers"
                                           << "[]";
        // One bad element does not spoil the list: 1, "x" and null are skipped and the printer
        // between them is kept. Its missing paper fields are filled in as K80 and 80 mm.
        QTest::newRow("printers skip non-objects")
            << "invoice_printers_json_acc" << QJsonValue(R"([1,{"name":"Bar","ip":"10.0.0.9"},"x",null])") << "printers"
            << R"([{"ip":"10.0.0.9","name":"Bar","paperSizeCode":"K80","paperWidthMm":80}])";
        // The address keeps its port, the size is trimmed, and the number 1 becomes the text "1".
        // The second entry has neither name nor address yet is kept, with the default size 35x22
        // and no products, since "p" is not a list.
        QTest::newRow("label printers product ids")
            << "label_printers_json_acc"
            << QJsonValue(
                   R"([{"name":"L","ip":"h:9101","labelSizeId":" 60x40 ","productIds":[1,"p2"]},{"productIds":"p"}])")
            << "labelPrinters"
            << R"([{"ip":"h:9101","labelSizeId":"60x40","name":"L","productIds":["1","p2"]},)"
               R"({"ip":"","labelSizeId":"35x22","name":"","productIds":[]}])";

        QTest::newRow("chosen missing") << "invoice_pos_printer_json_acc" << QJsonValue() << "chosen"
                                        << "";
        QTest::newRow("chosen empty text") << "invoice_pos_printer_json_acc" << QJsonValue("") << "chosen"
                                           << "";
        QTest::newRow("chosen as list") << "invoice_pos_printer_json_acc" << QJsonValue("[]") << "chosen"
                                        << "";
        QTest::newRow("chosen broken") << "invoice_pos_printer_json_acc" << QJsonValue("{\"printerId\":") << "chosen"
                                       << "";
        // A chosen printer without a paper size gets the code "1", and the missing address is
        // returned as empty text.
        QTest::newRow("chosen without paper size")
            << "invoice_pos_printer_json_acc" << QJsonValue(R"({"printerId":"ip_10.0.0.2","printerName":"Bar"})")
            << "chosen"
            << R"({"ipAddress":"","paperSize":"1","printerId":"ip_10.0.0.2","printerName":"Bar"})";

        QTest::newRow("overlays as list") << "label_printer_overlays_json_acc" << QJsonValue("[]") << "overlays"
                                          << "{}";
        // Two of the three members are dropped: the one with an empty printer key and the one
        // whose value is a number. In the third, the blank display name is left out, 70x50 is read
        // as 75x50, and an empty product list is added.
        QTest::newRow("overlays skip bad members")
            << "label_printer_overlays_json_acc"
            << QJsonValue(
                   R"({"":{"labelSizeId":"50x30"},"sys:a":3,"bluetooth:b":{"displayName":"  ","labelSizeId":"70x50"}})")
            << "overlays"
            << R"({"bluetooth:b":{"labelSizeId":"75x50","productIds":[]}})";
    }
    void unreadableValuesReadAsDefaults() {
        QFETCH(QString, key);
        QFETCH(QJsonValue, stored);
        QFETCH(QString, reader);
        QFETCH(QString, expected);
        if (!stored.isUndefined()) runTask(m_store->setValue(key, stored));
        InvoicePrintSettingsStorage invoices(m_store);
        LabelPrintSettingsStorage labels(m_store);

        const QJsonValue read = readAs(reader, invoices, labels);
        // Lists and objects are compared as parsed JSON, so the order of members in a row's text
        // has no effect. Other results are compared as text through compact().
        if (expected.startsWith(QLatin1Char('[')) || expected.startsWith(QLatin1Char('{')))
            QCOMPARE(read, QJsonDocument::fromJson(expected.toUtf8()).isArray()
                               ? QJsonValue(QJsonDocument::fromJson(expected.toUtf8()).array())
                               : QJsonValue(QJsonDocument::fromJson(expected.toUtf8()).object()));
        else QCOMPARE(compact(read), expected);
        // Nothing is rewritten while reading.
        QCOMPARE(m_store->value(key).value_or(QJsonValue()), stored);
    }

    // A known paper code decides the width, whatever width is stored beside it: K58 with 80 gives
    // 58. The width is consulted when there is no code, and the result is always one of the two
    // widths 58 and 80.
    void paperCodeWinsOverWidth_data() {
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("code");

        QTest::newRow("K58 with width 80") << QByteArray(R"({"paperSizeCode":"K58","paperWidthMm":80})") << 58 << "K58";
        // The code is trimmed and kept, and the stored 58 gives way to 80, the width used for A5
        // as well.
        QTest::newRow("A5 portrait") << QByteArray(R"({"paperSizeCode":" A5_PORTRAIT ","paperWidthMm":58})") << 80
                                     << "A5_PORTRAIT";
        QTest::newRow("lower-case code, width as text")
            << QByteArray(R"({"paperSizeCode":"k58","paperWidthMm":"58"})") << 58 << "K58";
        QTest::newRow("no code, width 72") << QByteArray(R"({"paperWidthMm":72})") << 80 << "K80";
        // Only exactly 58 selects K58. Cutting off the fraction would turn 58.9 into 58 and pick
        // the narrow paper, so this row guards against an integer conversion before the
        // comparison.
        QTest::newRow("no code, width 58.9") << QByteArray(R"({"paperWidthMm":58.9})") << 80 << "K80";
        QTest::newRow("no code, width 58") << QByteArray(R"({"paperWidthMm":58})") << 58 << "K58";
        QTest::newRow("no code, width unreadable") << QByteArray(R"({"paperWidthMm":"wide"})") << 80 << "K80";
        QTest::newRow("nothing") << QByteArray("{}") << 80 << "K80";
    }
    void paperCodeWinsOverWidth() {
        QFETCH(QByteArray, stored);
        QFETCH(int, width);
        QFETCH(QString, code);
        const auto entry = InvoicePrinterEntry::fromJson(QJsonDocument::fromJson(stored).object());
        QCOMPARE(entry.paperWidthMm, width);
        QCOMPARE(entry.paperSizeCode, code);
    }

    void normalizesLabelSizes_data() {
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<QString>("size");
        QTest::newRow("absent") << std::optional<QString>() << "35x22";
        QTest::newRow("empty") << std::optional<QString>(QString()) << "35x22";
        QTest::newRow("old 70x50") << std::optional<QString>(QStringLiteral("70x50")) << "75x50";
        QTest::newRow("blanks around") << std::optional<QString>(QStringLiteral(" 60x40 ")) << "60x40";
        // Sizes are matched with their case: "50X30" is not known and falls back to 35x22,
        // although blanks around a known size are accepted.
        QTest::newRow("upper-case X") << std::optional<QString>(QStringLiteral("50X30")) << "35x22";
        QTest::newRow("unknown") << std::optional<QString>(QStringLiteral("100x150")) << "35x22";
    }
    void normalizesLabelSizes() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(QString, size);
        QCOMPARE(normalizeStoredLabelSizeId(stored), size);
    }

    void copyCountIsClampedOnSaveAndCopy() {
        InvoicePrintSettingsStorage invoices(m_store);
        // The last member is the copy count. The other three differ from each other or from the
        // defaults, so the load below also shows that they are stored unchanged.
        runTask(invoices.save(QStringLiteral("acc"), InvoicePrintSettingsSnapshot{false, true, false, 0}));
        QCOMPARE(m_store->value(QStringLiteral("invoice_copy_count_acc")), QJsonValue(1));
        // The parentheses around the braces are needed: without them the preprocessor would take
        // the commas as separators between macro arguments.
        QCOMPARE(invoices.load(QStringLiteral("acc")), (InvoicePrintSettingsSnapshot{false, true, false, 1}));
        runTask(invoices.save(QStringLiteral("acc"), InvoicePrintSettingsSnapshot{}.copyWith({}, {}, {}, 150)));
        QCOMPARE(m_store->value(QStringLiteral("invoice_copy_count_acc")), QJsonValue(99));
        // No storage is involved here, so this shows that copyWith() clamps by itself: -3 becomes
        // 1. An empty argument to copyWith() keeps the current member.
        QCOMPARE(InvoicePrintSettingsSnapshot{}.copyWith({}, {}, {}, -3).copyCount, 1);
        QCOMPARE(InvoicePrintSettingsSnapshot{}.copyWith(false).copyCount, 1);
    }

    void chosenPrinterRoundTripsAndNoChoiceRemovesIt() {
        InvoicePrintSettingsStorage invoices(m_store);
        LabelPrintSettingsStorage labels(m_store);
        const PosInvoicePrinterSnapshot choice{QStringLiteral("bluetooth_AA"), QStringLiteral("Mini"), QString(),
                                               QStringLiteral("3")};
        runTask(invoices.saveSelectedPosInvoicePrinter(QStringLiteral("acc"), choice));
        // The same choice is saved under both storages, so that removing the receipt choice later
        // would be noticed if the two shared a key.
        runTask(labels.saveSelectedPosLabelPrinter(QStringLiteral("acc"), choice));
        QCOMPARE(invoices.loadSelectedPosInvoicePrinter(QStringLiteral("acc")), choice);
        // Saving no choice has to delete the key, not store an empty text, so the raw store is
        // checked before the load.
        runTask(invoices.saveSelectedPosInvoicePrinter(QStringLiteral("acc"), std::nullopt));
        QVERIFY(!m_store->containsKey(QStringLiteral("invoice_pos_printer_json_acc")));
        QVERIFY(!invoices.loadSelectedPosInvoicePrinter(QStringLiteral("acc")));
        // Receipts and labels keep separate choices.
        QCOMPARE(labels.loadSelectedPosLabelPrinter(QStringLiteral("acc")), choice);
    }

    // All overlays of an account live in one JSON object under one key. Each save must therefore
    // read the object, change a single member and write it back without losing the others.
    void overlaysAreChangedOneKeyAtATime() {
        LabelPrintSettingsStorage labels(m_store);
        const QString key = QStringLiteral("label_printer_overlays_json_acc");
        // The printer key keeps its colons and slashes, since it is a member name inside the JSON
        // and not part of a store key. The blank display name must be left out of the stored
        // object, while the empty product list is written.
        runTask(labels.saveLabelPrinterOverlay(
            QStringLiteral("acc"), QStringLiteral("sys:ipp://h/p"),
            LabelPrinterOverlay{QStringLiteral("   "), QStringLiteral("50x30"), {}, std::nullopt}));
        // The display name is trimmed on the way in: " Bar " is stored as "Bar", which the raw
        // value and the loaded overlay both confirm.
        runTask(labels.saveLabelPrinterOverlay(
            QStringLiteral("acc"), QStringLiteral("bo:10.0.0.5"),
            LabelPrinterOverlay{
                QStringLiteral(" Bar "), QStringLiteral("60x40"), {QStringLiteral("p1")}, std::nullopt}));
        const QJsonObject stored = QJsonDocument::fromJson(m_store->getString(key)->toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("sys:ipp://h/p")).toObject(),
                 (QJsonObject{{"labelSizeId", "50x30"}, {"productIds", QJsonArray()}}));
        QCOMPARE(stored.value(QStringLiteral("bo:10.0.0.5")).toObject().value(QStringLiteral("displayName")),
                 QJsonValue("Bar"));
        QCOMPARE(labels.loadLabelPrinterOverlay(QStringLiteral("acc"), QStringLiteral("bo:10.0.0.5"))->displayName,
                 std::optional<QString>(QStringLiteral("Bar")));

        runTask(labels.removeLabelPrinterOverlay(QStringLiteral("acc"), QStringLiteral("sys:ipp://h/p")));
        QCOMPARE(labels.loadLabelPrinterOverlays(QStringLiteral("acc")).keys(),
                 QStringList{QStringLiteral("bo:10.0.0.5")});

        // Removing a key that is not stored writes nothing: unreadable text stays as it was.
        runTask(m_store->setString(key, QStringLiteral("{broken")));
        // The broken text reads as no overlays, so the key to remove is not found and no write
        // follows. Writing the empty result back would destroy the text.
        runTask(labels.removeLabelPrinterOverlay(QStringLiteral("acc"), QStringLiteral("bo:10.0.0.5")));
        QCOMPARE(m_store->getString(key), std::optional<QString>(QStringLiteral("{broken")));
    }
};

// The class has Q_OBJECT in a .cpp file, so the generated .moc file has to be included after it.
QEV_TEST_CLASS(PrintSettingsStorageTest)
#include "test_print_settings_storage.moc"
