#pragma once

#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>

class QIODevice;
class QPaintDevice;
class QPainter;
class QPdfWriter;

namespace qev {

// Millimetres in PDF points (72 per inch).
constexpr qreal pdfMm(qreal mm) { return mm * 72 / 25.4; }
// A PDF page keeps whole points: 80 mm (226.8 pt) becomes 227 pt.
qreal pdfWholePoints(qreal points);

// A PDF document at 72 dpi, so one unit of the painter is one point. Pages may differ in size;
// each is painted by the given function over its full rectangle (margins are the caller's).
class PdfPageWriter {
public:
    PdfPageWriter(QIODevice *out, const QString &title);
    ~PdfPageWriter();

    // The device to measure text against before a page exists.
    QPaintDevice *device() const;

    // Adds a page of `size` points (rounded to whole points) and paints it.
    void addPage(QSizeF size, const std::function<void(QPainter &, const QRectF &)> &paint);
    // Writes the document out; nothing is written when no page was added.
    void finish();

private:
    std::unique_ptr<QPdfWriter> m_writer;
    std::unique_ptr<QPainter> m_painter;
};

} // namespace qev
