#include "core/exceptions/app_exception.h"
#include "features/pos/presentation/providers/pos_product_rows.h"
#include "features/pos/presentation/shared/pos_viewport.h"
#include "pos_test_json.h"
#include "test_registry.h"

#include <QJsonDocument>
#include <QTest>
#include <QWidget>

using namespace qev;

using postest::obj;

class PosProductRowsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void imageAddress_data() {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("https://api.havero.vn/");
        QTest::newRow("absolute on another host moves to the back office")
            << obj("{'image_url':'HTTP://cdn.old.vn/uploads/a.jpg'}") << base << "https://api.havero.vn/uploads/a.jpg";
        // The value has blanks around it and two leading slashes. It is trimmed and joined with
        // one slash, not read as an address whose host is "uploads".
        QTest::newRow("relative path joined")
            << obj("{'avatar':' //uploads/b.png '}") << base << "https://api.havero.vn/uploads/b.png";
        // This base ends in two slashes and the result has one, so joining cannot simply put the
        // two texts together.
        QTest::newRow("bare file name joined") << obj("{'image':'c.png'}") << "https://x.vn//"
                                               << "https://x.vn/c.png";
        QTest::newRow("data address kept")
            << obj("{'image_url':'DATA:image/png;base64,AAA'}") << base << "DATA:image/png;base64,AAA";
        QTest::newRow("blob address kept") << obj("{'product_image':'blob:http://h/1'}") << base << "blob:http://h/1";
        // A base of blanks counts as empty: with no host to move to, the address keeps its own.
        QTest::newRow("empty base keeps the address") << obj("{'image_url':'https://cdn.vn/a.jpg'}") << "  "
                                                      << "https://cdn.vn/a.jpg";
        // A key that is present but blank or null does not end the lookup, which goes on from
        // image_url and avatar to image.
        QTest::newRow("blank keys skipped")
            << obj("{'image_url':' ','avatar':null,'image':'d.jpg'}") << base << "https://api.havero.vn/d.jpg";
        QTest::newRow("no picture") << obj("{'image_url':''}") << base << "<none>";
    }
    void imageAddress() {
        QFETCH(QJsonObject, row);
        QFETCH(QString, base);
        QFETCH(QString, expected);
        QCOMPARE(posproductrows::normalizeProductImageUrl(row, base).value_or(QStringLiteral("<none>")), expected);
        // The full row reader must agree with the address helper, so the same row is expected to
        // give the same picture through both.
        const PosProduct product = posproductrows::productFromApiRow(row, base);
        QCOMPARE(product.imageUrl.value_or(QStringLiteral("<none>")), expected);
    }

    // The rows of a reply, or (-1) a failure: a reply without rows, or a refusal whatever it
    // carries, is never read as no products.
    void searchRows_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<int>("rows");
        QTest::newRow("flat list skips non-objects") << QJsonValue(obj("{'data':[{'a':1},2,{'b':2}]}")) << 2;
        QTest::newRow("nested list") << QJsonValue(obj("{'success':true,'data':{'data':[{'a':1}],'count':'1'}}")) << 1;
        QTest::newRow("empty list") << QJsonValue(obj("{'success':true,'data':[]}")) << 0;
        // An object under "data" with no list in it is a failure (-1), while an empty list is a
        // good answer with 0 rows.
        QTest::newRow("empty object under data") << QJsonValue(obj("{'data':{}}")) << -1;
        QTest::newRow("not an object") << QJsonValue(QStringLiteral("<html>")) << -1;
        QTest::newRow("refused with rows") << QJsonValue(obj("{'success':false,'data':[{'a':1}]}")) << -1;
    }
    void searchRows() {
        QFETCH(QJsonValue, body);
        QFETCH(int, rows);
        // A size cannot be negative, so -1 is left only when the reader throws an AppException.
        // Another type of exception escapes and fails the test.
        int read = -1;
        try {
            read = int(posproductrows::searchForPosRows(body, QStringLiteral("test")).size());
        } catch (const AppException &) {}
        QCOMPARE(read, rows);
    }

    void sortIsPlainCodeUnitOrder() {
        QList<PosProduct> products;
        // The capitals B, C and T have lower code units than b and c, so "bánh" lands after "Trà".
        // A locale-aware or case-blind sort would put it beside "Bánh".
        for (const char *name : {"bánh", "Trà", "Bánh", "cà phê", "Ca cao"}) {
            PosProduct p;
            p.productName = QString::fromUtf8(name);
            products.append(p);
        }
        posproductrows::sortByProductName(products);
        QStringList names;
        for (const auto &p : products) names << p.productName;
        QCOMPARE(names, QStringList({"Bánh", "Ca cao", "Trà", "bánh", "cà phê"}));
    }

    void viewport_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("expected");
        QTest::newRow("400") << 400 << int(PosDeviceType::mobile);
        QTest::newRow("767") << 767 << int(PosDeviceType::mobile);
        // Each limit belongs to the wider class: 767 is still mobile and 768 is tablet, just as
        // 1199 is tablet and 1200 desktop.
        QTest::newRow("768") << 768 << int(PosDeviceType::tablet);
        QTest::newRow("1199") << 1199 << int(PosDeviceType::tablet);
        QTest::newRow("1200") << 1200 << int(PosDeviceType::desktop);
    }
    void viewport() {
        QFETCH(int, width);
        QFETCH(int, expected);
        QCOMPARE(int(PosViewport::forWidth(width)), expected);
        // A child is classified by the window that holds it, not by its own width.
        QWidget window;
        // The child stays 100 wide in each row, so a class that changes at 768 and 1200 can only
        // come from the window.
        window.resize(width, 600);
        QWidget child(&window);
        child.resize(100, 100);
        QCOMPARE(int(PosViewport::of(&child)), expected);
    }
};

QEV_TEST_CLASS(PosProductRowsTest)
#include "test_pos_product_rows.moc"
