#pragma once

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>

class QPaintDevice;
class QPainter;

namespace qev {

// A run of text: wraps at the width it is given (line feeds break lines), optionally cut after
// `maxLines` lines.
struct PdfText {
    QString text;
    QFont font;
    Qt::Alignment align = Qt::AlignLeft;
    int maxLines = 0; // 0: as many as needed
};

// The text as it shows at `width` within its `maxLines`: when it needs more lines, it is cut after
// the last one allowed and that line ends in "…", so the cut shows. Unchanged when it fits or
// has no line limit.
QString elidedToLines(QPaintDevice *device, const PdfText &text, qreal width);

// One cell of a row: text or an image box, flexible (takes the free width; one per row), as wide
// as its text on one line (at least `fixedWidth`), or of a fixed width.
struct PdfCell {
    enum class Width { Flexible, Natural, Fixed };
    Width width = Width::Natural;
    qreal fixedWidth = 0;
    std::optional<PdfText> text; // none: an empty gap or an image
    QImage image;
    QSizeF imageBox;
    Qt::Alignment imageAlign = Qt::AlignCenter;

    static PdfCell flexible(PdfText text);
    static PdfCell natural(PdfText text);
    // A column `width` wide that widens to keep its text on one line (an amount never broken).
    static PdfCell naturalAtLeast(qreal width, PdfText text);
    static PdfCell fixed(qreal width, PdfText text);
    static PdfCell gap(qreal width);
    static PdfCell picture(QImage image, QSizeF box, Qt::Alignment align);
};

// A column of blocks laid out top to bottom across one width, measured against the paint device
// that will draw it (so a PDF writer at 72 dpi measures in points). Used for the receipt and the
// labels alike.
class PdfFlow {
public:
    explicit PdfFlow(QPaintDevice *device);
    ~PdfFlow();
    PdfFlow(PdfFlow &&) noexcept;
    PdfFlow &operator=(PdfFlow &&) noexcept;

    PdfFlow &space(qreal points);
    // Takes whatever height the area has beyond the content, so what follows sits at the bottom.
    PdfFlow &stretch();
    PdfFlow &text(PdfText text, qreal indent = 0);
    // A black dashed line 0.5 pt thick (dashes and gaps of 3 pt) with `spaceAround` above and below.
    PdfFlow &divider(qreal spaceAround);
    // The image fitted into `box` keeping its proportions, placed by `align` within the full width.
    PdfFlow &image(QImage image, QSizeF box, Qt::Alignment align);
    PdfFlow &row(QList<PdfCell> cells, Qt::Alignment vertical = Qt::AlignTop);
    // A label and its amount: the amount at least `amountWidth` wide and never broken, right-aligned
    // beside the label when both fit on one line, else whole on the line below it, right-aligned.
    // `label` is a row's cells (one flexible among them at most).
    PdfFlow &labelledAmount(QList<PdfCell> label, qreal amountWidth, PdfText amount);

    qreal height(qreal width) const;
    void paint(QPainter &painter, const QRectF &area) const;

    struct Block;

private:
    QPaintDevice *m_device;
    QList<std::shared_ptr<Block>> m_blocks;
};

} // namespace qev
