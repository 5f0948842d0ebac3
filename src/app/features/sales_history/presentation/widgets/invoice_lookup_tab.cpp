/*
 * Builds the lookup page and switches its body between progress, failure, "no results" and the
 * list. The setters store what they are given and then call showBody, which alone picks the page
 * from the loading flag, the error and the row count. User actions leave as signals: a submitted
 * search, a retry or an opened invoice; the tab does not search by itself. Texts are set in
 * retranslate and colours in applyTheme, so each can be run again when the language or theme
 * changes.
 */
#include "features/sales_history/presentation/widgets/invoice_lookup_tab.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/failure_line.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "features/sales_history/presentation/widgets/invoice_lookup_list.h"
#include "features/sales_history/presentation/widgets/sales_history_frames.h"
#include "features/sales_history/presentation/widgets/sales_history_texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qev::saleshistory {

namespace {

namespace t = texts::saleshistory;

// The outer function holds its own copy of the colour, so it does not depend on the caller's
// variable when it paints.
QIcon searchIcon(const QColor &color) {
    return paintedIcon(20, [color](QPainter &p) {
        paintOnIconGrid(p, QRectF(0, 0, 20, 20), [&](QPainter &g) {
            g.setPen(QPen(color, 2.2, Qt::SolidLine, Qt::RoundCap));
            g.setBrush(Qt::NoBrush);
            g.drawEllipse(QPointF(10.5, 10.5), 6.5, 6.5);
            g.drawLine(QPointF(15.5, 15.5), QPointF(21, 21));
        });
    });
}

// A plain widget shows its Window colour only with auto fill on; applyTheme sets that colour.
QWidget *divider(QWidget *parent) {
    auto *line = new QWidget(parent);
    line->setFixedHeight(1);
    line->setAutoFillBackground(true);
    return line;
}

// Enter opens the current row, as a click does.
class InvoiceListView : public QListView {
public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            // Sends the list's own signal, so the one connection made for clicks serves the
            // keyboard too. The early return keeps the base class from handling the key as well;
            // without a current row it goes there.
            Q_EMIT clicked(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

// Creates the widgets top to bottom, in the order they are stacked. The closing calls to
// retranslate and showBody use nearly all of them, so a new widget that either one touches must be
// made before that point.
InvoiceLookupTab::InvoiceLookupTab(QWidget *parent) : Refreshable<QWidget>(parent) {
    setObjectName(QStringLiteral("invoiceLookupTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *searchRow = new QWidget(this);
    auto *searchLayout = new QVBoxLayout(searchRow);
    searchLayout->setContentsMargins(16, 12, 16, 12);
    m_search = new IconLineEdit(searchRow);
    m_search->setObjectName(QStringLiteral("invoiceSearchField"));
    m_search->setMinimumHeight(44);
    // Only Enter is connected; changes to the text send nothing.
    connect(m_search, &QLineEdit::returnPressed, this, [this] { Q_EMIT searchSubmitted(m_search->text()); });
    searchLayout->addWidget(m_search);
    column->addWidget(searchRow);

    // Kept in a list so that applyTheme can recolour it.
    m_dividers << divider(this);
    column->addWidget(m_dividers.last());
    m_dateBand = new QLabel(this);
    m_dateBand->setObjectName(QStringLiteral("invoiceDateBand"));
    m_dateBand->setAutoFillBackground(true);
    m_dateBand->setContentsMargins(16, 10, 16, 10);
    column->addWidget(m_dateBand);

    // Stands between the date band and the body, so a failure can be shown while the list stays
    // visible below.
    m_failureLine = addSalesHistoryFailureLine(column, QStringLiteral("invoiceLookupFailure"), this);
    connect(m_failureLine, &FailureLine::retryRequested, this, &InvoiceLookupTab::retryRequested);
    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loadingLayout = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("invoiceLookupSpinner"));
    loadingLayout->addWidget(m_spinner, 0, Qt::AlignCenter);
    // Not a page of the stack itself: further down it is handed to salesHistoryFailurePage, and
    // the page that returns is what gets added.
    m_error = new QLabel(m_body);
    m_error->setObjectName(QStringLiteral("invoiceLookupError"));
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setWordWrap(true);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("invoiceLookupEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_list = new InvoiceListView(m_body);
    m_list->setObjectName(QStringLiteral("invoiceList"));
    m_list->setFrameShape(QFrame::NoFrame);
    // Lets the view take one row's size for all, which holds only while the delegate gives a fixed
    // height. With rows of varying height the layout would be wrong.
    m_list->setUniformItemSizes(true);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    // setModel and setItemDelegate take no ownership, so the list is made the parent of both and
    // they are deleted with it.
    m_model = new InvoiceLookupListModel(m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new InvoiceRowDelegate(m_list));
    // Reached by a mouse click and by Enter alike. The id comes through the model's role, so the
    // row number need not be matched with an invoice here.
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (index.isValid()) Q_EMIT invoiceOpened(index.data(InvoiceLookupListModel::invoiceIdRole).toString());
    });
    m_body->addWidget(m_loadingPage);
    m_errorPage = salesHistoryFailurePage(m_error, QStringLiteral("invoiceLookupRetry"), m_body,
                                          [this] { Q_EMIT retryRequested(); });
    m_body->addWidget(m_errorPage);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    setTabOrder(m_search, m_list);
    retranslate();
    showBody();
}

// The three values are replaced together: a call without an error clears the last one, and leaving
// out `keepsInvoices` turns it off.
void InvoiceLookupTab::setLoading(bool loading, const std::optional<QString> &error, bool keepsInvoices) {
    m_loading = loading;
    m_errorText = error;
    m_keepsInvoices = keepsInvoices;
    showBody();
}

void InvoiceLookupTab::setInvoices(const QList<Invoice> &invoices) {
    m_model->setInvoices(invoices);
    // The row count decides between "no results" and the list, so the page is chosen again after
    // the rows change.
    showBody();
}

void InvoiceLookupTab::setStartDate(const QDate &date) {
    m_startDate = date;
    // The band writes the date in the language's long form, so the text is made in retranslate,
    // where the locale is known.
    retranslate();
}

// Sends no searchSubmitted, because clearing is not a press of Enter; a caller that wants new
// results has to ask for them.
void InvoiceLookupTab::clearSearch() { m_search->clear(); }

QString InvoiceLookupTab::searchText() const { return m_search->text(); }

// Loading comes first, then a failure without kept invoices, then the empty page, then the list.
// With an error, `keepsInvoices` set and 12 rows, the list stays under the failure line; with 0
// rows the same error fills the page.
void InvoiceLookupTab::showBody() {
    // A failure over no invoices is no "no results": it takes the page.
    const bool kept = m_errorText && m_keepsInvoices && m_model->rowCount() > 0;
    // The line gets an empty text while loading and when the failure has the page, so one error is
    // not shown twice.
    m_failureLine->setFailure(!m_loading && kept ? *m_errorText : QString());
    if (m_loading) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (m_errorText && !kept) {
        m_error->setText(*m_errorText);
        m_body->setCurrentWidget(m_errorPage);
    } else if (m_model->rowCount() == 0) {
        m_body->setCurrentWidget(m_empty);
    } else {
        m_body->setCurrentWidget(m_list);
    }
    // Only the shown page is met by Tab and screen readers.
    for (int i = 0; i < m_body->count(); ++i)
        m_body->widget(i)->setVisible(m_body->widget(i) == m_body->currentWidget());
}

// Also run by the constructor and by setStartDate, so it must work before a date is set and can be
// repeated at will.
void InvoiceLookupTab::retranslate() {
    const QString hint = localizedText(this, t::kSearchHint);
    m_search->setPlaceholderText(hint);
    m_search->setAccessibleName(hint);
    m_empty->setText(localizedText(this, t::kNoResults));
    m_model->setWalkInText(localizedText(this, t::kWalkIn));
    m_list->setAccessibleName(localizedText(this, t::kInvoiceList));
    m_spinner->setAccessibleName(localizedText(this, t::kLoading));
    const AppLocalizations *l10n = AppLocalizations::maybeOf(this);
    // Without localizations above the widget the date is written in Vietnamese.
    const QLocale locale = l10n ? l10n->locale().toQLocale() : QLocale(QLocale::Vietnamese);
    // An invalid date, as before the first setStartDate, leaves the band empty.
    m_dateBand->setText(m_startDate.isValid() ? locale.toString(m_startDate, QLocale::LongFormat) : QString());
}

// Colours are written into the style sheets as names, so they do not follow a theme change by
// themselves; each run builds the sheets anew.
void InvoiceLookupTab::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    // The icon is painted in a fixed colour and has to be made again for the new theme.
    m_search->setLeadingIcon(searchIcon(c.textSecondary), 20);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 10px;"
                                           " padding: 0 12px; font-size: 15px; min-height: 40px; }"
                                           "QLineEdit:focus { border: 2px solid %3; }")
                                .arg(c.surfaceVariant.name(), c.textPrimary.name(), c.primary.name()));
    // The dividers are filled from their palette, so the colour goes there and not into a style
    // sheet.
    for (QWidget *line : m_dividers) {
        QPalette p = line->palette();
        p.setColor(QPalette::Window, c.divider);
        line->setPalette(p);
    }
    QPalette band = m_dateBand->palette();
    band.setColor(QPalette::Window, c.surfaceVariant);
    band.setColor(QPalette::WindowText, c.onSurfaceVariant);
    m_dateBand->setPalette(band);
    m_dateBand->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; font-size: 14px; }")
                                  .arg(c.surfaceVariant.name(), c.onSurfaceVariant.name()));
    m_error->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textPrimary.name()));
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textSecondary.name()));
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; border: none; }").arg(c.surface.name()));
    m_spinner->setColor(c.primary);
    // The delegate looks up the theme's colours while painting, so the visible rows only need a
    // repaint.
    m_list->viewport()->update();
}

} // namespace qev::saleshistory
