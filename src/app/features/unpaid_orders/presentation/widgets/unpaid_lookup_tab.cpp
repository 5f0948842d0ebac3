/*
 * Shows unpaid orders as a searchable list in one of two styles, hub or report. The tab keeps the
 * full set of rows and, on new rows or a changed search text, hands a filtered copy to the list
 * model. The model turns each JSON row into ready texts under roles, and the delegate measures and
 * paints from those roles. A click or Enter goes back through the list to the tab, which emits the
 * chosen row. The style is fixed at construction and is shared by model, delegate and tab.
 */
#include "features/unpaid_orders/presentation/widgets/unpaid_lookup_tab.h"

#include "common_widgets/icon_line_edit.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/lenient_json.h"
#include "core/utils/number_formatter.h"
#include "features/unpaid_orders/domain/models/unpaid_order_hierarchy.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_icons.h"
#include "features/unpaid_orders/presentation/widgets/unpaid_orders_texts.h"

#include <QKeyEvent>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace qev {

namespace {

namespace t = texts::unpaidorders;

QString textOf(const QJsonObject &row, const char *key) { return json::textForm(row.value(QLatin1String(key))); }

// Order name and table name, those that are not empty, joined by " · ".
QString nameAndTable(const QJsonObject &row) {
    // One filled part comes back without a separator. Two empty ones give an empty string, which
    // the model and the delegate take to mean that there is no such line.
    QStringList parts;
    for (const char *key : {"order_name", "table_name"}) {
        const QString part = textOf(row, key);
        if (!part.isEmpty()) parts << part;
    }
    return parts.join(QStringLiteral(" · "));
}

// Enter opens the current entry, as a click does.
class LookupListView : public QListView {
public:
    using QListView::QListView;

protected:
    void keyPressEvent(QKeyEvent *event) override {
        // Emitting clicked() runs the tab's one click handler for keyboard users too. Returning
        // here keeps the base class from handling the same key as well; with no current entry the
        // key goes on to it.
        if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && currentIndex().isValid()) {
            Q_EMIT clicked(currentIndex());
            return;
        }
        QListView::keyPressEvent(event);
    }
};

} // namespace

UnpaidLookupListModel::UnpaidLookupListModel(UnpaidLookupStyle style, QObject *parent)
    : QAbstractListModel(parent), m_style(style) {}

// A full reset makes the view drop its selection and current entry, so after each change of the
// search text no entry is selected.
void UnpaidLookupListModel::setRows(QList<QJsonObject> rows) {
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int UnpaidLookupListModel::rowCount(const QModelIndex &parent) const {
    // A flat list has no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(m_rows.size());
}

Qt::ItemFlags UnpaidLookupListModel::flags(const QModelIndex &index) const {
    if (!index.isValid()) return Qt::NoItemFlags;
    // Every entry can take the focus (a keyboard user reads them all); those without an order id
    // open nothing.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// The texts are worked out before the role is looked at, because the title, the lines and the
// spoken text share them. The delegate calls this several times for one entry, so costly work
// added here is multiplied.
QVariant UnpaidLookupListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_rows.size()) return {};
    const QJsonObject &row = m_rows.at(index.row());
    const QString amount = NumberFormatter::formatNumber(parseUnpaidAmount(row.value(QLatin1String("amount"))));
    const std::optional<QDateTime> date = parseUnpaidOrderDate(row);
    // An order whose date can't be read has an empty time, and the painting then reserves no room
    // for it.
    const QString time = date ? date->toString(QStringLiteral("HH:mm")) : QString();
    const QString code = textOf(row, "order_code");
    const QString orderId = textOf(row, "order_id");
    // The hub leads with the amount, the report with the code. A report row without a code and
    // with id 15 reads "Đơn 15".
    const QString title = m_style == UnpaidLookupStyle::hub ? amount
                          : code.isEmpty()                  ? QStringLiteral("Đơn ") + orderId
                                                            : code;
    const QString subtitle = m_style == UnpaidLookupStyle::hub ? code : nameAndTable(row);
    // Only the hub has a third line. The delegate's row height depends on this being empty for the
    // report.
    const QString detail = m_style == UnpaidLookupStyle::hub ? nameAndTable(row) : QString();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        QStringList parts{title};
        // Empty parts are left out, so no stray commas are read aloud. The amount is added only
        // for the report, as in the hub it is already the title. A report row might read: code,
        // name and table, amount, time.
        for (const QString &part : {subtitle, detail, m_style == UnpaidLookupStyle::report ? amount : QString(), time})
            if (!part.isEmpty()) parts << part;
        return parts.join(QStringLiteral(", "));
    }
    case titleRole: return title;
    case subtitleRole: return subtitle;
    case detailRole: return detail;
    case amountRole: return amount;
    case timeRole: return time;
    case orderIdRole: return orderId;
    // Carries the whole JSON row, so the tab can pass on the order without looking it up again by
    // position in the filtered list.
    case rowRole: return QVariant::fromValue(row);
    default: return {};
    }
}

QSize UnpaidLookupDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const {
    // A detail text makes the entry 78 high instead of 64, even when the subtitle is empty and
    // just two lines get painted.
    const bool threeLines = !index.data(UnpaidLookupListModel::detailRole).toString().isEmpty();
    return {option.rect.width(), threeLines ? 78 : 64};
}

// Space is given out from the edges inwards: the right-hand parts are measured and painted first,
// then the title and lines are cut to what remains between textLeft and textRight.
void UnpaidLookupDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const {
    const QWidget *view = option.widget;
    const AppColors colors = AppThemeData(view).colors();
    const auto *model = qobject_cast<const UnpaidLookupListModel *>(index.model());
    // An index from another model type, such as a proxy, fails the cast and is painted in the
    // hub's style.
    const bool hub = !model || model->style() == UnpaidLookupStyle::hub;
    QPainter &p = *painter;
    // The view uses one painter for many entries, so pen, font and render hints are put back at
    // the end.
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect r = option.rect;
    const bool selected = option.state & QStyle::State_Selected;
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Selection wins over hover. The text colours below follow the selection alone, to stay
    // readable on its fill.
    p.fillRect(r, selected ? colors.primaryContainer : hovered ? colors.surfaceVariant : colors.surface);
    const QColor text = selected ? colors.onPrimaryContainer : colors.textPrimary;
    const QColor muted = selected ? colors.onPrimaryContainer : colors.textSecondary;

    const int pad = 16;
    QFont base = view ? view->font() : p.font();
    QFont titleFont = base;
    titleFont.setPixelSize(15);
    titleFont.setWeight(hub ? QFont::Bold : QFont::DemiBold);
    QFont smallFont = base;
    smallFont.setPixelSize(13);
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics smallMetrics(smallFont);

    int textLeft = r.left() + pad;
    int textRight = r.right() - pad;
    const QString time = index.data(UnpaidLookupListModel::timeRole).toString();
    if (hub) {
        paintUnpaidIcon(p, UnpaidIcon::receipt, QRectF(r.left() + pad, r.center().y() - 12, 24, 24), muted);
        textLeft += 24 + 16;
        const QRectF chevron(r.right() - pad - 20, r.center().y() - 10, 20, 20);
        paintUnpaidIcon(p, UnpaidIcon::chevronRight, chevron, muted);
        // The 8 is the gap before the time and is counted only when there is one. In an entry 360
        // wide starting at 0 the chevron begins at 359 - 16 - 20 = 323. A time 34 wide makes
        // timeWidth 42, so the text ends at 323 - 8 - 42 = 273 and the time covers 281 to 315.
        const int timeWidth = time.isEmpty() ? 0 : smallMetrics.horizontalAdvance(time) + 8;
        textRight = int(chevron.left()) - 8 - timeWidth;
        if (timeWidth > 0) {
            p.setFont(smallFont);
            p.setPen(muted);
            p.drawText(QRect(textRight + 8, r.top(), timeWidth - 8, r.height()), Qt::AlignRight | Qt::AlignVCenter,
                       time);
        }
    } else {
        // The amount over the time, right-aligned.
        QFont amountFont = base;
        amountFont.setPixelSize(15);
        amountFont.setWeight(QFont::Bold);
        const QFontMetrics amountMetrics(amountFont);
        const QString amount = index.data(UnpaidLookupListModel::amountRole).toString();
        // The column is as wide as the wider of the two texts plus 2 spare pixels, so both can
        // share one right edge.
        const int columnWidth = std::max(amountMetrics.horizontalAdvance(amount),
                                         time.isEmpty() ? 0 : smallMetrics.horizontalAdvance(time)) +
                                2;
        // Amount and time are centred as one block. With heights 18 and 16 it is 18 + 2 + 16 = 36,
        // which leaves 14 above it in a row of 64.
        const int block = amountMetrics.height() + (time.isEmpty() ? 0 : 2 + smallMetrics.height());
        const int top = r.top() + (r.height() - block) / 2;
        const int left = r.right() - pad - columnWidth;
        p.setFont(amountFont);
        p.setPen(text);
        p.drawText(QRect(left, top, columnWidth, amountMetrics.height()), Qt::AlignRight | Qt::AlignVCenter, amount);
        if (!time.isEmpty()) {
            p.setFont(smallFont);
            p.setPen(muted);
            p.drawText(QRect(left, top + amountMetrics.height() + 2, columnWidth, smallMetrics.height()),
                       Qt::AlignRight | Qt::AlignVCenter, time);
        }
        textRight = left - 12;
    }

    // In a very narrow view the right-hand parts can reach past textLeft; the clamp keeps a
    // negative width out of the rectangles and the eliding.
    const int width = std::max(0, textRight - textLeft);
    const QStringList lines{index.data(UnpaidLookupListModel::subtitleRole).toString(),
                            index.data(UnpaidLookupListModel::detailRole).toString()};
    int lineCount = 0;
    for (const QString &line : lines) lineCount += line.isEmpty() ? 0 : 1;
    // Counts just the filled lines, to centre what is really painted. A title 18 high with two
    // lines of 16 makes 18 + 2 * 18 = 54, so in a row of 78 the text starts 12 down.
    const int block = titleMetrics.height() + lineCount * (2 + smallMetrics.height());
    int y = r.top() + (r.height() - block) / 2;
    p.setFont(titleFont);
    p.setPen(text);
    p.drawText(QRect(textLeft, y, width, titleMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               titleMetrics.elidedText(index.data(UnpaidLookupListModel::titleRole).toString(), Qt::ElideRight, width));
    y += titleMetrics.height() + 2;
    p.setFont(smallFont);
    p.setPen(muted);
    for (const QString &line : lines) {
        // An empty line takes no height: without an order code, name and table move up to stand
        // directly under the title.
        if (line.isEmpty()) continue;
        p.drawText(QRect(textLeft, y, width, smallMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                   smallMetrics.elidedText(line, Qt::ElideRight, width));
        y += smallMetrics.height() + 2;
    }
    if (option.state & QStyle::State_HasFocus) {
        p.setPen(QPen(colors.primary, 2));
        p.setBrush(Qt::NoBrush);
        // Pulled in by 1 so the 2-wide pen stays within the entry and isn't cut at its edges.
        p.drawRect(QRectF(r).adjusted(1, 1, -1, -1));
    }
    // Filled, not stroked: an antialiased line the list's width is most of a scrolled row's paint.
    p.fillRect(QRect(r.left(), r.bottom(), r.width(), 1), colors.divider);
    p.restore();
}

UnpaidLookupTab::UnpaidLookupTab(UnpaidLookupStyle style, QWidget *parent)
    : Refreshable<QWidget>(parent), m_style(style) {
    setObjectName(QStringLiteral("unpaidLookupTab"));
    // A QWidget subclass doesn't paint a style sheet background on its own; without this the tab's
    // colour from applyTheme() would not show.
    setAttribute(Qt::WA_StyledBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    m_band = new QWidget(this);
    m_band->setObjectName(QStringLiteral("unpaidSearchBand"));
    m_band->setAttribute(Qt::WA_StyledBackground);
    auto *bandLayout = new QVBoxLayout(m_band);
    const bool dense = style == UnpaidLookupStyle::report;
    bandLayout->setContentsMargins(16, dense ? 8 : 12, 16, dense ? 8 : 12);
    m_search = new IconLineEdit(m_band);
    m_search->setObjectName(QStringLiteral("unpaidSearchField"));
    m_search->setMinimumHeight(dense ? 40 : 44);
    m_search->setClearButtonEnabled(false);
    // showRows() uses the model and the stack, which are created further down, so the field's text
    // must not be changed in this constructor before they exist.
    connect(m_search, &QLineEdit::textChanged, this, [this] { showRows(); });
    bandLayout->addWidget(m_search);
    column->addWidget(m_band);

    m_divider = new QWidget(this);
    m_divider->setFixedHeight(1);
    m_divider->setAutoFillBackground(true);
    column->addWidget(m_divider);

    m_body = new QStackedWidget(this);
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("unpaidLookupEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    m_empty->setWordWrap(true);
    m_empty->setContentsMargins(24, 24, 24, 24);
    m_list = new LookupListView(m_body);
    m_list->setObjectName(QStringLiteral("unpaidLookupList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setMouseTracking(true);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    // Entries are 64 or 78 high, so scrolling by whole entries would move in large jumps.
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_list->setCursor(Qt::PointingHandCursor);
    // The list is parent to its model and delegate, so both are deleted with it.
    m_model = new UnpaidLookupListModel(style, m_list);
    m_list->setModel(m_model);
    m_list->setItemDelegate(new UnpaidLookupDelegate(m_list));
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) {
        if (!index.isValid()) return;
        // Entries without an order id can be selected but open nothing. Since Enter arrives here
        // through clicked() as well, this check covers both ways.
        if (index.data(UnpaidLookupListModel::orderIdRole).toString().isEmpty()) return;
        Q_EMIT orderOpened(index.data(UnpaidLookupListModel::rowRole).value<QJsonObject>());
    });
    m_body->addWidget(m_empty);
    m_body->addWidget(m_list);
    column->addWidget(m_body, 1);

    setTabOrder(m_search, m_list);
    // Both calls use the field, the empty label and the list, so they come after all of these are
    // built. showRows() starts with no rows and thus brings up the empty text.
    retranslate();
    showRows();
}

void UnpaidLookupTab::setRows(QList<QJsonObject> rows) {
    // The unfiltered rows are kept, so that shortening or clearing the search can bring entries
    // back without the caller supplying them again.
    m_source = std::move(rows);
    showRows();
}

QString UnpaidLookupTab::searchText() const { return m_search->text(); }

// Called for new rows and for typed text alike. It always filters m_source and never the model's
// current rows, which may already be narrowed by an earlier search.
void UnpaidLookupTab::showRows() {
    m_model->setRows(filterUnpaidLookupRows(m_source, m_search->text()));
    // The cast gives both branches a common type, as a QLabel pointer and a QListView pointer do
    // not convert to each other.
    m_body->setCurrentWidget(m_model->rowCount() == 0 ? static_cast<QWidget *>(m_empty) : m_list);
    // Only the shown page is met by Tab and screen readers.
    for (int i = 0; i < m_body->count(); ++i)
        m_body->widget(i)->setVisible(m_body->widget(i) == m_body->currentWidget());
}

void UnpaidLookupTab::retranslate() {
    const bool report = m_style == UnpaidLookupStyle::report;
    // The same hint serves as placeholder and as accessible name, so the field keeps a spoken name
    // once text hides the placeholder.
    const QString hint = localizedText(this, report ? t::kReportSearchHint : t::kSearchHint);
    m_search->setPlaceholderText(hint);
    m_search->setAccessibleName(hint);
    m_empty->setText(localizedText(this, report ? t::kNoUnpaid : t::kNoResults));
    m_list->setAccessibleName(localizedText(this, report ? t::kReportOrderList : t::kOrderList));
}

void UnpaidLookupTab::applyTheme() {
    const AppColors c = AppThemeData(this).colors();
    const bool report = m_style == UnpaidLookupStyle::report;
    // The report's tab lies on the page's grey with its search on a band of the surface.
    setStyleSheet(QStringLiteral("#unpaidLookupTab { background: %1; } #unpaidSearchBand { background: %2; }")
                      .arg((report ? c.scaffoldBackground : c.surface).name(), c.surface.name()));
    const int iconSize = report ? 18 : 20;
    m_search->setLeadingIcon(unpaidIcon(UnpaidIcon::search, c.textSecondary, iconSize), iconSize);
    // The first arg() call fills %1 to %3 in one go; the two that follow each fill the lowest
    // number left, %4 and then %5. Their order therefore matters: font size first, then height.
    m_search->setStyleSheet(QStringLiteral("QLineEdit { background: %1; color: %2; border: none; border-radius: 10px;"
                                           " padding: 0 12px; font-size: %4px; min-height: %5px; }"
                                           "QLineEdit:focus { border: 2px solid %3; }")
                                .arg(c.surfaceVariant.name(), c.textPrimary.name(), c.primary.name())
                                .arg(report ? 14 : 15)
                                .arg(report ? 36 : 40));
    QPalette line = m_divider->palette();
    line.setColor(QPalette::Window, c.divider);
    m_divider->setPalette(line);
    m_empty->setStyleSheet(QStringLiteral("QLabel { color: %1; font-size: 15px; }").arg(c.textSecondary.name()));
    m_list->setStyleSheet(QStringLiteral("QListView { background: %1; border: none; }")
                              .arg((report ? c.scaffoldBackground : c.surface).name()));
    // The delegate reads the theme's colours while painting, so the visible entries need a repaint
    // to take up new ones.
    m_list->viewport()->update();
}

} // namespace qev
