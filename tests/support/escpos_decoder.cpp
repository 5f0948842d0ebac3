/*
 * Reads an ESC/POS byte stream back into a listing, laid-out text lines, images and counts, and
 * builds and compares such streams for tests. Reader walks the bytes with one cursor: each step
 * takes one command or one run of text, and commands change the style and dot position that later
 * text is recorded with. Runs collect until a feed or the end of the stream turns them into a
 * line. The first error stops the walk but keeps what was decoded before it, which lets
 * escPosDifference show context even for a broken stream.
 */
#include "escpos_decoder.h"

#include <QRegularExpression>

#include <algorithm>

namespace qev::testsupport {

namespace {
QString alignName(EscPosAlign align) {
    switch (align) {
    case EscPosAlign::Left: return QStringLiteral("left");
    case EscPosAlign::Centre: return QStringLiteral("centre");
    case EscPosAlign::Right: return QStringLiteral("right");
    }
    return {};
}

class Reader {
public:
    explicit Reader(const QByteArray &bytes) : m_bytes(bytes) {}

    EscPosDecoded run() {
        while (m_at < m_bytes.size() && m_out.error.isEmpty()) step();
        // Text after the last feed still becomes a line, also when an error ended the loop.
        endLine(false);
        return m_out;
    }

private:
    uchar byteAt(qsizetype i) const { return uchar(m_bytes.at(i)); }

    // `count` is measured from the start of the command, its own bytes included. On false the
    // error is already recorded, so callers simply return and run() stops.
    bool need(qsizetype count, const char *what) {
        if (m_at + count <= m_bytes.size()) return true;
        fail(QStringLiteral("%1 cut short").arg(QLatin1String(what)));
        return false;
    }

    // Handlers move m_at only once their command is accepted, so the offset reported is that of
    // the command's first byte.
    void fail(const QString &why) {
        m_out.error = QStringLiteral("%1 at offset %2").arg(why).arg(m_at);
        m_out.listing << QStringLiteral("ERROR ") + m_out.error;
    }

    void step() {
        const uchar b = byteAt(m_at);
        if (b >= 0x20 && b <= 0x7E) {
            qsizetype end = m_at;
            while (end < m_bytes.size() && byteAt(end) >= 0x20 && byteAt(end) <= 0x7E) ++end;
            text(QString::fromLatin1(m_bytes.mid(m_at, end - m_at)));
            m_at = end;
            return;
        }
        if (b == 0x0A) {
            m_out.listing << QStringLiteral("lf");
            endLine(true);
            ++m_at;
            return;
        }
        // Every command below has at least two bytes; a lone one at the end is reported as cut
        // short.
        if (!need(2, "command")) return;
        const uchar c = byteAt(m_at + 1);
        if (b == 0x1B && c == 0x40) {
            m_out.listing << QStringLiteral("init");
            ++m_out.initialisations;
            // Only the style returns to its defaults; the dot position and the runs waiting for a
            // feed are kept.
            m_style = EscPosStyle();
            m_at += 2;
        } else if (b == 0x1B && c == 0x61) {
            if (!need(3, "ESC a")) return;
            const uchar n = byteAt(m_at + 2);
            // The value may come as a number or as an ASCII digit: both 1 and '1' (0x31) give
            // centre.
            const int value = n >= '0' ? n - '0' : n;
            if (value < 0 || value > 2) return fail(QStringLiteral("ESC a with %1").arg(n));
            m_style.align = EscPosAlign(value);
            m_out.listing << QStringLiteral("align ") + alignName(m_style.align);
            m_at += 3;
        } else if (b == 0x1B && c == 0x45) {
            if (!need(3, "ESC E")) return;
            // Only the lowest bit counts, so 1 and '1' switch bold on, 0 and '0' off.
            m_style.bold = (byteAt(m_at + 2) & 1) != 0;
            m_out.listing << (m_style.bold ? QStringLiteral("bold on") : QStringLiteral("bold off"));
            m_at += 3;
        } else if (b == 0x1D && c == 0x21) {
            if (!need(3, "GS !")) return;
            const uchar n = byteAt(m_at + 2);
            // Each half of the byte holds a factor less one: 0x10 is height 1 and width 2, listed
            // as "size 1x2".
            m_style.height = (n & 0x0F) + 1;
            m_style.width = (n >> 4) + 1;
            m_out.listing << QStringLiteral("size %1x%2").arg(m_style.height).arg(m_style.width);
            m_at += 3;
        } else if (b == 0x1C && c == 0x2E) {
            m_out.listing << QStringLiteral("kanji off");
            m_at += 2;
        } else if (b == 0x1B && c == 0x24) {
            if (!need(4, "ESC $")) return;
            // Low byte first: 0x2C 0x01 is 44 + 256 = 300 dots, counted from the left edge and not
            // from the current position.
            m_x = byteAt(m_at + 2) + 256 * byteAt(m_at + 3);
            m_out.listing << QStringLiteral("pos %1").arg(m_x);
            m_at += 4;
        } else if (b == 0x1B && c == 0x64) {
            if (!need(3, "ESC d")) return;
            const int n = byteAt(m_at + 2);
            m_out.listing << QStringLiteral("feed %1").arg(n);
            m_out.feeds << n;
            // One line ends whatever n is; the distance fed is kept in `feeds`, not as blank
            // entries in `lines`.
            endLine(true);
            m_at += 3;
        } else if (b == 0x1D && c == 0x56) {
            if (!need(3, "GS V")) return;
            const uchar m = byteAt(m_at + 2);
            // These two forms carry one more byte, so the cursor moves 1 here and 3 below, 4 in
            // all.
            if (m == 0x41 || m == 0x42) {
                if (!need(4, "GS V m n")) return;
                m_at += 1;
            } else if (m != 0x00 && m != 0x01 && m != 0x30 && m != 0x31) {
                return fail(QStringLiteral("GS V with %1").arg(m));
            }
            m_out.listing << QStringLiteral("cut");
            ++m_out.cuts;
            m_at += 3;
        } else if (b == 0x1D && c == 0x76) {
            raster();
        } else {
            fail(QStringLiteral("unknown command %1")
                     .arg(QString::fromLatin1(m_bytes.mid(m_at, 2).toHex(' ').toUpper())));
        }
    }

    void raster() {
        // The sizes sit in the 8 header bytes, so these must be present before the data length can
        // be worked out.
        if (!need(8, "GS v 0")) return;
        if (byteAt(m_at + 2) != 0x30) return fail(QStringLiteral("GS v without 0"));
        const int rowBytes = byteAt(m_at + 4) + 256 * byteAt(m_at + 5);
        const int rows = byteAt(m_at + 6) + 256 * byteAt(m_at + 7);
        // Widened before multiplying, since two 16-bit sizes can exceed an int.
        const qsizetype size = qsizetype(rowBytes) * rows;
        if (!need(8 + size, "raster data")) return;
        QImage image(rowBytes * 8, rows, QImage::Format_Grayscale8);
        image.fill(255);
        qint64 ink = 0;
        const qsizetype data = m_at + 8;
        for (int y = 0; y < rows; ++y) {
            uchar *line = image.scanLine(y);
            for (int x = 0; x < rowBytes * 8; ++x) {
                // The highest bit is the leftmost dot: x = 10 tests mask 0x20 in the row's second
                // byte.
                if (byteAt(data + qsizetype(y) * rowBytes + x / 8) & (0x80 >> (x % 8))) {
                    line[x] = 0;
                    ++ink;
                }
            }
        }
        m_out.rasters << image;
        // The ink count lets the listing tell apart most pictures of equal size.
        m_out.listing << QStringLiteral("raster %1x%2 ink %3").arg(rowBytes * 8).arg(rows).arg(ink);
        m_at = data + size;
    }

    void text(const QString &value) {
        m_out.listing << QStringLiteral("text \"%1\"").arg(value);
        m_out.runs << EscPosTextRun{value, m_x, m_style, m_line};
        m_lineRuns << m_out.runs.back();
        // A character is 12 dots wide times the width factor: three at double width move the
        // position by 72.
        m_x += int(value.size()) * 12 * m_style.width;
    }

    // A line feed or a feed prints the line; the next text starts at the left edge.
    void endLine(bool printed) {
        // A feed without text gives an empty line, while the end of the stream adds one only if
        // runs are waiting. Each feed thus adds one entry, which keeps a run's `line` equal to its
        // index in `lines`.
        if (printed || !m_lineRuns.isEmpty()) {
            QString laidOut;
            for (const EscPosTextRun &run : m_lineRuns) {
                const int column = run.x / 12;
                if (laidOut.size() < column) laidOut += QString(column - laidOut.size(), QLatin1Char(' '));
                // A run placed over earlier text replaces everything from its column on: "abcdef",
                // then "X" at dot 36 (column 3), gives "abcX".
                laidOut = laidOut.left(column) + run.text;
            }
            while (laidOut.endsWith(QLatin1Char(' '))) laidOut.chop(1);
            m_out.lines << laidOut;
        }
        m_lineRuns.clear();
        m_x = 0;
        ++m_line;
    }

    // Held by reference, so the bytes must outlive the Reader.
    const QByteArray &m_bytes;
    qsizetype m_at = 0;
    EscPosDecoded m_out;
    EscPosStyle m_style;
    int m_x = 0;
    int m_line = 0;
    QList<EscPosTextRun> m_lineRuns;
};
} // namespace

QStringList EscPosDecoded::trimmedLines() const {
    QStringList out;
    for (const QString &line : lines) out << line.trimmed();
    return out;
}

EscPosDecoded decodeEscPos(const QByteArray &bytes) { return Reader(bytes).run(); }

QByteArray hexTable(const char *table) {
    QByteArray out;
    const QString text = QString::fromUtf8(table);
    // The order of alternatives matters: a # inside quotes belongs to the text, and the last one
    // catches whatever fits nowhere else. "1B40" reads as two pairs, but "1B4" leaves a "4" that
    // aborts the test.
    static const QRegularExpression token(QStringLiteral("#[^\\n]*|\"([^\"]*)\"|([0-9A-Fa-f]{2})|(\\S+)"));
    for (auto it = token.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        if (m.captured(0).startsWith(QLatin1Char('#'))) continue;
        // The start offset shows which group matched, even for an empty pair of quotes, which adds
        // no bytes.
        if (m.capturedStart(1) >= 0) out += m.captured(1).toLatin1();
        else if (m.capturedStart(2) >= 0) out += char(m.captured(2).toInt(nullptr, 16));
        else qFatal("hexTable: cannot read \"%s\"", qPrintable(m.captured(3)));
    }
    return out;
}

QString escPosDifference(const QByteArray &actual, const QByteArray &expected) {
    if (actual == expected) return {};
    const QStringList a = decodeEscPos(actual).listing;
    const QStringList e = decodeEscPos(expected).listing;
    qsizetype at = 0;
    while (at < a.size() && at < e.size() && a[at] == e[at]) ++at;
    QStringList out{QStringLiteral("ESC/POS bytes differ (%1 bytes, expected %2); first differing command #%3:")
                        .arg(actual.size())
                        .arg(expected.size())
                        .arg(at)};
    // Up to six matching commands lead in: a difference at #10 shows 4 to 9, one at #2 shows 0 and
    // 1.
    for (qsizetype i = std::max<qsizetype>(0, at - 6); i < at; ++i) out << QStringLiteral("    ") + a[i];
    out << QStringLiteral("  actual:   ") + (at < a.size() ? a[at] : QStringLiteral("(end)"));
    out << QStringLiteral("  expected: ") + (at < e.size() ? e[at] : QStringLiteral("(end)"));
    // Both listings ended together, as when two pictures have the same size and ink count but
    // different dots.
    if (at == a.size() && at == e.size()) out << QStringLiteral("  (same commands, different raster data)");
    return out.join(QLatin1Char('\n'));
}

} // namespace qev::testsupport
