/*
 * Shows the products for sale as a painted list and opens the configurator for the one tapped. The
 * pane reads the product provider, turns it into a catalog, and hands the model that catalog with
 * the indexes that fit the chosen favourite menu and the search. The model gives out catalog
 * indexes, the delegate paints from them, and the view sends the tapped one back to the pane,
 * which checks the table rule before anything is added. Two nested message stacks keep the load of
 * the products apart from that of a favourite menu.
 */
#include "features/pos/presentation/widgets/mobile_product_list.h"

#include "common_widgets/snack_bar.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/providers/table_management_provider.h"
#include "features/pos/presentation/widgets/choose_table_hint.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/mobile_list_rules.h"
#include "features/pos/presentation/widgets/pos_icons.h"
#include "features/pos/presentation/widgets/product_configurator.h"
#include "features/pos/presentation/widgets/product_tile_grid.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qev {

namespace {

const QString kNoProducts = QStringLiteral("Chưa có sản phẩm để bán.");
const QString kNeedTable = QStringLiteral("Vui lòng chọn bàn trước khi chọn sản phẩm.");

constexpr int kSidePadding = 16;
constexpr int kGap = 12;

QPainterPath roundedRect(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// ---- model ----

void MobileProductListModel::setRows(std::shared_ptr<const posgrid::CatalogIndex> catalog, QList<int> rows) {
    // The catalog and the rows are swapped inside one reset because the rows are indexes into that
    // catalog. Old rows read against a new catalog could name other products or run past its end.
    beginResetModel();
    m_catalog = std::move(catalog);
    m_rows = std::move(rows);
    endResetModel();
}

// A flat list: a valid parent is a row, and rows have no children.
int MobileProductListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant MobileProductListModel::data(const QModelIndex &index, int role) const {
    // Before the first setRows() there is no catalog, and a row beyond the list gives an empty
    // value rather than an access out of range.
    if (!m_catalog || !index.isValid() || index.row() >= m_rows.size()) return {};
    const int entry = m_rows.at(index.row());
    const PosProduct &product = m_catalog->product(entry);
    switch (role) {
    // The index in the catalog, not the row number: with rows 7, 2, 5, the second row gives 2. The
    // view and the delegate find the product through it.
    case ProductIndexRole: return entry;
    case Qt::DisplayRole: return product.productName;
    case Qt::AccessibleTextRole:
        // The explicit QString makes sure that the joined text is a plain string when it goes into
        // the QVariant.
        return QString(product.productName + QStringLiteral(", ") + mobilepos::productTrailingLabel(product));
    case Qt::AccessibleDescriptionRole: return QStringLiteral("Thêm vào đơn");
    default: return {};
    }
}

// ---- row ----

MobileProductRowDelegate::MobileProductRowDelegate(ProductImageStore *images, QObject *parent)
    : QStyledItemDelegate(parent), m_images(images) {}

// The circle's lower edge lines up with that of the picture, which is centred in the row.
// QRect::right() is the last pixel inside, hence the + 1: in a row 360 wide starting at 0, right()
// is 359 and the circle ends at pixel 343, leaving 16 free.
QRect MobileProductRowDelegate::plusRect(const QRect &row) {
    const int bottom = row.top() + (row.height() + kPicture) / 2;
    return QRect(row.right() - kSidePadding - kPlus + 1, bottom - kPlus, kPlus, kPlus);
}

// The same height for each row, which the view's uniform item sizes depend on.
QSize MobileProductRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const {
    return QSize(option.rect.width(), kRowHeight);
}

void MobileProductRowDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                     const QModelIndex &index) const {
    // The delegate needs the catalog behind the model, so it paints nothing for a model of another
    // class or one not yet filled.
    const auto *model = qobject_cast<const MobileProductListModel *>(index.model());
    if (!model || !model->catalog()) return;
    const PosProduct &product = model->catalog()->product(index.data(MobileProductListModel::ProductIndexRole).toInt());
    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    const QRect row = option.rect;
    p.fillRect(row, m_colors.surface);
    // No line under the last row. The others start at the side padding, in line with the picture,
    // and run to the right edge.
    if (index.row() + 1 < model->rowCount())
        p.fillRect(QRect(row.left() + kSidePadding, row.bottom(), row.width() - kSidePadding, 1), m_colors.divider);

    // The picture, or the initials on a tinted field.
    const QRectF picture(row.left() + kSidePadding, row.top() + (row.height() - kPicture) / 2.0, kPicture, kPicture);
    const QPainterPath frame = roundedRect(picture, 20);
    const ProductImageStore::Picture shown = ProductImageStore::pictureOf(m_images, product, picture.size().toSize());
    // An inner save, so that the rounded clip, the initials' font and the pen end with the
    // picture; without the matching restore the clip would cut off the texts and the circle drawn
    // later.
    p.save();
    p.setClipPath(frame);
    if (!shown.pixmap.isNull()) {
        p.drawPixmap(picture.topLeft(), shown.pixmap);
    } else {
        p.fillPath(frame, m_colors.pictureField);
        // Without a picture the tinted field is always drawn, but the initials only when the store
        // asks for them.
        if (shown.showInitials) {
            QFont initials = option.font;
            initials.setPixelSize(14);
            initials.setBold(true);
            p.setFont(initials);
            p.setPen(m_colors.primary);
            p.drawText(picture.adjusted(4, 0, -4, 0), Qt::AlignCenter, product.displayInitials());
        }
    }
    p.restore();

    // At the end: the trailing label over the round "+".
    const QRect plus = plusRect(row);
    QFont trailingFont = option.font;
    trailingFont.setPixelSize(14);
    trailingFont.setWeight(QFont::DemiBold);
    const QFontMetrics trailingMetrics(trailingFont, p.device());
    const QString trailing = mobilepos::productTrailingLabel(product);
    // A little room over the measured width: eliding measures the text with its side bearings.
    const int trailingWidth = std::min(trailingMetrics.horizontalAdvance(trailing) + 4, row.width() / 3);
    // The label takes its measured width plus 4, but at most a third of the row: in a row of 360,
    // a label measuring 50 gets 54, and one measuring 200 gets 120 and is elided. The end column
    // is never narrower than the circle, so the name cannot run under it.
    const int endWidth = std::max(trailingWidth, kPlus);
    p.setFont(trailingFont);
    p.setPen(m_colors.primary);
    const QRect trailingRect(row.right() - kSidePadding - endWidth + 1, int(picture.top()), endWidth,
                             trailingMetrics.height());
    p.drawText(trailingRect, Qt::AlignRight | Qt::AlignVCenter,
               trailingMetrics.elidedText(trailing, Qt::ElideRight, trailingRect.width()));
    p.setPen(Qt::NoPen);
    p.setBrush(m_colors.primary);
    p.drawEllipse(plus);
    paintPosIcon(p, PosIcon::add, QRectF(plus).adjusted(6, 6, -6, -6), m_colors.onPrimary);

    // The name over "Thêm vào đơn".
    const int textLeft = int(picture.right()) + kGap;
    // Clamped at 0, since in a very narrow row the end column could begin left of the text and
    // give a negative width.
    const int textWidth = std::max(0, trailingRect.left() - kGap - textLeft);
    QFont nameFont = option.font;
    nameFont.setPixelSize(15);
    nameFont.setWeight(QFont::DemiBold);
    QFont captionFont = option.font;
    captionFont.setPixelSize(13);
    const QFontMetrics nameMetrics(nameFont, p.device());
    const QFontMetrics captionMetrics(captionFont, p.device());
    // The name, a gap of 4 and the caption are centred as one block. With heights of 18 and 16 the
    // block is 38 high, and in a row of 80 it would start 21 below the top.
    const int textHeight = nameMetrics.height() + 4 + captionMetrics.height();
    const int textTop = row.top() + (row.height() - textHeight) / 2;
    p.setFont(nameFont);
    p.setPen(m_colors.text);
    p.drawText(QRect(textLeft, textTop, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
               nameMetrics.elidedText(product.productName, Qt::ElideRight, textWidth));
    p.setFont(captionFont);
    p.setPen(m_colors.secondaryText);
    p.drawText(QRect(textLeft, textTop + nameMetrics.height() + 4, textWidth, captionMetrics.height()),
               Qt::AlignLeft | Qt::AlignVCenter,
               captionMetrics.elidedText(QStringLiteral("Thêm vào đơn"), Qt::ElideRight, textWidth));

    if (option.state & QStyle::State_HasFocus) {
        // A pen 2 wide paints 1 pixel to either side of its path, so the rectangle is drawn in by
        // 1 to keep the whole frame inside the row.
        p.setPen(QPen(m_colors.focus, 2));
        // The brush is still the filled circle's; left in place, it would cover the finished row.
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(row).adjusted(1, 1, -1, -1));
    }
    p.restore();
}

// ---- view ----

MobileProductListView::MobileProductListView(ProductImageStore *images, QWidget *parent)
    : Refreshable<QListView>(parent), m_model(new MobileProductListModel(this)),
      m_delegate(new MobileProductRowDelegate(images, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Lets the view measure one row for all of them; it must go if rows ever differ in height.
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A tap adds a product and picks nothing lasting. The current index still moves with the arrow
    // keys, and keyPressEvent relies on it.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    connect(this, &QAbstractItemView::clicked, this, &MobileProductListView::activate);
    // A picture can arrive after its row was painted. Repainting makes the delegate ask the store
    // again, so no row has to be tracked by its picture.
    connect(images, &ProductImageStore::imageSettled, viewport(), [this] { viewport()->update(); });
}

// Searches the rows for a catalog index and gives an invalid model index when the product is
// filtered out.
QModelIndex MobileProductListView::rowOf(int productIndex) const {
    const qsizetype at = m_model->rows().indexOf(productIndex);
    return at < 0 ? QModelIndex() : m_model->index(int(at));
}

void MobileProductListView::applyTheme() {
    // The delegate has no widget to take a theme from, so the view hands it the colours and then
    // repaints.
    const AppColors c = ThemeGroupedX::theme(this).colors();
    MobileProductRowDelegate::Colors colors;
    colors.surface = c.surface;
    colors.divider = c.divider;
    colors.pictureField = c.primaryContainer;
    colors.primary = c.primary;
    colors.onPrimary = c.onPrimary;
    colors.text = c.textPrimary;
    colors.secondaryText = c.textSecondary;
    colors.focus = c.primary;
    m_delegate->setColors(colors);
    setStyleSheet(QStringLiteral("QListView { border: none; background: %1; }").arg(cssColor(c.surface)));
    viewport()->update();
}

void MobileProductListView::keyPressEvent(QKeyEvent *event) {
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // Without a current row the index is invalid, and activate() then does nothing.
        activate(currentIndex());
        event->accept();
        return;
    default: QListView::keyPressEvent(event);
    }
}

void MobileProductListView::activate(const QModelIndex &index) {
    if (index.isValid()) Q_EMIT productActivated(index.data(MobileProductListModel::ProductIndexRole).toInt());
}

// ---- the pane ----

MobileProductList::MobileProductList(ProviderContainer &container, QPointer<SaleOrderController> controller,
                                     std::shared_ptr<TablePosActions>, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_controller(std::move(controller)),
      m_images(new ProductImageStore(container, this)), m_content(new QWidget),
      m_states(new LoadStateStack(m_content, QStringLiteral("mobileProductsMessage"), this)) {
    // The outer stack covers everything while there are no products to show; the inner one covers
    // only the list. The table hint sits between the two, so it stays in view while a menu loads,
    // fails or matches nothing.
    setObjectName(QStringLiteral("mobileProductList"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(m_states);

    auto *layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_hintHolder = new QWidget(m_content);
    auto *hintLayout = new QVBoxLayout(m_hintHolder);
    hintLayout->setContentsMargins(12, 8, 12, 8);
    auto *hint = new ChooseTableHint(QStringLiteral("mobileProducts"), m_hintHolder);
    connect(hint, &ChooseTableHint::chooseTableRequested, this, &MobileProductList::requestTables);
    hintLayout->addWidget(hint);
    layout->addWidget(m_hintHolder);

    m_view = new MobileProductListView(m_images);
    m_view->setObjectName(QStringLiteral("mobileProductListView"));
    m_view->setAccessibleName(QStringLiteral("Sản phẩm"));
    m_bodyStates = new LoadStateStack(m_view, QStringLiteral("mobileProductsBodyMessage"), m_content);
    m_bodyStates->setObjectName(QStringLiteral("mobileProductsBody"));
    layout->addWidget(m_bodyStates, 1);
    connect(m_view, &MobileProductListView::productActivated, this, [this](int index) {
        // The index is checked against the catalog held now before a product is fetched.
        // openProduct() then works on its own copy.
        if (m_catalog && index >= 0 && index < m_catalog->products().size())
            startDetached(openProduct(m_catalog->product(index)), QStringLiteral("Opening the product configurator"));
    });

    // Dropping the provider's value makes it load again; the listener below brings the outcome to
    // refresh().
    m_states->setRetry([this] { m_container.invalidate(posProductsProvider); });
    m_bodyStates->setRetry([this] {
        // Only a favourite menu has a load of its own here; without one, the list depends on the
        // products alone.
        if (m_favouriteId) m_container.invalidate(posFavouriteItemsProvider(*m_favouriteId));
    });
    m_container.listen(posProductsProvider, this, [this] { refresh(); });
    m_container.listen(tableManagementEnabledProvider, this, [this] { refreshHint(); });
    // The controller's state decides only whether a table is chosen, so a change of the order
    // updates the hint and leaves the list and its scroll position alone.
    if (m_controller) connect(m_controller, &SaleOrderController::stateChanged, this, &MobileProductList::refreshHint);
    refreshHint();
    refresh();
    applyTheme();
}

MobileProductList::~MobileProductList() = default;

void MobileProductList::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The list body sits on a light grey field.
    m_bodyStates->setAutoFillBackground(true);
    // The Window colour shows only because the background is filled automatically; a palette is
    // used here, so no style sheet reaches the widgets inside.
    QPalette body = m_bodyStates->palette();
    body.setColor(QPalette::Window, c.scaffoldBackground);
    m_bodyStates->setPalette(body);
}

// With table management on, products need a selected table; with it off, they can be added at any
// time. The hint and openProduct() both go by this one rule.
bool MobileProductList::canAddProducts() const {
    if (!readTableManagementEnabled(m_container)) return true;
    return m_controller && m_controller->state().selectedTable().has_value();
}

void MobileProductList::refreshHint() { m_hintHolder->setVisible(!canAddProducts()); }

void MobileProductList::setQuery(const QString &query) {
    // Brought to the form productListRows() expects. Since the comparison is made on this form,
    // going from "Tea" to " tea " does not rebuild the list.
    const QString lower = query.trimmed().toLower();
    if (lower == m_query) return;
    m_query = lower;
    refreshBody();
}

void MobileProductList::setCategoryFilter(std::optional<QString> favouriteId) {
    if (favouriteId == m_favouriteId) return;
    m_favouriteId = std::move(favouriteId);
    // The old menu's subscription ends before a new one starts, so a late load of the former menu
    // no longer calls refreshBody(). m_favouriteId is already the new one, as both the listener
    // and the refresh read it.
    m_itemsSubscription.reset();
    if (m_favouriteId)
        m_itemsSubscription = m_container.listen(posFavouriteItemsProvider(*m_favouriteId), [this] { refreshBody(); });
    refreshBody();
}

// The outer stack goes first: while it shows a message or a load, what the inner one holds is out
// of sight. Both showing their content gives "list".
QString MobileProductList::shownState() const {
    const QString pane = m_states->shownState();
    if (pane != QLatin1String("content")) return pane;
    const QString body = m_bodyStates->shownState();
    return body == QLatin1String("content") ? QStringLiteral("list") : body;
}

// Reads the model, which keeps its last rows while a message covers the list; shownState() tells
// whether they are on view.
QStringList MobileProductList::rowNames() const {
    QStringList names;
    const MobileProductListModel *model = m_view->listModel();
    if (model->catalog())
        for (const int entry : model->rows()) names << model->catalog()->product(entry).productName;
    return names;
}

void MobileProductList::refresh() {
    // While the list reloads, what was built from the last one stays.
    const AsyncValue<QList<PosProduct>> products = m_container.read(posProductsProvider);
    if (!m_states->hasValueOrShow(products, QStringLiteral("Không tải được danh sách sản phẩm."))) return;
    if (products.value().isEmpty()) {
        m_states->showMessage(kNoProducts);
        return;
    }
    // Set before refreshBody(), which does nothing without a catalog. The rows are then worked out
    // again, since indexes from the former catalog need not fit this one.
    m_catalog = posgrid::catalogFor(m_catalog, products.value());
    m_states->showContent();
    refreshBody();
}

void MobileProductList::refreshBody() {
    // The query or the menu may be set before the products have loaded. Both are kept in their
    // members, and refresh() applies them once there is a catalog.
    if (!m_catalog) return;
    QList<int> rows;
    if (!m_favouriteId) {
        rows = mobilepos::productListRows(m_catalog->sortedByName(), *m_catalog, m_query);
        if (rows.isEmpty()) {
            // Without a query an empty result means there is nothing to sell; with one, that the
            // search found nothing.
            m_bodyStates->showMessage(m_query.isEmpty() ? kNoProducts
                                                        : QStringLiteral("Không tìm thấy sản phẩm phù hợp."));
            return;
        }
    } else {
        const AsyncValue<QList<PosFavouriteItem>> items = m_container.read(posFavouriteItemsProvider(*m_favouriteId));
        // Uses what has been loaded so far, so a menu being loaded again keeps its products on
        // screen. Only a load with nothing to show yet gives way to the loading state below.
        const QList<int> menu = items.hasValue() ? mobilepos::favouriteMenuProducts(items.value(), *m_catalog)
                                                 : QList<int>();
        if (items.isLoading() && menu.isEmpty()) {
            m_bodyStates->showLoading();
            return;
        }
        // A menu whose items could not be loaded is no empty menu.
        if (!m_bodyStates->hasValueOrShow(items, QStringLiteral("Không tải được sản phẩm yêu thích."))) return;
        rows = mobilepos::productListRows(menu, *m_catalog, m_query);
        if (rows.isEmpty()) {
            // As above, the query tells an empty menu from a search without a match.
            m_bodyStates->showMessage(m_query.isEmpty() ? QStringLiteral("Không có món trong danh mục đã chọn.")
                                                        : QStringLiteral("Không có món khớp bộ lọc."));
            return;
        }
    }
    // The model shares ownership of the catalog its rows point into, so they stay readable after
    // the pane has moved on to a newer one. The rows are set before the list is uncovered.
    m_view->listModel()->setRows(m_catalog, std::move(rows));
    m_bodyStates->showContent();
}

void MobileProductList::requestTables() {
    // Asks for the tables pane through the controller's signal; with table management off there is
    // no table to choose, and nothing is sent.
    if (m_controller && readTableManagementEnabled(m_container))
        Q_EMIT m_controller->paneRequested(SaleOrderController::Pane::tables);
}

// Takes the product by value: the coroutine goes on after suspending, and by then a reload may
// have replaced the catalog it came from.
QCoro::Task<void> MobileProductList::openProduct(PosProduct product) {
    // Checked at each tap, because the rows can still be pressed while the hint is shown. A
    // message already on screen is removed first so that the warning is seen at once.
    if (!canAddProducts()) {
        hideCurrentSnackBar(this);
        showSnackBar(this, kNeedTable, SnackBarKind::warning);
        requestTables();
        co_return;
    }
    // The line goes to the controller, which outlives this pane, as the cashier accepts it.
    QCoro::Task<std::optional<PosOrderItem>> configured = openProductConfigurator(
        this, std::move(product), [controller = m_controller](const PosOrderItem &item) {
            // The callback holds its own guarded pointer and not `this`; if the controller has
            // gone by then, the line is dropped.
            if (controller) startDetached(controller->handleProductAdded(item), QStringLiteral("Adding a line"));
        });
    // Waits for the configurator to finish. The result is left unused because the callback has
    // already passed the line on; adding it here as well would enter it twice.
    co_await std::move(configured);
}

} // namespace qev
