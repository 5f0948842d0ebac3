/*
 * Shows the product grid as a table whose cells are painted tiles, and reports the product that is
 * clicked or activated by key. The model maps row and column to an entry of the laid-out cells,
 * and the delegate paints that entry, keeping finished tiles as pixmaps to copy. While painting,
 * it asks the image store for a picture, which may start a load in the background. When the load
 * settles, imageSettled makes the delegate drop its painted tiles and the view repaint, and the
 * next paint finds the outcome.
 */
#include "features/pos/presentation/widgets/product_tile_grid.h"

#include "common_widgets/accessibility.h"
#include "common_widgets/elided_label.h"
#include "common_widgets/network_image_cache.h"
#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/utils/async.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/number_formatter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {

// The largest corner radius. Product tiles use a sixth of their width until that reaches 24, at
// 144 wide.
constexpr int kCorner = 24;
// Painted tiles kept for copying: a few screens' worth.
constexpr int kPaintedTilesKept = 240;
// Pictures are kept no larger than this, whatever the server sends.
constexpr int kMaxPictureSide = 480;
// Memory for the pictures as loaded and as scaled for the tiles, in kilobytes: many screens' worth
// of tiles, and far more than the largest picture.
constexpr int kPicturesKeptKb = 32 * 1024;
constexpr int kScaledKeptKb = 16 * 1024;

// At least 1, because the division gives 0 for an image under a kilobyte, which would then not
// count towards the cache's limit.
int kilobytesOf(const QImage &image) { return int(std::max<qsizetype>(1, image.sizeInBytes() / 1024)); }
int kilobytesOf(const QPixmap &pixmap) {
    // Estimated from the pixel count and depth: 200 x 150 at 32 bits is 120000 bytes, counted as
    // 117. The 64-bit product keeps a large pixmap from overflowing.
    return std::max(1, int(qint64(pixmap.width()) * pixmap.height() * std::max(1, pixmap.depth() / 8) / 1024));
}

QPainterPath rounded(const QRectF &rect, qreal radius) {
    QPainterPath path;
    path.addRoundedRect(rect, radius, radius);
    return path;
}

} // namespace

// ---- pictures ----

ProductImageStore::ProductImageStore(ProviderContainer &container, QObject *parent)
    : QObject(parent), m_container(&container), m_images(kPicturesKeptKb), m_scaled(kScaledKeptKb) {}

ProductImageStore::Picture ProductImageStore::pictureOf(ProductImageStore *images, const PosProduct &product,
                                                        QSize size) {
    const QString url = product.imageUrl.value_or(QString()).trimmed();
    Picture picture;
    if (!url.isEmpty() && images) picture.pixmap = images->pixmap(url, size);
    // No pixmap has two meanings: with a picture still to come the initials stay off, and they
    // show only when there is no url, no store or a failed load.
    picture.showInitials = picture.pixmap.isNull() && (url.isEmpty() || !images || images->hasFailed(url));
    return picture;
}

QPixmap ProductImageStore::pixmap(const QString &url, QSize size) {
    // Returns before the lookup, so a tile without room for a picture starts no load.
    if (size.isEmpty()) return {};
    // The scaled copies are kept by url alone, one size for each. A request for another size falls
    // through and replaces the copy.
    if (const QPixmap *scaled = m_scaled.object(url); scaled && scaled->size() == size) return *scaled;
    const QImage *image = m_images.object(url);
    if (!image) {
        // Every repaint comes through here, so the two sets keep a picture under way from being
        // requested twice and a failed one from being requested with each paint. A picture the
        // cache has dropped is in neither and is loaded again.
        if (!m_loading.contains(url) && !m_failed.contains(url)) {
            m_loading.insert(url);
            startDetached(load(url), QStringLiteral("Loading a product picture"));
        }
        return {};
    }
    // Covers the area, cut to it around the centre.
    const QImage covered = image->scaled(size, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    // A 400 x 200 picture for a 100 x 100 area is first scaled to 200 x 100, then cut from x = 50,
    // which loses 50 on each side.
    const QRect crop((covered.width() - size.width()) / 2, (covered.height() - size.height()) / 2, size.width(),
                     size.height());
    QPixmap result = QPixmap::fromImage(covered.copy(crop));
    // The cache owns the pointer it is given and may delete it at once if it costs too much, so it
    // gets its own copy and `result` is returned.
    m_scaled.insert(url, new QPixmap(result), kilobytesOf(result));
    return result;
}

// The url is taken by value because the coroutine goes on after the caller's string may be gone.
QCoro::Task<void> ProductImageStore::load(QString url) {
    // The store can be destroyed while the load is awaited; the guard has to be made before that
    // to notice it.
    const LifetimeGuard alive(this);
    // Holding a share here keeps the image cache alive across the wait, even if the container lets
    // go of it.
    std::shared_ptr<NetworkImageCache> cache;
    if (QPointer<ProviderContainer> container = m_container) cache = container->read(networkImageCacheProvider);
    QImage image;
    if (cache) {
        try {
            image = co_await cache->load(url);
        } catch (...) {
            // An exception ends up as a null image, the same as having no cache, so both are
            // recorded as failed below.
            image = QImage();
        }
    }
    // No member may be touched between the wait and this check.
    if (!alive) co_return;
    m_loading.remove(url);
    if (image.isNull()) {
        m_failed.insert(url);
    } else {
        // Only larger pictures are scaled down, with their proportions kept: 960 x 720 becomes 480
        // x 360, and a small one is never enlarged.
        if (std::max(image.width(), image.height()) > kMaxPictureSide)
            image = image.scaled(kMaxPictureSide, kMaxPictureSide, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        m_images.insert(url, new QImage(image), kilobytesOf(image));
        m_scaled.remove(url); // a picture loaded again may differ from the one scaled before
    }
    // Sent last, when the sets and the cache already hold the outcome a listener will ask for. A
    // failure is announced too, since the tile must then change from the plain field to its
    // initial.
    Q_EMIT imageSettled(url);
}

// ---- model ----

void ProductGridModel::setCells(std::shared_ptr<const posgrid::CatalogIndex> catalog, QList<int> entries) {
    // The entries are indexes into this catalog, so both are exchanged within one reset and no
    // reader sees new entries with the old catalog.
    beginResetModel();
    m_catalog = std::move(catalog);
    m_entries = std::move(entries);
    endResetModel();
}

int ProductGridModel::entryAt(const QModelIndex &index) const {
    if (!index.isValid()) return posgrid::kEmptySlot;
    // Cells run row by row: row 2, column 3 is entry 13. The last row may reach past the entries,
    // and such a cell counts as empty.
    const qsizetype at = qsizetype(index.row()) * posgrid::kGridColumns + index.column();
    if (at >= m_entries.size()) return posgrid::kEmptySlot;
    return m_entries.at(at);
}

int ProductGridModel::rowCount(const QModelIndex &parent) const {
    // A cell has no children, as a table model must report for any valid parent.
    if (parent.isValid()) return 0;
    return int((m_entries.size() + posgrid::kGridColumns - 1) / posgrid::kGridColumns);
}

int ProductGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : posgrid::kGridColumns;
}

QVariant ProductGridModel::data(const QModelIndex &index, int role) const {
    const qsizetype at = qsizetype(index.row()) * posgrid::kGridColumns + index.column();
    if (!index.isValid() || at >= m_entries.size()) return {};
    const int entry = m_entries.at(at);
    // Answered before the check for an empty slot, so the delegate can tell a slot to draw as
    // empty (-1) from a cell past the end, which gives no value.
    if (role == ProductIndexRole) return entry;
    if (entry == posgrid::kEmptySlot || !m_catalog) return {};
    const PosProduct &product = m_catalog->product(entry);
    switch (role) {
    case Qt::DisplayRole: return product.productName;
    case Qt::AccessibleTextRole:
    case Qt::ToolTipRole:
        // The tile is only painted, so this text carries its name and price to screen readers and
        // the tooltip.
        return QString(product.productName + QStringLiteral(", ") +
                       NumberFormatter::formatNumber(posgrid::tilePrice(product)) + QStringLiteral("đ"));
    default: return {};
    }
}

Qt::ItemFlags ProductGridModel::flags(const QModelIndex &index) const {
    // An empty slot is neither enabled nor selectable, whether it is laid out as one or lies past
    // the entries.
    if (entryAt(index) == posgrid::kEmptySlot) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

// ---- tiles ----

ProductTileDelegate::ProductTileDelegate(ProductImageStore *images, QObject *parent)
    : QStyledItemDelegate(parent), m_images(images), m_painted(kPaintedTilesKept) {
    // A picture that comes changes its tile.
    if (images) connect(images, &ProductImageStore::imageSettled, this, [this] { m_painted.clear(); });
}

void ProductTileDelegate::setColors(const Colors &colors) {
    m_colors = colors;
    // The colours are not part of the cache key, so tiles painted with the old ones have to go.
    m_painted.clear();
}

QRectF ProductTileDelegate::tileRect(const QRectF &cell) {
    // Half the gap comes off each side, so two neighbouring cells together leave one whole gap.
    const QRectF inner = cell.adjusted(ProductTileGridView::kGap / 2.0, ProductTileGridView::kGap / 2.0,
                                       -ProductTileGridView::kGap / 2.0, -ProductTileGridView::kGap / 2.0);
    // The tile takes the full width unless the height is too small for its proportions, and never
    // goes below 0 in a cell narrower than the gap. It is centred across and sits at the top.
    const qreal width = std::max<qreal>(0, std::min(inner.width(), inner.height() * ProductTileGridView::kTileAspect));
    const qreal height = width / ProductTileGridView::kTileAspect;
    return QRectF(inner.center().x() - width / 2, inner.top(), width, height);
}

void ProductTileDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QVariant entry = index.data(ProductGridModel::ProductIndexRole);
    // A cell past the last entry stays blank, without even the outline of an empty slot.
    if (!entry.isValid()) return;
    // The cast relies on the delegate serving a view whose model is a ProductGridModel, as
    // ProductTileGridView sets up.
    const auto *model = static_cast<const ProductGridModel *>(index.model());
    const QRectF tile = tileRect(option.rect);
    if (tile.width() < 8) return;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (entry.toInt() == posgrid::kEmptySlot || !model->catalog()) {
        painter->setPen(QPen(m_colors.border, 1));
        painter->setBrush(m_colors.emptyFill);
        // The inset of half a pixel puts the one-pixel line on pixel centres, where it stays sharp
        // and inside the tile.
        painter->drawPath(rounded(tile.adjusted(0.5, 0.5, -0.5, -0.5), kCorner));
        painter->restore();
        return;
    }
    const PosProduct &product = model->catalog()->product(entry.toInt());
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    painter->drawPixmap(tile.topLeft(),
                        paintedTile(product, entry.toInt(), model->catalog(), tile.size(), ratio, option));
    // The edge follows the pointer and the keyboard, so it is drawn over the copy. The current
    // tile is marked only for the keyboard: after a click it would look chosen.
    const auto *view = qobject_cast<const ProductTileGridView *>(option.widget);
    const bool focused = (option.state & QStyle::State_HasFocus) && view && view->showsKeyboardFocus();
    const bool hovered = option.state & QStyle::State_MouseOver;
    // Focus takes precedence over hovering, so a tile with both shows the focus colour.
    const QColor edge = focused ? m_colors.focus : hovered ? m_colors.border.darker(115) : m_colors.border;
    painter->setPen(QPen(edge, focused ? 2 : 1));
    painter->setBrush(Qt::NoBrush);
    const qreal radius = std::min<qreal>(kCorner, tile.width() / 6);
    painter->drawPath(rounded(tile.adjusted(0.5, 0.5, -0.5, -0.5), radius));
    painter->restore();
}

QPixmap ProductTileDelegate::paintedTile(const PosProduct &product, int productIndex, const void *catalog, QSizeF size,
                                         qreal ratio, const QStyleOptionViewItem &option) const {
    // Size and pixel ratio are in the key because a resized grid, or a screen of another density,
    // needs a newly painted pixmap.
    const QString key = QStringLiteral("%1:%2:%3x%4@%5")
                            .arg(quintptr(catalog))
                            .arg(productIndex)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(ratio);
    if (const QPixmap *cached = m_painted.object(key)) return *cached;
    // The pixmap is made in device pixels, 300 x 400 for a 150 x 200 tile at ratio 2. With the
    // ratio set on it, the painting code goes on using the tile's own units.
    QPixmap pixmap((size * ratio).toSize());
    pixmap.setDevicePixelRatio(ratio);
    // The corners outside the rounded outline must let the background through.
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    paintProduct(p, QRectF(QPointF(0, 0), size), product, option);
    // Painting has to end before the pixmap is copied into the cache and returned.
    p.end();
    // Inserted at the default cost of 1, so the limit of this cache counts tiles, not kilobytes.
    m_painted.insert(key, new QPixmap(pixmap));
    return pixmap;
}

void ProductTileDelegate::paintProduct(QPainter &p, const QRectF &tile, const PosProduct &product,
                                       const QStyleOptionViewItem &option) const {
    // The same formula as in paint(), so that the edge drawn there lies on this outline. A tile
    // 120 wide gets a radius of 20.
    const qreal radius = std::min<qreal>(kCorner, tile.width() / 6);
    const QPainterPath outline = rounded(tile, radius);
    p.fillPath(outline, m_colors.surface);

    // The text area keeps room for two lines of the name and the price; the picture takes the rest.
    QFont nameFont = option.font;
    // A tile 150 wide gives 13.5, cut to 13 pixels; one 100 wide would give 9 and is held at 11.
    nameFont.setPixelSize(int(std::clamp(tile.width() * 0.09, 11.0, 15.0)));
    nameFont.setWeight(QFont::DemiBold);
    QFont priceFont = nameFont;
    priceFont.setWeight(QFont::Bold);
    const qreal padding = std::clamp(tile.width() * 0.07, 6.0, 12.0);
    const QFontMetricsF nameMetrics(nameFont);
    // Three line heights, two for the name and one for the price, with 0.8 of the padding above
    // and below them and 2 pixels to spare. A very low tile leaves the picture no height rather
    // than a negative one.
    const qreal textHeight = padding * 1.6 + nameMetrics.lineSpacing() * 3 + 2;
    const QRectF picture(tile.left(), tile.top(), tile.width(), std::max<qreal>(tile.height() - textHeight, 0));

    p.save();
    // Keeps the picture's square upper corners inside the rounded outline.
    p.setClipPath(outline);
    const ProductImageStore::Picture shown = ProductImageStore::pictureOf(m_images, product, picture.size().toSize());
    if (!shown.pixmap.isNull()) {
        p.drawPixmap(picture.topLeft(), shown.pixmap);
    } else {
        p.fillRect(picture, m_colors.pictureField);
        // While a picture loads its field stays plain; without one, or when it failed, the initial.
        if (shown.showInitials) {
            QFont initialFont = option.font;
            initialFont.setPixelSize(int(std::clamp(picture.height() * 0.6, 10.0, 64.0)));
            initialFont.setBold(true);
            p.setFont(initialFont);
            p.setPen(m_colors.initial);
            p.drawText(picture, Qt::AlignCenter, posgrid::tileInitial(product));
        }
    }
    // Lifts the clip and restores the font and pen before the text is drawn.
    p.restore();

    const QRectF text(tile.left() + padding, picture.bottom() + padding * 0.8, tile.width() - 2 * padding,
                      tile.bottom() - picture.bottom() - padding * 1.6);
    p.setFont(nameFont);
    p.setPen(m_colors.text);
    qreal y = text.top();
    // At most two lines are drawn. A name that fits on one leaves the second blank.
    for (const QString &line : elidedLines(product.productName, nameFont, text.width(), 2)) {
        p.drawText(QRectF(text.left(), y, text.width(), nameMetrics.lineSpacing()), Qt::AlignLeft | Qt::AlignVCenter,
                   line);
        y += nameMetrics.lineSpacing();
    }
    p.setFont(priceFont);
    p.setPen(m_colors.price);
    // Placed from the bottom of the text area rather than after the name, so prices line up across
    // a row whatever the length of the names.
    const QRectF priceRow(text.left(), text.bottom() - nameMetrics.lineSpacing(), text.width(),
                          nameMetrics.lineSpacing());
    p.drawText(priceRow, Qt::AlignLeft | Qt::AlignVCenter,
               NumberFormatter::formatNumber(posgrid::tilePrice(product)) + QStringLiteral("đ"));
}

// ---- view ----

ProductTileGridView::ProductTileGridView(ProductImageStore *images, QWidget *parent)
    : Refreshable<QTableView>(parent), m_model(new ProductGridModel(this)),
      m_delegate(new ProductTileDelegate(images, this)) {
    setModel(m_model);
    setItemDelegate(m_delegate);
    // The empty slots that pad a tab's last row stay out of what readers meet.
    readFilledCellsOnly(this);
    setShowGrid(false);
    setFrameShape(QFrame::NoFrame);
    horizontalHeader()->hide();
    verticalHeader()->hide();
    // The columns share the width by themselves, while the row heights are fixed and set only by
    // fitRows().
    horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The style's own minimum could otherwise exceed the height fitRows() works out for a narrow
    // grid.
    verticalHeader()->setMinimumSectionSize(1);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tiles are activated, not selected; the view reports them through productActivated.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    setStyleSheet(QStringLiteral("QTableView { border: none; background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    viewport()->setAttribute(Qt::WA_Hover);
    connect(this, &QAbstractItemView::clicked, this, &ProductTileGridView::activate);
    // The delegate connected to the same signal in its constructor, so its painted tiles are
    // already dropped when this repaint is requested.
    connect(images, &ProductImageStore::imageSettled, viewport(), [this] { viewport()->update(); });
    fitRows();
}

QModelIndex ProductTileGridView::cellOf(int productIndex) const {
    // Finds the first cell of the product if it has several. Position 13 is row 2, column 3; a
    // product not shown gives an invalid index.
    const qsizetype at = m_model->entries().indexOf(productIndex);
    if (at < 0) return {};
    return m_model->index(int(at / posgrid::kGridColumns), int(at % posgrid::kGridColumns));
}

void ProductTileGridView::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    ProductTileDelegate::Colors colors;
    colors.surface = c.surface;
    colors.border = c.borderVariant;
    colors.text = c.textPrimary;
    colors.price = c.primary;
    colors.focus = c.primary;
    colors.pictureField = c.scaffoldBackground.darker(103);
    colors.emptyFill = c.scaffoldBackground;
    colors.initial = c.textDisabled.lighter(130);
    m_delegate->setColors(colors);
    // setColors() only drops the delegate's painted tiles; the repaint has to be asked for here.
    viewport()->update();
}

void ProductTileGridView::resizeEvent(QResizeEvent *event) {
    QTableView::resizeEvent(event);
    fitRows();
}

void ProductTileGridView::fitRows() {
    // Worked out from the width with the scroll bar's room taken off, whether it shows or not:
    // rows that followed its coming and going could make it come and go for ever.
    const int usable = std::max(0, width() - 2 * frameWidth() - verticalScrollBar()->sizeHint().width());
    const double tileWidth = std::max(0.0, usable / double(posgrid::kGridColumns) - kGap);
    // The reverse of tileRect(): the tile's height for this width plus one gap, so that a tile
    // fills its cell's width.
    const int rowHeight = std::max(1, int(std::lround(tileWidth / kTileAspect + kGap)));
    // Setting the size makes the table lay itself out again, so it is left alone when unchanged.
    if (verticalHeader()->defaultSectionSize() != rowHeight) verticalHeader()->setDefaultSectionSize(rowHeight);
}

void ProductTileGridView::focusInEvent(QFocusEvent *event) {
    // Focus gained by a click, or given by the program, does not mark the current tile.
    m_keyboardFocus = event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason;
    QTableView::focusInEvent(event);
}

void ProductTileGridView::mousePressEvent(QMouseEvent *event) {
    m_keyboardFocus = false;
    QTableView::mousePressEvent(event);
}

void ProductTileGridView::keyPressEvent(QKeyEvent *event) {
    m_keyboardFocus = true;
    // The current tile may have been unmarked since a click, and a key that does not move it would
    // otherwise cause no repaint.
    viewport()->update();
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        // These keys activate the current tile and stop here, so the table's own handling of them
        // does not run as well.
        activate(currentIndex());
        event->accept();
        return;
    default: QTableView::keyPressEvent(event);
    }
}

void ProductTileGridView::activate(const QModelIndex &index) {
    // Clicks and keys both end here. entryAt() answers an invalid index, such as no current cell,
    // with kEmptySlot, so nothing is sent for it or for an empty slot.
    const int entry = m_model->entryAt(index);
    if (entry != posgrid::kEmptySlot) Q_EMIT productActivated(entry);
}

} // namespace qev
