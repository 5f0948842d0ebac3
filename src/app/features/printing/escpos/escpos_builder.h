#pragma once

#include "features/printing/escpos/escpos_paper.h"

#include <QByteArray>
#include <QList>
#include <QString>

namespace qev {

enum class EscPosAlign { Left, Centre, Right };

// How the printer prints text: alignment, bold, and character height and width multipliers
// (1..8). The default is left, not bold, 1 x 1.
struct EscPosStyle {
    EscPosAlign align = EscPosAlign::Left;
    bool bold = false;
    int height = 1;
    int width = 1;

    bool operator==(const EscPosStyle &) const = default;
};

// One column of a row: its width in twelfths of the print width, its text and style.
struct EscPosColumn {
    int width = 12;
    QString text;
    EscPosStyle style;
};

// Writes ESC/POS text commands for one job. It remembers the style the printer is in (the
// default at the start and after initialize()) and sends only what changes. Every text is folded
// with escpos::vn first, so nothing but printable ASCII reaches the printer as text.
class EscPosBuilder {
public:
    explicit EscPosBuilder(EscPosPaper paper);

    EscPosPaper paper() const { return m_paper; }
    int printWidth() const { return printWidthDots(m_paper); }
    int charactersPerLine() const { return qev::charactersPerLine(m_paper); }
    const EscPosStyle &currentStyle() const { return m_style; }

    // ESC @: the printer returns to its default style.
    void initialize();
    // ESC a / ESC E / GS ! for what differs from the current style, then always FS . (no Kanji).
    void setStyle(const EscPosStyle &style);
    // ESC $ 0, the style, the text and a line feed. Not wrapped: a long line is the printer's.
    void textLine(const QString &text, const EscPosStyle &style = {});
    // A text line of hyphens as wide as the paper, in the default style.
    void rule();
    // Columns side by side (widths adding up to 12). A text longer than its column prints what
    // fits and carries the rest to follow-up rows in the same column.
    void row(const QList<EscPosColumn> &columns);
    // How many characters in `style` fit a column `width` twelfths wide that starts `from` twelfths
    // in (at least one).
    qsizetype columnCharacters(int from, int width, const EscPosStyle &style) const;
    // ESC d n: print and feed n lines.
    void feed(int lines);
    // Five line feeds, then GS V 0 (full cut).
    void cut();

    const QByteArray &bytes() const { return m_bytes; }
    qsizetype size() const { return m_bytes.size(); }

private:
    void setPosition(int dots);

    EscPosPaper m_paper;
    EscPosStyle m_style;
    QByteArray m_bytes;
};

} // namespace qev
