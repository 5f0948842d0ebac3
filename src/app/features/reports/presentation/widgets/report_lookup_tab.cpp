/*
 * Shows a searchable list of report rows grouped by date, with summary cards above it. The first
 * showEvent calls follow, which builds a request from the parameters and the chosen filter and
 * listens to its provider; later changes of either go through follow again. Each load state
 * arrives in onLoad, which picks the page, stores the result and rebuilds the cards, then leaves
 * the list to showRows. Typing in the search box runs showRows alone, on rows already loaded. A
 * click on a row that stands for an invoice ends in openInvoice, which passes its id to the opener
 * given at construction.
 */
#include "features/reports/presentation/widgets/report_lookup_tab.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/icon_line_edit.h"
#include "common_widgets/load_failure_parts.h"
#include "common_widgets/progress_spinner.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_scope.h"
#include "core/utils/number_formatter.h"
#include "features/reports/domain/services/report_lookup_helpers.h"
#include "features/reports/presentation/providers/report_providers.h"
#include "features/reports/presentation/widgets/report_page_parts.h"
#include "features/reports/presentation/widgets/reports_texts.h"
#include "localization/is_vietnamese.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev {

namespace {

// The points reach 21 although the icon is 20 pixels wide: they are grid units, which
// paintOnIconGrid fits into the rectangle it is given. The colour is captured by value, so the
// painting function does not depend on the caller's reference.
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

QIcon filterListIcon(const QColor &color) {
    return paintedIcon(24, [color](QPainter &p) {
        paintOnIconGrid(p, QRectF(0, 0, 24, 24), [&](QPainter &g) {
            g.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
            g.drawLine(QPointF(4, 7), QPointF(20, 7));
            g.drawLine(QPointF(7, 12), QPointF(17, 12));
            g.drawLine(QPointF(10, 17), QPointF(14, 17));
        });
    });
}

// Writes #AARRGGBB, which Qt style sheets accept, so a translucent theme colour keeps its alpha.
QString css(const QColor &c) { return c.name(QColor::HexArgb); }

QLabel *textLabel(QWidget *parent, const QString &text, int pixelSize, QFont::Weight weight = QFont::Normal) {
    auto *label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(pixelSize);
    f.setWeight(weight);
    label->setFont(f);
    return label;
}

// A label's own style sheet, which no style sheet of a frame around the tab overrides (a palette
// set before the label is polished would be).
void setTextColor(QLabel *label, const QColor &color) {
    label->setStyleSheet(QStringLiteral("QLabel { color: %1; background: transparent; }").arg(color.name()));
}

// The payment type's mark: banknotes, card, ticket or wallet, in its colour.
class PaymentMark : public QWidget {
public:
    PaymentMark(ReportLookupPaymentType type, QWidget *parent) : QWidget(parent), m_type(type) {
        setFixedSize(20, 20);
        hideFromAccessibility(this);
    }
    void setColor(const QColor &color) {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        paintOnIconGrid(p, QRectF(rect()), [&](QPainter &g) {
            g.setPen(QPen(m_color, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            g.setBrush(Qt::NoBrush);
            switch (m_type) {
            case ReportLookupPaymentType::cash:
                g.drawRoundedRect(QRectF(2, 6, 20, 12), 2, 2);
                g.drawEllipse(QPointF(12, 12), 2.5, 2.5);
                break;
            case ReportLookupPaymentType::card:
                g.drawRoundedRect(QRectF(2, 5, 20, 14), 2, 2);
                g.drawLine(QPointF(2, 10), QPointF(22, 10));
                break;
            case ReportLookupPaymentType::voucher:
                // The outline steps in by 2 units halfway down both short sides, for example (22,
                // 10) to (20, 12) to (22, 14) on the right, which gives the ticket its notches.
                g.drawPolygon(
                    QPolygonF({QPointF(2, 6), QPointF(22, 6), QPointF(22, 10), QPointF(20, 12), QPointF(22, 14),
                               QPointF(22, 18), QPointF(2, 18), QPointF(2, 14), QPointF(4, 12), QPointF(2, 10)}));
                break;
            case ReportLookupPaymentType::other:
                g.drawRoundedRect(QRectF(3, 6, 18, 14), 3, 3);
                g.drawRoundedRect(QRectF(14, 11, 7, 5), 1.5, 1.5);
                break;
            }
        });
    }

private:
    ReportLookupPaymentType m_type;
    // Invalid until setColor is called, so the owner has to set it before the mark is first
    // painted, as lookupRow does.
    QColor m_color;
};

// A row that opens its invoice: a flat button holding the row's cells.
constexpr int kRowShadeAlpha = 28;

// The cells are child labels that paint themselves over the button, so the button itself draws
// nothing but a shade for hover and focus. Its size has to come from the layout of those cells,
// since QAbstractButton does not measure child widgets.
class InvoiceRowButton : public QAbstractButton {
public:
    using QAbstractButton::QAbstractButton;
    QSize sizeHint() const override { return layout() ? layout()->sizeHint() : QSize(); }
    QSize minimumSizeHint() const override { return layout() ? layout()->minimumSize() : QSize(); }

protected:
    void paintEvent(QPaintEvent *) override {
        if (!underMouse() && !hasFocus()) return;
        QPainter p(this);
        QColor shade = palette().color(QPalette::Highlight);
        // readableOnTab uses the same alpha when it works out text colours, so the shade and the
        // contrast check stay in step through the shared constant.
        shade.setAlpha(kRowShadeAlpha);
        p.fillRect(rect(), shade);
    }
};

// Worked out once per list in showRows and shared by its rows, so the theme is not read again for
// each row.
struct RowColors {
    QColor text;
    QColor muted;
    QColor error;
    QColor rule;
    AppColors all;
};

QColor paymentColor(const AppColors &c, ReportLookupPaymentType type) {
    switch (type) {
    case ReportLookupPaymentType::cash: return c.success;
    case ReportLookupPaymentType::card: return c.primary;
    case ReportLookupPaymentType::voucher: return c.warning;
    case ReportLookupPaymentType::other: return c.textSecondary;
    }
    // Reached only by a value outside the four enumerators. The switch has no default, which lets
    // the compiler warn when a new payment type is added without a colour.
    return c.textSecondary;
}

// One row of the grouped list; a button for the kinds that open invoices.
QWidget *lookupRow(ReportLookupKind kind, const QJsonObject &row, const RowColors &colors, bool vietnamese,
                   QWidget *parent, const std::function<void()> &open) {
    // The JSON is read once, here, into cells chosen by kind; the rest of the function only lays
    // them out.
    const ReportLookupRowCells cells = reportLookupRowCells(kind, row);
    QWidget *host;
    if (reportLookupOpensInvoice(kind)) {
        auto *button = new InvoiceRowButton(parent);
        button->setObjectName(QStringLiteral("reportLookupRow"));
        button->setCursor(Qt::PointingHandCursor);
        button->setFocusPolicy(Qt::StrongFocus);
        // The button has no text of its own, so a screen reader is given the invoice code, name
        // and amount as one phrase.
        button->setAccessibleName(cells.invoiceCode + QStringLiteral(", ") + cells.name + QStringLiteral(", ") +
                                  NumberFormatter::formatNumber(cells.amount));
        // With the button as context object the connection ends when the button is deleted, and
        // the stored copy of `open` goes with it.
        QObject::connect(button, &QAbstractButton::clicked, button, open);
        pressOnEnter(button);
        host = button;
    } else {
        host = new QWidget(parent);
        host->setObjectName(QStringLiteral("reportLookupRow"));
    }
    auto *line = new QHBoxLayout(host);
    line->setContentsMargins(16, 10, 16, 10);
    line->setSpacing(8);
    // Places one cell. A width of 0 leaves the label to the stretch factor, and an invalid colour,
    // the default, means the normal text colour.
    const auto add = [&](QLabel *label, int width, Qt::Alignment align, int stretch = 0, const QColor &color = {}) {
        label->setAlignment(align | Qt::AlignVCenter);
        setTextColor(label, color.isValid() ? color : colors.text);
        if (width > 0) label->setFixedWidth(width);
        line->addWidget(label, stretch);
        return label;
    };
    // Names and invoice codes have no fixed width: they share what the fixed columns leave and are
    // elided when it is too little. Equal fixed widths in every row of a kind are what make the
    // columns line up.
    const auto name = [&](const QString &text, int stretch) {
        auto *label = new ElidedLabel(host);
        label->setText(text);
        label->setObjectName(QStringLiteral("reportLookupRowName"));
        return add(label, 0, Qt::AlignLeft, stretch);
    };
    const QString amount = NumberFormatter::formatNumber(cells.amount);
    switch (kind) {
    case ReportLookupKind::product:
    case ReportLookupKind::employee:
    case ReportLookupKind::customer:
        name(cells.name, 1);
        // A product's count is the quantity sold (0,5 kg); staff and customers count invoices.
        add(textLabel(host,
                      kind == ReportLookupKind::product ? NumberFormatter::formatQuantity(cells.count, vietnamese)
                                                        : NumberFormatter::formatDecimalPattern(cells.count),
                      14),
            72, Qt::AlignHCenter);
        add(textLabel(host, amount, 14, QFont::Medium), 100, Qt::AlignRight);
        break;
    // In a row 400 wide, the margins take 32, the mark 20, time and amount 56 + 88 and the four
    // gaps 32. That leaves 172 for code and name, which have equal stretch.
    case ReportLookupKind::payment: {
        auto *mark = new PaymentMark(cells.paymentType, host);
        mark->setColor(paymentColor(colors.all, cells.paymentType));
        line->addWidget(mark);
        name(cells.invoiceCode, 2);
        name(cells.name, 2);
        add(textLabel(host, cells.time, 12), 56, Qt::AlignLeft, 0, colors.muted);
        add(textLabel(host, amount, 14, QFont::DemiBold), 88, Qt::AlignRight);
        break;
    }
    // The extra tax column makes this the tightest row: at 400 wide, margins 32, mark 20, fixed
    // columns 56 + 80 + 72 and five gaps of 8 leave 100 for code and name together. Widening a
    // fixed column here costs the names directly.
    case ReportLookupKind::tax: {
        auto *mark = new PaymentMark(cells.paymentType, host);
        mark->setColor(paymentColor(colors.all, cells.paymentType));
        line->addWidget(mark);
        name(cells.invoiceCode, 2);
        add(textLabel(host, cells.time, 12), 56, Qt::AlignLeft, 0, colors.muted);
        name(cells.name, 2);
        add(textLabel(host, amount, 14), 80, Qt::AlignRight);
        add(textLabel(host, NumberFormatter::formatNumber(cells.tax), 14, QFont::DemiBold), 72, Qt::AlignRight, 0,
            colors.error);
        break;
    }
    }
    return host;
}

} // namespace

// Builds the widgets but starts no load; m_request stays empty until the tab is first shown.
// `config` has been moved from by the time m_filterId is set, so the starting filter is read from
// m_config.
ReportGroupedLookupTab::ReportGroupedLookupTab(ProviderContainer &container, ReportLookupTabConfig config,
                                               ReportInvoiceOpener openInvoice, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_config(std::move(config)),
      m_openInvoice(std::move(openInvoice)), m_filterId(m_config.initialFilterId) {
    setObjectName(QStringLiteral("reportLookupTab"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_searchBand = new QWidget(this);
    m_searchBand->setObjectName(QStringLiteral("reportLookupSearchBand"));
    m_searchBand->setAutoFillBackground(true);
    auto *band = new QVBoxLayout(m_searchBand);
    band->setContentsMargins(16, 10, 16, 10);
    band->setSpacing(6);
    auto *searchRow = new QHBoxLayout;
    searchRow->setSpacing(8);
    m_search = new IconLineEdit(m_searchBand);
    m_search->setObjectName(QStringLiteral("reportLookupSearch"));
    m_search->setMinimumHeight(40);
    // Typing during a load shows nothing yet, as showRows returns without a result. The text is
    // not lost: showRows reads the box again when the result arrives.
    connect(m_search, &QLineEdit::textChanged, this, [this] { showRows(); });
    searchRow->addWidget(m_search, 1);
    // Without filter options there is no button, so code that uses m_filterButton outside its own
    // click has to test it first, as retranslate and applyTheme do.
    if (!m_config.filterOptions.isEmpty()) {
        m_filterButton = new QToolButton(m_searchBand);
        m_filterButton->setObjectName(QStringLiteral("reportLookupFilter"));
        m_filterButton->setAutoRaise(true);
        m_filterButton->setIconSize(QSize(24, 24));
        m_filterButton->setFixedSize(40, 40);
        m_filterButton->setCursor(Qt::PointingHandCursor);
        m_filterButton->setFocusPolicy(Qt::StrongFocus);
        setOpensMenu(m_filterButton);
        pressOnEnter(m_filterButton);
        connect(m_filterButton, &QToolButton::clicked, this, [this] { openMenu(); });
        searchRow->addWidget(m_filterButton);
    }
    band->addLayout(searchRow);
    m_filterLine = textLabel(m_searchBand, QString(), 12);
    m_filterLine->setObjectName(QStringLiteral("reportLookupFilterLine"));
    m_filterLine->setWordWrap(true);
    band->addWidget(m_filterLine);
    column->addWidget(m_searchBand);

    m_cards = new QWidget(this);
    m_cards->setObjectName(QStringLiteral("reportLookupCards"));
    new QHBoxLayout(m_cards);
    m_cards->layout()->setContentsMargins(12, 10, 12, 10);
    m_cards->layout()->setSpacing(8);
    column->addWidget(m_cards);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    m_body = new QStackedWidget(this);
    m_loadingPage = new QWidget(m_body);
    auto *loading = new QVBoxLayout(m_loadingPage);
    m_spinner = new ProgressSpinner(36, m_loadingPage);
    m_spinner->setObjectName(QStringLiteral("reportLookupSpinner"));
    loading->addWidget(m_spinner, 0, Qt::AlignCenter);
    m_error = new FailureSentenceLabel(QStringLiteral("reportLookupError"), m_body);
    QFont errorFont = m_error->font();
    errorFont.setPixelSize(15);
    m_error->setFont(errorFont);
    m_error->setAlignment(Qt::AlignCenter);
    m_error->setContentsMargins(24, 24, 24, 24);
    m_empty = textLabel(m_body, QStringLiteral("Không có dữ liệu trong khoảng thời gian đã chọn"), 14);
    m_empty->setObjectName(QStringLiteral("reportLookupEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_scroll = new QScrollArea(m_body);
    m_scroll->setObjectName(QStringLiteral("reportLookupScroll"));
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setAccessibleName(QStringLiteral("Danh sách tra cứu"));
    // A failed load says why over a retry that loads the same request again.
    m_errorPage = new QWidget(m_body);
    auto *failed = new QVBoxLayout(m_errorPage);
    failed->addStretch(1);
    // The label was created as a child of m_body, which does not make it a page; only addWidget
    // does that. It moves into the error page, where it sits above the retry button.
    m_error->setParent(m_errorPage);
    failed->addWidget(m_error);
    auto *retry = new RetryButton(QStringLiteral("reportLookupRetry"), m_errorPage);
    // follow would return early for an unchanged request, so a retry invalidates the provider
    // instead. The subscription made by follow is still in place and brings the new states to
    // onLoad.
    connect(retry, &QPushButton::clicked, this, [this] {
        if (m_request) m_container.invalidate(reportLookupProvider(*m_request));
    });
    failed->addWidget(retry, 0, Qt::AlignHCenter);
    failed->addStretch(1);
    m_body->addWidget(m_loadingPage);
    m_body->addWidget(m_errorPage);
    m_body->addWidget(m_empty);
    m_body->addWidget(m_scroll);
    column->addWidget(m_body, 1);

    m_cards->hide();
    m_filterLine->hide();
    // Comes after the filter line is hidden, because retranslate shows that line again when the
    // starting filter has a label.
    retranslate();
    applyTheme();
}

// Before the first show the parameters are only stored, and showEvent loads with the latest ones.
// After that, a change loads at once.
void ReportGroupedLookupTab::setParams(const ReportScreenParams &params) {
    if (m_config.params == params) return;
    m_config.params = params;
    if (m_request) follow();
}

// retranslate runs first so that the line naming the active filter changes at once, without
// waiting for the load. The search text is left as it is and applies to the new rows too.
void ReportGroupedLookupTab::chooseFilter(const QString &filterId) {
    m_filterId = filterId;
    retranslate();
    if (m_request) follow();
}

void ReportGroupedLookupTab::showEvent(QShowEvent *event) {
    Refreshable<QWidget>::showEvent(event);
    // Loads on the first show only, so a tab that is never opened asks for nothing. Showing it
    // again keeps the rows it has.
    if (!m_request) follow();
}

void ReportGroupedLookupTab::follow() {
    ReportLookupRequest request{m_config.params, reportLookupExtraFilter(m_config, m_filterId)};
    // An equal request is already being followed; going on would drop its result and build the
    // page again for nothing.
    if (m_request && *m_request == request) return;
    m_request = request;
    // With the old result gone, typing in the search box cannot bring back rows of the previous
    // request while the new one loads, and onLoad removes their summary cards.
    m_result.reset();
    const auto entry = reportLookupProvider(request);
    // The new request is followed before the old one is let go, so an equal load is not dropped.
    ProviderSubscription next = m_container.listen(
        entry, [this](const AsyncValue<ReportLookupResult> &value) { onLoad(value); }, false);
    m_subscription = std::move(next);
    // Takes the state the load is in right now, so the page is correct at once, without waiting
    // for the next change.
    onLoad(m_container.read(entry));
}

// Handles one load state. It is called by the subscription, by follow for the current state and by
// applyTheme with the result already held, so it has to be repeatable: the cards are cleared and
// built again on each call.
void ReportGroupedLookupTab::onLoad(const AsyncValue<ReportLookupResult> &value) {
    // Loading is tested first, so a state that is loading shows the spinner whatever else it
    // carries. m_result is not cleared here: when the same request loads again, the cards of the
    // last result stay above the spinner.
    if (value.isLoading()) {
        m_body->setCurrentWidget(m_loadingPage);
    } else if (value.hasError()) {
        m_error->setFailure(texts::reports::kLoadFailed, value.error());
        m_body->setCurrentWidget(m_errorPage);
        m_result.reset();
    } else {
        m_result = value.value();
        // The searchable rows are prepared once per result; each change of the search text then
        // only asks them for matches.
        m_rows = ReportLookupRows(m_config.kind, m_result->rows);
    }
    // Summary cards, from the result's totals.
    QLayout *cards = m_cards->layout();
    // Deleting a layout item does not delete its widget, so both are deleted here; otherwise the
    // old cards would stay in the band as unmanaged children.
    while (QLayoutItem *item = cards->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // Without a result the list is empty, which also hides the whole card band below.
    const QList<ReportLookupSummaryCard> figures = m_result ? reportLookupSummaryCards(m_config.kind, *m_result)
                                                            : QList<ReportLookupSummaryCard>();
    const AppColors c = AppThemeData(this).colors();
    for (const ReportLookupSummaryCard &card : figures) {
        auto *box = new QWidget(m_cards);
        box->setObjectName(QStringLiteral("reportLookupCard"));
        auto *lines = new QVBoxLayout(box);
        lines->setContentsMargins(4, 4, 4, 4);
        lines->setSpacing(2);
        QLabel *number = textLabel(box,
                                   card.quantity ? NumberFormatter::formatQuantity(card.value, isVietnamese(this))
                                                 : NumberFormatter::formatNumber(card.value),
                                   18, QFont::Bold);
        number->setObjectName(QStringLiteral("reportLookupCardValue"));
        number->setAlignment(Qt::AlignCenter);
        setTextColor(number, readableOnTab(reportAccentColor(this, card.accent)));
        QLabel *label = textLabel(box, card.label, 12);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        setTextColor(label, c.textSecondary);
        lines->addWidget(number);
        lines->addWidget(label);
        nameGroupAfter(box, label);
        cards->addWidget(box);
    }
    m_cards->setVisible(!figures.isEmpty());
    // Skipped while loading, as showRows would switch from the spinner to the rows of the earlier
    // result.
    if (m_result && !value.isLoading()) showRows();
    for (int i = 0; i < m_body->count(); ++i)
        m_body->widget(i)->setVisible(m_body->widget(i) == m_body->currentWidget());
}

// Each pass starts from the colour the pass before it gave, so the adjustments add up over four
// backgrounds: the two plain ones and the same two under a row's shade. At alpha 28 of 255 the
// shade is about 11% of the primary colour.
QColor ReportGroupedLookupTab::readableOnTab(const QColor &color) const {
    // The cards and rows lie on the tab's own background, a row shaded while it has the focus: a
    // theme's accent may be too light on either.
    const AppColors c = AppThemeData(this).colors();
    QColor shade = c.primary;
    shade.setAlpha(kRowShadeAlpha);
    QColor readable = color;
    for (const QColor &under :
         {c.background, c.surface, compositeColor(c.background, shade), compositeColor(c.surface, shade)})
        readable = readableOn(readable, under);
    return readable;
}

// Filters the loaded rows by the search text, groups them by date and builds the whole list anew.
// Nothing is reused between calls, so the cost of a keystroke grows with the number of matching
// rows. No match leads to the empty page, the same one an empty result gets.
void ReportGroupedLookupTab::showRows() {
    if (!m_result) return;
    const QList<ReportLookupDateGroup> groups = groupRowsByInvoiceDate(m_rows.matching(m_search->text()));
    delete m_list;
    if (groups.isEmpty()) {
        m_body->setCurrentWidget(m_empty);
    } else {
        const AppColors c = AppThemeData(this).colors();
        const RowColors colors{c.textPrimary, c.textSecondary, readableOnTab(c.error), c.divider, c};
        const bool vietnamese = isVietnamese(this);
        // Created without a parent; setWidget below makes the scroll area its owner. The layout
        // has to be in place before that call, and filling it first keeps the unfinished list off
        // the screen.
        auto *list = new QWidget;
        list->setObjectName(QStringLiteral("reportLookupList"));
        auto *rows = new QVBoxLayout(list);
        rows->setContentsMargins(0, 0, 0, 0);
        rows->setSpacing(0);
        for (const ReportLookupDateGroup &group : groups) {
            QLabel *header = textLabel(list, group.label, 13, QFont::DemiBold);
            header->setObjectName(QStringLiteral("reportLookupGroup"));
            header->setContentsMargins(16, 8, 16, 8);
            header->setStyleSheet(QStringLiteral("QLabel { background: %1; color: %2; }")
                                      .arg(c.surfaceVariant.name(), c.onSurfaceVariant.name()));
            rows->addWidget(header);
            // The row is captured by value because `groups` is a local that is gone by the time a
            // click comes. Kinds that do not open invoices receive the callback too, but lookupRow
            // leaves it unconnected.
            for (const QJsonObject &row : group.rows)
                rows->addWidget(
                    lookupRow(m_config.kind, row, colors, vietnamese, list, [this, row] { openInvoice(row); }));
        }
        // The scroll area stretches the list to its own height, so without this a few rows would
        // spread out over it instead of staying at the top.
        rows->addStretch(1);
        m_scroll->setWidget(list);
        m_list = list;
        m_body->setCurrentWidget(m_scroll);
    }
    // Repeated from onLoad because the search box calls showRows directly and may switch between
    // the list and the empty page.
    for (int i = 0; i < m_body->count(); ++i)
        m_body->widget(i)->setVisible(m_body->widget(i) == m_body->currentWidget());
}

// The menu is built anew at each opening and deletes itself on closing, so its check mark comes
// from m_filterId and never has to be kept in step.
void ReportGroupedLookupTab::openMenu() {
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("reportLookupFilterMenu"));
    const AppColors c = AppThemeData(this).colors();
    for (const ReportLookupFilterOption &option : m_config.filterOptions) {
        QAction *action = menu->addAction(option.label);
        action->setCheckable(true);
        action->setChecked(option.id == m_filterId);
        if (option.id == m_filterId) {
            QFont f = action->font();
            f.setWeight(QFont::DemiBold);
            action->setFont(f);
        }
        const QString id = option.id;
        // Choosing the entry that is already checked leads to an equal request, so follow returns
        // without a new load. The check state that the click toggles goes away with the menu.
        connect(action, &QAction::triggered, this, [this, id] { chooseFilter(id); });
    }
    menu->setStyleSheet(
        QStringLiteral(
            "QMenu { background: %1; color: %2; } QMenu::item { min-height: 40px; padding: 4px 24px 4px 28px; }"
            " QMenu::item:checked { color: %3; } QMenu::item:selected { background: %4; }")
            .arg(css(c.surface), css(c.textPrimary), css(c.primary), css(c.surfaceVariant)));
    // An entry pressed from the accessibility tree triggers without the click that closes a menu.
    connect(menu, &QMenu::triggered, menu, &QMenu::close);
    // (0, height) is the button's lower left corner, so the menu opens right below it.
    popupMenuFrom(m_filterButton, menu, m_filterButton->mapToGlobal(QPoint(0, m_filterButton->height())));
}

// A row without an invoice id, or a tab built without an opener, makes the click do nothing.
void ReportGroupedLookupTab::openInvoice(const QJsonObject &row) {
    const QString id = reportLookupInvoiceId(row);
    if (id.isEmpty() || !m_openInvoice) return;
    m_openInvoice(this, id);
}

// Also called by chooseFilter, since the filter line depends on the chosen filter as well as on
// the language. With no active label the line is emptied and hidden, so it takes no room in the
// search band.
void ReportGroupedLookupTab::retranslate() {
    m_search->setPlaceholderText(QStringLiteral("Tìm kiếm"));
    m_search->setAccessibleName(QStringLiteral("Tìm kiếm"));
    if (m_filterButton) {
        m_filterButton->setToolTip(QStringLiteral("Lọc"));
        m_filterButton->setAccessibleName(QStringLiteral("Lọc"));
    }
    const std::optional<QString> active = reportLookupActiveFilterLabel(m_config, m_filterId);
    m_filterLine->setText(active ? QStringLiteral("Đang lọc: ") + *active : QString());
    m_filterLine->setVisible(active.has_value());
    m_spinner->setAccessibleName(QStringLiteral("Đang tải"));
}

void ReportGroupedLookupTab::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    QPalette band = m_searchBand->palette();
    band.setColor(QPalette::Window, c.surface);
    ThemePaletteSetter::set(m_searchBand, band);
    // The icon carries its colour in its drawing, so it is drawn again for the new theme, like the
    // filter icon below.
    m_search->setLeadingIcon(searchIcon(c.textSecondary), 20);
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 10px;"
                                           " padding: 0 12px; font-size: 14px; min-height: 40px; }"
                                           "QLineEdit:focus { border: 2px solid %3; }")
                                .arg(css(c.surfaceVariant), css(c.textPrimary), css(c.primary)));
    if (m_filterButton) m_filterButton->setIcon(filterListIcon(c.textPrimary));
    setTextColor(m_filterLine, c.textSecondary);
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, c.divider);
    ThemePaletteSetter::set(m_divider, line);
    setTextColor(m_error, c.textPrimary);
    setTextColor(m_empty, c.textSecondary);
    m_spinner->setColor(c.primary);
    // The rows take their colours when they are built.
    if (m_result) {
        // Passing the held result through onLoad rebuilds cards and rows without a new load. It
        // works on a copy because onLoad assigns m_result while it runs. Without a result there is
        // nothing to rebuild: the other pages were coloured above.
        const auto kept = m_result;
        onLoad(AsyncValue<ReportLookupResult>::data(*kept));
    }
}

} // namespace qev
