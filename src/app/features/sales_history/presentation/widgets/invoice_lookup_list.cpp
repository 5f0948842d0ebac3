/*
 * Feeds and paints the rows of the invoice lookup. The model keeps the invoices as given and makes
 * each text only when a role is asked for; the delegate reads those roles back through the index
 * and draws them, so it never touches an invoice itself. Texts shared by several roles come from
 * the same static functions, which keeps the painted row and the one read aloud alike.
 */
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"

#include "common_widgets/drawn_icon.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/number_formatter.h"
#include "core/utils/thread_pool_work.h"
#include "features/sales_history/domain/services/invoice_report_figures.h"

#include <QPainter>

namespace qev::saleshistory {

InvoiceLookupListModel::InvoiceLookupListModel(QObject *parent)
    : QAbstractListModel(parent), m_walkIn(QStringLiteral("Khách lẻ")) {}

void InvoiceLookupListModel::setInvoices(QList<Invoice> invoices) {
    beginResetModel();
    // The old list is swapped out and handed to releaseOnThreadPool instead of being destroyed in
    // place. The swap stays between the begin and end of the reset, so that views drop their old
    // indexes before the rows change.
    releaseOnThreadPool(std::exchange(m_invoices, std::move(invoices)));
    endResetModel();
}

void InvoiceLookupListModel::setWalkInText(const QString &text) {
    if (text == m_walkIn) return;
    m_walkIn = text;
    // An empty list has no first or last index to report. No roles are named, which tells views
    // that any of them may have changed.
    if (!m_invoices.isEmpty()) Q_EMIT dataChanged(index(0), index(int(m_invoices.size()) - 1));
}

int InvoiceLookupListModel::rowCount(const QModelIndex &parent) const {
    // A flat list: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_invoices.size());
}

QString InvoiceLookupListModel::amountText(const Invoice &invoice) {
    return NumberFormatter::formatNumber(invoice.cart.grandTotal);
}

QString InvoiceLookupListModel::timeText(const Invoice &invoice) {
    const std::optional<QDateTime> at = invoiceTime(invoice);
    return at ? at->toLocalTime().toString(QStringLiteral("HH:mm dd/MM/yyyy")) : QString();
}

QVariant InvoiceLookupListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_invoices.size()) return {};
    const Invoice &invoice = m_invoices.at(index.row());
    // A missing customer and one with an empty name both read as the walk-in customer.
    const auto customer = [&] {
        return invoice.customer && !invoice.customer->name.isEmpty() ? invoice.customer->name : m_walkIn;
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Amount, customer and time in that order; an undated invoice leaves out the time with its
        // comma.
        QStringList parts{amountText(invoice), customer()};
        const QString time = timeText(invoice);
        if (!time.isEmpty()) parts << time;
        return parts.join(QStringLiteral(", "));
    }
    case amountRole: return amountText(invoice);
    case customerRole: return customer();
    case timeRole: return timeText(invoice);
    case invoiceIdRole: return invoice.id;
    default: return {};
    }
}

namespace {

// A banknote: the payments mark in front of a row.
void paintPaymentsIcon(QPainter &p, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(p, rect, [&](QPainter &g) {
        g.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.setBrush(Qt::NoBrush);
        g.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
        g.drawEllipse(QPointF(12, 12), 2.8, 2.8);
        // A line of almost no length: the round caps turn it into a dot as wide as the pen. The
        // same goes for the one below.
        g.drawLine(QPointF(5, 9), QPointF(5, 9.01));
        g.drawLine(QPointF(19, 15), QPointF(19, 15.01));
    });
}

void paintChevron(QPainter &p, const QRectF &rect, const QColor &color) {
    paintOnIconGrid(p, rect, [&](QPainter &g) {
        g.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        g.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(15, 12), QPointF(9, 18)}));
    });
}

} // namespace

QSize InvoiceRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    // The same height for each row, which the list's uniform item sizes rely on.
    return {option.rect.width(), kRowHeight};
}

// Lays the row out from both edges inwards: icon on the left, chevron and time on the right, and
// the two text lines in what remains. The painter is shared with the other rows, so its state is
// saved first and restored at the end.
void InvoiceRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QWidget *view = option.widget;
    const AppColors colors = AppThemeData(view).colors();
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins over hover, and the text colours below follow the same choice.
    if (selected) p.fillRect(r, colors.primaryContainer);
    else if (hovered) p.fillRect(r, colors.surfaceVariant);
    const QColor text = selected ? colors.onPrimaryContainer : colors.textPrimary;
    const QColor muted = selected ? colors.onPrimaryContainer : colors.textSecondary;

    const int pad = 16;
    paintPaymentsIcon(p, QRectF(r.left() + pad, r.center().y() - 12, 24, 24), muted);
    const QRectF chevron(r.right() - pad - 20, r.center().y() - 10, 20, 20);
    paintChevron(p, chevron, muted);

    // The option may carry no widget; the painter's own font then serves as the base.
    QFont base = view ? view->font() : p.font();
    QFont timeFont = base;
    timeFont.setPixelSize(13);
    const QString time = index.data(InvoiceLookupListModel::timeRole).toString();
    // Includes the 8 px gap to the texts, and is 0 without a time so that the texts get the room.
    const int timeWidth = time.isEmpty() ? 0 : QFontMetrics(timeFont).horizontalAdvance(time) + 8;
    const int textLeft = r.left() + pad + 24 + 16;
    // For a row 360 wide at x 0 the chevron starts at 359 − 16 − 20 = 323. A time 100 wide makes
    // timeWidth 108, so the texts run from 56 to 207 and the time from 215 to 315, 8 short of the
    // chevron.
    const int textRight = int(chevron.left()) - 8 - timeWidth;
    if (timeWidth > 0) {
        p.setFont(timeFont);
        p.setPen(muted);
        p.drawText(QRect(textRight + 8, r.top(), timeWidth - 8, r.height()), Qt::AlignRight | Qt::AlignVCenter, time);
    }
    // A very narrow row would make this negative; at 0 the texts are elided away instead.
    const int textWidth = std::max(0, textRight - textLeft);
    QFont titleFont = base;
    titleFont.setPixelSize(15);
    titleFont.setWeight(QFont::Bold);
    QFont subFont = base;
    subFont.setPixelSize(13);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics subMetrics(subFont);
    const int block = titleMetrics.height() + 2 + subMetrics.height();
    // Centres both lines as one block: heights of 18 and 16 with the gap of 2 make 36, which
    // leaves 14 above in a row of 64.
    const int top = r.top() + (r.height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(text);
    p.drawText(
        QRect(textLeft, top, textWidth, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
        titleMetrics.elidedText(index.data(InvoiceLookupListModel::amountRole).toString(), Qt::ElideRight, textWidth));
    p.setFont(subFont);
    p.setPen(muted);
    p.drawText(
        QRect(textLeft, top + titleMetrics.height() + 2, textWidth, subMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        subMetrics.elidedText(index.data(InvoiceLookupListModel::customerRole).toString(), Qt::ElideRight, textWidth));
    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        // A 2 px pen straddles its path, so the frame is drawn 1 px inwards to stay within the
        // row.
        p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    // The divider fills the row's last pixel line: a stroked antialiased line the width of the list
    // costs most of a row's paint, a scrolled notch's bulk.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colors.divider);
    p.restore();
}

} // namespace qev::saleshistory
