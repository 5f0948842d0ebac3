/*
 * Walks the import wizard to one named state per data row, using a fake back office and a scripted
 * picker, then checks and photographs it at a series of window sizes. The blocks of the test body
 * build on each other: "review" and "result" rows pass through the analysis, and "result" rows go
 * on to confirm the import. Replies and faults are set before the click that sends the request,
 * because the answer is picked up from there. Layout and accessibility problems are collected over
 * the sizes and checked only at the end, so one run reports them together.
 */
#include "event_wait.h"
#include "menu_import_fixture.h"
#include "test_registry.h"

#include "backoffice/fake_fault.h"
#include "backoffice/fake_reply.h"
#include "features/products/presentation/screens/menu_image_preview_screen.h"

#include "layout_check.h"
#include "text_contrast.h"

#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>

using namespace qev;
using namespace qev::testsupport;

namespace {

// A photo of a paper menu: lines of "dish ..... price".
PickedFile menuPicture(const QString &name, QColor paper) {
    QImage image(900, 1200, QImage::Format_RGB32);
    image.fill(paper);
    QPainter painter(&image);
    QFont font = painter.font();
    font.setPixelSize(44);
    painter.setFont(font);
    painter.drawText(QRect(0, 60, 900, 80), Qt::AlignCenter, "THỰC ĐƠN");
    font.setPixelSize(30);
    painter.setFont(font);
    const QStringList dishes{"Cà phê sữa đá ...... 29k", "Trà đào cam sả ...... 39k", "Bánh flan ...... 18k"};
    for (int i = 0; i < dishes.size(); ++i) painter.drawText(80, 260 + i * 90, dishes[i]);
    // Drawing has to be finished before save() below reads the pixels for the JPEG.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 85);
    return PickedFile{QString(), name, bytes};
}

} // namespace

// The menu import wizard at each checked size: the layout check, the accessibility pass, and
// pictures in build/screenshots/menu_import_<state>_<width>x<height>.png to look at ("_dark" added:
// the same in the dark theme).
class MenuImportScreenshotsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A row's text does double duty: its prefix chooses the blocks that run, and the whole text
    // goes into the picture's file name. A new "review..." or "result..." row therefore passes
    // through the analysis without further code.
    void wizardAtEachSize_data() {
        QTest::addColumn<QString>("state");
        for (const char *state : {"upload_one", "upload_two", "upload_error", "review_valid", "review_nameless",
                                  "review_importing", "result_success", "result_partial", "result_failed", "preview"})
            QTest::newRow(state) << state;
    }
    void wizardAtEachSize() {
        QFETCH(QString, state);
        MenuImportApp f;
        QVERIFY(f.start());
        QVERIFY(f.open(menuPicture("thuc-don-quan-ca-phe-goc-pho.jpg", QColor(0xFA, 0xF3, 0xE0))));
        if (state == "upload_two" || state == "upload_error") {
            // The photo is queued before the click, so the picker has something to hand over when
            // the tile asks for it.
            f.picker->queue(menuPicture("mat-sau.jpg", QColor(0xE8, 0xF0, 0xFA)));
            f.click("menuImportAddTile");
            QEV_TRY_COMPARE(f.c()->photos().size(), 2);
        }
        if (state == "upload_error") {
            f.catalog().analysisReplyBody =
                R"({"success": false, "message": "Ảnh quá mờ hoặc bị lóa, hệ thống không đọc được tên món và giá. Vui lòng chụp lại thẳng và đủ sáng."})";
            f.click("menuImportAnalyze");
            QEV_TRY_VERIFY(f.shown("menuImportError"));
        }
        // The dishes mix the price shapes the wizard has to take: one with two units and no price
        // of its own, 35000.0 as a decimal, "39000" as a string and 18000 as a plain number.
        if (state.startsWith("review") || state.startsWith("result")) {
            f.catalog().analysisReplyBody = R"({"success": true, "data": [
                {"product_name": "Cà phê sữa đá Sài Gòn pha phin truyền thống ly lớn", "prices": [
                    {"unit_name": "M", "price": 29000}, {"unit_name": "L", "price": 35000.0}],
                 "category_name": "Cà phê", "note": "Ít đá"},
                {"product_name": "Trà đào cam sả", "price": "39000", "category_name": "Trà"},
                {"product_name": "Bánh flan", "price": 18000, "category_name": "Bánh ngọt",
                 "note": "Hết hàng cuối tuần"}]})";
            QVERIFY(f.analyzeToReview());
        }
        // Leaves two rows without a typed name: one emptied by select and delete, and one newly
        // added.
        if (state == "review_nameless") {
            f.field("name-" + f.rowId(1))->selectAll();
            f.field("name-" + f.rowId(1))->del();
            f.click("menuImportAddRow");
        }
        // Holding back the answer to the first product keeps the wizard in the middle of the
        // import while the pictures are taken. Waiting for the stalled request makes sure the
        // import is really under way.
        if (state == "review_importing") {
            f.fake().failNext("POST", "/api/product", FakeFault::stall());
            f.click("menuImportConfirm");
            QEV_TRY_COMPARE(f.fake().stalledCount(), 1);
        }
        if (state.startsWith("result")) {
            // Only the next post is refused, with status 200 and success false in the body, so the
            // remaining dishes go through and the result is mixed. The failed state below refuses
            // every post with a 500, and result_success sets no fault.
            if (state == "result_partial")
                f.fake().failNext(
                    "POST", "/api/product",
                    FakeFault::replyWith(FakeReply::raw(
                        200, R"({"success":false,"message":"error_product_name_exists"})", "application/json")));
            if (state == "result_failed")
                f.fake().failAlways("POST", "/api/product", FakeFault::status(500, R"({"message": "Lỗi máy chủ"})"));
            f.click("menuImportConfirm");
            QEV_TRY_COMPARE_WITH_TIMEOUT(f.c()->step(), MenuImageImportStep::result, 10000);
        }
        if (state == "preview") {
            QTest::mouseClick(f.wizard()->uploadStep()->thumbs().first(), Qt::LeftButton);
            QEV_TRY_VERIFY(f.app.shown<MenuImagePreviewScreen>() &&
                        f.app.shown<MenuImagePreviewScreen>()->view()->hasImage());
        }
        QStringList accessibility;
        const QStringList overlays{"productMenuImageImportScreen", "menuImagePreview"};
        const auto name = [&](QSize size) {
            return QStringLiteral("menu_import_%1_%2x%3").arg(state).arg(size.width()).arg(size.height());
        };
        // The layout must settle first, or the picture and the measured heights could belong to
        // the previous size.
        const auto atSize = [&](QSize size) {
            settleLayout();
            f.app.s.screenshot(name(size));
            for (const QString &problem : accessibilityProblems(f.app.s.app.get(), overlays))
                accessibility << QStringLiteral("%1: %2").arg(size.width()).arg(problem);
            // The footer's buttons are touch targets.
            for (QPushButton *button : f.app.s.app->findChildren<QPushButton *>(
                     QRegularExpression(QStringLiteral("^menuImport(Cancel|Analyze|Back|Confirm|Done)$"))))
                if (button->isVisible() && button->height() < 44)
                    accessibility << QStringLiteral("%1: %2 is %3 px high")
                                         .arg(size.width())
                                         .arg(button->objectName())
                                         .arg(button->height());
        };
        // The first callback takes the plain picture and runs the accessibility and 44 pixel
        // checks; the second only adds the dark picture.
        const QStringList problems = layoutProblemsAtEachSizeLookingDark(
            f.app.s.app.get(), atSize, [&](QSize size) { f.app.s.screenshot(name(size) + QStringLiteral("_dark")); });
        // Released after the last picture, so the import stays on screen until then, and before
        // the checks, because a failing QVERIFY2 returns from the test at once.
        f.fake().releaseStalled();
        QVERIFY2(problems.isEmpty(), qPrintable(layoutReport(problems)));
        QVERIFY2(accessibility.isEmpty(), qPrintable(accessibility.join('\n')));
    }
};

QEV_TEST_CLASS(MenuImportScreenshotsTest)
#include "test_menu_import_screenshots.moc"
