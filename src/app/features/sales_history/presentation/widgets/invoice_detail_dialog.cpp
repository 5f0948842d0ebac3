/*
 * Opens one invoice in a modal-style dialog and keeps what it shows in step with the controller of
 * that invoice. The entry function at the end turns the session into an account and store scope,
 * fetches the controller for it, builds the view, starts the load and then waits for the dialog.
 * From there control runs through the controller: its state change makes the view throw away its
 * body and build a loading, error, not-found or invoice body from the current state. Colours and
 * height limits depend on the body, so they are applied again after each rebuild. The dialog's
 * size follows the window, which the view can watch only once it has been placed in one.
 */
#include "features/sales_history/presentation/widgets/invoice_detail_dialog.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/dialogs.h"
#include "common_widgets/drawn_icon.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/fitting_scroll_area.h"
#include "common_widgets/load_failure_parts.h"
#include "common_widgets/progress_spinner.h"
#include "common_widgets/snack_bar.h"
#include "common_widgets/status_icon.h"
#include "common_widgets/ui_refresh.h"
#include "core/account/account_providers.h"
#include "core/account/pos_store_scope.h"
#include "core/account/session_manager.h"
#include "core/exceptions/failure_text.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/number_formatter.h"
#include "features/sales_history/presentation/providers/invoice_providers.h"
#include "features/sales_history/presentation/widgets/invoice_detail_model.h"
#include "features/sales_history/presentation/widgets/sales_history_texts.h"
#include "localization/is_vietnamese.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace qev::saleshistory {

namespace {

// The salesperson shown when the invoice names none.
const QString kUnknownSalesperson = QStringLiteral("—");

// The role ends up as a dynamic property that the stylesheet in applyTheme() selects on, so a new
// role needs a selector there. "body" has none and falls back to the general rule: 14 pixels in
// the primary text colour.
QLabel *label(const QString &text, const char *role, QWidget *parent, const QString &objectName = {}) {
    auto *l = new QLabel(text, parent);
    l->setProperty("detailRole", QLatin1String(role));
    if (!objectName.isEmpty()) l->setObjectName(objectName);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    return l;
}

// Every divider carries the same object name, so one stylesheet rule colours them all and a theme
// change needs no pointer to them.
QFrame *divider(QWidget *parent) {
    auto *line = new QFrame(parent);
    line->setObjectName(QStringLiteral("invoiceDetailDivider"));
    line->setFixedHeight(1);
    return line;
}

// A product name on at most two lines, the rest cut with an ellipsis; readers get it whole.
class TwoLineLabel : public QLabel {
public:
    // The accessible name is set by hand because text() later holds the shortened form. The
    // Ignored width policy keeps a long name from widening its column; the label takes the width
    // it is given and cuts to it.
    TwoLineLabel(const QString &full, QWidget *parent) : QLabel(full, parent), m_full(full) {
        setAccessibleName(full);
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }

protected:
    // Cuts again from the full name, not from the text on show, so words come back when the column
    // widens. Text that comes out the same is not set again, which spares a needless layout pass
    // in the middle of a resize.
    void resizeEvent(QResizeEvent *event) override {
        QLabel::resizeEvent(event);
        const QString shown = elidedLines(m_full, font(), width(), 2).join(QLatin1Char('\n'));
        if (shown != text()) setText(shown);
    }

private:
    // The uncut name, the source for each new cut.
    QString m_full;
};

// A scroll area as tall as its content at the width it has (wrapped captions included), up to
// its maximum height; it scrolls beyond that.
class ContentHeightScrollArea : public FittingScrollArea {
public:
    using FittingScrollArea::FittingScrollArea;

    // Falls back to the base hint while there is no content, no width yet, or content whose height
    // does not depend on its width. Otherwise the height is what the content needs at the
    // viewport's width plus the frame at top and bottom: 240 of content with a frame of 1 gives
    // 242. The maximum height is left to the layout.
    QSize sizeHint() const override {
        const QSize base = FittingScrollArea::sizeHint();
        const int inner = viewport()->width();
        if (!widget() || inner <= 0 || !widget()->hasHeightForWidth()) return base;
        return {base.width(), widget()->heightForWidth(inner) + 2 * frameWidth()};
    }

protected:
    // The hint depends on the width alone, so just a change of width asks for a new layout.
    // Reacting to height as well would let the layout's own answer set off the next request.
    void resizeEvent(QResizeEvent *event) override {
        FittingScrollArea::resizeEvent(event);
        if (event->size().width() != event->oldSize().width()) updateGeometry();
    }
};

// Shares of the line table's width: product, quantity, discount, amount.
constexpr int kColumnShares[] = {3, 1, 1, 2};

// The read-only detail of one invoice, drawn from its own controller's state (the family entry of
// the account, store and invoice), so it never shows another invoice.
class InvoiceDetailView : public Refreshable<QWidget> {
public:
    // Builds the fixed header, then draws whatever state the controller already holds; asking for
    // the invoice is left to load(). The close button and the root layout have to exist before the
    // last two calls, since applyTheme() sets the button's icon and render() adds to the layout.
    InvoiceDetailView(std::shared_ptr<InvoiceDetailController> controller, QWidget *parent = nullptr)
        : Refreshable<QWidget>(parent), m_controller(std::move(controller)) {
        setObjectName(QStringLiteral("invoiceDetailDialog"));
        setAccessibleName(QStringLiteral("Chi tiết hóa đơn"));
        m_root = new QVBoxLayout(this);
        m_root->setContentsMargins(0, 0, 0, 0);
        m_root->setSpacing(0);

        auto *header = new QFrame(this);
        header->setObjectName(QStringLiteral("invoiceDetailHeader"));
        auto *row = new QHBoxLayout(header);
        row->setContentsMargins(20, 10, 8, 10);
        auto *title = label(QStringLiteral("Chi tiết hóa đơn"), "title", header, QStringLiteral("invoiceDetailTitle"));
        row->addWidget(title, 1);
        m_close = dialogCloseButton(header, QStringLiteral("invoiceDetailClose"));
        row->addWidget(m_close);
        m_root->addWidget(header);

        // The view is the connection's context, so the lambda is dropped with it and cannot run on
        // a destroyed view.
        connect(m_controller.get(), &NotifierBase::stateChanged, this, [this] { render(); });
        applyTheme();
        render();
    }

    // Asks for the invoice (again, when the entry held it before).
    void load() { startDetached(m_controller->loadInvoiceDetail(), QStringLiteral("invoice detail")); }

    // The window decides the width; before the view is placed in one, a width of 1280 stands in.
    // The height is what the layout needs at that width, or its plain hint when it reports -1 for
    // having no height-for-width. Once placed, it is held to nine tenths of the window: in a
    // window 800 high, content needing 1000 gets 720 and the body scrolls.
    QSize sizeHint() const override {
        const QWidget *w = window();
        const bool placed = w && w != this;
        const int width = invoiceDetailDialogWidth(placed ? w->width() : 1280);
        int height = m_root->totalHeightForWidth(width);
        if (height < 0) height = m_root->sizeHint().height();
        if (placed) height = qMin(height, int(w->height() * 0.9));
        return {width, height};
    }
    // Lets the dialog become narrow and low: a layout minimum of 300 is reported as 160, a minimum
    // of 120 stays 120.
    QSize minimumSizeHint() const override { return {0, qMin(m_root->minimumSize().height(), 160)}; }
    // sizeHint() has already worked out the height for its width. Without this, the wrapped labels
    // in the layout would make the parent ask for a height by width and pass over the cap on the
    // window's height.
    bool hasHeightForWidth() const override { return false; }

protected:
    // The surrounding window is known here at the latest, not in the constructor. The flag keeps a
    // second show from repeating the set-up.
    void showEvent(QShowEvent *event) override {
        Refreshable<QWidget>::showEvent(event);
        if (!m_watching && window() != this) {
            m_watching = true;
            window()->installEventFilter(this);
            fitToWindow();
        }
    }

    // The dialog's limits are shares of the window's height, so each resize of the window works
    // them out again. The event is passed on to the base class and not swallowed.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == window() && event->type() == QEvent::Resize) fitToWindow();
        return Refreshable<QWidget>::eventFilter(watched, event);
    }

    // The error body is the one whose wording is chosen by language when it is built, so it is
    // rebuilt; the texts written here for the other bodies are fixed Vietnamese. During a load the
    // error is not on show, even if the state still holds one.
    void retranslate() override {
        if (m_controller->state().error && !m_controller->state().isLoading) render();
    }

    // Runs on a theme change and at the end of each render(). The stylesheet sits on the view and
    // selects by object name and role, so it also reaches labels of a body built later, as long as
    // their names and roles match the selectors.
    void applyTheme() override {
        const AppThemeData theme(this);
        const AppColors c = theme.colors();
        m_close->setIcon(drawnIcon(DrawnIcon::close, c.textPrimary, 20));
        setStyleSheet(QStringLiteral(
                          "#invoiceDetailDialog QLabel { color: %1; font-size: 14px; background: transparent; }"
                          "#invoiceDetailDialog QLabel[detailRole=\"title\"] { font-size: 17px; font-weight: bold; }"
                          "#invoiceDetailDialog QLabel[detailRole=\"bold\"] { font-weight: bold; }"
                          "#invoiceDetailDialog QLabel[detailRole=\"caption\"] { color: %2; font-size: 12px; }"
                          "#invoiceDetailDialog QLabel[detailRole=\"head\"] { color: %2; font-size: 13px;"
                          " font-weight: bold; }"
                          "#invoiceDetailDialog QLabel[detailRole=\"error\"] { color: %3; }"
                          "#invoiceDetailHeader { border-bottom: 1px solid %4; background: transparent; }"
                          "#invoiceDetailDivider { background: %4; border: none; }"
                          "#invoiceDetailCustomerBand { background: %5; border-top-left-radius: 12px;"
                          " border-top-right-radius: 12px; }"
                          "#invoiceDetailCustomerTile { background: %6; border-radius: 8px; }"
                          "#invoiceDetailScroll, #invoiceDetailContent, #invoiceDetailLines,"
                          " #invoiceDetailLinesContent { background: transparent; }")
                          .arg(c.textPrimary.name(), c.textSecondary.name(), c.error.name(),
                               c.borderVariant.name(), c.surfaceVariant.name(), c.primaryContainer.name()));
        // A pixmap takes no colour from a stylesheet, so it is drawn again here. The label is
        // there just while an invoice body is shown.
        if (m_tileIcon) m_tileIcon->setPixmap(drawnIcon(DrawnIcon::people, c.onPrimaryContainer, 22).pixmap(22, 22));
    }

private:
    // Gives the line list two fifths of the window's height but at least 80: a window 900 high
    // allows 360, one 150 high would give 60 and so gets 80. The view's own hint depends on the
    // window too, hence the updateGeometry() even without a list.
    void fitToWindow() {
        if (m_lines) m_lines->setMaximumHeight(qMax(80, int(window()->height() * 0.4)));
        updateGeometry();
    }

    // Replaces the whole body with one for the current state; nothing is patched in place.
    void render() {
        if (m_body) {
            // Hiding takes the old body out of the layout's reckoning at once, while its deletion
            // waits for the event loop. The call may come from a click on the retry button inside
            // that body, which must not be destroyed during its own signal.
            m_body->hide();
            m_body->deleteLater();
            m_body = nullptr;
            // Both pointers lead into the old body. Cleared here, they stay null unless
            // invoiceBody() sets them, and applyTheme() and fitToWindow() test them before use.
            m_lines = nullptr;
            m_tileIcon = nullptr;
        }
        const InvoiceDetailState &state = m_controller->state();
        // The order matters: loading wins over an error or invoice left in the state from before,
        // and an error wins over an invoice. "Not found" is what remains when a finished load
        // brought neither.
        if (state.isLoading) m_body = loadingBody();
        else if (state.error) m_body = errorBody(state);
        else if (!state.invoice) m_body = messageBody(QStringLiteral("Không tìm thấy đơn hàng"));
        else m_body = invoiceBody(*state.invoice);
        m_root->addWidget(m_body, 1);
        // The new body needs this pass for the customer icon, which invoiceBody() leaves without a
        // picture.
        applyTheme();
        // A new line list starts with no height limit, so it gets one now. Before the view is in a
        // window there is no height to go by, and showEvent() does this instead.
        if (window() != this) fitToWindow();
    }

    QWidget *loadingBody() {
        auto *body = new QWidget(this);
        body->setObjectName(QStringLiteral("invoiceDetailLoading"));
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(24, 48, 24, 48);
        column->addWidget(new ProgressSpinner(32, body), 0, Qt::AlignCenter);
        return body;
    }

    QWidget *messageBody(const QString &text) {
        auto *body = new QWidget(this);
        body->setObjectName(QStringLiteral("invoiceDetailNotFound"));
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(24, 40, 24, 40);
        auto *message = label(text, "body", body, QStringLiteral("invoiceDetailMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        column->addWidget(message);
        return body;
    }

    // The failure and a retry, in the window's language (worded again when it changes).
    QWidget *errorBody(const InvoiceDetailState &state) {
        auto *body = new QWidget(this);
        body->setObjectName(QStringLiteral("invoiceDetailErrorBody"));
        auto *column = new QVBoxLayout(body);
        column->setContentsMargins(24, 32, 24, 32);
        column->setSpacing(12);
        auto *icon = new StatusIcon(StatusIcon::Kind::error, 40, body);
        icon->setColor(AppThemeData(this).colors().error);
        column->addWidget(icon, 0, Qt::AlignCenter);
        const bool vietnamese = isVietnamese(this);
        // An exception can be worded in the window's language; without one the state's own text is
        // shown as it is. Dereferencing the error is sound because render() comes here just when
        // it is set.
        const QString error = state.errorException ? failureReason(state.errorException, vietnamese) : *state.error;
        auto *text = label(localizedText(this, texts::saleshistory::kErrorPrefix) + error, "error", body,
                           QStringLiteral("invoiceDetailError"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        column->addWidget(text);
        auto *retry = new RetryButton(QStringLiteral("invoiceDetailRetry"), body);
        // Retrying goes through the same controller; its next state change replaces this body,
        // button included.
        connect(retry, &QPushButton::clicked, this, [this] { load(); });
        column->addWidget(retry, 0, Qt::AlignCenter);
        return body;
    }

    // A row with `caption` on the left and `value` on the right.
    static QHBoxLayout *pairRow(QWidget *parent, const QString &caption, QLabel *value, const char *captionRole = "body") {
        // The caption keeps its natural width and the value takes the rest, wrapping when it is
        // too long. The labels belong to the parent given, but the row has no owner until the
        // caller adds it to a layout.
        auto *row = new QHBoxLayout();
        row->setSpacing(12);
        row->addWidget(label(caption, captionRole, parent), 0, Qt::AlignTop);
        value->setAlignment(Qt::AlignRight | Qt::AlignTop);
        value->setWordWrap(true);
        row->addWidget(value, 1);
        return row;
    }

    // One row of the line table; the cells take the column shares, the figures never narrower
    // than the widest figure of their column.
    static QHBoxLayout *tableRow(QWidget *cells[4], const int minimumWidths[4]) {
        // The Ignored policy makes the layout disregard each cell's own hint, so the width is
        // split by the shares alone, down to the minimum widths. With 724 to fill, three gaps of 8
        // leave 700, which gives 300, 100, 100 and 200. The heading and the lines line up because
        // they are passed the same minimum widths.
        auto *row = new QHBoxLayout();
        row->setSpacing(8);
        const Qt::Alignment align[] = {Qt::AlignLeft | Qt::AlignTop, Qt::AlignHCenter | Qt::AlignTop,
                                       Qt::AlignRight | Qt::AlignTop, Qt::AlignRight | Qt::AlignTop};
        for (int i = 0; i < 4; ++i) {
            // The product cell of a line is a plain widget holding a column, so the cast gives
            // null and its alignment is left alone.
            if (auto *l = qobject_cast<QLabel *>(cells[i])) l->setAlignment(align[i]);
            cells[i]->setMinimumWidth(minimumWidths[i]);
            cells[i]->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            row->addWidget(cells[i], kColumnShares[i]);
        }
        return row;
    }

    // Builds the parts from top to bottom into one scrolling column, in the order they are read.
    // It also sets m_tileIcon and, when the cart has lines, m_lines, which render() relies on
    // right afterwards.
    QWidget *invoiceBody(const Invoice &invoice) {
        const Cart &cart = invoice.cart;
        const InvoiceDetailFigures figures = invoiceDetailFigures(invoice);
        auto *scroll = new ContentHeightScrollArea(this);
        scroll->setObjectName(QStringLiteral("invoiceDetailScroll"));
        scroll->setAccessibleName(QStringLiteral("Chi tiết hóa đơn"));
        scroll->setFocusPolicy(Qt::NoFocus);
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Created without a parent because the scroll area takes ownership of it in setWidget() at
        // the end.
        auto *content = new QWidget;
        content->setObjectName(QStringLiteral("invoiceDetailContent"));
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(10);

        // The customer.
        auto *band = new QFrame(content);
        band->setObjectName(QStringLiteral("invoiceDetailCustomerBand"));
        auto *bandRow = new QHBoxLayout(band);
        bandRow->setContentsMargins(12, 10, 12, 10);
        bandRow->setSpacing(12);
        auto *tile = new QFrame(band);
        tile->setObjectName(QStringLiteral("invoiceDetailCustomerTile"));
        tile->setFixedSize(40, 40);
        auto *tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(0, 0, 0, 0);
        m_tileIcon = new QLabel(tile);
        m_tileIcon->setAlignment(Qt::AlignCenter);
        hideFromAccessibility(m_tileIcon); // the name beside it says who
        tileLayout->addWidget(m_tileIcon);
        bandRow->addWidget(tile, 0, Qt::AlignTop);
        auto *who = new QVBoxLayout();
        who->setSpacing(2);
        // The customer on the invoice itself comes first, then the one in its cart; with neither,
        // the name reads "Khách lẻ".
        const std::optional<Customer> &customer = invoice.customer ? invoice.customer : cart.customer;
        auto *name = label(customer ? customer->name : QStringLiteral("Khách lẻ"), "bold", band,
                           QStringLiteral("invoiceDetailCustomer"));
        name->setWordWrap(true);
        who->addWidget(name);
        who->addWidget(label(QStringLiteral("Nhóm khách lẻ"), "caption", band));
        if (customer && customer->phone && !customer->phone->isEmpty())
            who->addWidget(label(*customer->phone, "caption", band, QStringLiteral("invoiceDetailPhone")));
        bandRow->addLayout(who, 1);
        column->addWidget(band);

        // Number and invoice discount.
        auto *numberRow = new QHBoxLayout();
        numberRow->setSpacing(8);
        auto *number = label(invoice.invoiceNumber, "bold", content, QStringLiteral("invoiceDetailNumber"));
        number->setWordWrap(true);
        numberRow->addWidget(number, 1);
        numberRow->addWidget(label(QStringLiteral("Chiết khấu:"), "body", content));
        numberRow->addWidget(label(NumberFormatter::formatNumber(cart.totalDiscount), "body", content,
                                   QStringLiteral("invoiceDetailDiscount")));
        column->addLayout(numberRow);

        // A note made up of spaces counts as none and gets no row.
        if (invoice.note && !invoice.note->trimmed().isEmpty())
            column->addLayout(pairRow(content, QStringLiteral("Ghi chú HĐ:"),
                                      label(invoice.note->trimmed(), "body", content,
                                            QStringLiteral("invoiceDetailNote"))));
        column->addLayout(pairRow(content, QStringLiteral("NV Bán hàng:"),
                                  label(invoice.createdBy.value_or(kUnknownSalesperson), "body", content,
                                        QStringLiteral("invoiceDetailSalesperson"))));

        // The line table: the figure columns are as wide as their widest text at least.
        QFont headFont = font();
        // These sizes and weights repeat those of the stylesheet (13 bold for "head", 14 for
        // "body" and "bold"), because the texts are measured before the labels are styled.
        // Changing one side alone would make the columns too narrow or too wide for their figures.
        headFont.setPixelSize(13);
        headFont.setBold(true);
        QFont figureFont = font();
        figureFont.setPixelSize(14);
        QFont boldFigure = figureFont;
        boldFigure.setBold(true);
        const QString headTexts[] = {QStringLiteral("Sản phẩm"), QStringLiteral("SL"), QStringLiteral("Giảm"),
                                     QStringLiteral("Thành tiền")};
        int minimumWidths[4] = {0, 0, 0, 0};
        // Each figure column starts at the width of its heading plus 2 pixels. The product column
        // is skipped, as its text can wrap or be cut.
        for (int i = 1; i < 4; ++i) minimumWidths[i] = QFontMetrics(headFont).horizontalAdvance(headTexts[i]) + 2;
        struct LineTexts {
            QString quantity, discount, amount;
        };
        QList<LineTexts> lineTexts;
        for (const CartItem &line : cart.items) {
            // Formatted once and kept in cart order, so the rows below can fetch the same texts by
            // index. A discount that is not above zero is written as "0".
            LineTexts t{NumberFormatter::formatDecimalPattern(line.quantity),
                        line.discountAmount > 0 ? NumberFormatter::formatNumber(line.discountAmount)
                                                : QStringLiteral("0"),
                        NumberFormatter::formatNumber(invoiceLineAmount(line))};
            // Each column grows to its widest figure: a heading needing 22 and a quantity 40 wide
            // make it 42. Amounts are measured in bold because they are drawn in bold.
            minimumWidths[1] = qMax(minimumWidths[1], QFontMetrics(figureFont).horizontalAdvance(t.quantity) + 2);
            minimumWidths[2] = qMax(minimumWidths[2], QFontMetrics(figureFont).horizontalAdvance(t.discount) + 2);
            minimumWidths[3] = qMax(minimumWidths[3], QFontMetrics(boldFigure).horizontalAdvance(t.amount) + 2);
            lineTexts << t;
        }
        // A fixed floor for the product column, so wide figures cannot squeeze the names away.
        minimumWidths[0] = 72;

        // The heading stands outside the scrolling list, so it stays in place while the lines
        // move.
        auto *headWidget = new QWidget(content);
        headWidget->setObjectName(QStringLiteral("invoiceDetailTableHead"));
        QWidget *headCells[4];
        for (int i = 0; i < 4; ++i) headCells[i] = label(headTexts[i], "head", headWidget);
        auto *headRow = tableRow(headCells, minimumWidths);
        headRow->setContentsMargins(0, 4, 0, 0);
        headWidget->setLayout(headRow);
        column->addWidget(headWidget);
        column->addWidget(divider(content));

        // Without lines no list is made and m_lines stays null from render().
        if (cart.items.isEmpty()) {
            auto *none = label(QStringLiteral("Không có sản phẩm"), "caption", content,
                               QStringLiteral("invoiceDetailNoLines"));
            none->setAlignment(Qt::AlignCenter);
            column->addWidget(none);
        } else {
            // The lines scroll within a limit of their own, set by fitToWindow() after the build,
            // so a long invoice does not push the totals far down.
            m_lines = new ContentHeightScrollArea(content);
            m_lines->setObjectName(QStringLiteral("invoiceDetailLines"));
            m_lines->setAccessibleName(QStringLiteral("Sản phẩm"));
            m_lines->setFocusPolicy(Qt::NoFocus);
            m_lines->setWidgetResizable(true);
            m_lines->setFrameShape(QFrame::NoFrame);
            m_lines->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
            auto *linesContent = new QWidget;
            linesContent->setObjectName(QStringLiteral("invoiceDetailLinesContent"));
            auto *lines = new QVBoxLayout(linesContent);
            lines->setContentsMargins(0, 0, 0, 0);
            lines->setSpacing(6);
            for (int n = 0; n < cart.items.size(); ++n) {
                const CartItem &line = cart.items.at(n);
                // Dividers go between lines, so the first line has none above it.
                if (n > 0) lines->addWidget(divider(linesContent));
                auto *row = new QWidget(linesContent);
                row->setObjectName(QStringLiteral("invoiceDetailLine_%1").arg(n));
                auto *first = new QWidget(row);
                auto *firstColumn = new QVBoxLayout(first);
                firstColumn->setContentsMargins(0, 0, 0, 0);
                firstColumn->setSpacing(2);
                auto *product = new TwoLineLabel(line.product.name, first);
                product->setObjectName(QStringLiteral("invoiceDetailProduct"));
                // This label does not come from label(), so its role is set by hand.
                product->setProperty("detailRole", QStringLiteral("body"));
                firstColumn->addWidget(product);
                // Toppings and free text are both drawn from the line's one note string, by two
                // separate readers. A line can show either, both or neither.
                for (const QString &topping : invoiceNoteToppings(line.note)) {
                    auto *t = label(QStringLiteral("- Topping: ") + topping, "caption", first,
                                    QStringLiteral("invoiceDetailTopping"));
                    t->setWordWrap(true);
                    firstColumn->addWidget(t);
                }
                const QString noteText = invoiceNoteText(line.note);
                if (!noteText.isEmpty()) {
                    auto *t = label(QStringLiteral("Ghi chú: ") + noteText, "caption", first,
                                    QStringLiteral("invoiceDetailLineNote"));
                    t->setWordWrap(true);
                    firstColumn->addWidget(t);
                }
                QWidget *cells[4] = {first, label(lineTexts.at(n).quantity, "body", row),
                                     label(lineTexts.at(n).discount, "body", row),
                                     label(lineTexts.at(n).amount, "bold", row, QStringLiteral("invoiceDetailAmount"))};
                // Takes up spare height, so the name stays at the top beside figures that are
                // aligned to the top as well.
                firstColumn->addStretch(1);
                QHBoxLayout *cellsRow = tableRow(cells, minimumWidths);
                cellsRow->setContentsMargins(0, 4, 0, 4);
                row->setLayout(cellsRow);
                lines->addWidget(row);
            }
            lines->addStretch(1);
            // Set once the content has its layout and rows, as QScrollArea expects; from here the
            // area owns the content.
            m_lines->setWidget(linesContent);
            column->addWidget(m_lines);
        }
        column->addWidget(divider(content));

        // The totals.
        const auto total = [&](const QString &caption, const QString &amount, const QString &objectName,
                               const char *role = "body") {
            // Appends to the column at once, so the order of the calls below is the order on
            // screen.
            auto *row = new QHBoxLayout();
            row->addWidget(label(caption, role, content));
            row->addStretch(1);
            row->addWidget(label(amount, role, content, objectName));
            column->addLayout(row);
        };
        total(QStringLiteral("Tổng hàng"), NumberFormatter::formatNumber(cart.subtotal),
              QStringLiteral("invoiceDetailSubtotal"));
        total(QStringLiteral("Giảm giá SP"), NumberFormatter::formatNumber(figures.lineDiscounts),
              QStringLiteral("invoiceDetailLineDiscounts"));
        // The invoice discount and the surcharge get a row when they are above zero, while line
        // discounts and VAT show even at zero.
        if (figures.invoiceDiscount > 0)
            total(QStringLiteral("Chiết khấu hóa đơn"), NumberFormatter::formatNumber(figures.invoiceDiscount),
                  QStringLiteral("invoiceDetailInvoiceDiscount"));
        total(QStringLiteral("VAT"), NumberFormatter::formatNumber(cart.totalTax), QStringLiteral("invoiceDetailTax"));
        if (figures.surcharge > 0)
            total(QStringLiteral("Phụ thu"), NumberFormatter::formatNumber(figures.surcharge),
                  QStringLiteral("invoiceDetailSurcharge"));
        total(QStringLiteral("Tổng số lượng"), NumberFormatter::formatDecimalPattern(figures.quantity),
              QStringLiteral("invoiceDetailQuantity"));
        column->addWidget(divider(content));
        total(QStringLiteral("Đã thanh toán"), NumberFormatter::formatNumber(figures.paid),
              QStringLiteral("invoiceDetailPaid"), "bold");
        // The money handed over and the change appear together or not at all; with nothing handed
        // over there is no change to explain.
        if (figures.handed > 0) {
            total(QStringLiteral("Khách trả"), NumberFormatter::formatNumber(figures.handed),
                  QStringLiteral("invoiceDetailHanded"));
            total(QStringLiteral("Tiền thừa"), NumberFormatter::formatNumber(figures.change),
                  QStringLiteral("invoiceDetailChange"));
        }

        scroll->setWidget(content);
        return scroll;
    }

    // A share in the controller, so it lives at least as long as the view that listens to it.
    std::shared_ptr<InvoiceDetailController> m_controller;
    QVBoxLayout *m_root = nullptr;
    QToolButton *m_close = nullptr;
    // The body now on show, replaced by each render().
    QWidget *m_body = nullptr;
    QScrollArea *m_lines = nullptr;
    QLabel *m_tileIcon = nullptr;
    // True once the event filter is on the window.
    bool m_watching = false;
};

} // namespace

// Finishes when the dialog's task does, or right after the message when no invoice can be asked
// for.
QCoro::Task<void> showInvoiceDetailDialog(QWidget *context, QString invoiceId)
{
    // Declared outside the try block so that one null test covers both ways to fail: a scope that
    // cannot load and a ProviderStateError while reading the providers.
    std::shared_ptr<InvoiceDetailController> controller;
    try {
        ProviderContainer &container = ProviderContainer::of(context);
        const PosStoreScope scope = PosStoreScope::of(container.read(sessionManagerProvider)->currentSession());
        // Has to come before the store is dereferenced in the parameters below.
        if (scope.canLoad()) {
            const InvoiceDetailParams params{scope.accountKey, *scope.locationId, invoiceId};
            controller = container.read(invoiceDetailControllerProvider(params));
        }
    } catch (const ProviderStateError &) {
    }
    if (!controller) {
        showSnackBar(context, QStringLiteral("Lỗi: Chưa chọn cửa hàng"), SnackBarKind::failure);
        co_return;
    }

    // The view takes its own share of the controller, so it does not depend on this coroutine's
    // variable.
    auto *view = new InvoiceDetailView(controller);
    // Loading from the start: the entry may hold nothing yet, or this invoice as loaded before.
    view->load();
    DialogOptions options;
    options.maxWidth = 820;
    // No padding, so the header's bottom border can run from edge to edge; the header and the
    // bodies bring their own margins.
    options.padding = 0;
    // Room for the phone rule (the window's width less 24).
    options.insets = QMargins(12, 24, 12, 24);
    QCoro::Task<QVariant> shown = showDialog(context, view, options);
    // The dialog's result is dropped, as the view is read-only and has nothing to hand back.
    co_await std::move(shown);
}

} // namespace qev::saleshistory
