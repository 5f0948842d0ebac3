/*
 * Two Qt test classes exercise the store settings against a fake back office: one calls the
 * location and store data sources directly, the other works the screens through clicks and text
 * fields. A test queues faults before the call or click that should meet them, then checks both
 * the visible result and the requests the fake recorded. Screen tests wait for the screen's own
 * end signals or for a visible state, not for a fixed time. Fixtures are rebuilt for each test and
 * data row, so stored records, faults and request logs do not carry over.
 */
#include "../pos_catalog/catalog_fixture.h"
#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "backoffice/fake_request.h"
#include "backoffice/store_location_fake_data.h"
#include "core/account/system_parameter_codes.h"
#include "core/network/api_client_registry.h"
#include "core/network/havero_api.h"
#include "fake_image_picker.h"
#include "features/pos/data/datasources/store_location_remote_data_source.h"
#include "features/pos/presentation/controllers/receipt_model_builder.h"
#include "features/settings/data/datasources/store_data_remote_data_source.h"
#include "features/settings/domain/store_info_record.h"
#include "features/settings/presentation/screens/store_data_screens.h"
#include "features/settings/presentation/screens/store_info_screen.h"
#include "features/settings/presentation/shared/settings_failure_text.h"
#include "live_theme_check.h"
#include "settings_app_fixture.h"
#include "test_registry.h"
#include "text_contrast.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace qev;

// pickedLogoIsChecked_data keeps a PickedFile in a test column, which Qt handles through its
// metatype system. The macro specialises a Qt template, so it stands at global scope, outside the
// unnamed namespace, and spells out the qualified name.
Q_DECLARE_METATYPE(qev::PickedFile)
using namespace qev::testsupport;

namespace {

// Wraps a canned reply as a fault, so that even a plain 200 answer can be queued through failNext.
// Passing a status gives an HTTP failure that still carries a message body, as in the rows with
// 500.
FakeFault replyWith(const char *text, int status = 200) { return FakeFault::replyWith(reply(text, status)); }

// Folds success and failure into one string, so a table row needs a single expected value: "ok"
// when the call returns, otherwise "fail:" followed by the text a user would read for that
// exception.
QString outcome(const std::function<void()> &call) {
    try {
        call();
        return QStringLiteral("ok");
    } catch (...) {
        // The exception is passed on by pointer, so its type does not matter here.
        // std::current_exception() is null once no handler is running, so the call has to stay
        // inside the catch block.
        return QStringLiteral("fail:") + settingsFailureText(std::current_exception());
    }
}

} // namespace

// The location record's reads and writes and the store data counts and deletes, against the demo
// café's back office.
class StoreSettingsSourcesTest : public QObject {
    Q_OBJECT

    std::unique_ptr<CatalogFixture> f;
    // Both sources are built from the registry inside f. They are declared after it, so implicit
    // destruction, which runs in reverse order, also ends them first.
    std::unique_ptr<StoreLocationRemoteDataSource> location;
    std::unique_ptr<StoreDataRemoteDataSource> data;
    const QString key = CatalogFixture::accountKey;

    // Maps the operation name of a data row to a source call for the fixture's store. An unknown
    // name aborts through qFatal instead of throwing, because outcome() would turn an exception
    // into a "fail:" text that a row could match by accident.
    QString run(const QString &op) {
        return outcome([&] {
            if (op == "get") runTask(location->getLocation(key, CatalogFixture::storeId));
            else if (op == "put")
                runTask(location->updateLocation(key, CatalogFixture::storeId, obj("{'location_name':'X'}")));
            else if (op == "upload") runTask(location->uploadLogoFromBytes(key, CatalogFixture::storeId, "PNGDATA"));
            else qFatal("unknown operation");
        });
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again for each data row, so a fault left
    // over from one row cannot reach the next. The fixture comes first because the sources take
    // its registry.
    void init() {
        f = std::make_unique<CatalogFixture>();
        location = std::make_unique<StoreLocationRemoteDataSource>(f->registry);
        data = std::make_unique<StoreDataRemoteDataSource>(f->registry);
    }
    // Runs after a failed check too. The sources are dropped before the fixture whose registry
    // they were given.
    void cleanup() {
        location.reset();
        data.reset();
        f.reset();
    }

    // The rows pin down how a reply is judged. A read needs a readable record, while a write fails
    // only when the reply says no, cannot be read or carries an HTTP error.
    void locationReplies_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<FakeFault>("fault");
        QTest::addColumn<QString>("expected");
        const auto row = [](const char *name, const char *op, const FakeFault &fault, const char *expected) {
            QTest::newRow(name) << QString(op) << fault << QString(expected);
        };
        // "success" may come as text, and an empty object under "data" is already enough for a
        // read.
        row("get success as text", "get", replyWith("{'success':'true','data':{}}"), "ok");
        // A list in place of the record makes the read fail although "success" is true.
        row("get data list", "get", replyWith("{'success':true,'data':[]}"),
            "fail:Máy chủ trả lời dữ liệu không đọc được");
        // An empty message is not shown as it is; the general text takes its place. The rows with
        // blank messages show the same for text made of spaces only.
        row("get empty message", "get", replyWith("{'success':false,'message':''}"), "fail:Máy chủ báo lỗi");
        row("get html", "get", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        // A write needs no confirmation: a body without "success", a list and even zero bytes all
        // count as saved under status 200.
        row("put nothing said", "put", replyWith("{'message':'OK'}"), "ok");
        row("put list body", "put", replyWith("[1]"), "ok");
        row("put empty body", "put", FakeFault::replyWith(FakeReply::raw(200, "", "")), "ok");
        // The word is compared without its surrounding spaces and without regard to case, so '
        // FAILED ' is a refusal, and the reply's own message is passed on.
        row("put FAILED text", "put", replyWith("{'success':'  FAILED ','message':'Từ chối'}"), "fail:Từ chối");
        // A numeric zero refuses as well, even when written as 0.0.
        row("put zero", "put", replyWith("{'success':0.0}"), "fail:Máy chủ báo lỗi");
        // Only known words refuse. "refused" is not one of them, so this write passes as ok.
        row("put other word", "put", replyWith("{'success':'refused'}"), "ok");
        // A false "data" overrules the outer "success". The message is trimmed on the way: ' Sai '
        // becomes 'Sai'.
        row("put data false", "put", replyWith("{'success':true,'data':false,'message':' Sai '}"), "fail:Sai");
        // The verdict can also sit inside "data". With no message there, the text comes from the
        // field errors, and of ['Email sai','x'] only the first entry is shown.
        row("put nested errors", "put",
            replyWith("{'success':true,'data':{'success':false,'errors':{'email':['Email sai','x']}}}"),
            "fail:Email sai");
        row("put blank message", "put", replyWith("{'success':false,'message':'   '}"), "fail:Máy chủ báo lỗi");
        // A page of HTML fails a write, unlike the empty body above.
        row("put html", "put", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        row("put 500", "put", replyWith("{'message':'Lỗi máy chủ'}", 500), "fail:Lỗi máy chủ");
        row("upload blank message", "upload", replyWith("{'success':false,'message':'  '}"), "fail:Máy chủ báo lỗi");
        row("upload html", "upload", FakeFault::htmlPage(), "fail:Máy chủ trả lời dữ liệu không đọc được");
        // Just the prefix is given, as the wording for a time-out is not pinned here;
        // locationReplies() compares this row with startsWith.
        row("upload time-out", "upload", FakeFault::stall(), "fail:");
    }
    void locationReplies() {
        QFETCH(QString, op);
        QFETCH(FakeFault, fault);
        QFETCH(QString, expected);
        // The fault has to be queued on exactly the method and path that run() will use. On a
        // mismatch it would stay unused and the call would get the fake's ordinary answer. 101 in
        // the paths is the id run() passes as CatalogFixture::storeId.
        const QByteArray method = op == "get" ? "GET" : op == "put" ? "PUT" : "POST";
        const QString path = op == "upload" ? "/api/location/update-image/101" : "/api/location/101";
        f->fake.failNext(method, path, fault);
        const QString result = run(op);
        if (fault.kind == FakeFault::Kind::Stall) {
            QVERIFY2(result.startsWith(expected), qPrintable(result));
            // Lets the held reply go before cleanup() takes the fixture down.
            f->fake.releaseStalled();
        } else {
            QCOMPARE(result, expected);
        }
    }

    // The upload sends one part "image" under the file name, "logo.jpg" when none; the back office
    // then serves the logo at its new path.
    void uploadSendsOnePart() {
        QCOMPARE(run("upload"), QStringLiteral("ok"));
        const FakeRequest request = f->fake.requestsTo("POST", "/api/location/update-image/101").first();
        QCOMPARE(request.parts.size(), 1);
        QCOMPARE(request.parts.first().name, QStringLiteral("image"));
        QCOMPARE(request.parts.first().fileName, QStringLiteral("logo.jpg"));
        QCOMPARE(request.parts.first().data, QByteArray("PNGDATA"));
        // Reading the record back through the source shows that the upload also changed the stored
        // record. The path is relative and has no leading slash, the form that storeLogoUrl joins
        // to a base address.
        const QJsonObject record = runTask(location->getLocation(key, CatalogFixture::storeId));
        QCOMPARE(record.value("logo_image_path").toString(), QStringLiteral("uploads/locations/101/logo.jpg"));
    }

    // A stored logo path can be relative, a full web address, inline data or blank. The first two
    // end up under the current base address, inline data is passed through, and blank means no
    // address at all.
    void logoAddressesJoinTheBase_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("url");
        QTest::newRow("relative") << "https://api.example.vn"
                                  << "uploads/a.png"
                                  << "https://api.example.vn/uploads/a.png";
        // The slashes at the end of the base and at the start of the path are dropped and a single
        // one is put between them.
        QTest::newRow("slashes both sides") << "https://api.example.vn//"
                                            << "//uploads/a.png"
                                            << "https://api.example.vn/uploads/a.png";
        // A full address keeps only its path: scheme, host and port 8080 give way to the base, and
        // the upper-case HTTP is still recognised.
        QTest::newRow("other host") << "https://api.example.vn/"
                                    << "HTTP://old.host:8080/uploads/a.png"
                                    << "https://api.example.vn/uploads/a.png";
        // The spaces around the text go, but the upper-case DATA stays: case is ignored for
        // recognising the scheme and left alone in the result.
        QTest::newRow("data") << "https://api.example.vn"
                              << " DATA:image/png;base64,AA "
                              << "DATA:image/png;base64,AA";
        QTest::newRow("blob") << "https://api.example.vn"
                              << "blob:x"
                              << "blob:x";
        // Spaces alone yield an empty address, not the bare base, which would otherwise be
        // requested as if it were an image.
        QTest::newRow("blank") << "https://api.example.vn"
                               << "  "
                               << "";
    }
    void logoAddressesJoinTheBase() {
        QFETCH(QString, base);
        QFETCH(QString, path);
        QFETCH(QString, url);
        QCOMPARE(storeLogoUrl(base, path), url);
    }

    // The total is read from a top-level "count" first and from "data" when there is none;
    // whatever holds no usable number gives 0 instead of an error.
    void countsReadTheTotal_data() {
        QTest::addColumn<QJsonValue>("body");
        QTest::addColumn<qint64>("count");
        QTest::newRow("text digits") << val("{'count':'12'}") << qint64(12);
        // The fraction is cut off, not rounded: 12.7 gives 12, not 13.
        QTest::newRow("fraction") << val("{'count':12.7}") << qint64(12);
        // Once a top-level "count" exists it decides, even when unreadable. 'x' gives 0 and the 5
        // inside "data" is not used as a fallback.
        QTest::newRow("text not a number, data ignored") << val("{'count':'x','data':{'count':5}}") << qint64(0);
        QTest::newRow("in data") << val("{'data':{'count':5}}") << qint64(5);
        // A bare list is not counted by its length, so two entries still give 0.
        QTest::newRow("list") << val("[1,2]") << qint64(0);
        QTest::newRow("nothing") << val("{'data':[]}") << qint64(0);
    }
    void countsReadTheTotal() {
        QFETCH(QJsonValue, body);
        QFETCH(qint64, count);
        QCOMPARE(StoreDataRemoteDataSource::extractCount(body), count);
    }

    // The counts read the store the request names in its body, one row a page: what the real back
    // office answers, so a count is the store's total, never a refusal or a page's length.
    void countsReadTheStoreNamedInTheBody() {
        const qint64 customers = runTask(
            data->getCustomerCount(key, CatalogFixture::accountId, CatalogFixture::storeId));
        qint64 active = 0;
        // Going through QVariant makes a numeric 0 and the text "0" compare alike. A customer
        // without the field yields an empty text and so counts as active.
        for (const QJsonObject &c : std::as_const(f->store().customers))
            if (c.value("disp_status").toVariant().toString() != QLatin1String("0")) ++active;
        // With a single active customer, the length of a one-row page would equal the total and
        // the comparison below would prove nothing.
        QVERIFY(active > 1);
        QCOMPARE(customers, active);
        // The store must travel in the body; a query string on the address would mean it was named
        // elsewhere.
        QVERIFY(f->fake.requestsTo("POST", "/api/customer/search").last().query.isEmpty());

        // Posts straight through the registry's client, past the data source, to learn how the
        // fake pages its answers. Page numbers start at 1.
        const auto search = [&](int pageSize) {
            const QJsonObject body{
                {"params", QJsonObject{{"filter", QJsonObject{}},
                                       {"paging", QJsonObject{{"pageNumber", 1}, {"pageSize", pageSize}}}}},
                {"locationId", CatalogFixture::storeId}};
            return runTask(f->registry->clientFor(key)->post(QStringLiteral("/api/invoice/search"), body))
                .data.toObject();
        };
        // The very large page size brings all rows in one reply, and their number serves as the
        // expected total below.
        const QJsonObject all = search(999999);
        const QJsonObject page = search(2);
        // More than two rows are needed, or the page of two would not really be cut short.
        QVERIFY(all.value("data").toArray().size() > 2);
        QCOMPARE(page.value("data").toArray().size(), 2);
        // "count" reports the whole total even though this page holds two rows; that is why a
        // count request can ask for a tiny page.
        QCOMPARE(page.value("count").toInteger(), all.value("data").toArray().size());
        QCOMPARE(page.value("data").toArray().first(), all.value("data").toArray().first());
        QCOMPARE(runTask(data->getInvoiceCount(key, CatalogFixture::accountId, CatalogFixture::storeId)),
                 all.value("data").toArray().size());
    }

    // A refused check stops before the delete; a refused delete is no success.
    void customerDeleteChecksFirst() {
        // One run is the check request followed, if that passes, by the delete. Folding it through
        // outcome() lets the steps below compare refusals and success alike.
        const auto del = [&] {
            return outcome(
                [&] { runTask(data->deleteAllCustomers(key, CatalogFixture::accountId, CatalogFixture::storeId)); });
        };
        f->fake.failNext("POST", "/api/customer/delete-all-check-valid",
                         replyWith("{'success':false,'message':'Đang dùng'}"));
        QCOMPARE(del(), QStringLiteral("fail:Đang dùng"));
        // A check that fails at HTTP level stops the delete just like a polite refusal; only the
        // prefix is compared, since the text for a bare 500 is not pinned here.
        f->fake.failNext("POST", "/api/customer/delete-all-check-valid", FakeFault::status(500));
        QVERIFY(del().startsWith("fail:"));
        // This has to come before a delete fault is queued, while both runs so far were stopped by
        // the check. It also relies on requestsTo matching the whole path, because the address of
        // the check begins with the same text.
        QVERIFY(f->fake.requestsTo("POST", "/api/customer/delete-all").isEmpty());
        f->fake.failNext("POST", "/api/customer/delete-all", replyWith("{'success':false}"));
        QCOMPARE(del(), QStringLiteral("fail:Máy chủ báo lỗi"));
        // Another way of saying no, with words inside "data".
        f->fake.failNext("POST", "/api/customer/delete-all",
                         replyWith("{'success':true,'data':{'success':false,'message':'Đang có đơn hàng'}}"));
        QCOMPARE(del(), QStringLiteral("fail:Đang có đơn hàng"));
        // The queued faults are used up by now, so this run meets the fake's ordinary answers and
        // goes through.
        QCOMPARE(del(), QStringLiteral("ok"));
        // The filter and search text are empty, so nothing narrows the deletion except the account
        // and the store named beside them.
        QCOMPARE(f->fake.requestsTo("POST", "/api/customer/delete-all").last().jsonObject(),
                 obj("{'params':{'filter':{},'searchText':''},'accountId':501,'locationId':101}"));
        QVERIFY(f->store().customers.isEmpty());
    }
};

// The store information screen and the store data pages, driven as a user does.
class StoreSettingsScreensTest : public QObject {
    Q_OBJECT

    std::unique_ptr<SettingsApp> app;
    // Shared with the provider override in start(), so a test can queue files and read what was
    // asked while the app uses the same picker.
    std::shared_ptr<ScriptedImagePicker> picker;

    // Reaches the back office through the app, so it may be called only after start().
    FakeBackOffice &fake() { return app->s.f.fake; }
    // Each test calls this itself before anything else, which lets it choose the window width. The
    // override puts the scripted picker where a system file dialog would open; the cast gives the
    // provider the interface type.
    void start(int width = 1280) {
        app = std::make_unique<SettingsApp>();
        picker = std::make_shared<ScriptedImagePicker>();
        app->start(width, 800, {imagePickerProvider.overrideWithValue(std::static_pointer_cast<ImagePicker>(picker))});
    }
    // Opens the store information page and returns once loading is over, whether it worked or not;
    // infoLoadFailureRetries relies on that to inspect a failed load.
    StoreInfoScreen *openInfo() {
        app->go(QStringLiteral("/home/settings/store-info"));
        StoreInfoScreen *screen = nullptr;
        // QTRY_VERIFY leaves its function with a plain return when it fails, which would not
        // compile in a function returning a pointer. Inside the lambda it only ends the lambda, so
        // after a time-out the result may be null or still loading, and the test is already marked
        // as failed.
        [&] { QTRY_VERIFY((screen = app->shown<StoreInfoScreen>()) && !screen->isLoading()); }();
        return screen;
    }
    // Looks among what is currently shown and gives null when nothing matches, which tests use to
    // check that a widget is gone. Ask for the concrete type when its own methods are needed.
    template<typename T = QWidget>
    T *named(const QString &name) {
        return app->shown<T>(name);
    }
    // The spy is set up before the click, because a save stopped by a form check may end while the
    // click is still being handled and its signal would be missed. saveEnded comes for stopped and
    // refused saves too, so callers check the outcome themselves.
    void saveAndWait(StoreInfoScreen *screen) {
        QSignalSpy ended(screen, &StoreInfoScreen::saveEnded);
        QTest::mouseClick(named(QStringLiteral("storeInfoSave")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
    }
    // Reads the current session anew at each call, so a copy taken before a save can be compared
    // with one taken after it. Parameters that were never set read as an empty object.
    QJsonObject savedParameters() {
        return app->s.f.sessions()->currentSession()->config().systemParameters.value_or(QJsonObject());
    }
    QList<FakeRequest> puts() { return fake().requestsTo("PUT", QStringLiteral("/api/location/101")); }
    QList<FakeRequest> uploads() { return fake().requestsTo("POST", QStringLiteral("/api/location/update-image/101")); }
    // Gives the first store a logo. Call it after start(), which creates the back office, and
    // before openInfo(), since the page reads the record when it opens.
    void seedLogo() {
        QJsonObject record = fake().state().feature<FakeStoreLocations>().recordOf(
            fake().state(), *fake().state().location(democafe::firstStoreId));
        record.insert("logo_image_path", "uploads/locations/101/old.png");
        fake().state().feature<FakeStoreLocations>().records.insert(democafe::firstStoreId, record);
        // The image bytes are filed under the address they will be fetched from, which starts with
        // a slash, while the path in the record has none.
        fake().state().feature<FakeStoreLocations>().uploads.insert("/uploads/locations/101/old.png",
                                                                    FakeStoreLocations::logoPng());
    }

private Q_SLOTS:
    // There is no init() beside this: building the app is left to start(), so that tests can
    // differ in width.
    void cleanup() {
        app.reset();
        picker.reset();
    }

    // Each row breaks a single rule. An empty e-mail is allowed, as infoSavesRecordAndParameters
    // shows by sending it as null, so the first row fails on its name alone.
    void infoChecksBeforeSending_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("message");
        QTest::newRow("blank name") << "   "
                                    << ""
                                    << "Vui lòng nhập tên cửa hàng";
        QTest::newRow("e-mail without @") << "Hạt Mộc"
                                          << "hatmoc.vn"
                                          << "Vui lòng nhập email hợp lệ";
    }
    void infoChecksBeforeSending() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        QFETCH(QString, message);
        start(900);
        StoreInfoScreen *screen = openInfo();
        named<QLineEdit>(QStringLiteral("storeInfoName"))->setText(name);
        named<QLineEdit>(QStringLiteral("storeInfoEmail"))->setText(email);
        saveAndWait(screen);
        QCOMPARE(app->snackBar(), message);
        // The message alone would not tell whether the form was checked before or after sending.
        QVERIFY(puts().isEmpty());
    }

    // A save writes the record, then mirrors it into the saved parameters (rows keep their keys).
    void infoSavesRecordAndParameters() {
        start();
        StoreInfoScreen *screen = openInfo();
        // A long address shows from its start.
        QCOMPARE(named<QLineEdit>(QStringLiteral("storeInfoAddress"))->cursorPosition(), 0);
        // The spaces here and the line break in the thank-you text below are there to be trimmed:
        // " Hạt Mộc Q1 " must be sent, saved and shown as "Hạt Mộc Q1".
        named<QLineEdit>(QStringLiteral("storeInfoName"))->setText(QStringLiteral(" Hạt Mộc Q1 "));
        named<QLineEdit>(QStringLiteral("storeInfoEmail"))->setText(QStringLiteral("   "));
        named<QLineEdit>(QStringLiteral("storeInfoHotline"))->setText(QStringLiteral("1900 1234"));
        named<QPlainTextEdit>(QStringLiteral("storeInfoThanks"))->setPlainText(QStringLiteral("Hẹn gặp lại\n"));
        saveAndWait(screen);
        QCOMPARE(app->snackBar(), QStringLiteral("Đã lưu thông tin cửa hàng"));
        const QJsonObject body = puts().first().jsonObject();
        QCOMPARE(body.value("location_name").toString(), QStringLiteral("Hạt Mộc Q1"));
        // A missing key reads as undefined in QJsonObject, for which isNull() is false. This
        // therefore shows that the key is sent, with an explicit null for the field left blank.
        QVERIFY(body.value("email").isNull());
        QCOMPARE(body.value("mobile").toString(), QStringLiteral("1900 1234"));
        // The logo was not touched, so its content key is left out; removing a logo sends the same
        // key as null instead.
        QVERIFY(!body.contains("logo_image_content"));
        const QJsonObject params = savedParameters();
        // Saved parameters come in two shapes. Where the code holds a row object, only its
        // "param_value" changes and keys such as "description" survive; the mobile number below is
        // held as plain text.
        QCOMPARE(params.value(paramcode::sellLocationName).toObject().value("param_value").toString(),
                 QStringLiteral("Hạt Mộc Q1"));
        QCOMPARE(params.value(paramcode::sellLocationName).toObject().value("description").toString(),
                 QStringLiteral("Tên cửa hàng"));
        QCOMPARE(params.value(paramcode::sellThankMessage).toObject().value("param_value").toString(),
                 QStringLiteral("Hẹn gặp lại"));
        QCOMPARE(params.value(paramcode::sellLocationMobile).toString(), QStringLiteral("1900 1234"));
        // The session keeps the store's name outside the parameters as well, and deletesAreGuarded
        // types that value as confirmation, so it must follow the save.
        QCOMPARE(app->s.f.sessions()->currentSession()->config().locationName, std::optional<QString>("Hạt Mộc Q1"));
        QCOMPARE(named<QLineEdit>(QStringLiteral("storeInfoName"))->text(), QStringLiteral("Hạt Mộc Q1"));
    }

    // Removing the logo sends it as gone, and receipts built from the saved parameters print none.
    void removedLogoStopsPrinting() {
        start();
        seedLogo();
        StoreInfoScreen *screen = openInfo();
        QVERIFY(screen->logoUrl());
        QTRY_VERIFY(named(QStringLiteral("storeInfoRemoveLogo")));
        QTest::mouseClick(named(QStringLiteral("storeInfoRemoveLogo")), Qt::LeftButton);
        // No waiting here: the button has to go at once with the click, before anything is saved.
        QVERIFY(!named(QStringLiteral("storeInfoRemoveLogo")));
        saveAndWait(screen);
        const QJsonObject body = puts().first().jsonObject();
        // Both keys go out as explicit nulls, whereas a save that leaves the logo alone omits the
        // content key.
        QVERIFY(body.contains("logo_image_path") && body.value("logo_image_path").isNull());
        QVERIFY(body.contains("logo_image_content") && body.value("logo_image_content").isNull());
        QVERIFY(uploads().isEmpty());
        const QJsonObject params = savedParameters();
        // toString() returns its argument when the value is not text. A missing code or a leftover
        // row object would give "<row>" and fail, so each code must hold an empty plain string.
        for (const QString &code :
             {paramcode::sellLogoImagePath, paramcode::sellLocationLogo, paramcode::sellStoreLogo})
            QCOMPARE(params.value(code).toString(QStringLiteral("<row>")), QString());
        // The resolver gets both places a logo could come from, the stored record and the saved
        // parameters; an old path left in either could bring the logo back onto receipts.
        const QJsonObject stored = fake().state().feature<FakeStoreLocations>().records.value(democafe::firstStoreId);
        QCOMPARE(ReceiptModelBuilder::resolveLogoUrl(fake().baseUrl().toString(), stored, params), QString());
    }

    // Remove, then pick: the picked image is uploaded first and the record names no old logo.
    void pickedLogoIsUploadedFirst() {
        start();
        seedLogo();
        StoreInfoScreen *screen = openInfo();
        QTRY_VERIFY(named(QStringLiteral("storeInfoRemoveLogo")));
        QTest::mouseClick(named(QStringLiteral("storeInfoRemoveLogo")), Qt::LeftButton);
        // The file name is left empty, so the name checked on the upload cannot have come from the
        // picker.
        picker->queue({QStringLiteral("/tmp/new.png"), QString(), FakeStoreLocations::logoPng()});
        QTest::mouseClick(named(QStringLiteral("storeInfoChooseLogo")), Qt::LeftButton);
        QTRY_VERIFY(screen->hasPickedLogo());
        saveAndWait(screen);
        QCOMPARE(uploads().size(), 1);
        // The decoded image is sent, written again as PNG (it has transparency).
        QCOMPARE(uploads().first().parts.first().fileName, QStringLiteral("logo.png"));
        QCOMPARE(QImage::fromData(uploads().first().parts.first().data).size(), QSize(1, 1));
        // The sequence number orders requests across different paths, which two separately
        // filtered lists cannot show.
        QVERIFY(uploads().first().sequence < puts().first().sequence);
        const QJsonObject body = puts().first().jsonObject();
        // The removed path is still sent as null, but the content key is left out, unlike in a
        // plain removal. The uploaded logo must outlast this write, as the parameter checked next
        // shows.
        QVERIFY(body.value("logo_image_path").isNull());
        QVERIFY(!body.contains("logo_image_content"));
        // The codes follow the logo as now stored.
        QCOMPARE(savedParameters().value(paramcode::sellStoreLogo).toString(),
                 fake().baseUrl().toString() + "/uploads/locations/101/logo.png");
        // The preview of the stored logo is fetched with the session's token.
        QTRY_VERIFY(!fake().requestsTo("GET", QStringLiteral("/uploads/locations/101/logo.png")).isEmpty());
        const FakeRequest preview = fake().requestsTo("GET", QStringLiteral("/uploads/locations/101/logo.png")).last();
        QCOMPARE(preview.bearerToken(), app->s.f.sessions()->currentSession()->token());
    }

    // A picked file too large or that is no image is refused with a message; nothing is sent.
    void pickedLogoIsChecked_data() {
        QTest::addColumn<PickedFile>("file");
        QTest::addColumn<QString>("message");
        const QString tooLarge = QStringLiteral("Ảnh logo không được vượt quá 5 MB");
        QTest::newRow("6 MB, left unread") << PickedFile{"/tmp/big.png", "big.png", {}, 6 * 1024 * 1024} << tooLarge;
        // A size of -1 gives no usable number, so the length of the bytes has to decide.
        QTest::newRow("6 MB, read") << PickedFile{"/tmp/big.png", "big.png", QByteArray(6 * 1024 * 1024, 'x'), -1}
                                    << tooLarge;
        // The name ends in .png and the size is well within the limit, so only looking at the
        // content can refuse it.
        QTest::newRow("text named logo.png")
            << PickedFile{"/tmp/logo.png", "logo.png", "Xin chào, đây không phải ảnh", 33}
            << QStringLiteral("Tệp đã chọn không phải là ảnh");
    }
    void pickedLogoIsChecked() {
        QFETCH(PickedFile, file);
        QFETCH(QString, message);
        start();
        StoreInfoScreen *screen = openInfo();
        // Queued before the click, since the scripted picker answers from its queue when the page
        // asks.
        picker->queue(file);
        QTest::mouseClick(named(QStringLiteral("storeInfoChooseLogo")), Qt::LeftButton);
        QTRY_COMPARE(app->snackBar(), message);
        QVERIFY(!screen->hasPickedLogo());
        // The picker is told the limit too, which lets it leave a larger file unread, as in the
        // first row.
        QCOMPARE(picker->asked.last().maxBytes, 5 * 1024 * 1024);
        // A save after the refusal must not send the file either: nothing of it may stay behind in
        // the form.
        saveAndWait(screen);
        QVERIFY(uploads().isEmpty());
    }

    // The two flags tell whether a request was sent, not whether it was accepted. In the first row
    // the refused upload stops the save before the record is written; in the second both requests
    // go out.
    void refusedWritesChangeNothing_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("uploaded");
        QTest::addColumn<bool>("written");
        QTest::newRow("upload refused") << "/api/location/update-image/101" << true << false;
        QTest::newRow("record refused after upload") << "/api/location/101" << true << true;
    }
    void refusedWritesChangeNothing() {
        QFETCH(QString, path);
        QFETCH(bool, uploaded);
        QFETCH(bool, written);
        start();
        // Copied before the page opens, so the later comparison would also notice a parameter
        // changed by loading or picking.
        const QJsonObject before = savedParameters();
        StoreInfoScreen *screen = openInfo();
        picker->queue({QStringLiteral("/tmp/a.png"), QStringLiteral("a.png"), FakeStoreLocations::logoPng()});
        QTest::mouseClick(named(QStringLiteral("storeInfoChooseLogo")), Qt::LeftButton);
        QTRY_VERIFY(screen->hasPickedLogo());
        named<QLineEdit>(QStringLiteral("storeInfoName"))->setText(QStringLiteral("Tên mới"));
        // The record is written with PUT and the image with POST, so the method follows from the
        // path of the row.
        fake().failNext(path == "/api/location/101" ? "PUT" : "POST", path,
                        replyWith("{'success':false,'message':'Không được phép'}"));
        saveAndWait(screen);
        QCOMPARE(app->snackBar(), QStringLiteral("Không lưu được: Không được phép"));
        QCOMPARE(!uploads().isEmpty(), uploaded);
        QCOMPARE(!puts().isEmpty(), written);
        // The session is updated only after the back office accepts the record, so a refusal at
        // either step leaves it as it was.
        QCOMPARE(savedParameters(), before);
        // The form keeps what was typed and picked, for another try.
        QCOMPARE(named<QLineEdit>(QStringLiteral("storeInfoName"))->text(), QStringLiteral("Tên mới"));
        QVERIFY(screen->hasPickedLogo());
    }

    // Closed while the record write waits: the writes end, the saved configuration follows, and
    // nothing touches the page.
    void infoClosedMidSave() {
        start();
        openInfo();
        named<QLineEdit>(QStringLiteral("storeInfoName"))->setText(QStringLiteral("Đổi tên"));
        // The fake stores the change but holds back the reply, so the write has happened while the
        // page is still waiting for it.
        fake().failNext("PUT", QStringLiteral("/api/location/101"), FakeFault::stallAfterCommit());
        QTest::mouseClick(named(QStringLiteral("storeInfoSave")), Qt::LeftButton);
        // Leaving only once the request is held makes sure the page closes in the middle of the
        // save and not before the record was sent.
        QTRY_COMPARE(fake().stalledCount(), 1);
        app->go(QStringLiteral("/home/settings/store-data"));
        // The page must be gone before the reply is let go, or the ordinary path with an open page
        // would be tested instead.
        QTRY_VERIFY(!app->shown<StoreInfoScreen>());
        fake().releaseStalled();
        QTRY_COMPARE(app->s.f.sessions()->currentSession()->config().locationName, std::optional<QString>("Đổi tên"));
        // The success message belongs to the open page, so it must not turn up on the page the
        // user went to.
        QVERIFY(app->snackBar() != QStringLiteral("Đã lưu thông tin cửa hàng"));
    }

    void infoLoadFailureRetries() {
        start(900);
        fake().failNext("GET", QStringLiteral("/api/location/101"), replyWith("{'message':'Hết hạn'}", 500));
        StoreInfoScreen *screen = openInfo();
        QCOMPARE(screen->errorText(), std::optional<QString>(QStringLiteral("Hết hạn")));
        // Created after the failed load has ended, so the one signal counted is that of the retry.
        // The queued fault is used up by then, and the retry gets the real record.
        QSignalSpy loaded(screen, &StoreInfoScreen::loadEnded);
        QTest::mouseClick(named(QStringLiteral("storeInfoRetry")), Qt::LeftButton);
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!screen->errorText());
        QCOMPARE(named<QLineEdit>(QStringLiteral("storeInfoName"))->text(), QStringLiteral("Hạt Mộc - Nguyễn Huệ"));
    }

    // The counts come one after the other, orders before invoices; a failed count shows a line
    // with a retry.
    void countsLoadInOrder() {
        start();
        fake().failNext("POST", QStringLiteral("/api/invoice/search"), replyWith("{'message':'Lỗi'}", 500));
        app->go(QStringLiteral("/home/settings/store-data/transactions"));
        StoreDataPage *page = nullptr;
        QTRY_VERIFY((page = app->shown<StoreDataPage>()) && !page->countsLoading());
        QVERIFY(page->countsFailed());
        // The order count was answered, yet nothing is kept: one failed count drops the whole set,
        // and no partial figures are shown.
        QVERIFY(page->counts().isEmpty());
        QVERIFY(named(QStringLiteral("storeDataCountsFailed")));
        const QList<FakeRequest> requests = fake().requests();
        // -1 stands for "not seen". Checking orders >= 0 keeps an unsent order search from passing
        // as earlier, and an unsent invoice search fails the comparison by staying at -1.
        qsizetype orders = -1, invoices = -1;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            if (requests[i].path == "/api/order/search") orders = i;
            if (requests[i].path == "/api/invoice/search") invoices = i;
        }
        QVERIFY(orders >= 0 && orders < invoices);
        QSignalSpy ended(page, &StoreDataPage::countsEnded);
        QTest::mouseClick(named(QStringLiteral("storeDataCountsRetry")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(page->counts().size(), 2);
        QCOMPARE(page->counts().first().label, QStringLiteral("Số đơn hàng"));
        // The mail the session signed in with.
        QCOMPARE(named<QLabel>(QStringLiteral("storeDataEmail"))->text(), QStringLiteral("lan.nguyen@hatmoc.vn"));
        QCOMPARE(app->s.f.sessions()->currentSession()->config().mail, QStringLiteral("lan.nguyen@hatmoc.vn"));
    }

    // Deleting is the owner's, confirmed by the store's name, one at a time.
    void deletesAreGuarded() {
        // Plays three rounds on one page: cancelled, refused by the back office, and carried out.
        start();
        app->go(QStringLiteral("/home/settings/store-data/products"));
        StoreDataPage *page = nullptr;
        QTRY_VERIFY((page = app->shown<StoreDataPage>()) && !page->countsLoading());
        const qint64 before = page->counts().first().count;
        QVERIFY(before > 0);
        const auto press = [&] { QTest::mouseClick(named(QStringLiteral("storeDataDelete")), Qt::LeftButton); };
        // One spy serves all three rounds, so its size goes 1, 2, 3. A cancelled round ends with
        // the signal as well.
        QSignalSpy ended(page, &StoreDataPage::deleteEnded);
        // Cancelled: nothing sent.
        press();
        QTRY_VERIFY(named(QStringLiteral("storeDataConfirm")));
        // The question names the number of products at stake, taken from the count on the page.
        QVERIFY(named<QLabel>(QStringLiteral("storeDataConfirmMessage"))->text().contains(QString::number(before)));
        QVERIFY(page->isDeleting());
        press(); // a second press while the first runs does nothing
        QTest::mouseClick(named(QStringLiteral("storeDataConfirmCancel")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QVERIFY(fake().requestsTo("POST", QStringLiteral("/api/product/delete-all")).isEmpty());
        // A wrong name keeps "Xóa" disabled; the store's name enables it.
        press();
        QTRY_VERIFY(named(QStringLiteral("storeDataConfirm")));
        auto *name = named<QLineEdit>(QStringLiteral("storeDataConfirmName"));
        // This is only the beginning of the store's full name, "Hạt Mộc - Nguyễn Huệ", so a
        // partial match is not enough.
        name->setText(QStringLiteral("Hạt Mộc"));
        QVERIFY(!named<QPushButton>(QStringLiteral("storeDataConfirmDelete"))->isEnabled());
        name->setText(app->s.f.sessions()->currentSession()->config().locationName.value());
        QVERIFY(named<QPushButton>(QStringLiteral("storeDataConfirmDelete"))->isEnabled());
        fake().failNext("POST", QStringLiteral("/api/product/delete-all"),
                        replyWith("{'success':false,'message':'Còn đơn đang mở'}"));
        QTest::mouseClick(named(QStringLiteral("storeDataConfirmDelete")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 2);
        QCOMPARE(app->snackBar(), QStringLiteral("Còn đơn đang mở"));
        QCOMPARE(page->counts().first().count, before);
        // Confirmed and done: the counts load again.
        press();
        QTRY_VERIFY(named(QStringLiteral("storeDataConfirm")));
        named<QLineEdit>(QStringLiteral("storeDataConfirmName"))
            ->setText(app->s.f.sessions()->currentSession()->config().locationName.value());
        QTest::mouseClick(named(QStringLiteral("storeDataConfirmDelete")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 3);
        // Two requests for three rounds: the refused one and the one that went through.
        QCOMPARE(fake().requestsTo("POST", QStringLiteral("/api/product/delete-all")).size(), 2);
        // Read without further waiting, so deleteEnded has to come after the counts are loaded
        // again.
        QCOMPARE(page->counts().first().count, 0);
    }

    void staffAndFixedPagesSendNothing() {
        start();
        // Set after start(), so signing in is not affected. The fault stays until clearFaults(),
        // so it does not matter how often the page asks who the user is.
        app->s.f.fake.failAlways("GET", QStringLiteral("/api/auth/me"), replyWith("{'user_type':'2'}"));
        app->go(QStringLiteral("/home/settings/store-data/customers"));
        StoreDataPage *page = nullptr;
        // isOwner() is empty until the answer arrives. Without this wait, a missing delete button
        // could simply mean that the page does not know yet.
        QTRY_VERIFY((page = app->shown<StoreDataPage>()) && page->isOwner().has_value());
        QVERIFY(!named(QStringLiteral("storeDataDelete")));
        QCOMPARE(named<QLabel>(QStringLiteral("storeDataOwnerOnly"))->text(),
                 QStringLiteral("Chỉ chủ cửa hàng mới được xóa dữ liệu."));
        app->s.f.fake.clearFaults();
        app->go(QStringLiteral("/home/settings/store-data/all"));
        // An empty optional does not equal true, so this waits for the answer as well. The page
        // pointer is fetched again because another page is shown now.
        QTRY_VERIFY((page = app->shown<StoreDataPage>()) && page->isOwner() == true);
        QCOMPARE(named<QPushButton>(QStringLiteral("storeDataDelete"))->text(),
                 QStringLiteral("Dữ liệu toàn bộ cửa hàng"));
        // Clears the log so the loop below sees only what the click caused. The page for all data
        // has no delete request behind its button: it ends with a message instead.
        fake().clearRequests();
        QSignalSpy ended(page, &StoreDataPage::deleteEnded);
        QTest::mouseClick(named(QStringLiteral("storeDataDelete")), Qt::LeftButton);
        QTRY_COMPARE(ended.size(), 1);
        QCOMPARE(app->snackBar(), QStringLiteral("Backend chưa có API xóa toàn bộ dữ liệu cửa hàng"));
        for (const FakeRequest &request : fake().requests()) QVERIFY(!request.path.contains("delete"));
    }

    // The store information page is tried in six themes, the three data pages in light and dark
    // only.
    void layoutAtEverySize_data() {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QString>("theme");
        for (const char *theme : {"light", "dark", "blue", "high_contrast", "brand_a", "brand_b"})
            QTest::newRow(qPrintable(QStringLiteral("info %1").arg(theme))) << "/home/settings/store-info" << theme;
        for (const char *location : {"/home/settings/store-data", "/home/settings/store-data/products",
                                     "/home/settings/store-data/transactions"})
            for (const char *theme : {"light", "dark"})
                QTest::newRow(qPrintable(QStringLiteral("%1 %2").arg(location, theme))) << location << theme;
    }
    void layoutAtEverySize() {
        QFETCH(QString, location);
        QFETCH(QString, theme);
        start();
        QVERIFY(app->chooseTheme(theme));
        app->go(location);
        QTRY_VERIFY(app->wrapper());
        // Only the store information page has this widget, so the wait passes at once on the data
        // pages, which are waited for on the next line.
        QTRY_VERIFY(!named(QStringLiteral("storeInfoLoading")));
        if (auto *page = app->shown<StoreDataPage>()) QTRY_VERIFY(!page->countsLoading());
        // QString(location) makes a copy because remove() and replace() edit in place, and
        // location is still a test value. "/home/settings/store-data/products" in dark becomes
        // "store_store-data_products_dark".
        const QString shot = QStringLiteral("store") + QString(location).remove("/home/settings").replace('/', '_') +
                             QLatin1Char('_') + theme;
        QStringList contrast;
        // Called back at each size of the theme's row. It collects low-contrast texts with their
        // width instead of failing at once, so all sizes get a screenshot and one run reports
        // everything.
        const auto atSize = [&](QSize size) {
            app->s.screenshot(QStringLiteral("%1_%2x%3").arg(shot).arg(size.width()).arg(size.height()));
            for (const QString &text : lowContrastTexts(app->s.app.get(), app->wrapper()))
                contrast << QStringLiteral("%1: %2").arg(size.width()).arg(text);
        };
        // This call is what fills the contrast list, so both checks have to follow it.
        const QStringList problems = layoutProblemsAtEachSizeOfThemeRow(app->s.app.get(), theme, atSize);
        QVERIFY2(contrast.isEmpty(), qPrintable(contrast.join('\n')));
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
    }
};

QEV_TEST_CLASS(StoreSettingsSourcesTest)
QEV_TEST_CLASS(StoreSettingsScreensTest)

#include "test_store_settings.moc"
