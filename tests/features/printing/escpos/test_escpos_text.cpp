/*
 * Checks the text side of receipt printing: folding text to ASCII, reading printer addresses and
 * paper codes, and the bytes that EscPosBuilder sends for styles, lines, rows and cuts. Where the
 * exact commands matter the bytes are compared with a hex table; where the layout matters they are
 * read back with decodeEscPos(), whose refusal of bad input is tested at the end. The builder
 * remembers the style it last sent, so the bytes of a call depend on the calls before it.
 */
#include "escpos_decoder.h"
#include "features/printing/escpos/escpos_ascii.h"
#include "features/printing/escpos/escpos_builder.h"
#include "features/printing/escpos/network_printer_address.h"
#include "test_registry.h"

#include <QTest>

using namespace qev;
using namespace qev::testsupport;

Q_DECLARE_METATYPE(EscPosPaper)
Q_DECLARE_METATYPE(EscPosAlign)
Q_DECLARE_METATYPE(EscPosStyle)

namespace {
// Height comes before width here, the reverse of their order in the size byte, where the width is
// in the high half.
EscPosStyle style(EscPosAlign align, bool bold = false, int height = 1, int width = 1) {
    return {align, bold, height, width};
}
} // namespace

class EscPosTextTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The two functions treat characters they cannot print differently. escpos::vn() puts one "?"
    // in place of each, so blanks and positions survive, while toEscPosSafeText() drops them,
    // joins runs of blanks and trims the ends.
    void foldsToPrintableAscii_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("receipt"); // escpos::vn
        QTest::addColumn<QString>("label");   // toEscPosSafeText

        QTest::newRow("empty") << ""
                               << ""
                               << "";
        QTest::newRow("drink") << "Cà phê sữa đá"
                               << "Ca phe sua da"
                               << "Ca phe sua da";
        QTest::newRow("soup") << "Phở bò"
                              << "Pho bo"
                              << "Pho bo";
        QTest::newRow("option with colon") << "Đá: ít"
                                           << "Da: it"
                                           << "Da: it";
        QTest::newRow("upper case") << "ĐƯỜNG PHỐ"
                                    << "DUONG PHO"
                                    << "DUONG PHO";
        // Dropping the sign leaves a blank at the end, which the label form then trims.
        QTest::newRow("euro sign") << "Ghi chú €"
                                   << "Ghi chu ?"
                                   << "Ghi chu";
        QTest::newRow("line feed") << "a\nb"
                                   << "a?b"
                                   << "ab";
        // A tab is dropped from the label form like any other control character. It does not count
        // as a blank, so the letters around it run together.
        QTest::newRow("tab") << "a\tb"
                             << "a?b"
                             << "ab";
        // The text is not composed first: "e" followed by a separate accent is two characters, and
        // the accent has no base letter to fold to. The single letter "é" would give "e".
        QTest::newRow("combining mark") << QString::fromUtf8("e\xCC\x81") << "e?"
                                        << "e";
        QTest::newRow("other accented letter") << "Façade"
                                               << "Fa?ade"
                                               << "Faade";
        // The character is a surrogate pair in a QString. It must give one "?", so the fold has to
        // work on whole code points instead of QChars.
        QTest::newRow("outside the BMP is one character") << QString::fromUtf8("x\xF0\x9F\x98\x80y") << "x?y"
                                                          << "xy";
        // Control bytes inside a text must not reach the printer, where ESC @ would reset it and
        // GS V would cut the paper.
        QTest::newRow("escape and group separator") << QString::fromLatin1("A\x1B@\x1D"
                                                                           "V0B")
                                                    << "A?@?V0B"
                                                    << "A@V0B";
        QTest::newRow("blank runs") << "  Size   L  "
                                    << "  Size   L  "
                                    << "Size L";
        QTest::newRow("only symbols") << "☕☕"
                                      << "??"
                                      << "";
    }
    void foldsToPrintableAscii() {
        QFETCH(QString, text);
        QFETCH(QString, receipt);
        QFETCH(QString, label);
        QCOMPARE(escpos::vn(text), receipt);
        QCOMPARE(escpos::toEscPosSafeText(text), label);
    }

    // All 67 letters of each case fold to their base letter; nothing else is special.
    void everyVietnameseLetterFoldsToItsBase() {
        const QList<std::pair<QChar, QString>> groups{{u'a', QStringLiteral("áàảãạăắằẳẵặâấầẩẫậ")},
                                                      {u'e', QStringLiteral("éèẻẽẹêếềểễệ")},
                                                      {u'i', QStringLiteral("íìỉĩị")},
                                                      {u'o', QStringLiteral("óòỏõọôốồổỗộơớờởỡợ")},
                                                      {u'u', QStringLiteral("úùủũụưứừửữự")},
                                                      {u'y', QStringLiteral("ýỳỷỹỵ")},
                                                      {u'd', QStringLiteral("đ")}};
        int letters = 0;
        for (const auto &[base, group] : groups) {
            letters += int(group.size());
            // Comparing with the base letter repeated checks every letter at once, and the equal
            // length shows that each gives exactly one character.
            QCOMPARE(escpos::vn(group), QString(group.size(), base));
            QCOMPARE(escpos::vn(group.toUpper()), QString(group.size(), base.toUpper()));
        }
        // Guards the table itself: 17 + 11 + 5 + 17 + 11 + 5 + 1 = 67, so a letter lost from the
        // lists or typed in decomposed form is noticed.
        QCOMPARE(letters, 67);
        QCOMPARE(escpos::vn(QStringLiteral("ñçüåøß")), QStringLiteral("??????"));
    }

    // A port is split off only if it is a number from 1 to 65535. Otherwise the whole trimmed text
    // stays the host and the port is 9100, so a mistyped port remains visible in the host.
    void readsPrinterAddresses_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");

        QTest::newRow("address alone") << "192.168.1.50"
                                       << "192.168.1.50" << 9100;
        QTest::newRow("with port") << "192.168.1.50:9101"
                                   << "192.168.1.50" << 9101;
        QTest::newRow("blanks around") << "  192.168.1.60:9101 "
                                       << "192.168.1.60" << 9101;
        QTest::newRow("highest port") << "192.168.1.50:65535"
                                      << "192.168.1.50" << 65535;
        QTest::newRow("port 0 stays in the host") << "192.168.1.50:0"
                                                  << "192.168.1.50:0" << 9100;
        QTest::newRow("port too large") << "192.168.1.50:70000"
                                        << "192.168.1.50:70000" << 9100;
        // Twenty digits do not fit an integer. The conversion has to report that and not wrap
        // round to some valid port.
        QTest::newRow("huge number") << "192.168.1.50:99999999999999999999"
                                     << "192.168.1.50:99999999999999999999" << 9100;
        QTest::newRow("no digits") << "printer.local:"
                                   << "printer.local:" << 9100;
        QTest::newRow("letters after colon") << "printer.local:abc"
                                             << "printer.local:abc" << 9100;
        QTest::newRow("host name with port") << "Printer.Local:9100"
                                             << "Printer.Local" << 9100;
        // An empty host is returned as it is, with no error from the parser, so a caller has to
        // check for it before connecting.
        QTest::newRow("port alone") << ":9101"
                                    << "" << 9101;
        QTest::newRow("blank") << "   "
                               << "" << 9100;
    }
    void readsPrinterAddresses() {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const NetworkPrinterAddress address = parseNetworkPrinterAddress(text);
        QCOMPARE(address.host, host);
        QCOMPARE(int(address.port), port);
    }

    // However the address is written, one printer has one queue.
    void deviceKeyIsTheSameForOnePrinter() {
        const QString key = parseNetworkPrinterAddress(QStringLiteral("printer.local")).deviceKey();
        QCOMPARE(key, QStringLiteral("printer.local:9100"));
        // Parsing keeps the case of the host, as the "Printer.Local" row shows, so it is
        // deviceKey() that lowers it. The default port is always written out, which makes the
        // short and the long form equal.
        QCOMPARE(parseNetworkPrinterAddress(QStringLiteral(" PRINTER.local:9100 ")).deviceKey(), key);
        QVERIFY(parseNetworkPrinterAddress(QStringLiteral("printer.local:9101")).deviceKey() != key);
    }

    // Two sets of codes are in use and must not be mixed. A chosen printer stores "3" for 58 mm, a
    // saved entry stores "K58"; each function reads the other's code as 80 mm, the fallback for
    // unknown codes too.
    void readsPaperCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<EscPosPaper>("printer");  // the stored code of a chosen printer
        QTest::addColumn<EscPosPaper>("testPage"); // the code of a saved entry

        QTest::newRow("3") << "3" << EscPosPaper::mm58 << EscPosPaper::mm80;
        QTest::newRow("3 with blanks") << " 3 " << EscPosPaper::mm58 << EscPosPaper::mm80;
        QTest::newRow("1") << "1" << EscPosPaper::mm80 << EscPosPaper::mm80;
        QTest::newRow("empty") << "" << EscPosPaper::mm80 << EscPosPaper::mm80;
        QTest::newRow("K58") << "K58" << EscPosPaper::mm80 << EscPosPaper::mm58;
        QTest::newRow("K58 with blanks") << " K58 " << EscPosPaper::mm80 << EscPosPaper::mm58;
        // Codes are trimmed but matched with their case, unlike in
        // InvoicePrinterEntry::fromJson(), where "k58" is read as K58.
        QTest::newRow("k58 lower case") << "k58" << EscPosPaper::mm80 << EscPosPaper::mm80;
        QTest::newRow("K80") << "K80" << EscPosPaper::mm80 << EscPosPaper::mm80;
        QTest::newRow("A5 landscape") << "A5_LANDSCAPE" << EscPosPaper::mm80 << EscPosPaper::mm80;
    }
    void readsPaperCodes() {
        QFETCH(QString, code);
        QFETCH(EscPosPaper, printer);
        QFETCH(EscPosPaper, testPage);
        QCOMPARE(paperSizeFromBoCode(code), printer);
        // The invoice paper is derived from the same stored code, so both functions have to agree
        // on it. Otherwise a page laid out for one width would be printed at the other.
        QVERIFY(invoicePaperFromBoCode(code) ==
                (printer == EscPosPaper::mm58 ? InvoicePaperSize::k58 : InvoicePaperSize::k80));
        QCOMPARE(resolveTestPagePaperSize(code), testPage);
    }

    // The three numbers hang together: a character is 12 dots wide and a raster byte holds 8 dots,
    // so 384 dots give 32 characters and 48 bytes, and 576 give 48 and 72.
    void paperMeasures() {
        QCOMPARE(printWidthDots(EscPosPaper::mm58), 384);
        QCOMPARE(charactersPerLine(EscPosPaper::mm58), 32);
        QCOMPARE(rasterRowBytes(EscPosPaper::mm58), 48);
        QCOMPARE(printWidthDots(EscPosPaper::mm80), 576);
        QCOMPARE(charactersPerLine(EscPosPaper::mm80), 48);
        QCOMPARE(rasterRowBytes(EscPosPaper::mm80), 72);
    }

    // Only what differs from the printer's current style is sent, then always FS ..
    void styleChangesSendOnlyDifferences_data() {
        QTest::addColumn<EscPosStyle>("from");
        QTest::addColumn<EscPosStyle>("to");
        QTest::addColumn<QByteArray>("expected");

        QTest::newRow("nothing") << EscPosStyle() << EscPosStyle() << hexTable("1C 2E");
        // The alignment is sent as an ASCII digit, 0x31 for centre, while bold below takes a plain
        // 00 or 01.
        QTest::newRow("centre") << EscPosStyle() << style(EscPosAlign::Centre) << hexTable("1B 61 31 1C 2E");
        QTest::newRow("right") << EscPosStyle() << style(EscPosAlign::Right) << hexTable("1B 61 32 1C 2E");
        QTest::newRow("back to left") << style(EscPosAlign::Right) << EscPosStyle() << hexTable("1B 61 30 1C 2E");
        QTest::newRow("bold") << EscPosStyle() << style(EscPosAlign::Left, true) << hexTable("1B 45 01 1C 2E");
        QTest::newRow("bold off") << style(EscPosAlign::Left, true) << EscPosStyle() << hexTable("1B 45 00 1C 2E");
        QTest::newRow("double") << EscPosStyle() << style(EscPosAlign::Left, false, 2, 2) << hexTable("1D 21 11 1C 2E");
        // The size byte holds width - 1 in the high half and height - 1 in the low half, so height
        // 3 and width 2 give 0x12.
        QTest::newRow("height 3 width 2")
            << EscPosStyle() << style(EscPosAlign::Left, false, 3, 2) << hexTable("1D 21 12 1C 2E");
        // Both measures share one byte, so a change of the width alone sends the height again:
        // 0x02 keeps height 3.
        QTest::newRow("width alone") << style(EscPosAlign::Left, false, 3, 2) << style(EscPosAlign::Left, false, 3, 1)
                                     << hexTable("1D 21 02 1C 2E");
        // Each measure stops at 8, the most its half of the byte is used for. Height 9 is sent as
        // 7, the same as 8.
        QTest::newRow("largest") << EscPosStyle() << style(EscPosAlign::Left, false, 9, 8)
                                 << hexTable("1D 21 77 1C 2E");
        QTest::newRow("centred bold title back to default")
            << style(EscPosAlign::Centre, true) << EscPosStyle() << hexTable("1B 61 30 1B 45 00 1C 2E");
        // Fixes the order of the commands: alignment, bold, size, then FS.
        QTest::newRow("all three") << EscPosStyle() << style(EscPosAlign::Centre, true, 2, 2)
                                   << hexTable("1B 61 31 1B 45 01 1D 21 11 1C 2E");
    }
    void styleChangesSendOnlyDifferences() {
        QFETCH(EscPosStyle, from);
        QFETCH(EscPosStyle, to);
        QFETCH(QByteArray, expected);
        EscPosBuilder builder(EscPosPaper::mm80);
        builder.setStyle(from);
        // Everything up to here belongs to reaching the `from` style. Only the bytes of the second
        // call are compared.
        const qsizetype start = builder.size();
        builder.setStyle(to);
        QCOMPARE(builder.bytes().mid(start).toHex(' '), expected.toHex(' '));
    }

    void textLineAndRule_data() {
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<int>("ruleLength");
        QTest::newRow("58 mm") << EscPosPaper::mm58 << 32;
        QTest::newRow("80 mm") << EscPosPaper::mm80 << 48;
    }
    void textLineAndRule() {
        QFETCH(EscPosPaper, paper);
        QFETCH(int, ruleLength);
        EscPosBuilder builder(paper);
        // The line feed in the text is folded to "?", so the only 0A on the line is the one the
        // builder adds. Text cannot start an extra line by itself.
        builder.textLine(QStringLiteral("Bàn 3\n"), style(EscPosAlign::Centre, true));
        // The rule goes back to left and not bold by itself. Otherwise it would take over the
        // style of the title before it.
        builder.rule();
        const QByteArray expected = hexTable(R"(1B 24 00 00 1B 61 31 1B 45 01 1C 2E "Ban 3?" 0A
                                                1B 24 00 00 1B 61 30 1B 45 00 1C 2E)") +
                                    QByteArray(ruleLength, '-') + '\n';
        QEV_COMPARE_ESCPOS(builder.bytes(), expected);
    }

    // Text in twelfths: what a column holds and where its text starts. Every text is one character
    // too long, so the row also shows its capacity.
    void rowColumns_data() {
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QList<int>>("capacity");

        // The capacities fit column edges at twelfths of the print width less one dot, 5 dots kept
        // free at the right, and 12 dots a character. The second column runs from 576 * 7 / 12 - 1
        // = 335 to 431 - 5 = 426, and 91 / 12 gives 7 characters.
        QTest::newRow("80 mm 7/2/3") << EscPosPaper::mm80 << QList<int>{7, 2, 3} << QList<int>{27, 7, 11};
        QTest::newRow("80 mm 6/6") << EscPosPaper::mm80 << QList<int>{6, 6} << QList<int>{23, 23};
        QTest::newRow("58 mm 7/2/3") << EscPosPaper::mm58 << QList<int>{7, 2, 3} << QList<int>{18, 4, 7};
        QTest::newRow("58 mm 6/6") << EscPosPaper::mm58 << QList<int>{6, 6} << QList<int>{15, 15};
    }
    void rowColumns() {
        QFETCH(EscPosPaper, paper);
        QFETCH(QList<int>, widths);
        QFETCH(QList<int>, capacity);
        QList<EscPosColumn> columns;
        for (qsizetype i = 0; i < widths.size(); ++i)
            columns << EscPosColumn{widths[i], QString(capacity[i] + 1, QChar(char16_t(u'A' + i))), {}};
        EscPosBuilder builder(paper);
        builder.row(columns);
        const EscPosDecoded decoded = decodeEscPos(builder.bytes());
        QCOMPARE(decoded.error, QString());
        QCOMPARE(decoded.runs.size(), 2 * widths.size());
        for (qsizetype i = 0; i < widths.size(); ++i) {
            QCOMPARE(decoded.runs[i].text, QString(capacity[i], QChar(char16_t(u'A' + i))));
            QCOMPARE(decoded.runs[i].line, 0);
            QCOMPARE(decoded.runs[widths.size() + i].text, QString(QChar(char16_t(u'A' + i))));
            QCOMPARE(decoded.runs[widths.size() + i].line, 1);
        }
    }

    // Positions in dots: left at the column start, right ending 5 dots before the column end,
    // centre halfway, halves rounded away from zero.
    void rowPositions_data() {
        QTest::addColumn<EscPosPaper>("paper");
        QTest::addColumn<QList<int>>("widths");
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QList<EscPosAlign>>("aligns");
        QTest::addColumn<QList<int>>("positions");

        const QList<EscPosAlign> lcr{EscPosAlign::Left, EscPosAlign::Centre, EscPosAlign::Right};
        // "45.000" is 72 dots wide and the last column ends at 575 - 5 = 570, so it starts at 498.
        // "x 2" is 36 wide and centred between 335 and 426: 380.5 - 18 = 362.5, rounded to 363.
        QTest::newRow("80 mm receipt line")
            << EscPosPaper::mm80 << QList<int>{7, 2, 3} << QStringList{"Tra sua", "x 2", "45.000"} << lcr
            << QList<int>{0, 363, 498};
        QTest::newRow("58 mm receipt line")
            << EscPosPaper::mm58 << QList<int>{7, 2, 3} << QStringList{"Tra sua", "x 2", "45.000"} << lcr
            << QList<int>{0, 235, 306};
        QTest::newRow("80 mm label price")
            << EscPosPaper::mm80 << QList<int>{6, 6} << QStringList{"", "45.000"}
            << QList<EscPosAlign>{EscPosAlign::Left, EscPosAlign::Right} << QList<int>{0, 498};
        QTest::newRow("58 mm label price")
            << EscPosPaper::mm58 << QList<int>{6, 6} << QStringList{"", "45.000"}
            << QList<EscPosAlign>{EscPosAlign::Left, EscPosAlign::Right} << QList<int>{0, 306};
        QTest::newRow("right in a first column, centre in a second")
            << EscPosPaper::mm80 << QList<int>{6, 6} << QStringList{"abc", "abcd"}
            << QList<EscPosAlign>{EscPosAlign::Right, EscPosAlign::Centre} << QList<int>{246, 405};
        // With no text the position is the point itself: the middle of the second column, 252.5
        // rounded to 253, and the right edge of the third, 383 - 5 = 378.
        QTest::newRow("empty centred column")
            << EscPosPaper::mm58 << QList<int>{7, 2, 3} << QStringList{"a", "", ""} << lcr << QList<int>{0, 253, 378};
    }
    void rowPositions() {
        QFETCH(EscPosPaper, paper);
        QFETCH(QList<int>, widths);
        QFETCH(QStringList, texts);
        QFETCH(QList<EscPosAlign>, aligns);
        QFETCH(QList<int>, positions);
        QList<EscPosColumn> columns;
        for (qsizetype i = 0; i < widths.size(); ++i) columns << EscPosColumn{widths[i], texts[i], style(aligns[i])};
        EscPosBuilder builder(paper);
        builder.row(columns);
        const EscPosDecoded decoded = decodeEscPos(builder.bytes());
        QCOMPARE(decoded.error, QString());
        // An empty column sends its position too, but has no text run: read the listing.
        QList<int> actual;
        for (const QString &entry : decoded.listing)
            if (entry.startsWith(QLatin1String("pos "))) actual << entry.mid(4).toInt();
        QCOMPARE(actual, positions);
    }

    // A text too long for its column goes on in the same column on follow-up rows; a column that
    // fitted is empty there.
    void carriesOverInTheSameColumn() {
        EscPosBuilder builder(EscPosPaper::mm58);
        // The first column holds 18 characters, exactly "Banh mi thit nuong". The cut is made by
        // count, not at words, so the rest keeps its leading blank.
        builder.row({{7, QStringLiteral("Banh mi thit nuong dac biet"), {}},
                     {2, QStringLiteral("x 1"), style(EscPosAlign::Centre)},
                     {3, QStringLiteral("1.234.567"), style(EscPosAlign::Right)}});
        const EscPosDecoded decoded = decodeEscPos(builder.bytes());
        QCOMPARE(decoded.error, QString());
        // The decoded line is a grid of 12-dot cells and a position is rounded down to its cell:
        // "67" starts at dot 354, which is cell 29, after 9 characters and 20 blanks.
        QCOMPARE(decoded.lines, (QStringList{QStringLiteral("Banh mi thit nuong x 1  1.234.5"),
                                             QStringLiteral(" dac biet") + QString(20, u' ') + QStringLiteral("67")}));
        // Positions are sent low byte first: 26 01 is 0x0126 = 294 = 378 - 7 * 12. On the second
        // row the empty middle column still sends its position and alignment, and the first has to
        // switch back to left.
        const QByteArray expected = hexTable(R"(
            1B 24 00 00 1C 2E "Banh mi thit nuong"
            1B 24 EB 00 1B 61 31 1C 2E "x 1"
            1B 24 26 01 1B 61 32 1C 2E "1.234.5" 0A
            1B 24 00 00 1B 61 30 1C 2E " dac biet"
            1B 24 FD 00 1B 61 31 1C 2E
            1B 24 62 01 1B 61 32 1C 2E "67" 0A)");
        QEV_COMPARE_ESCPOS(builder.bytes(), expected);
    }

    // cut() sends five line feeds of its own before the cut command, in addition to whatever
    // feed() was asked for.
    void feedAndCut() {
        EscPosBuilder builder(EscPosPaper::mm80);
        builder.initialize();
        builder.feed(2);
        builder.cut();
        QCOMPARE(builder.bytes().toHex(' '), hexTable("1B 40 1B 64 02 0A 0A 0A 0A 0A 1D 56 30").toHex(' '));
    }

    // ESC @ puts the printer back to its default style, so the builder forgets its own.
    void initialiseResetsTheStyle() {
        EscPosBuilder builder(EscPosPaper::mm80);
        builder.setStyle(style(EscPosAlign::Centre, true));
        builder.initialize();
        const qsizetype start = builder.size();
        // The style is the same as before the reset. A builder that still remembered it would send
        // only 1C 2E, and the printer would go on in its default style.
        builder.setStyle(style(EscPosAlign::Centre, true));
        QCOMPARE(builder.bytes().mid(start).toHex(' '), hexTable("1B 61 31 1B 45 01 1C 2E").toHex(' '));
    }

    void decoderRejectsUnknownCommands() {
        // Decoding stops at the unknown command but keeps the lines read before it, and the error
        // names the bytes. The other tests rely on this when they expect an empty error.
        const EscPosDecoded decoded = decodeEscPos(hexTable(R"("ok" 0A 1B 7A 01)"));
        QCOMPARE(decoded.lines.value(0), QStringLiteral("ok"));
        QVERIFY2(decoded.error.contains(QLatin1String("1B 7A")), qPrintable(decoded.error));
        // The header announces 72 * 2 = 144 bytes of dots, but only one follows.
        QVERIFY(!decodeEscPos(hexTable("1D 76 30 00 48 00 02 00 FF")).error.isEmpty()); // raster cut short
    }
};

QEV_TEST_CLASS(EscPosTextTest)
#include "test_escpos_text.moc"
