#include "event_wait.h"
#include "menu_import_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "features/products/presentation/screens/menu_image_preview_screen.h"
#include "features/products/presentation/widgets/menu_import_result_step.h"

#include <QDir>
#include <QImage>
#include <QLabel>
#include <QRadioButton>

using namespace qev;
using namespace qev::testsupport;

Q_DECLARE_METATYPE(qev::PickedFile)

namespace {

FakeFault analysisReply(const QByteArray &json) {
    return FakeFault::replyWith(FakeReply::raw(200, json, "application/json"));
}

QStringList sentImages(const FakeRequest &request) {
    QStringList images;
    for (const FakeMultipartPart &part : request.parts)
        if (part.name == "images[]")
            images << QString::fromLatin1(part.contentType) + " " + part.fileName.section('_', 0, 0);
    return images;
}

QString providerSent(const FakeRequest &request) {
    const FakeMultipartPart *part = request.part("provider");
    return part ? QString::fromUtf8(part->data) : QStringLiteral("<none>");
}

} // namespace

// The menu import from photos in the whole app: opened from the product list with a picked photo,
// through the analysis on the fake back office, the review and the import, to the result; the
// product list reloads only when Close ends an import that created products.
class MenuImportAppTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void importFromAPhoto() {
        MenuImportApp f;
        QVERIFY(f.start());
        QPointer<ProductMenuImageImportScreen> wizard = f.open(menuPhoto("thuc don.jpg", QSize(2400, 1200)));
        QVERIFY(wizard);
        // The photo as a thumbnail with the add tile after it; Analyze at once.
        QCOMPARE(wizard->uploadStep()->thumbs().size(), 1);
        QVERIFY(wizard->uploadStep()->thumbs().first()->hasPicture());
        QVERIFY(f.shown("menuImportAddTile"));
        QVERIFY(f.enabled("menuImportAnalyze"));
        QVERIFY(f.shown<QRadioButton>("menuImportProvider_auto")->isChecked());

        QVERIFY(f.analyzeToReview());
        const FakeRequest sent = f.analyses().last();
        QCOMPARE(providerSent(sent), QString("<none>"));
        QCOMPARE(sentImages(sent), QStringList({"image/jpeg thuc"}));
        QCOMPARE(sent.part("images[]")->fileName.right(4), QString(".jpg"));
        QCOMPARE(f.catalog().analysedImageSizes, QList<QSize>({QSize(1600, 800)}));

        // The demo menu: two sized drinks and a flan; edits go to the rows as typed.
        QCOMPARE(f.c()->rows().size(), 3);
        QLineEdit *name = f.field("name-" + f.rowId(1));
        QVERIFY(name && name->isVisible());
        name->selectAll();
        name->insert("Trà đào");
        QLineEdit *price = f.field("price-" + f.rowId(2) + "-0");
        QCOMPARE(price->text(), QString("18000"));
        price->selectAll();
        QTest::keyClicks(price, "19000");
        QCOMPARE(f.c()->rows().at(1).productName, QString("Trà đào"));
        QCOMPARE(f.shown<QPushButton>("menuImportConfirm")->text(), QString("Xác nhận nhập (3 SP)"));

        f.click("menuImportConfirm");
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::result, 10000);
        QCOMPARE(f.shown<QLabel>("menuImportResultTitle")->text(), QString("Nhập thành công!"));
        QCOMPARE(f.shown<QLabel>("menuImportResultSummary")->text(), QString("Đã nhập 3 / 3 sản phẩm."));
        QVERIFY(!f.shown("menuImportResultErrors"));
        // One unit for "L", shared by both drinks.
        QCOMPARE(f.fake().requestsTo("POST", "/api/catalog/product-unit").size(), 1);
        QCOMPARE(f.fake().requestsTo("POST", "/api/product").last().jsonObject().value("price").toDouble(), 19000.0);

        f.click("menuImportDone");
        QEV_TRY_VERIFY(!f.wizard());
        QVERIFY(f.app.waitForCards(MenuImportApp::kDemoProducts + 3));
        QVERIFY(f.app.cardNames().contains("Trà đào"));
        QCOMPARE(f.app.searches().size(), 2);
    }

    // The wizard adds photos only while it holds fewer than two, the first ones the picker gives;
    // they are sent in the order of the thumbnails with the chosen provider.
    void photosAndProvider() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg", QSize(800, 600))));
        f.picker->answers.push_back(
            {menuPhoto("b.jpg", QSize(600, 800)), menuPhoto("c.jpg", QSize(300, 300)), menuPhoto("d.jpg")});
        f.click("menuImportChoosePhotos");
        QEV_TRY_COMPARE(f.c()->photos().size(), 2);
        QCOMPARE(f.c()->photos().at(1).fileName, QString("b.jpg"));
        QEV_TRY_VERIFY(!f.shown("menuImportAddTile"));
        // Full: "Choose photos" asks the picker nothing more.
        const qsizetype asked = f.picker->asked.size();
        f.click("menuImportChoosePhotos");
        f.click("menuImportProvider_openai");
        QCOMPARE(f.picker->asked.size(), asked);
        QCOMPARE(f.c()->provider(), QString("openai"));
        QVERIFY(f.analyzeToReview());
        QCOMPARE(providerSent(f.analyses().last()), QString("openai"));
        QCOMPARE(sentImages(f.analyses().last()), QStringList({"image/jpeg a", "image/jpeg b"}));
        QCOMPARE(f.catalog().analysedImageSizes, QList<QSize>({QSize(800, 600), QSize(600, 800)}));

        // Back keeps the rows and their edits; removing both photos disables Analyze.
        f.field("name-" + f.rowId(0))->selectAll();
        f.field("name-" + f.rowId(0))->insert("Cà phê muối");
        f.click("menuImportBack");
        QEV_TRY_VERIFY(f.shown("menuImportAnalyze"));
        f.click("menuImportRemovePhoto_1");
        f.click("menuImportRemovePhoto_0");
        QEV_TRY_VERIFY(!f.enabled("menuImportAnalyze"));
        QCOMPARE(f.c()->rows().first().productName, QString("Cà phê muối"));
        QVERIFY(f.analyses().size() == 1);
    }

    // A multi pick the platform refuses falls back to the single pick.
    void multiplePickFallsBack() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        f.picker->queueFailure(std::make_exception_ptr(std::runtime_error("no multi pick")));
        f.picker->queue(menuPhoto("single.jpg"));
        f.click("menuImportAddTile");
        QEV_TRY_COMPARE(f.c()->photos().size(), 2);
        QCOMPARE(f.c()->photos().at(1).fileName, QString("single.jpg"));
    }

    // Analysis works on the photos as they were when it was pressed: a photo removed while the
    // back office holds the answer changes nothing of what was sent, and the review follows.
    void photoRemovedDuringAnalysis() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg", QSize(800, 600))));
        f.picker->queue(menuPhoto("b.jpg", QSize(640, 480)));
        f.click("menuImportAddTile");
        QEV_TRY_COMPARE(f.c()->photos().size(), 2);
        f.fake().failNext("POST", "/api/product/analyze-menu-image", FakeFault::stallAfterCommit());
        f.click("menuImportAnalyze");
        QEV_TRY_COMPARE(f.fake().stalledCount(), 1);
        QVERIFY(!f.enabled("menuImportAnalyze") && !f.enabled("menuImportCancel"));
        QVERIFY(f.enabled("menuImportClose"));
        f.click("menuImportRemovePhoto_0");
        QEV_TRY_COMPARE(f.c()->photos().size(), 1);
        f.fake().releaseStalled();
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::review, 10000);
        QCOMPARE(f.catalog().analysedImageSizes, QList<QSize>({QSize(800, 600), QSize(640, 480)}));
        QCOMPARE(f.c()->photos().first().fileName, QString("b.jpg"));
    }

    // Import waits for the product units: disabled while they load, a failed load says so in
    // the review with a retry.
    void importWaitsForUnits() {
        MenuImportApp f;
        QVERIFY(f.start());
        f.fake().failNext("POST", "/api/catalog/product-unit/search", FakeFault::stall());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        QEV_TRY_COMPARE(f.fake().stalledCount(), 1);
        f.click("menuImportAnalyze");
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::review, 10000);
        QVERIFY(f.shown("menuImportUnitsLoading"));
        QVERIFY(!f.enabled("menuImportConfirm"));
        f.fake().releaseStalled();
        QEV_TRY_VERIFY(f.enabled("menuImportConfirm"));
        QVERIFY(!f.shown("menuImportUnitsLoading"));

        // A failed load: the text, the failure and Retry; Import stays off until it loads.
        MenuImportApp g;
        QVERIFY(g.start(900));
        g.fake().failNext("POST", "/api/catalog/product-unit/search",
                          FakeFault::status(503, R"({"message": "Bảo trì hệ thống"})"));
        QVERIFY(g.open(menuPhoto("a.jpg")));
        QVERIFY(g.analyzeToReview());
        QEV_TRY_VERIFY(g.shown("menuImportUnitsFailed"));
        QCOMPARE(g.shown<QLabel>("menuImportUnitsError")->text(),
                 QString("Không tải được danh sách đơn vị.\nBảo trì hệ thống"));
        QVERIFY(!g.enabled("menuImportConfirm"));
        g.click("menuImportUnitsRetry");
        QEV_TRY_VERIFY(g.enabled("menuImportConfirm"));
        QVERIFY(!g.shown("menuImportUnitsFailed"));
    }

    // An answer held past the client's receive time-out: its text under the photos, which stay.
    void analysisTimesOut() {
        MenuImportApp f;
        f.app.s.f.timeout = std::chrono::milliseconds(1500);
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        f.fake().failNext("POST", "/api/product/analyze-menu-image", FakeFault::stall());
        f.click("menuImportAnalyze");
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.errorText(), QString("Máy chủ không trả lời kịp"), 10000);
        QCOMPARE(f.c()->step(), MenuImageImportStep::upload);
        QCOMPARE(f.c()->photos().size(), 1);
        QVERIFY(f.enabled("menuImportAnalyze"));
        // Adding a photo clears the message.
        f.picker->queue(menuPhoto("b.jpg"));
        f.click("menuImportAddTile");
        QEV_TRY_VERIFY(!f.shown("menuImportError"));
    }

    // A second analysis replaces the rows; one without items keeps them and says so.
    void newAnalysisReplacesRows() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        QVERIFY(f.analyzeToReview());
        f.click("menuImportBack");
        f.catalog().analysisReplyBody = R"({"success": true, "data": []})";
        f.click("menuImportAnalyze");
        QEV_TRY_COMPARE(f.errorText(), QString("Không tìm thấy sản phẩm nào trong ảnh. Vui lòng thử ảnh khác."));
        QCOMPARE(f.c()->rows().size(), 3);
        f.catalog().analysisReplyBody =
            R"({"success": true, "data": [{"product_name": "Sữa chua", "price": 25000.0}, "text", 7]})";
        QVERIFY(f.analyzeToReview());
        QCOMPARE(f.c()->rows().size(), 1);
        QCOMPARE(f.field("price-" + f.rowId(0) + "-0")->text(), QString("25000.0"));
    }

    // The review's cards keep their fields by identity: a copy inserted above a card moves it
    // with its field, text and cursor; price lines and rows come and go.
    void reviewCards() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        QVERIFY(f.analyzeToReview());
        MenuImportReviewStep *review = f.wizard()->reviewStep();
        const QString flan = f.rowId(2);
        QLineEdit *name = f.field("name-" + flan);
        name->setFocus();
        name->setCursorPosition(3);
        QTest::mouseClick(review->cards().at(0)->findChild<QWidget *>("menuImportCardCopy"), Qt::LeftButton);
        QEV_TRY_COMPARE(review->cards().size(), 4);
        QCOMPARE(review->cards().at(1)->title(), QString("Cà phê sữa đá"));
        QCOMPARE(review->cards().at(3)->rowId(), flan);
        QCOMPARE(review->cards().at(3)->findChild<QLabel *>("menuImportCardBadge")->text(), QString("4"));
        QCOMPARE(f.field("name-" + flan), name);
        QCOMPARE(name->cursorPosition(), 3);
        QCOMPARE(name->text(), QString("Bánh flan"));
        // The copy is edited on its own.
        f.field("name-" + f.rowId(1))->selectAll();
        f.field("name-" + f.rowId(1))->insert("Bạc xỉu");
        QCOMPARE(f.c()->rows().at(0).productName, QString("Cà phê sữa đá"));

        // A single price shows the price alone; "+ Add size" asks for sizes on both lines.
        MenuImportReviewCard *card = review->cards().at(3);
        QVERIFY(!f.field("unit-" + flan + "-0")->isVisible());
        QVERIFY(!card->findChild<QWidget *>("menuImportRemovePrice")->isVisible());
        QTest::mouseClick(card->findChild<QWidget *>("menuImportAddSize"), Qt::LeftButton);
        QEV_TRY_VERIFY(f.field("unit-" + flan + "-1") && f.field("unit-" + flan + "-1")->isVisible());
        QVERIFY(f.field("unit-" + flan + "-0")->isVisible());
        QTest::mouseClick(card->findChildren<QWidget *>("menuImportRemovePrice").at(1), Qt::LeftButton);
        QEV_TRY_VERIFY(!f.field("unit-" + flan + "-1"));
        QVERIFY(!f.field("unit-" + flan + "-0")->isVisible());

        // Rows removed down to none: the empty state, and nothing to import.
        while (!review->cards().isEmpty())
            QTest::mouseClick(review->cards().first()->findChild<QWidget *>("menuImportCardDelete"), Qt::LeftButton);
        QEV_TRY_VERIFY(f.shown("menuImportEmptyRows"));
        QVERIFY(!f.enabled("menuImportConfirm"));
        f.click("menuImportAddRow");
        QEV_TRY_COMPARE(review->cards().size(), 1);
        QCOMPARE(review->cards().first()->title(), QString("Sản phẩm mới"));
        QVERIFY(f.shown("menuImportMissingChip"));
    }

    // Where each failure shows: under the photos for the analysis and the photo preparation.
    void analysisFailures_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<PickedFile>("photo");
        QTest::addColumn<QString>("shown");
        const PickedFile jpeg = menuPhoto("a.jpg");
        QTest::newRow("code") << QByteArray(R"({"success": false, "message": "server_error_unknown"})") << jpeg
                              << "Lỗi máy chủ. Vui lòng thử lại sau";
        QTest::newRow("readable message")
            << QByteArray(R"({"success": false, "message": "Ảnh quá mờ"})") << jpeg << "Ảnh quá mờ";
        QTest::newRow("no message") << QByteArray(R"({"success": false})") << jpeg
                                    << "Không thể thêm sản phẩm. Vui lòng thử lại.";
        QTest::newRow("not JSON") << QByteArray("<html>Bad gateway</html>") << jpeg
                                  << "Máy chủ trả lời dữ liệu không đọc được";
        QTest::newRow("HEIC photo") << QByteArray() << menuPhoto("IMG_1.HEIC")
                                    << "Không xử lý được định dạng ảnh (thường gặp với HEIC trên iPhone). Hãy chụp lại "
                                       "hoặc chọn ảnh JPG/PNG trong Thư viện ảnh.";
        QTest::newRow("empty photo") << QByteArray() << PickedFile{QString(), "a.jpg", QByteArray()}
                                     << "File ảnh rỗng hoặc không đọc được. Vui lòng chọn ảnh khác.";
    }
    void analysisFailures() {
        QFETCH(QByteArray, body);
        QFETCH(PickedFile, photo);
        QFETCH(QString, shown);
        MenuImportApp f;
        QVERIFY(f.start());
        f.catalog().analysisReplyBody = body;
        QVERIFY(f.open(photo));
        f.click("menuImportAnalyze");
        QEV_TRY_COMPARE(f.errorText(), shown);
        QCOMPARE(f.analyses().size(), body.isEmpty() ? 0 : 1);
        QCOMPARE(f.c()->photos().size(), 1);
    }

    // Rows that fail and rows without a name: the result step and what Close gives.
    void partialAndFailedImports() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg")));
        QVERIFY(f.analyzeToReview());
        f.field("name-" + f.rowId(2))->clear();
        QTest::keyClick(f.field("name-" + f.rowId(2)), Qt::Key_Space);
        QCOMPARE(f.shown<QPushButton>("menuImportConfirm")->text(), QString("Xác nhận nhập (2 SP)"));
        QCOMPARE(f.wizard()->reviewStep()->cards().at(2)->title(), QString("Sản phẩm mới"));
        f.fake().failNext("POST", "/api/product",
                          analysisReply(R"({"success":false,"message":"error_product_name_exists"})"));
        f.click("menuImportConfirm");
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::result, 10000);
        QCOMPARE(f.shown<QLabel>("menuImportResultTitle")->text(), QString("Nhập một phần"));
        QCOMPARE(f.shown<QLabel>("menuImportResultSummary")->text(), QString("Đã nhập 1 / 2 sản phẩm. 1 lỗi"));
        QCOMPARE(f.shown<QLabel>("menuImportResultErrors")->text(),
                 QString("• Cà phê sữa đá: Tên sản phẩm đã tồn tại"));
        // The title bar's close gives no value even after an import: no reload.
        f.click("menuImportClose");
        QEV_TRY_VERIFY(!f.wizard());

        QVERIFY(f.open(menuPhoto("b.jpg")));
        QVERIFY(f.analyzeToReview());
        f.fake().failAlways("POST", "/api/product", FakeFault::status(500, R"({"message": "Lỗi máy chủ"})"));
        f.click("menuImportConfirm");
        QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::result, 10000);
        QCOMPARE(f.shown<QLabel>("menuImportResultTitle")->text(), QString("Nhập thất bại"));
        QCOMPARE(f.shown<QLabel>("menuImportResultErrors")->text().count("• "), 3);
        f.click("menuImportDone");
        QEV_TRY_VERIFY(!f.wizard());
        // Neither close reloaded: the next search is the one typed.
        f.app.searchField()->insert("flan");
        QEV_TRY_COMPARE(f.app.searches().size(), 2);
        QCOMPARE(f.app.lastSearchText(), QString("flan"));
    }

    // The list's photo pick: a refused file says so, a cancel says nothing and opens nothing.
    void pickFailures() {
        MenuImportApp f;
        QVERIFY(f.start());
        const auto pickFromList = [&] {
            QTest::mouseClick(f.app.shown<QWidget>("catalogAddButton"), Qt::LeftButton);
            QEV_TRY_VERIFY(f.app.shown<QWidget>("productAddOptionGallery"));
            QTest::mouseClick(f.app.shown<QWidget>("productAddOptionGallery"), Qt::LeftButton);
        };
        f.picker->queueFailure(
            std::make_exception_ptr(ImagePickerException("photo_access_denied", "Permission denied")));
        pickFromList();
        QEV_TRY_COMPARE(f.app.s.snackBarText(),
                     QString("Không có quyền truy cập thư viện ảnh. Vui lòng bật quyền trong Cài đặt."));
        f.app.s.app->findChild<SnackBarHost *>()->clear();
        f.picker->queueFailure(std::make_exception_ptr(std::runtime_error("boom")));
        pickFromList();
        QEV_TRY_COMPARE(f.app.s.snackBarText(), QString("Không thể chọn ảnh. Vui lòng thử lại."));
        f.app.s.app->findChild<SnackBarHost *>()->clear();
        f.picker->queueCancel();
        pickFromList();
        QEV_TRY_COMPARE(f.picker->asked.size(), 3);
        QEV_TRY_VERIFY(!f.app.shown<QWidget>("productAddOptionsSheet"));
        QVERIFY(!f.wizard());
        QCOMPARE(f.app.s.snackBarText(), QString());
    }

    // The preview: fitted photo, zoom in by 1.25 up to 5, zoom out back to the fitted photo.
    void preview() {
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPhoto("a.jpg", QSize(1200, 900))));
        QTest::mouseClick(f.wizard()->uploadStep()->thumbs().first(), Qt::LeftButton);
        MenuImagePreviewScreen *preview = nullptr;
        QEV_TRY_VERIFY((preview = f.app.shown<MenuImagePreviewScreen>()) && preview->view()->hasImage());
        MenuImageZoomView *view = preview->view();
        QList<double> scales;
        for (int i = 0; i < 9; ++i) {
            f.click("menuImagePreviewZoomIn");
            scales << view->scale();
        }
        QCOMPARE(scales.mid(0, 2), QList<double>({1.25, 1.5625}));
        QCOMPARE(scales.last(), 5.0);
        f.click("menuImagePreviewReset");
        QCOMPARE(view->scale(), 1.0);
        f.click("menuImagePreviewZoomIn");
        f.click("menuImagePreviewZoomOut");
        QCOMPARE(view->scale(), 1.0);
        QCOMPARE(view->offset(), QPointF());
        f.click("menuImagePreviewBack");
        QEV_TRY_VERIFY(!f.app.shown<MenuImagePreviewScreen>());
        QVERIFY(f.wizard());
    }

    // The picker's own texts for the platform's refusals.
    void platformMessages_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("english");
        QTest::newRow("camera denied") << "camera_access_denied"
                                       << ""
                                       << "Camera access denied. Enable Camera permission in Settings.";
        QTest::newRow("camera by message") << "x"
                                           << "The CAMERA was Denied"
                                           << "Camera access denied. Enable Camera permission in Settings.";
        QTest::newRow("photos restricted") << "PHOTO_ACCESS_RESTRICTED"
                                           << ""
                                           << "Photo library access denied. Enable permission in Settings.";
        QTest::newRow("no camera") << "no_available_camera"
                                   << ""
                                   << "This device cannot take photos. Try choosing Photo from your library.";
        QTest::newRow("not available") << ""
                                       << "Camera not available"
                                       << "This device cannot take photos. Try choosing Photo from your library.";
        QTest::newRow("anything else") << "io_error"
                                       << ""
                                       << "Could not choose a photo. Please try again.";
    }
    void platformMessages() {
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, english);
        QCOMPARE(messageForPlatformException(false, code, message), english);
    }

    // The file chooser's pick refuses a chosen file the system does not let it open.
    void unreadableFileRefused() {
        const QString missing = QDir::temp().filePath("qev-menu-photo-that-is-not-there.jpg");
        QCOMPARE(FileDialogImagePicker::readPicked(missing).bytes, QByteArray());
        try {
            FileDialogImagePicker::readPicked(missing, true);
            QFAIL("no refusal");
        } catch (const ImagePickerException &e) {
            QCOMPARE(e.code(), QString("photo_access_denied"));
        }
    }
};

QEV_TEST_CLASS(MenuImportAppTest)
#include "test_menu_import_app.moc"
