/*
 * Checks how free text becomes part of a file name. safeKeyPart is held to exact results,
 * uniqueSafeKeyPart to its properties: a readable start, different results for texts that clean to
 * the same one, and a length the file system accepts. Each data function feeds its rows to the
 * test of the same name.
 */
#include "core/utils/safe_key.h"
#include "test_registry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace qev;

class SafeKeyTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void sanitises_data() {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain id") << "user_42-a"
                                  << "user_42-a";
        QTest::newRow("empty") << ""
                               << "default";
        // Each dot and slash becomes one underscore, so no step up the folder tree is left.
        QTest::newRow("path escape") << "../x"
                                     << "___x";
        QTest::newRow("mail") << "an@shop.vn"
                              << "an_shop_vn";
        // Letters outside ASCII are replaced too: Đ and ứ give one underscore each.
        QTest::newRow("vietnamese letters") << "Đức"
                                            << "__c";
    }
    void sanitises() {
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QCOMPARE(safeKeyPart(raw), expected);
    }
    void uniqueFormKeepsKeysApart() {
        // Both keys read a_b once cleaned, so only what is appended after that can tell them
        // apart.
        QVERIFY(uniqueSafeKeyPart(QStringLiteral("a/b")) != uniqueSafeKeyPart(QStringLiteral("a_b")));
        QVERIFY(uniqueSafeKeyPart(QStringLiteral("a/b")).startsWith(QStringLiteral("a_b_")));
        QCOMPARE(uniqueSafeKeyPart(QStringLiteral("x")), uniqueSafeKeyPart(QStringLiteral("x")));
    }

    // Each row: a key's length; the file named after it can be made, and keys that differ only
    // past the kept part still get names of their own.
    void longKeysMakeFileNames_data() {
        QTest::addColumn<int>("length");
        QTest::newRow("short") << 10;
        QTest::newRow("at the kept length") << int(maxReadableKeyLength);
        QTest::newRow("300 characters") << 300;
        QTest::newRow("4096 characters") << 4096;
    }
    void longKeysMakeFileNames() {
        QFETCH(int, length);
        const QString key = QString(length - 1, QLatin1Char('k'));
        const QString name = QStringLiteral("qev_offline_") + uniqueSafeKeyPart(key + QLatin1Char('a')) +
                             QStringLiteral(".jsonl.compact");
        // The prefix takes 12 bytes and the suffix 14, which leaves 229 of the 255 for the key
        // part.
        QVERIFY(name.toUtf8().size() <= 255);
        QVERIFY(uniqueSafeKeyPart(key + QLatin1Char('a')) != uniqueSafeKeyPart(key + QLatin1Char('b')));
        QTemporaryDir dir;
        QFile file(dir.filePath(name));
        QVERIFY2(file.open(QIODevice::WriteOnly), qPrintable(file.errorString()));
    }
};

QEV_TEST_CLASS(SafeKeyTest)
#include "test_safe_key.moc"
