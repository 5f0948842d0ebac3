/*
 * Checks the AppException family: the code of each kind in the table, the text built from message
 * and code, and that raise keeps the concrete type. The rows hold the exceptions as shared
 * pointers to the base class, so one test function reads them all through the base interface.
 */
#include "core/exceptions/app_exception.h"
#include "test_registry.h"

#include <QTest>

#include <memory>

using namespace qev;

// Makes the pointer type known to Qt's meta-type system, which QTest needs to keep it in a data
// column.
Q_DECLARE_METATYPE(std::shared_ptr<AppException>)

class AppExceptionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every kind: its fixed code and the one text form shared by all kinds.
    void kindsCarryTheirCodeAndTextForm_data() {
        QTest::addColumn<std::shared_ptr<AppException>>("error");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");

        // Takes ownership of the raw pointer. A null code becomes a null QString, the row's sign
        // that the exception must have no code at all.
        auto row = [](const char *name, AppException *e, const char *code, const char *text) {
            QTest::newRow(name) << std::shared_ptr<AppException>(e) << (code ? QString::fromUtf8(code) : QString())
                                << QString::fromUtf8(text);
        };
        row("timeout", new TimeoutException("Request timeout"), "TIMEOUT",
            "AppException: Request timeout (Code: TIMEOUT)");
        // Without a code the bracketed part is left out but the blank before it stays, so the
        // expected text ends in a space.
        row("network has no code", new NetworkException("No internet connection"), nullptr,
            "AppException: No internet connection ");
        row("unauthorized", new UnauthorizedException("Unauthorized access"), "UNAUTHORIZED",
            "AppException: Unauthorized access (Code: UNAUTHORIZED)");
        row("validation", new ValidationException("Bad name"), "VALIDATION_ERROR",
            "AppException: Bad name (Code: VALIDATION_ERROR)");
        // The numeric status becomes the code as text; without a status, as in the next row, there
        // is no code.
        row("server with status", new ServerException("Boom", 500), "500", "AppException: Boom (Code: 500)");
        row("server without status", new ServerException("Boom"), nullptr, "AppException: Boom ");
        row("not found", new NotFoundException("Not found"), "NOT_FOUND", "AppException: Not found (Code: NOT_FOUND)");
        row("cache", new CacheException("Failed to load accounts: x"), "CACHE_ERROR",
            "AppException: Failed to load accounts: x (Code: CACHE_ERROR)");
        row("account not found", new AccountNotFoundException("Account not found: u1"), "ACCOUNT_NOT_FOUND",
            "AppException: Account not found: u1 (Code: ACCOUNT_NOT_FOUND)");
        row("plain", new AppException("Something"), nullptr, "AppException: Something ");
    }

    void kindsCarryTheirCodeAndTextForm() {
        QFETCH(std::shared_ptr<AppException>, error);
        QFETCH(QString, code);
        QFETCH(QString, text);
        QCOMPARE(error->code().value_or(QString()), code);
        // value_or above would let a missing code pass for an empty one, so presence is compared
        // separately.
        QCOMPARE(error->code().has_value(), !code.isNull());
        QCOMPARE(error->toString(), text);
        QCOMPARE(QString::fromUtf8(error->what()), text);
    }

    // raise() throws the dynamic kind, so a kind picked at run time is caught as itself.
    void raiseKeepsTheKind() {
        // Held as the base type, so a plain throw of *error would slice it to AppException and
        // miss the handler below.
        std::unique_ptr<AppException> error = std::make_unique<AccountNotFoundException>("Account not found: k");
        try {
            error->raise();
        } catch (const AccountException &e) {
            // The handler names an intermediate class; the cast proves that the object is still
            // the most derived kind.
            QVERIFY(dynamic_cast<const AccountNotFoundException *>(&e));
            QCOMPARE(e.message(), QStringLiteral("Account not found: k"));
            return;
        }
        // Reached only if raise returns without throwing.
        QFAIL("not caught as an account failure");
    }
};

QEV_TEST_CLASS(AppExceptionTest)
#include "test_app_exception.moc"
