/*
 * Collects a column of blocks and draws it from top to bottom. The adding methods of PdfFlow store
 * one Block each and return the flow for chaining; measuring waits until height() or paint() is
 * called. For each block, blockHeight() gives the height at a width and paintBlock() draws into a
 * rectangle of that height. Both go through the same helpers for cell widths, text layout and
 * labelled amounts, so the drawing matches the measurement. Results are not cached, and a change
 * to how a block is measured needs the matching change in how it is painted.
 */
#include "features/printing/pdf/pdf_flow.h"

#include <QFontMetricsF>
#include <QPaintDevice>
#include <QPainter>
#include <QTextLayout>

#include <algorithm>

namespace qev {

namespace {
constexpr qreal dividerThickness = 0.5;

// QTextLayout breaks lines at a line separator, not at a line feed. The swap is one character for
// one, so a position in the laid out text is the same position in the original, which
// elidedToLines() relies on.
QString layoutText(const QString &text) {
    QString out = text;
    out.replace(QLatin1Char('\n'), QChar(QChar::LineSeparator));
    return out;
}

// Lays the text out at `width` and gives its height.
qreal layOut(QTextLayout &layout, const PdfText &text, qreal width) {
    QTextOption option(text.align);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // At 72 dpi one pixel is a whole point: advances rounded to pixels would space small text
    // visibly apart.
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    // With a limit of 2, text that needs three lines stops after the second: the rest is neither
    // measured nor drawn, and no ellipsis is added here.
    for (int n = 0; text.maxLines == 0 || n < text.maxLines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid()) break;
        // Setting the width is what breaks the text, so it must come before the height is read and
        // added to y.
        line.setLineWidth(std::max<qreal>(width, 0));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
    return y;
}

} // namespace

QString elidedToLines(QPaintDevice *device, const PdfText &text, qreal width) {
    if (text.maxLines <= 0) return text.text;
    const QString laidOut = layoutText(text.text);
    QTextLayout layout(laidOut, text.font, device);
    // Laid out without the limit, because layOut() would otherwise stop at maxLines and the line
    // count could never show that text was left over.
    PdfText unlimited = text;
    unlimited.maxLines = 0;
    layOut(layout, unlimited, width);
    if (layout.lineCount() <= text.maxLines) return text.text;
    // The lines before the last allowed one stay; the rest is squeezed into that last line.
    const int lastStart = layout.lineAt(text.maxLines - 1).textStart();
    // Later line breaks become spaces so the remainder is a single line. For the lines A, B and C
    // with two allowed, this gives "B C", and the result is A, its line feed, then "B C …" if the
    // width has room.
    const QString rest = laidOut.mid(lastStart).replace(QChar(QChar::LineSeparator), QLatin1Char(' ')).simplified();
    const QFontMetricsF metrics(text.font, device);
    // The ellipsis is appended before eliding, so the cut also shows when the joined remainder
    // fits the width.
    QString last = metrics.elidedText(rest + QStringLiteral(" …"), Qt::ElideRight, std::max<qreal>(width, 0));
    if (!last.endsWith(QChar(0x2026))) last = rest + QStringLiteral(" …");
    // Taken from the original text, so the kept lines still hold line feeds rather than
    // separators.
    QString kept = text.text.left(lastStart);
    return kept + last;
}

namespace {

qreal textHeight(QPaintDevice *device, const PdfText &text, qreal width) {
    QTextLayout layout(layoutText(text.text), text.font, device);
    return layOut(layout, text, width);
}

void drawText(QPainter &painter, QPaintDevice *device, const PdfText &text, const QRectF &rect) {
    QTextLayout layout(layoutText(text.text), text.font, device);
    layOut(layout, text, rect.width());
    layout.draw(&painter, rect.topLeft());
}

// The widest of the lines between line feeds, from font metrics. The rounding goes up to
// hundredths with at least one hundredth to spare: 12.344 becomes 12.36.
qreal naturalWidth(QPaintDevice *device, const PdfText &text) {
    const QFontMetricsF metrics(text.font, device);
    qreal widest = 0;
    for (const QString &line : text.text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(line));
    // A hair more than the advance, so the same text laid out at this width never wraps.
    return std::ceil(widest * 100 + 1) / 100;
}

// The width `text` takes on one line as the flow lays it out (design metrics), so that at this width
// it is never broken.
qreal unbrokenWidth(QPaintDevice *device, const PdfText &text) {
    QTextLayout layout(layoutText(text.text), text.font, device);
    QTextOption option(text.align);
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal widest = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // Far wider than real text, so the line's natural width is that of the text itself.
        line.setLineWidth(1e6);
        widest = std::max(widest, line.naturalTextWidth());
    }
    layout.endLayout();
    // The two measurements use different metrics and can disagree slightly, so the larger one
    // counts, with half a point to spare.
    return std::max(widest, naturalWidth(device, text)) + 0.5;
}

// Scales the image up or down to the box but places it within `area`, which may be wider: an image
// of 200 by 100 in a box of 60 by 60 becomes 60 by 30. Without a right, bottom or centre flag it
// sits at the left and top.
QRectF fitted(const QImage &image, const QSizeF &box, Qt::Alignment align, const QRectF &area) {
    const QSizeF size = QSizeF(image.size()).scaled(box, Qt::KeepAspectRatio);
    qreal x = area.left();
    if (align & Qt::AlignRight) x = area.right() - size.width();
    else if (align & Qt::AlignHCenter) x = area.left() + (area.width() - size.width()) / 2;
    qreal y = area.top();
    if (align & Qt::AlignBottom) y = area.bottom() - size.height();
    else if (align & Qt::AlignVCenter) y = area.top() + (area.height() - size.height()) / 2;
    return {QPointF(x, y), size};
}
} // namespace

PdfCell PdfCell::flexible(PdfText text) {
    PdfCell cell;
    cell.width = Width::Flexible;
    cell.text = std::move(text);
    return cell;
}

PdfCell PdfCell::natural(PdfText text) {
    PdfCell cell;
    cell.text = std::move(text);
    return cell;
}

// A positive width is also what makes cellWidths() measure with unbrokenWidth(); with 0 the cell
// behaves like natural(). At 50, a text needing 62.5 gets 62.5 and one needing 30 gets 50.
PdfCell PdfCell::naturalAtLeast(qreal width, PdfText text) {
    PdfCell cell = natural(std::move(text));
    cell.fixedWidth = width;
    return cell;
}

PdfCell PdfCell::fixed(qreal width, PdfText text) {
    PdfCell cell;
    cell.width = Width::Fixed;
    cell.fixedWidth = width;
    cell.text = std::move(text);
    return cell;
}

// Has neither text nor image, so it takes up width but adds no height to its row.
PdfCell PdfCell::gap(qreal width) {
    PdfCell cell;
    cell.width = Width::Fixed;
    cell.fixedWidth = width;
    return cell;
}

PdfCell PdfCell::picture(QImage image, QSizeF box, Qt::Alignment align) {
    PdfCell cell;
    cell.width = Width::Fixed;
    cell.fixedWidth = box.width();
    cell.image = std::move(image);
    cell.imageBox = box;
    cell.imageAlign = align;
    return cell;
}

// `kind` decides which of the other fields count. For a labelled amount, `size` is the least width
// of the amount's column.
struct PdfFlow::Block {
    enum class Kind { Space, Stretch, Text, Divider, Image, Row, LabelledAmount };
    Kind kind = Kind::Space;
    qreal size = 0; // space height, text indent, or the divider's space around
    PdfText text;
    QImage image;
    QSizeF box;
    Qt::Alignment align;
    QList<PdfCell> cells; // a labelled amount: the label's cells, then the amount's
};

namespace {
using Block = PdfFlow::Block;

QList<qreal> cellWidths(QPaintDevice *device, const QList<PdfCell> &cells, qreal width) {
    QList<qreal> widths;
    qreal used = 0;
    for (const PdfCell &cell : cells) {
        qreal w = 0;
        if (cell.width == PdfCell::Width::Fixed) w = cell.fixedWidth;
        else if (cell.width == PdfCell::Width::Natural && cell.text)
            w = cell.fixedWidth > 0 ? std::max(cell.fixedWidth, unbrokenWidth(device, *cell.text))
                                    : naturalWidth(device, *cell.text);
        widths << w;
        used += w;
    }
    // Flexible cells counted as 0 above, so they get what the others leave: at 200 wide, beside a
    // cell of 40 and a gap of 10, that is 150. Two of them would each get the full 150 and
    // overflow the row. When nothing is left the width is 0; the other cells are never shrunk.
    for (int i = 0; i < cells.size(); ++i)
        if (cells[i].width == PdfCell::Width::Flexible) widths[i] = std::max<qreal>(0, width - used);
    return widths;
}

// An image counts with the height of its box, not of the scaled picture, so a row keeps its height
// whatever the image's proportions.
qreal cellHeight(QPaintDevice *device, const PdfCell &cell, qreal width) {
    if (cell.text) return textHeight(device, *cell.text, width);
    if (!cell.image.isNull()) return cell.imageBox.height();
    return 0;
}

qreal rowHeight(QPaintDevice *device, const QList<PdfCell> &cells, qreal width) {
    const QList<qreal> widths = cellWidths(device, cells, width);
    qreal tallest = 0;
    for (int i = 0; i < cells.size(); ++i) tallest = std::max(tallest, cellHeight(device, cells[i], widths[i]));
    return tallest;
}

// A labelled amount at one width: the amount as a cell as wide as it needs (its column at least),
// and whether it goes below the label, which it does when the label's text on one line and the
// amount do not fit side by side.
struct LabelledAmount {
    QList<PdfCell> label;
    PdfCell amount;
    qreal amountWidth = 0;
    bool stacked = false;
};

LabelledAmount layOutLabelledAmount(QPaintDevice *device, const Block &block, qreal width) {
    LabelledAmount laid;
    laid.label = block.cells.mid(0, block.cells.size() - 1);
    const PdfCell &amount = block.cells.last();
    // labelledAmount() puts the amount last and always with text, so reading it here without a
    // check holds.
    laid.amountWidth = std::max(block.size, unbrokenWidth(device, *amount.text));
    laid.amount = PdfCell::fixed(laid.amountWidth, *amount.text);
    qreal labelWidth = 0;
    for (const PdfCell &cell : std::as_const(laid.label)) {
        if (cell.width == PdfCell::Width::Fixed) labelWidth += cell.fixedWidth;
        else if (cell.text) labelWidth += naturalWidth(device, *cell.text);
    }
    // With 200 available and an amount of 60, a label of 130 stays beside it (190), while one of
    // 150 puts the amount below (210). An exact fit stays side by side.
    laid.stacked = labelWidth + laid.amountWidth > width;
    return laid;
}

qreal blockHeight(QPaintDevice *device, const Block &block, qreal width) {
    switch (block.kind) {
    case Block::Kind::Space: return block.size;
    case Block::Kind::Stretch: return 0;
    // The indent narrows the text here, and paintBlock() moves the left edge by the same amount;
    // both must agree or the lines would break differently.
    case Block::Kind::Text: return textHeight(device, block.text, width - block.size);
    case Block::Kind::Divider: return 2 * block.size + dividerThickness;
    case Block::Kind::Image: return block.box.height();
    case Block::Kind::Row: return rowHeight(device, block.cells, width);
    case Block::Kind::LabelledAmount: {
        const LabelledAmount laid = layOutLabelledAmount(device, block, width);
        return laid.stacked ? rowHeight(device, laid.label, width) + rowHeight(device, {laid.amount}, laid.amountWidth)
                            : rowHeight(device, laid.label + QList<PdfCell>{laid.amount}, width);
    }
    }
    return 0;
}

void paintRow(QPainter &painter, QPaintDevice *device, const QList<PdfCell> &cells, Qt::Alignment align,
              const QRectF &rect) {
    const QList<qreal> widths = cellWidths(device, cells, rect.width());
    qreal x = rect.left();
    for (int i = 0; i < cells.size(); ++i) {
        const PdfCell &cell = cells[i];
        // Each cell is aligned by its own height, so a short text can sit at the middle or bottom
        // of a row made tall by an image.
        const qreal h = cellHeight(device, cell, widths[i]);
        qreal y = rect.top();
        if (align & Qt::AlignBottom) y = rect.bottom() - h;
        else if (align & Qt::AlignVCenter) y = rect.top() + (rect.height() - h) / 2;
        const QRectF cellRect(x, y, widths[i], h);
        if (cell.text) drawText(painter, device, *cell.text, cellRect);
        else if (!cell.image.isNull())
            painter.drawImage(fitted(cell.image, cell.imageBox, cell.imageAlign, cellRect), cell.image);
        x += widths[i];
    }
}

void paintBlock(QPainter &painter, QPaintDevice *device, const Block &block, const QRectF &rect) {
    switch (block.kind) {
    case Block::Kind::Space:
    case Block::Kind::Stretch: return;
    case Block::Kind::Text: drawText(painter, device, block.text, rect.adjusted(block.size, 0, 0, 0)); return;
    case Block::Kind::Divider: {
        QPen pen(Qt::black, dividerThickness, Qt::CustomDashLine, Qt::FlatCap);
        pen.setDashPattern({3 / dividerThickness, 3 / dividerThickness}); // in units of the width
        painter.save();
        painter.setPen(pen);
        // A line is drawn around its centre, hence half the thickness. With a space of 4 the
        // centre is at 4.25 and the block is 8.5 high.
        const qreal y = rect.top() + block.size + dividerThickness / 2;
        painter.drawLine(QPointF(rect.left(), y), QPointF(rect.right(), y));
        painter.restore();
        return;
    }
    case Block::Kind::Image:
        painter.drawImage(fitted(block.image, block.box, block.align,
                                 QRectF(rect.left(), rect.top(), rect.width(), block.box.height())),
                          block.image);
        return;
    case Block::Kind::Row: paintRow(painter, device, block.cells, block.align, rect); return;
    case Block::Kind::LabelledAmount: {
        const LabelledAmount laid = layOutLabelledAmount(device, block, rect.width());
        if (!laid.stacked) {
            paintRow(painter, device, laid.label + QList<PdfCell>{laid.amount}, block.align, rect);
            return;
        }
        const qreal labelHeight = rowHeight(device, laid.label, rect.width());
        paintRow(painter, device, laid.label, block.align, QRectF(rect.left(), rect.top(), rect.width(), labelHeight));
        // The rectangle is exactly as wide as the amount and ends at the right edge, which puts
        // the amount there.
        paintRow(painter, device, {laid.amount}, block.align,
                 QRectF(rect.right() - laid.amountWidth, rect.top() + labelHeight, laid.amountWidth,
                        rect.height() - labelHeight));
        return;
    }
    }
}
} // namespace

// The device is not owned and must outlive the flow, since each measurement uses it.
PdfFlow::PdfFlow(QPaintDevice *device) : m_device(device) {}
PdfFlow::~PdfFlow() = default;
PdfFlow::PdfFlow(PdfFlow &&) noexcept = default;
PdfFlow &PdfFlow::operator=(PdfFlow &&) noexcept = default;

PdfFlow &PdfFlow::space(qreal points) {
    auto block = std::make_shared<Block>();
    block->size = points;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::stretch() {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::Stretch;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::text(PdfText text, qreal indent) {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::Text;
    block->text = std::move(text);
    block->size = indent;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::divider(qreal spaceAround) {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::Divider;
    block->size = spaceAround;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::image(QImage image, QSizeF box, Qt::Alignment align) {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::Image;
    block->image = std::move(image);
    block->box = box;
    block->align = align;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::row(QList<PdfCell> cells, Qt::Alignment vertical) {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::Row;
    block->cells = std::move(cells);
    block->align = vertical;
    m_blocks << block;
    return *this;
}

PdfFlow &PdfFlow::labelledAmount(QList<PdfCell> label, qreal amountWidth, PdfText amount) {
    auto block = std::make_shared<Block>();
    block->kind = Block::Kind::LabelledAmount;
    block->cells = std::move(label);
    block->cells << PdfCell::natural(std::move(amount));
    block->size = amountWidth;
    block->align = Qt::AlignTop;
    m_blocks << block;
    return *this;
}

qreal PdfFlow::height(qreal width) const {
    qreal total = 0;
    for (const auto &block : m_blocks) total += blockHeight(m_device, *block, width);
    return total;
}

void PdfFlow::paint(QPainter &painter, const QRectF &area) const {
    int stretches = 0;
    for (const auto &block : m_blocks) stretches += block->kind == Block::Kind::Stretch ? 1 : 0;
    // Stretches share the spare height equally: 300 of area with 240 of content gives two
    // stretches 30 each. Taller content gets no stretch and runs past the bottom, as nothing here
    // clips or breaks pages.
    const qreal extra = stretches ? std::max<qreal>(0, area.height() - height(area.width())) / stretches : 0;
    painter.save();
    painter.setPen(Qt::black);
    qreal y = area.top();
    for (const auto &block : m_blocks) {
        const qreal h = block->kind == Block::Kind::Stretch ? extra : blockHeight(m_device, *block, area.width());
        paintBlock(painter, m_device, *block, QRectF(area.left(), y, area.width(), h));
        y += h;
    }
    painter.restore();
}

} // namespace qev
