/*
 * Checks the text rules behind the product forms by calling free and static functions directly,
 * with no app, window or back office involved. Most of it is table driven: Qt Test runs the slot
 * whose name ends in _data first, then calls the slot of the same name once per row, so the two
 * must agree on column names and types. Results that may be absent are written in the tables as
 * NaN or "-", and the checking slot turns them back into an empty optional or a fallback before
 * comparing. Failure messages are checked in both languages from the same exception.
 */
#include "test_registry.h"

#include "core/exceptions/app_exception.h"
#include "core/exceptions/plain_error.h"
#include "core/exceptions/state_error.h"
#include "core/network/api_failure.h"
#include "core/network/api_response.h"
#include "features/products/presentation/controllers/product_create_controller.h"
#include "features/products/presentation/controllers/product_edit_controller.h"
#include "features/products/presentation/menu_image_import/menu_image_import_error_messages.h"
#include "features/products/presentation/utils/product_number_reading.h"

#include <QTest>

#include <cmath>

using namespace qev;

// Test columns travel as QVariant, so the exception pointer needs a metatype before addColumn and
// QFETCH can use it. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(std::exception_ptr)

// The rules the product forms apply to text: numbers, failure messages and picture addresses.
class ProductFormRulesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void numberReading_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("value"); // NaN: not a number
        const double none = std::nan("");
        QTest::newRow("12,5") << "12,5" << 12.5;
        QTest::newRow("12.5") << "12.5" << 12.5;
        // The point is a decimal sign and not a thousands mark: "35.000" is thirty-five, just like
        // "35,000" in the next row. Thirty-five thousand has to be typed without a separator.
        QTest::newRow("35.000 keeps the point") << "35.000" << 35.0;
        QTest::newRow("35,000 is a decimal comma") << "35,000" << 35.0;
        QTest::newRow("blanks around") << "  35000 " << 35000.0;
        QTest::newRow("-1 reads (the form refuses it)") << "-1" << -1.0;
        // Text with both marks is refused and not guessed at, and so is a blank between digits in
        // the next row.
        QTest::newRow("1.234,5") << "1.234,5" << none;
        QTest::newRow("1 234") << "1 234" << none;
        QTest::newRow("nan") << "nan" << none;
        QTest::newRow("inf") << "inf" << none;
        QTest::newRow("-infinity") << "-infinity" << none;
        // Too large for a double, whose limit is near 1.8e308, so the overflow also counts as no
        // number.
        QTest::newRow("1e999") << "1e999" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("35k") << "35k" << none;
    }
    void numberReading() {
        QFETCH(QString, text);
        QFETCH(double, value);
        const std::optional<double> read = productnumbers::read(text);
        // NaN is not equal to itself, so a row that expects no number can't go through the
        // comparison below and is checked for an empty result.
        if (std::isnan(value)) {
            // value_or keeps the message expression valid while the result is empty, which is the
            // passing case.
            QVERIFY2(!read, qPrintable(QString::number(read.value_or(0))));
        } else {
            // The optional is compared as a whole: an empty result fails here with a message and
            // nothing is dereferenced. The comparison is exact, which works because the expected
            // values (12.5, 35, 35000, -1) are exact in binary.
            QCOMPARE(read, std::optional<double>(value));
        }
    }

    // A whole number keeps one decimal place, so 25000 becomes "25000.0", while 8.5 gets no extra
    // zero.
    void numberWriting_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("whole") << 25000.0 << "25000.0";
        QTest::newRow("zero") << 0.0 << "0.0";
        QTest::newRow("fraction") << 8.5 << "8.5";
    }
    void numberWriting() {
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(productnumbers::withPoint(value), text);
    }

    // Store parameters: numbers, numeric text and "param_value" rows; anything else is 0.
    void systemParameters() {
        // A is a plain number, B is text with blanks around it and C is a row whose value lies one
        // level down. The last three look close to a number but are not taken as one.
        const QJsonObject parameters{{"A", 10},    {"B", " 8.5 "}, {"C", QJsonObject{{"param_value", "500"}}},
                                     {"D", "10%"}, {"E", true},    {"F", "nan"}};
        QCOMPARE(productnumbers::systemParam(parameters, "A"), 10.0);
        QCOMPARE(productnumbers::systemParam(parameters, "B"), 8.5);
        QCOMPARE(productnumbers::systemParam(parameters, "C"), 500.0);
        // The per cent sign spoils "10%" as a whole, so it does not read as 10, and a true value
        // does not count as 1. A missing key gives the same 0 as an unreadable one, so a caller
        // can't tell the two apart.
        for (const char *zero : {"D", "E", "F", "missing"})
            QCOMPARE(productnumbers::systemParam(parameters, zero), 0.0);
        // Having no parameters at all also gives 0, so callers need no check of their own before
        // asking.
        QCOMPARE(productnumbers::systemParam(std::nullopt, "A"), 0.0);
    }

    void lookupDefaults() {
        // The third text of an item is its default mark. Two items carry "1" here, which makes the
        // next check one about order: 6 stands before 7 and wins.
        const QList<CatalogPickerItem> items{{"5", "Ly", "0"}, {"6", "Chai", "1"}, {"7", "Cái", "1"}};
        QCOMPARE(productcreate::pickDefault(items)->id, QString("6"));
        // Only "1" counts as the mark in these rows. "true" does not, so no item is marked and the
        // first one, 5, is taken as the fallback.
        QCOMPARE(productcreate::pickDefault({{"5", "Ly", std::nullopt}, {"6", "Chai", "true"}})->id, QString("5"));
        // With nothing to choose from there is no default, so callers have to handle an empty
        // result.
        QVERIFY(!productcreate::pickDefault({}));
        // Blanks around the digits are dropped, but a letter after them makes the whole id
        // unusable: "12a" is not read as 12.
        QCOMPARE(productcreate::parseIntId(QString(" 12 ")), std::optional<qint64>(12));
        QVERIFY(!productcreate::parseIntId(QString("12a")));
        QVERIFY(!productcreate::parseIntId(QString()));
        // A category with a blank id is left out, since nothing could be linked to it. The one
        // that stays starts switched off.
        QCOMPARE(productcreate::menusFromCategories({{" ", "Trống", {}}, {"2", "Trà", {}}}),
                 QList<SwitchItem>({SwitchItem{"2", "Trà", false}}));
    }

    void humanize_data() {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<QString>("vietnamese");
        QTest::addColumn<QString>("english");
        // Builds the failure from its message alone, without calling describe(), so the rows that
        // use it rest on the text itself.
        const auto server = [](const char *message) {
            return std::make_exception_ptr(ServerException(QString::fromUtf8(message)));
        };
        // A failure as the data sources throw it: described, with the back office's words apart.
        const auto described = [](ServerException e, FailureKind kind, std::optional<QString> words = std::nullopt) {
            // describe() has to run before make_exception_ptr, which copies e: a description set
            // afterwards would not reach the stored exception.
            e.describe(kind, std::move(words));
            return std::make_exception_ptr(e);
        };
        QTest::newRow("known code") << server("error_product_name_exists") << "Tên sản phẩm đã tồn tại"
                                    << "Product name already exists";
        QTest::newRow("the data source's own code")
            << server("create_product_failed") << "Không thể thêm sản phẩm. Vui lòng thử lại."
            << "Could not add the product. Please try again.";
        // Decided on the kind: our own fallback texts give the shop's sentence for what went wrong.
        QTest::newRow("no connection") << std::make_exception_ptr(NetworkException("No internet connection"))
                                       << "Không kết nối được máy chủ"
                                       << "Could not reach the server";
        QTest::newRow("no answer in time")
            << std::make_exception_ptr(TimeoutException("Request timeout")) << "Máy chủ không trả lời kịp"
            << "The server did not answer in time";
        // The number in the sentence comes from the second constructor argument: 500 gives "(mã
        // 500)". The text "Server error" is not shown.
        QTest::newRow("error status without words")
            << described(ServerException("Server error", 500), FailureKind::serverError) << "Máy chủ báo lỗi (mã 500)"
            << "The server reported an error (status 500)";
        // The back office's own words go out unchanged, so the English column expects the same
        // Vietnamese word.
        QTest::newRow("the back office's Vietnamese word")
            << described(ServerException("Lỗi"), FailureKind::refused, QStringLiteral("Lỗi")) << "Lỗi"
            << "Lỗi";
        // Resembles a known code but has no sentence of its own, so the general one for adding a
        // product is used and the bare code stays hidden.
        QTest::newRow("unknown bare code")
            << server("create_product_unit_failed") << "Không thể thêm sản phẩm. Vui lòng thử lại."
            << "Could not add the product. Please try again.";
        // One capital letter is enough to miss the known code, whose sentence is the one in the
        // first row. Matching depends on case.
        QTest::newRow("code with a different case")
            << server("Error_product_name_exists") << "Không thể thêm sản phẩm. Vui lòng thử lại."
            << "Could not add the product. Please try again.";
        // A check of ours: its text is a developer's, never shown.
        QTest::newRow("plain error: its text is not shown")
            << std::make_exception_ptr(PlainError("Hết giờ")) << "Đã có lỗi xảy ra"
            << "Something went wrong";
        QTest::newRow("a step out of order: no prefix, no internals")
            << std::make_exception_ptr(StateError("Bad state: no session for the account"))
            << "Không thể thêm sản phẩm. Vui lòng thử lại."
            << "Could not add the product. Please try again.";
        // One request serves the reply rows and the transport row below. What differs between them
        // is the reply and the failure type.
        ApiRequest request;
        request.method = "POST";
        request.path = QStringLiteral("/api/product");
        // The code sits in the reply's JSON body. It has to win over both the failure's text,
        // "refused", and the status 400.
        ApiResponse coded{
            request, 400, {}, {}, QJsonObject{{"success", false}, {"message", "error_product_code_exists"}}, {}, {}};
        QTest::newRow("reply carrying a code")
            << std::make_exception_ptr(
                   ApiFailure(ApiFailureType::BadResponse, request, QStringLiteral("refused"), coded))
            << "Mã sản phẩm đã tồn tại"
            << "Product code already exists";
        // The body has no message here, so the status decides and 500 ends up in the sentence. The
        // English text of the failure itself is not shown.
        ApiResponse bare{request, 500, {}, {}, QJsonObject{{"success", false}}, {}, {}};
        QTest::newRow("reply without words, not its transport kind")
            << std::make_exception_ptr(ApiFailure(ApiFailureType::BadResponse, request,
                                                  QStringLiteral("The back office answered with status 500"), bare))
            << "Máy chủ báo lỗi (mã 500)"
            << "The server reported an error (status 500)";
        QTest::newRow("transport failure without a reply")
            << std::make_exception_ptr(ApiFailure(ApiFailureType::ConnectionError, request, std::nullopt))
            << "Không kết nối được máy chủ"
            << "Could not reach the server";
        // Even an exception of a foreign type is searched for a code within its text. The next row
        // has none and falls back to the general sentence.
        QTest::newRow("other failure carrying a code")
            << std::make_exception_ptr(std::runtime_error("failed (error_product_code_exists) at 3"))
            << "Mã sản phẩm đã tồn tại"
            << "Product code already exists";
        QTest::newRow("other failure: its text is for a developer")
            << std::make_exception_ptr(std::runtime_error("disk is full"))
            << "Không thể thêm sản phẩm. Vui lòng thử lại."
            << "Could not add the product. Please try again.";
    }
    void humanize() {
        QFETCH(std::exception_ptr, failure);
        QFETCH(QString, vietnamese);
        QFETCH(QString, english);
        // The first argument picks the language, true for Vietnamese. The same exception pointer
        // is used twice, so reading it must leave it usable.
        QCOMPARE(MenuImageImportErrorMessages::humanize(true, failure), vietnamese);
        QCOMPARE(MenuImageImportErrorMessages::humanize(false, failure), english);
    }

    void codeExtraction_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code"); // "-": none
        // The code ends at the first character that can't belong to it, here the blank before the
        // bracket.
        QTest::newRow("after AppException") << "AppException: error_product_not_found (Code: 404)"
                                            << "error_product_not_found";
        // After this prefix a code needs neither a blank in front nor the word "error" at its
        // start.
        QTest::newRow("after AppException, any run") << "AppException:create_product_failed "
                                                     << "create_product_failed";
        QTest::newRow("after ServerException") << "ServerException:  server_error_unknown(x)"
                                               << "server_error_unknown";
        QTest::newRow("bare code") << " error_product_unit_invalid "
                                   << "error_product_unit_invalid";
        // Without a known prefix the code is still found inside a sentence, and the exclamation
        // mark after it is left out.
        QTest::newRow("anywhere") << "Lỗi: server_error_access_database!"
                                  << "server_error_access_database";
        QTest::newRow("upper case is no code") << "ERROR_PRODUCT"
                                               << "-";
        QTest::newRow("none") << "Không có mạng"
                              << "-";
        QTest::newRow("empty") << "  "
                               << "-";
    }
    void codeExtraction() {
        QFETCH(QString, text);
        QFETCH(QString, code);
        // "-" stands for no code. It can't be mistaken for a found one, since none of the codes in
        // the table looks like it.
        QCOMPARE(MenuImageImportErrorMessages::extractApiErrorCode(text).value_or("-"), code);
    }

    void readable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("readable");
        QTest::newRow("sentence") << "Thiếu giá bán." << true;
        // A single word passes when it has Vietnamese letters. The plain word "timeout" below does
        // not, as it is more likely a technical term than a sentence.
        QTest::newRow("one Vietnamese word") << "Lỗi" << true;
        QTest::newRow("đ upper case") << "ĐƠN" << true;
        QTest::newRow("one plain word") << "timeout" << false;
        // The prefix decides here: Vietnamese words after it don't make the line fit to show.
        QTest::newRow("failure text form") << "AppException: Lỗi máy chủ (Code: 500)" << false;
        QTest::newRow("exception text form") << "Exception: hết giờ" << false;
        QTest::newRow("bare code") << "error_x" << false;
        QTest::newRow("blank") << "   " << false;
    }
    void readable() {
        QFETCH(QString, text);
        QFETCH(bool, readable);
        QCOMPARE(MenuImageImportErrorMessages::looksUserReadable(text), readable);
    }

    void displayStoredLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("shown");
        // A line without a separator is taken as a message and not as a product name, so it stays
        // whole.
        QTest::newRow("readable line alone") << "Thiếu giá bán."
                                             << "Thiếu giá bán.";
        // The part before the colon is kept as the product's name, and only the reason after it is
        // translated.
        QTest::newRow("name and code") << "Trà đào: error_product_code_exists"
                                       << "Trà đào: Mã sản phẩm đã tồn tại";
        QTest::newRow("name and readable reason") << "Trà đào: Tên size trùng đơn vị mặc định hệ thống."
                                                  << "Trà đào: Tên size trùng đơn vị mặc định hệ thống.";
        // The first colon is the one that separates. Cutting at the last one would leave "400)" as
        // the reason. Blanks around the name go as well.
        QTest::newRow("name and failure form") << " Trà đào : AppException: error_product_name_exists (Code: 400)"
                                               << "Trà đào: Tên sản phẩm đã tồn tại";
        // With no name in front, the reason stands alone and no stray colon is shown.
        QTest::newRow("separator first") << ": error_product_not_found"
                                         << "Sản phẩm không tồn tại";
        QTest::newRow("bare code") << "create_product_unit_failed"
                                   << "Không thể thêm sản phẩm. Vui lòng thử lại.";
    }
    void displayStoredLine() {
        QFETCH(QString, line);
        QFETCH(QString, shown);
        QCOMPARE(MenuImageImportErrorMessages::displayStoredLine(true, line), shown);
    }

    // A product's picture address under the environment's base.
    void logoUrl_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("shown"); // "-": none
        // Both sides bring a slash, and the result must have exactly one where they meet.
        QTest::newRow("path with a slash, base with a slash") << "/uploads/a.png"
                                                              << "https://api.havero.vn/"
                                                              << "https://api.havero.vn/uploads/a.png";
        // The scheme is recognised in capitals too. Its host is replaced by the base's, and the
        // doubled slash before the path shrinks to one.
        QTest::newRow("another host keeps only its path") << "HTTP://cdn.example.vn//uploads/a.png"
                                                          << "https://api.havero.vn"
                                                          << "https://api.havero.vn/uploads/a.png";
        // The base is cleaned as well: outer blanks and both closing slashes go before the path is
        // added.
        QTest::newRow("relative") << "uploads/a.png"
                                  << " https://api.havero.vn// "
                                  << "https://api.havero.vn/uploads/a.png";
        // An address that carries its own data is trimmed but gets no base, which would make it
        // useless.
        QTest::newRow("data kept") << " data:image/png;base64,AAAA "
                                   << "https://api.havero.vn"
                                   << "data:image/png;base64,AAAA";
        // The scheme is matched without regard to case, yet the address keeps the spelling it came
        // with.
        QTest::newRow("blob kept") << "BLOB:https://x/1"
                                   << "https://api.havero.vn"
                                   << "BLOB:https://x/1";
        // A blank base counts as none, so the path is returned alone.
        QTest::newRow("no base") << "/uploads/a.png"
                                 << " "
                                 << "/uploads/a.png";
        QTest::newRow("blank") << "   "
                               << "https://api.havero.vn"
                               << "-";
    }
    void logoUrl() {
        QFETCH(QString, address);
        QFETCH(QString, base);
        QFETCH(QString, shown);
        QCOMPARE(productedit::logoUrl(address, base).value_or("-"), shown);
        // Repeated for each row: a missing address gives nothing, whatever the base.
        QVERIFY(!productedit::logoUrl(std::nullopt, base));
    }
};

// The class is declared in a source file, so the moc output is included below it. Without that
// include the members Q_OBJECT declares would have no definition.
QEV_TEST_CLASS(ProductFormRulesTest)
#include "test_product_form_rules.moc"
