/*
 * Presses the sale screen's print actions against fakes for Bluetooth, the system print service
 * and a network printer, then checks where the output landed, which messages appeared and which
 * printer choices were kept. The routing tests fill an order, save a printer choice under the
 * account key and press print, which runs the task to its end before the fakes are read. The fakes
 * and the order fixture share one provider container with the actions, so settings saved by a test
 * are the ones the actions load. Label filtering, numbering and option text are checked directly
 * on static functions, and the last test goes through a payment instead of the print button.
 */
#include "escpos_decoder.h"
#include "fake_ble_central.h"
#include "fake_print_service.h"
#include "fake_tcp_printer.h"
#include "features/pos/presentation/controllers/pos_print_actions.h"
#include "features/printing/bluetooth/ble_central_provider.h"
#include "features/printing/data/print_service_provider.h"
#include "features/printing/data/print_settings_providers.h"
#include "payment_fixture.h"
#include "run_task.h"
#include "sale_order_fixture.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

using namespace std::chrono_literals;

namespace qev {

namespace {

using postest::SaleOrderFixture;
using testsupport::blePrinterService;
using testsupport::FakeBleCentral;
using testsupport::FakePrintService;
using testsupport::FakeTcpPrinter;
using testsupport::runTask;

// The Bluetooth routes expect the connect call to carry exactly this spelling, whatever prefix the
// id had in front of it.
const QString kMac = QStringLiteral("AA:BB:CC:DD:EE:01");
// No test adds a printer to the fake print service, so they count on this URL being listed from
// the start. The same path ending in Gone serves as the unlisted one.
const QString kSystemUrl = QStringLiteral("ipp://localhost/printers/Bar");

// The sale screen's order logic with the print actions over a fake Bluetooth central, a fake
// print service and a fake network printer; messages are kept as "kind: text".
struct PrintFixture {
    // Both fakes must be declared before f: members are initialised in declaration order, and f's
    // provider overrides copy these pointers.
    std::shared_ptr<FakeBleCentral> central = std::make_shared<FakeBleCentral>();
    std::shared_ptr<FakePrintService> system = std::make_shared<FakePrintService>();
    // The casts to the interface types give the overrides the same objects the fixture holds, so
    // whatever the actions send can be read back through central and system.
    SaleOrderFixture f{true,
                       democafe::firstStoreId,
                       {bleCentralProvider.overrideWithValue(std::static_pointer_cast<BleCentral>(central)),
                        printServiceProvider.overrideWithValue(std::static_pointer_cast<PrintService>(system))}};
    FakeTcpPrinter network;
    // Declared after f, so it is destroyed before the container it was built on.
    std::unique_ptr<PosPrintActions> actions;
    QStringList messages;
    // The answer given to the actions when they ask whether the panel is still there. Setting it
    // to false plays a panel that has gone away.
    bool shown = true;

    PrintFixture() {
        central->services = {blePrinterService(true, false)};
        // A QVERIFY here would only return from the constructor and let the test go on without a
        // printer port, so a failed listen ends the process instead.
        if (!network.listen()) qFatal("fake printer cannot listen");
        PosPrintActions::Options options;
        // The connect and stall limits are kept short so that the rows with an unreachable printer
        // fail quickly, well within the 30000 that print() passes to runTask.
        options.tcp.connect = 2s;
        options.tcp.writeStall = 2s;
        options.bluetooth.connect = 500ms;
        // With no pacing and no drain time the fake central takes a whole job without the waits
        // that a real printer's buffer needs.
        options.bluetooth.pacePerByte = 0us;
        options.bluetooth.drainBeforeDisconnect = 0ms;
        options.clock = f.clock;
        actions = std::make_unique<PosPrintActions>(*f.pos.container, options);
    }

    // Both callbacks capture this, so the fixture has to outlive the task they are given to.
    // Running each task to its end inside the test keeps that true.
    PrintActionFeedback feedback() {
        return PrintActionFeedback{[this] { return shown; },
                                   [this](const PrintActionMessage &m) {
                                       // Indexed by the numeric value of the message kind, so the
                                       // order must follow the enumerators, and a new kind needs a
                                       // name here too.
                                       static const char *names[] = {"plain", "red", "orange", "outcome"};
                                       // Only the Vietnamese text is kept, with the suffix joined
                                       // on directly, which is why the expected messages in the
                                       // tests are Vietnamese.
                                       messages << QString::fromLatin1(names[int(m.kind)]) + QStringLiteral(": ") +
                                                       QString::fromUtf8(m.text.vi) + m.suffix;
                                   }};
    }
    std::shared_ptr<InvoicePrintSettingsStorage> receipts() {
        return f.pos.container->read(invoicePrintSettingsStorageProvider);
    }
    std::shared_ptr<LabelPrintSettingsStorage> labels() {
        return f.pos.container->read(labelPrintSettingsStorageProvider);
    }
    // The id and the address are saved separately because the route depends on both, and either
    // may be the one that names the printer.
    void chooseReceiptPrinter(const QString &id, const QString &ip = {}, const QString &paper = QStringLiteral("1")) {
        runTask(receipts()->saveSelectedPosInvoicePrinter(
            f.pos.accountKey, PosInvoicePrinterSnapshot{id, QStringLiteral("P"), ip, paper}));
    }
    void chooseLabelPrinter(const QString &id, const QString &ip = {}) {
        runTask(labels()->saveSelectedPosLabelPrinter(f.pos.accountKey,
                                                      PosInvoicePrinterSnapshot{id, QStringLiteral("L"), ip, "1"}));
    }
    // Gives three lines with the product ids 101501, 101502 and 101503. The ids differ so that a
    // label printer's product list can pick out a single line.
    void ringUp() {
        f.choose(1);
        int id = 101501;
        // Only the first element spells out std::pair. It fixes the element type that the two
        // plain braces after it convert to.
        for (const auto &[name, price] : {std::pair{"Trà sữa", 45000}, {"Cà phê sữa đá", 29000}, {"Bánh mì", 25000}}) {
            PosOrderItem line = SaleOrderFixture::line(QString::fromUtf8(name), price);
            line.productId = QString::number(id++);
            f.add(line);
        }
    }
    void print() { runTask(actions->handlePrint(f.controller.get(), feedback()), 30000); }
    void printLabels() { runTask(actions->handlePrintLabels(f.controller.get(), feedback()), 30000); }
    // Counts from zero, so productId(1) is 101502, the coffee line.
    QString productId(int line) { return f.state().orderItems().at(line).productId; }
    QStringList printedNames(const QByteArray &bytes) { return testsupport::decodeEscPos(bytes).trimmedLines(); }
    // Tests take this count before and after a press and compare the two, since ringing up may
    // already have caused reads.
    int locationReads() { return int(f.fake().requestsTo("GET", QStringLiteral("/api/location/*")).size()); }
};

} // namespace

// QTest runs a slot that has a _data twin once for each row. The fixture is local to the slot, so
// no printer choice, message or connection carries over from one row to the next.
class PosPrintActionsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Where the receipt goes, by the chosen printer's id and address ("net" stands for the fake
    // network printer's "host:port").
    void receiptRoutes_data() {
        // Column names and types must match the QFETCH calls in receiptRoutes, which look them up
        // at run time.
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("ipAddress");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QStringList>("messages");

        const QStringList none;
        const QStringList choose{"plain: Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."};
        QTest::newRow("saved_ip_ id") << "saved_ip_net"
                                      << ""
                                      << "network" << none;
        // The blank after the prefix is deliberate: the address has to be found even with a space
        // in front of it.
        QTest::newRow("savedIp_ id") << "savedIp_ net"
                                     << ""
                                     << "network" << none;
        QTest::newRow("ip_ id") << "ip_net"
                                << ""
                                << "network" << none;
        QTest::newRow("address id with port") << "net"
                                              << ""
                                              << "network" << none;
        // The id names no address, so the ipAddress field decides the route.
        QTest::newRow("IPv4 ipAddress with port") << "printer-7"
                                                  << "net"
                                                  << "network" << none;
        QTest::newRow("Bluetooth prefix beats IPv4 ipAddress") << "bluetooth:" + kMac << "net"
                                                               << "bluetooth" << none;
        QTest::newRow("ble_ prefix") << "ble_" + kMac << ""
                                     << "bluetooth" << none;
        // A bare MAC gives way to an IPv4 address for receipts. The same pair sends labels over
        // Bluetooth, as the first row of labelRoutes_data shows.
        QTest::newRow("MAC id, IPv4 ipAddress: network") << kMac << "net"
                                                         << "network" << none;
        QTest::newRow("MAC id alone") << kMac << ""
                                      << "bluetooth" << none;
        // Here the MAC sits in the address field and is still taken as a Bluetooth printer,
        // because the id is empty.
        QTest::newRow("empty id, other ipAddress") << "" << kMac << "bluetooth" << none;
        QTest::newRow("system printer") << kSystemUrl << ""
                                        << "system" << none;
        QTest::newRow("no usable id") << ""
                                      << ""
                                      << "none" << choose;
        // Nothing is expected to listen on port 1 of the local machine, so the connection fails.
        QTest::newRow("unreachable network printer")
            << "ip_127.0.0.1:1"
            << ""
            << "none" << QStringList{"plain: Không in được. Kiểm tra IP máy in và mạng LAN."};
        // A failed Bluetooth job gives the same text as a failed network job. The route has its
        // own name so that the checks for "bluetooth" expect nothing to have been written.
        QTest::newRow("unreachable Bluetooth printer")
            << "bt_" + kMac << ""
            << "failing bluetooth" << QStringList{"plain: Không in được. Kiểm tra IP máy in và mạng LAN."};
    }
    void receiptRoutes() {
        QFETCH(QString, printerId);
        QFETCH(QString, ipAddress);
        QFETCH(QString, route);
        QFETCH(QStringList, messages);
        PrintFixture p;
        p.ringUp();
        // The failure has to be armed before the print press, since the connection is made during
        // it.
        if (route == QLatin1String("failing bluetooth")) p.central->failAt(FakeBleCentral::Step::connect);
        // The port is known only once this row's fixture listens, so the rows carry "net" and it
        // is filled in here. An id with "net" inside another word would be changed as well.
        p.chooseReceiptPrinter(printerId.replace(QLatin1String("net"), p.network.address()),
                               ipAddress.replace(QLatin1String("net"), p.network.address()));
        p.print();

        QCOMPARE(p.messages, messages);
        // The printer side may still be reading when the task returns, so wait for the connection
        // to end before looking at its bytes.
        if (route == QLatin1String("network")) QVERIFY(p.network.waitForEnded(1));
        // The zero for the other routes also proves that nothing falls back to the network
        // printer.
        QCOMPARE(p.network.connections().size(), route == QLatin1String("network") ? 1 : 0);
        // Network receipts are checked for a raster image, while the Bluetooth receipt below is
        // checked for its text.
        if (route == QLatin1String("network"))
            QVERIFY(!testsupport::decodeEscPos(p.network.received().first()).rasters.isEmpty());
        QCOMPARE(!p.central->written.isEmpty(), route == QLatin1String("bluetooth"));
        if (route == QLatin1String("bluetooth")) {
            // The list check needs a line that is exactly this text. The raw byte check also
            // accepts it when it shares a line with something else, such as an amount.
            QVERIFY(p.printedNames(p.central->received()).contains(QStringLiteral("TONG CONG")) ||
                    p.central->received().contains("TONG CONG"));
            QCOMPARE(p.central->calls("connect").first(), QStringLiteral("connect ") + kMac);
        }
        QCOMPARE(p.system->jobs.size(), route == QLatin1String("system") ? 1 : 0);
        if (route == QLatin1String("system")) QCOMPARE(p.system->jobs.first().name, QStringLiteral("Hóa đơn"));
        // The order was saved before printing; its lines are untouched.
        QCOMPARE(p.f.state().orderItems().size(), 3);
    }

    // A system printer that is no longer listed, or a print service that refuses: the message,
    // the choice forgotten, and the next press asks for a printer.
    void failedSystemReceiptForgetsTheChoice() {
        PrintFixture p;
        p.ringUp();
        p.chooseReceiptPrinter(QStringLiteral("ipp://localhost/printers/Gone"));
        p.print();
        QCOMPARE(p.messages, QStringList{"plain: Không thể in. Vui lòng kiểm tra máy in."});
        QVERIFY(!p.receipts()->loadSelectedPosInvoicePrinter(p.f.pos.accountKey));
        // The choice is gone by now, so this press ends with the message that an order without any
        // usable printer gets.
        p.print();
        QCOMPARE(p.messages.last(), QStringLiteral("plain: Chọn máy in hóa đơn trong Cài đặt > In hóa đơn."));
        QVERIFY(p.system->jobs.isEmpty());
    }

    // A job the queue keeps (paused printer, held job) is said to wait, for receipts and labels
    // alike; the printer stays chosen, since nothing failed.
    void heldSystemJobsAreSaidToWait() {
        PrintFixture p;
        p.ringUp();
        // Set before both presses, so the receipt and the labels each meet a queue that holds its
        // jobs.
        p.system->holdJobs = true;
        p.chooseReceiptPrinter(kSystemUrl);
        p.chooseLabelPrinter(kSystemUrl);
        p.print();
        p.printLabels();
        const QString waiting = QStringLiteral("orange: Lệnh in đang chờ: máy in đang tạm dừng hoặc lệnh in bị giữ.");
        QCOMPARE(p.messages, (QStringList{waiting, waiting}));
        // A held job still counts as handed over, so both are in the fake's list.
        QCOMPARE(p.system->jobs.size(), 2);
        QVERIFY(p.receipts()->loadSelectedPosInvoicePrinter(p.f.pos.accountKey));
        QVERIFY(p.labels()->loadSelectedPosLabelPrinter(p.f.pos.accountKey));
    }

    // Receipt printing switched off: said in Vietnamese whatever the language, and nothing is
    // saved, built or sent. An order without lines prints nothing and says nothing; neither does
    // a panel that went away before the printer was known.
    void nothingIsBuiltWhenOffOrEmpty() {
        PrintFixture p;
        p.f.choose(1);
        // A printer is chosen first so that the silence comes from the empty order: a missing
        // choice would have brought a message.
        p.chooseReceiptPrinter(kMac);
        p.print();
        QVERIFY(p.messages.isEmpty());

        p.f.add(SaleOrderFixture::line(QStringLiteral("Trà sữa"), 45000));
        // Adding the line may itself have caused saves and reads, so the counts are taken after it
        // and only a change from here on matters.
        const int saves = int(p.f.creates().size() + p.f.updates().size());
        const int reads = p.locationReads();
        runTask(p.receipts()->save(p.f.pos.accountKey, InvoicePrintSettingsSnapshot{}.copyWith(false)));
        p.print();
        QCOMPARE(p.messages, QStringList{"plain: Đã tắt in hóa đơn trong phần Cài đặt in."});
        QCOMPARE(int(p.f.creates().size() + p.f.updates().size()), saves);
        QCOMPARE(p.locationReads(), reads);
        // The log is never cleared, so this covers the press with the empty order as well.
        QVERIFY(p.central->log.isEmpty());

        // A default snapshot switches receipt printing back on, which leaves the hidden panel as
        // the reason for the next silence.
        runTask(p.receipts()->save(p.f.pos.accountKey, InvoicePrintSettingsSnapshot{}));
        p.shown = false;
        p.print();
        // The single message is still the one from the press with printing switched off.
        QCOMPARE(p.messages.size(), 1);
    }

    // The back office refuses the save before the bill (503): the save says so in red, and the
    // bill of the order on screen still reaches the network printer.
    void failedSaveStillPrintsTheBill() {
        PrintFixture p;
        p.ringUp();
        p.chooseReceiptPrinter(p.network.address());
        // Armed after ringUp, so that the refusal meets the save made by the print press and not
        // one made while the lines were added.
        p.f.fake().failNext("PUT", "/api/order/*", FakeFault::status(503));
        p.f.messages.clear();
        p.print();
        // The order logic and the print actions report to separate lists: the failed save belongs
        // in p.f.messages, and p.messages stays empty.
        QCOMPARE(p.f.messages.size(), 1);
        QVERIFY2(p.f.messages.first().startsWith(QLatin1String("red: ")), qPrintable(p.f.messages.first()));
        QVERIFY(p.messages.isEmpty());
        QVERIFY(p.network.waitForEnded(1));
        QVERIFY(!testsupport::decodeEscPos(p.network.received().first()).rasters.isEmpty());
        QCOMPARE(p.f.state().orderItems().size(), 3);
    }

    // The long presses forget the choices and say so.
    void forgettingTheChoices() {
        PrintFixture p;
        // Both choices hold the same id, so each clear has to reach its own storage for the checks
        // below to pass.
        p.chooseReceiptPrinter(kMac);
        p.chooseLabelPrinter(kMac);
        runTask(p.actions->clearInvoicePrinterPreference(p.feedback()));
        runTask(p.actions->clearLabelPrinterPreference(p.feedback()));
        QVERIFY(!p.receipts()->loadSelectedPosInvoicePrinter(p.f.pos.accountKey));
        QVERIFY(!p.labels()->loadSelectedPosLabelPrinter(p.f.pos.accountKey));
        QCOMPARE(p.messages, (QStringList{"plain: Đã bỏ chọn máy in. Chọn lại trong Cài đặt > In hóa đơn.",
                                          "plain: Đã bỏ chọn máy in tem. Chọn lại trong Cài đặt > In tem."}));
    }

    // Labels go Bluetooth first, and take their printer's product list from where its id says.
    void labelRoutes_data() {
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("ipAddress");
        QTest::addColumn<QString>("productList"); // where line 2's product is listed
        QTest::addColumn<QString>("route");
        // The number of labels expected: one when the product list names only the second line,
        // three when no list applies, none when the list matches nothing.
        QTest::addColumn<int>("labels");

        // The saved id is a bare MAC, yet the overlay is found under the key with the "bluetooth:"
        // prefix.
        QTest::newRow("MAC id, IPv4 ipAddress: Bluetooth") << kMac << "net"
                                                           << "bluetooth:" + kMac << "bluetooth" << 1;
        QTest::newRow("Bluetooth, no overlay: every line") << "bluetooth_" + kMac << ""
                                                           << ""
                                                           << "bluetooth" << 3;
        // The id carries no usable address, so ipAddress supplies it, and the products come from
        // the saved label printer with that address.
        QTest::newRow("saved address: saved label printer") << "saved_ip_x"
                                                            << "net"
                                                            << "saved"
                                                            << "network" << 1;
        // The only saved label printer has another address, so its product list does not apply and
        // all three lines print.
        QTest::newRow("saved address, other ip saved") << "ip_x"
                                                       << "net"
                                                       << "saved elsewhere"
                                                       << "network" << 3;
        // Both placeholders become the same host and port, so the overlay key is "bo:" followed by
        // the printer's address.
        QTest::newRow("network id: bo overlay") << "net"
                                                << ""
                                                << "bo:net"
                                                << "network" << 1;
        QTest::newRow("system printer overlay") << kSystemUrl << ""
                                                << "sys:" + kSystemUrl << "system" << 1;
        // The overlay lists only a product that is not in the order. Nothing is sent, and no
        // message is shown either.
        QTest::newRow("printer of other products") << kMac << ""
                                                   << "elsewhere"
                                                   << "nothing" << 0;
    }
    void labelRoutes() {
        QFETCH(QString, printerId);
        QFETCH(QString, ipAddress);
        QFETCH(QString, productList);
        QFETCH(QString, route);
        QFETCH(int, labels);
        PrintFixture p;
        p.ringUp();
        const QString net = p.network.address();
        printerId.replace(QLatin1String("net"), net);
        ipAddress.replace(QLatin1String("net"), net);
        productList.replace(QLatin1String("net"), net);
        const QStringList second{p.productId(1)};
        if (productList == QLatin1String("saved")) {
            // The blank before the address is deliberate: the saved entry must still match the
            // chosen printer.
            runTask(p.labels()->saveLabelPrinters(p.f.pos.accountKey,
                                                  {LabelPrinterEntry{"L", " " + net, "35x22", second, std::nullopt}}));
        } else if (productList == QLatin1String("saved elsewhere")) {
            runTask(p.labels()->saveLabelPrinters(p.f.pos.accountKey,
                                                  {LabelPrinterEntry{"L", "10.0.0.9", "35x22", second, std::nullopt}}));
        } else if (productList == QLatin1String("elsewhere")) {
            runTask(
                p.labels()->saveLabelPrinterOverlay(p.f.pos.accountKey, "bluetooth:" + kMac,
                                                    LabelPrinterOverlay{std::nullopt, "35x22", {"999"}, std::nullopt}));
        } else if (!productList.isEmpty()) {
            // The remaining values of productList are used directly as the overlay's storage key,
            // for example "bo:" plus the address or "sys:" plus the URL.
            runTask(p.labels()->saveLabelPrinterOverlay(
                p.f.pos.accountKey, productList, LabelPrinterOverlay{std::nullopt, "50x30", second, std::nullopt}));
        }
        p.chooseLabelPrinter(printerId, ipAddress);
        p.printLabels();

        QVERIFY2(p.messages.isEmpty(), qPrintable(p.messages.join('\n')));
        // Each label ends in a cut, so the cuts give the number of labels even when they all
        // arrive in one Bluetooth stream.
        const auto cuts = [](const QByteArray &bytes) { return testsupport::decodeEscPos(bytes).cuts; };
        QCOMPARE(cuts(p.central->received()), route == QLatin1String("bluetooth") ? labels : 0);
        // Every label opens its own connection: three labels mean three connections to wait for
        // and count.
        if (route == QLatin1String("network")) QVERIFY(p.network.waitForEnded(labels));
        QCOMPARE(p.network.connections().size(), route == QLatin1String("network") ? labels : 0);
        QCOMPARE(p.system->jobs.size(), route == QLatin1String("system") ? 1 : 0);
        // The system and empty routes leave this empty, so the text check below is skipped for
        // them.
        const QByteArray sent = route == QLatin1String("bluetooth") ? p.central->received()
                                : route == QLatin1String("network") ? p.network.received().join()
                                                                    : QByteArray();
        if (labels == 1 && !sent.isEmpty()) {
            const QStringList lines = p.printedNames(sent);
            // Label text is printed without diacritics, so "Cà phê sữa đá" is looked for as "Ca
            // phe sua da". The tea line must be absent, which shows that the filter picked the
            // right product.
            QVERIFY2(lines.contains(QStringLiteral("Ca phe sua da")), qPrintable(lines.join('\n')));
            QVERIFY(!lines.contains(QStringLiteral("Tra sua")));
        }
    }

    // The one label of a printer assigned to line 2 of 3 is numbered 1 of 1.
    void labelsAreNumberedInTheirBatch() {
        QList<PosOrderItem> lines;
        for (const char *name : {"A", "B", "C"}) {
            // Two pieces at 10000 give one label priced 20000: the labels follow the order lines,
            // not the quantity.
            PosOrderItem line = SaleOrderFixture::line(QString::fromLatin1(name), 10000, 2);
            line.productId = QString::fromLatin1(name);
            // A note of blanks only must end up as no note at all on the label.
            line.note = QStringLiteral("  ");
            lines << line;
        }
        const QDateTime at(QDate(2026, 3, 1), QTime(8, 0));
        // Filtering comes before building, so index and count are worked out on the filtered list:
        // B is second of three in the order but 1 of 1 here.
        const QList<PosLabelItem> one = PosPrintActions::buildLabelItems(
            PosPrintActions::filterOrderItemsForLabelPrinting(lines, {"B"}), QStringLiteral("Bàn 2"), at);
        QCOMPARE(one.size(), 1);
        QCOMPARE(one.first().productName, QStringLiteral("B"));
        QCOMPARE(one.first().index, 1);
        QCOMPARE(one.first().count, 1);
        QCOMPARE(one.first().price, Money(20000));
        QCOMPARE(one.first().note, std::nullopt);
        QCOMPARE(one.first().tableName, QStringLiteral("Bàn 2"));
        // An empty product list means no restriction, so all three lines stay and the last one is
        // 3 of 3.
        const QList<PosLabelItem> all = PosPrintActions::buildLabelItems(
            PosPrintActions::filterOrderItemsForLabelPrinting(lines, {}), QString(), at);
        QCOMPARE(all.size(), 3);
        QCOMPARE(all.last().index, 3);
        QCOMPARE(all.last().count, 3);
        QCOMPARE(all.last().printedAt, at);
    }

    void labelOptionLines_data() {
        QTest::addColumn<QString>("unit");
        QTest::addColumn<QStringList>("toppings"); // "group|option"
        QTest::addColumn<QStringList>("lines");

        // A group with nothing but its default option prints only the group's name. The two sugar
        // options are gathered on one line, and the blank after the group's name is trimmed.
        QTest::newRow("unit, default-only group, two options")
            << "Size L" << QStringList{"Đá|Mặc định", "Đường |Ít", "Đường |Nhiều"}
            << QStringList{"Size L", "Đá", "Đường: Ít, Nhiều"};
        QTest::newRow("nothing") << "" << QStringList{} << QStringList{};
        // Without a group name the options stand alone, and the default is dropped because another
        // option remains.
        QTest::newRow("unnamed group") << "" << QStringList{"|Trân châu", "| default"} << QStringList{"Trân châu"};
        // With neither a group name nor another option, the default text itself is printed, so the
        // line does not vanish.
        QTest::newRow("unnamed group of defaults") << "" << QStringList{"|mac dinh"} << QStringList{"mac dinh"};
        QTest::newRow("blank options dropped")
            << "" << QStringList{"Topping| ", "Topping|Thạch"} << QStringList{"Topping: Thạch"};
    }
    void labelOptionLines() {
        QFETCH(QString, unit);
        QFETCH(QStringList, toppings);
        QFETCH(QStringList, lines);
        PosOrderItem line;
        line.unitName = unit;
        // The text before the first bar is the group and everything after it the option, so "|Trân
        // châu" gives an empty group name.
        for (const QString &topping : toppings)
            line.toppings << PosToppingOption{QString(), topping.section('|', 0, 0), topping.section('|', 1), 0};
        QCOMPARE(PosPrintActions::labelOptionLines(line), lines);
    }

    // System label printers: the label size and products of their overlay (35x22 and every line
    // without one); the logo's store record is read only when labels print with the logo; a
    // printer that is gone, or a list that cannot be read, forgets the choice.
    void systemLabels() {
        PrintFixture p;
        p.ringUp();
        p.chooseLabelPrinter(kSystemUrl);
        int reads = p.locationReads();
        p.printLabels();
        // All labels for a system printer travel in one job, unlike the network route with its
        // connection for each label.
        QCOMPARE(p.system->jobs.size(), 1);
        QCOMPARE(p.system->jobs.first().name, QStringLiteral("Tem sản phẩm"));
        QVERIFY(p.locationReads() > reads);

        // The fourth copyWith argument is the logo switch; the empty ones leave the other settings
        // alone.
        runTask(p.labels()->save(p.f.pos.accountKey, LabelPrintSettingsSnapshot{}.copyWith({}, {}, {}, false)));
        reads = p.locationReads();
        p.printLabels();
        // The job list keeps growing, so 2 here means one more job since the first press.
        QCOMPARE(p.system->jobs.size(), 2);
        QCOMPARE(p.locationReads(), reads);
        QVERIFY(p.messages.isEmpty());

        // From here the printer list itself cannot be read, although the chosen printer has just
        // worked twice.
        p.system->listFailure = QStringLiteral("cupsd is not running");
        p.printLabels();
        QCOMPARE(p.messages, QStringList{"plain: Không thể in tem. Vui lòng kiểm tra máy in."});
        QVERIFY(!p.labels()->loadSelectedPosLabelPrinter(p.f.pos.accountKey));
        p.printLabels();
        QCOMPARE(p.messages.last(), QStringLiteral("plain: Chọn máy in tem trong Cài đặt > In tem."));
    }

    // The receipt after a payment prints only with both switches on, from the paid invoice, and
    // whatever goes wrong with the printer is said after the payment's own message: the sale stays
    // paid, so nobody charges it twice.
    void paymentWithUnreachablePrinterStaysPaid() {
        postest::PaymentFixture f;
        // Connects the payment to the receipt printer from the same container, so it reads the
        // settings saved below.
        f.payment->setReceiptPrinter(f.pos.container->read(paymentReceiptPrinterProvider));
        const auto receipts = f.pos.container->read(invoicePrintSettingsStorageProvider);
        runTask(receipts->saveSelectedPosInvoicePrinter(f.pos.accountKey,
                                                        PosInvoicePrinterSnapshot{"ip_127.0.0.1:1", "Quầy", "", "1"}));
        f.ringUp185k();
        f.messages.clear();
        QVERIFY(f.pay(card));
        // The printer's message may arrive after pay() has returned, so this keeps the event loop
        // running until both messages are there.
        QTRY_COMPARE(f.messages.size(), 2);
        QCOMPARE(f.messages, (QStringList{"outcome: Thanh toán bằng thẻ thành công",
                                          "plain: Không in được. Kiểm tra IP máy in và mạng LAN."}));
        QCOMPARE(f.invoices(), 1);
        // The paid order has left the screen although its receipt was never printed.
        QVERIFY(f.state().orderItems().isEmpty());

        // Print on payment off: the next sale prints nothing and says nothing more.
        runTask(receipts->save(f.pos.accountKey, InvoicePrintSettingsSnapshot{}.copyWith({}, {}, false)));
        // The third copyWith argument above is the switch for printing on payment. Receipt
        // printing as such keeps its default, so only the second switch is tested here.
        f.ringUp185k(2);
        f.messages.clear();
        QVERIFY(f.pay(card));
        QCOMPARE(f.messages, QStringList{"outcome: Thanh toán bằng thẻ thành công"});
        // Counted since the start of the test: one invoice for each of the two sales, with none
        // repeated because of the failed print.
        QCOMPARE(f.invoices(), 2);
    }

private:
    static constexpr OrderPaymentMethod card = OrderPaymentMethod::card;
};

// Q_OBJECT is used inside a source file here, so the moc output included below has to come after
// the class definition.
QEV_TEST_CLASS(PosPrintActionsTest)

} // namespace qev

#include "test_pos_print_actions.moc"
