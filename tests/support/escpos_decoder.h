#pragma once

#include "features/printing/escpos/escpos_builder.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

namespace qev::testsupport {

// A run of text as the printer would place it: its dot position on the line, the style in force
// and the printed line it belongs to (from 0).
struct EscPosTextRun {
    QString text;
    int x = 0;
    EscPosStyle style;
    int line = 0;
};

// What a byte stream asks of an ESC/POS printer, read back command by command. Understands the
// commands this application sends (ESC @, ESC a, ESC E, GS !, FS ., ESC $, ESC d, LF, GS V,
// GS v 0); any other byte that is not printable ASCII is an error and ends the reading.
struct EscPosDecoded {
    // One readable entry per command ("align centre", "text \"Tra sua\"", "raster 576x812 ink
    // 3021"...), the form failures are printed in.
    QStringList listing;
    QList<EscPosTextRun> runs;
    // The printed lines, each laid out in 12-dot character cells from its runs' positions, right
    // blanks removed.
    QStringList lines;
    QList<QImage> rasters; // a dot is black, everything else white
    QList<int> feeds;      // the n of every ESC d
    int cuts = 0;
    int initialisations = 0;
    QString error; // "" when every byte was understood

    // Lines with their ends trimmed, for "is this text printed" checks.
    QStringList trimmedLines() const;
};

EscPosDecoded decodeEscPos(const QByteArray &bytes);

// Bytes from a readable table: hexadecimal pairs, "quoted" ASCII text (no escapes), and comments
// from # to the end of the line, everything separated by white space.
QByteArray hexTable(const char *table);

// "" when the bytes are equal; otherwise both streams decoded, showing the first command that
// differs with a little context before it.
QString escPosDifference(const QByteArray &actual, const QByteArray &expected);

} // namespace qev::testsupport

// Fails the test when the bytes differ, printing both streams decoded around the first
// difference (QCOMPARE would cut the message short).
#define QEV_COMPARE_ESCPOS(actual, expected)                                                                           \
    do {                                                                                                               \
        const QString qevEscPosDifference = ::qev::testsupport::escPosDifference((actual), (expected));                \
        QVERIFY2(qevEscPosDifference.isEmpty(), qPrintable(qevEscPosDifference));                                      \
    } while (false)
