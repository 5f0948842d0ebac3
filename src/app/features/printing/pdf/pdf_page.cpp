/*
 * Writes a PDF page by page, with one painter unit to a point. The first addPage() starts the
 * painter on the writer, and later calls begin a new page with that same painter. finish() ends
 * the painter, which completes the document, and the destructor does so if it is still active.
 */
#include "features/printing/pdf/pdf_page.h"

#include "features/printing/data/print_error.h"

#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <cmath>

namespace qev {

qreal pdfWholePoints(qreal points) { return std::round(points); }

PdfPageWriter::PdfPageWriter(QIODevice *out, const QString &title) : m_writer(std::make_unique<QPdfWriter>(out)) {
    m_writer->setResolution(72);
    m_writer->setTitle(title);
    m_writer->setCreator(QStringLiteral("Qev"));
}

PdfPageWriter::~PdfPageWriter() {
    if (m_painter && m_painter->isActive()) m_painter->end();
}

QPaintDevice *PdfPageWriter::device() const { return m_writer.get(); }

void PdfPageWriter::addPage(QSizeF size, const std::function<void(QPainter &, const QRectF &)> &paint) {
    const QSizeF whole(pdfWholePoints(size.width()), pdfWholePoints(size.height()));
    const QPageLayout layout(QPageSize(whole, QPageSize::Point, QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF());
    // Set before the painter begins or newPage() runs, because a new layout applies to the page
    // started next, not to one already begun.
    m_writer->setPageLayout(layout);
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>();
        if (!m_painter->begin(m_writer.get()))
            throw PrintError(QStringLiteral("The PDF document could not be started"));
    } else {
        m_writer->newPage();
    }
    m_painter->setRenderHint(QPainter::Antialiasing);
    paint(*m_painter, QRectF(QPointF(0, 0), whole));
}

void PdfPageWriter::finish() {
    if (m_painter && m_painter->isActive()) m_painter->end();
}

} // namespace qev
