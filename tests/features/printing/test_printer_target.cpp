/*
 * Checks how resolvePrinterTarget turns a printer choice into a route and an address. Each row
 * gives a printer id and an ipAddress with the two results expected, one for a receipt and one for
 * a label, and describe() flattens a target into a short string so that one comparison covers both
 * route and address. The rows share no state, so their order does not matter; several of them pin
 * down which form wins when an id seems to fit more than one or the two fields disagree.
 */
#include "features/printing/domain/printer_target.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;

namespace {
QString describe(const PrinterTarget &target) {
    // No default case, so a compiler that checks enum switches can point out a new route that is
    // missing here. For None the address is left out and so not checked.
    switch (target.route) {
    case PrinterTarget::Route::None: return QStringLiteral("none");
    case PrinterTarget::Route::Network: return QStringLiteral("net ") + target.address;
    case PrinterTarget::Route::Bluetooth: return QStringLiteral("bt ") + target.address;
    case PrinterTarget::Route::System: return QStringLiteral("sys ") + target.address;
    }
    // Reached only by a value outside the enumerators; the empty string then matches no row, as
    // each expected text begins with a route.
    return {};
}
} // namespace

class PrinterTargetTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void routesEveryIdForm_data() {
        QTest::addColumn<QString>("printerId");
        QTest::addColumn<QString>("ipAddress");
        QTest::addColumn<QString>("receipt");
        QTest::addColumn<QString>("label");

        QTest::newRow("nothing") << ""
                                 << ""
                                 << "none"
                                 << "none";
        // Blanks count as nothing in both fields; otherwise the id would end up on the system
        // route like other ids of no known form.
        QTest::newRow("blank id") << "   "
                                  << "  "
                                  << "none"
                                  << "none";
        QTest::newRow("settings page Bluetooth form") << "bluetooth_AA:BB"
                                                      << ""
                                                      << "bt AA:BB"
                                                      << "bt AA:BB";
        QTest::newRow("bluetooth colon, rest trimmed") << " bluetooth: dev-1 "
                                                       << ""
                                                       << "bt dev-1"
                                                       << "bt dev-1";
        QTest::newRow("bt_ prefix") << "bt_X1"
                                    << ""
                                    << "bt X1"
                                    << "bt X1";
        QTest::newRow("ble_ prefix") << "ble_Y2"
                                     << ""
                                     << "bt Y2"
                                     << "bt Y2";
        // One prefix is taken off, not two: the rest stays bt_Z and is not cut down to Z.
        QTest::newRow("bluetooth_ before bt_ lookalike") << "bluetooth_bt_Z"
                                                         << ""
                                                         << "bt bt_Z"
                                                         << "bt bt_Z";
        QTest::newRow("hardware address as id") << "aa:bb:cc:dd:ee:ff"
                                                << ""
                                                << "bt aa:bb:cc:dd:ee:ff"
                                                << "bt aa:bb:cc:dd:ee:ff";
        // The dashes are kept: the address is passed on as written, not rewritten with colons.
        QTest::newRow("hardware address with dashes") << "AA-BB-CC-DD-EE-01"
                                                      << ""
                                                      << "bt AA-BB-CC-DD-EE-01"
                                                      << "bt AA-BB-CC-DD-EE-01";
        QTest::newRow("IPv4 beside a Bluetooth prefix is ignored") << "bluetooth_AA"
                                                                   << "192.168.1.9"
                                                                   << "bt AA"
                                                                   << "bt AA";
        // With nothing after the prefix there is no Bluetooth address, so the whole id goes to the
        // system route unchanged. The IPv4 address is used neither as a network target nor as a
        // Bluetooth id.
        QTest::newRow("IPv4 beside an empty Bluetooth id is never a Bluetooth id") << "bluetooth_"
                                                                                   << "192.168.1.9"
                                                                                   << "sys bluetooth_"
                                                                                   << "sys bluetooth_";
        // The id has no known form, so the address decides, and its port stays part of the target.
        QTest::newRow("plain ipAddress beside a device name") << "Kitchen"
                                                              << "192.168.1.20:9101"
                                                              << "net 192.168.1.20:9101"
                                                              << "net 192.168.1.20:9101";
        QTest::newRow("non-IPv4 ipAddress is a Bluetooth id") << ""
                                                              << "DEV-REMOTE"
                                                              << "bt DEV-REMOTE"
                                                              << "bt DEV-REMOTE";
        // printer.local is not an IPv4 address, yet the prefix alone settles the network route;
        // only the blanks around the rest are removed.
        QTest::newRow("saved_ip_ rest taken untested") << "saved_ip_ printer.local "
                                                       << ""
                                                       << "net printer.local"
                                                       << "net printer.local";
        QTest::newRow("savedIp_ prefix") << "savedIp_10.0.0.3"
                                         << ""
                                         << "net 10.0.0.3"
                                         << "net 10.0.0.3";
        QTest::newRow("ip_ prefix") << "ip_10.0.0.4:9100"
                                    << ""
                                    << "net 10.0.0.4:9100"
                                    << "net 10.0.0.4:9100";
        QTest::newRow("id that is an address") << "10.0.0.5"
                                               << ""
                                               << "net 10.0.0.5"
                                               << "net 10.0.0.5";
        QTest::newRow("ipAddress wins over a saved_ip_ id") << "saved_ip_10.0.0.6"
                                                            << "10.0.0.7"
                                                            << "net 10.0.0.7"
                                                            << "net 10.0.0.7";
        // The first four groups alone would make an IPv4 address, so the whole id must be matched,
        // not just its beginning.
        QTest::newRow("five groups is no address") << "1.2.3.4.5"
                                                   << ""
                                                   << "sys 1.2.3.4.5"
                                                   << "sys 1.2.3.4.5";
        // A label prefers Bluetooth where both forms resolve; a receipt prefers the network.
        QTest::newRow("both forms") << "ip_10.0.0.8"
                                    << "REMOTE-1"
                                    << "net 10.0.0.8"
                                    << "bt REMOTE-1";
        // Contains a colon but fits neither a prefix nor a hardware address, so it passes through
        // unchanged.
        QTest::newRow("CUPS URI") << "ipp://localhost/printers/Bar"
                                  << ""
                                  << "sys ipp://localhost/printers/Bar"
                                  << "sys ipp://localhost/printers/Bar";
    }
    void routesEveryIdForm() {
        QFETCH(QString, printerId);
        QFETCH(QString, ipAddress);
        QFETCH(QString, receipt);
        QFETCH(QString, label);
        // Only the id and ipAddress vary; the other two fields are the same in each row, so no row
        // shows an effect of theirs.
        const PosInvoicePrinterSnapshot choice{printerId, QStringLiteral("name"), ipAddress, QStringLiteral("1")};
        QCOMPARE(describe(resolvePrinterTarget(choice, PrintPurpose::Receipt)), receipt);
        QCOMPARE(describe(resolvePrinterTarget(choice, PrintPurpose::Label)), label);
    }
};

QEV_TEST_CLASS(PrinterTargetTest)
#include "test_printer_target.moc"
