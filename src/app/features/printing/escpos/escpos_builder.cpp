/*
 * Collects the ESC/POS bytes of one text job. Text lines and row cells each send a position, then
 * the style changes, then the folded text. m_style mirrors what the printer was last told, so the
 * bytes a call adds depend on the calls before it, and initialize resets the printer and the
 * mirror together.
 */
#include "features/printing/escpos/escpos_builder.h"

#include "features/printing/escpos/escpos_ascii.h"

#include <algorithm>
#include <cmath>

namespace qev {

namespace {
// Folding leaves only ASCII, one byte a character, which lets row cut and measure bytes as
// characters.
QByteArray printerText(const QString &text) { return escpos::vn(text).toLatin1(); }

EscPosStyle clamped(EscPosStyle style) {
    style.height = std::clamp(style.height, 1, 8);
    style.width = std::clamp(style.width, 1, 8);
    return style;
}
} // namespace

EscPosBuilder::EscPosBuilder(EscPosPaper paper) : m_paper(paper) {}

void EscPosBuilder::initialize() {
    m_bytes.append("\x1B\x40", 2);
    m_style = EscPosStyle();
}

void EscPosBuilder::setStyle(const EscPosStyle &wanted) {
    const EscPosStyle style = clamped(wanted);
    if (style.align != m_style.align) {
        const char n = style.align == EscPosAlign::Left ? '0' : style.align == EscPosAlign::Centre ? '1' : '2';
        m_bytes.append("\x1B\x61", 2).append(n);
    }
    if (style.bold != m_style.bold) m_bytes.append("\x1B\x45", 2).append(char(style.bold ? 1 : 0));
    // Width goes in the high four bits and height in the low, each less one: height 2 and width 3
    // give 1 + 16 * 2 = 33.
    if (style.height != m_style.height || style.width != m_style.width)
        m_bytes.append("\x1D\x21", 2).append(char((style.height - 1) + 16 * (style.width - 1)));
    m_bytes.append("\x1C\x2E", 2);
    m_style = style;
}

// The low byte goes first: 300 dots are sent as 44, then 1.
void EscPosBuilder::setPosition(int dots) {
    m_bytes.append("\x1B\x24", 2).append(char(dots & 0xFF)).append(char((dots >> 8) & 0xFF));
}

void EscPosBuilder::textLine(const QString &text, const EscPosStyle &style) {
    setPosition(0);
    setStyle(style);
    m_bytes.append(printerText(text)).append('\n');
}

void EscPosBuilder::rule() { textLine(QString(charactersPerLine(), QLatin1Char('-'))); }

// On 80 mm paper a cell from 0, six twelfths wide, ends at 576 * 6 / 12 - 1 = 287. Less a gap of 5
// dots, 282 / 12 leaves room for 23 normal characters, or 11 at double width.
qsizetype EscPosBuilder::columnCharacters(int from, int width, const EscPosStyle &style) const {
    const double w = printWidth();
    const double s = from == 0 ? 0 : w * from / 12 - 1;
    const double e = w * (from + width) / 12 - 1;
    const double c = w / charactersPerLine() * clamped(style).width;
    // At least one character a row, or a text in a too narrow column would never end.
    return std::max<qsizetype>(1, qsizetype(std::floor((e - 5 - s) / c)));
}

void EscPosBuilder::row(const QList<EscPosColumn> &columns) {
    const double w = printWidth();
    const double dotsPerCharacter = w / charactersPerLine();
    QList<QByteArray> remaining;
    for (const EscPosColumn &column : columns) remaining << printerText(column.text);
    bool carried = false;
    // The body runs at least once, so a row of empty texts still feeds a line. Columns already
    // used up print empty pieces while k moves on, which keeps the others in place.
    do {
        carried = false;
        int k = 0;
        for (qsizetype i = 0; i < columns.size(); ++i) {
            const EscPosStyle style = clamped(columns[i].style);
            const double s = k == 0 ? 0 : w * k / 12 - 1;
            const double e = w * (k + columns[i].width) / 12 - 1;
            const double c = dotsPerCharacter * style.width;
            const qsizetype n = columnCharacters(k, columns[i].width, style);
            const QByteArray piece = remaining[i].left(n);
            remaining[i] = remaining[i].mid(piece.size());
            carried = carried || !remaining[i].isEmpty();
            const double length = double(piece.size());
            double p = s;
            // Right-aligned "1000" in the right half of 80 mm paper starts at 575 - 5 - 4 * 12 =
            // 522.
            if (style.align == EscPosAlign::Right) p = e - 5 - length * c;
            else if (style.align == EscPosAlign::Centre) p = s + (e - 5 - s) / 2 - length * c / 2;
            // The forced minimum of one character can be wider than its cell and make p negative,
            // hence the floor at 0.
            setPosition(int(std::round(std::max(0.0, p)))); // std::round: halves away from zero
            setStyle(style);
            m_bytes.append(piece);
            k += columns[i].width;
        }
        m_bytes.append('\n');
    } while (carried);
}

// The count is sent as a single byte, so it is held to 0..255.
void EscPosBuilder::feed(int lines) { m_bytes.append("\x1B\x64", 2).append(char(std::clamp(lines, 0, 255))); }

void EscPosBuilder::cut() { m_bytes.append("\n\n\n\n\n\x1D\x56\x30", 8); }

} // namespace qev
