/*
 * Shows one area's tables as painted square tiles and keeps their in-use marks current. Two
 * providers feed the view, the area's table list and the set of tables with pending orders, and a
 * change in either runs refresh(). That method picks between a message and the grid, rebuilds the
 * tiles only when the list itself differs, and ends in placeTiles(), which also runs on resize and
 * show. The ids of tables held locally come in through setLocalPendingTableIds() and are joined to
 * the pending set in tablesInUse().
 */
#include "features/pos/presentation/widgets/area_tables_view.h"

#include "core/providers/provider_container.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_palette.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/load_state_stack.h"
#include "features/pos/presentation/widgets/pos_icons.h"
#include "features/pos/presentation/widgets/table_pos_layout_rules.h"

#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace qev {

namespace {

constexpr int kGap = 20;
constexpr int kPadding = 20;

// A tile's colours, from the theme's tokens: a free table is a card of the theme (its surface and
// border), a table in use takes a warm tint of the theme's warning colour and a chosen one a tint
// of its primary colour; texts and marks are made to read on what they stand on.
struct TileColors {
    QColor fill;
    QColor border;
    QColor iconFill;
    QColor icon;
    QColor name;
    QColor focus;
    QColor badge;
    QColor badgeText;
};

// Lays `color` at the given opacity over `on` and returns the mix, so that readableOn() can then
// be asked about the fill the eye really sees.
QColor tint(const QColor &color, double opacity, const QColor &on) {
    QColor top = color;
    top.setAlphaF(opacity);
    return compositeColor(on, top);
}

// Being in use wins over being selected for the fill, while the border and the name follow the
// selection. A table that is both therefore has the warning tint inside a primary border. The
// fills are set first because the icon, name and focus colours are worked out against them.
TileColors tileColors(const AppColors &c, bool inUse, bool selected) {
    TileColors t;
    t.fill = inUse ? tint(c.warning, 0.14, c.surface) : selected ? tint(c.primary, 0.12, c.surface) : c.surface;
    t.border = selected ? c.primary : c.borderVariant;
    t.iconFill = inUse ? tint(c.warning, 0.28, c.surface) : tint(c.textSecondary, 0.10, c.surface);
    t.icon = readableOn(inUse ? c.warning : c.textSecondary, t.iconFill, 3.0);
    t.name = selected ? readableOn(c.primary, t.fill) : readableOn(c.textPrimary, t.fill);
    t.focus = readableOn(c.primary, t.fill, 3.0);
    t.badge = c.warning;
    t.badgeText = readableOn(c.onWarning, c.warning);
    return t;
}

// Serves both as the full message when no pending set was ever had and as the line over the grid
// when only a reload failed.
const QString kPendingFailed = QStringLiteral("Không tải được danh sách bàn đang dùng.");

} // namespace

// ---- a tile ----

TableTile::TableTile(PosTable table, bool inUse, bool selected, bool compact, QWidget *parent)
    : Refreshable<QAbstractButton>(parent), m_table(std::move(table)), m_inUse(inUse), m_selected(selected),
      m_compact(compact) {
    // The body reads m_table, not the parameter, which has already been moved from. The object
    // name carries the table id, so tiles stay distinct when two tables share a name.
    setObjectName(QStringLiteral("tableTile_") + m_table.tableId);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setText(m_table.tableName);
    updateAccessibleName();
}

// Changes the mark in place, so a tile keeps its focus and position when only its state changes.
// An unchanged value costs no repaint.
void TableTile::setInUse(bool inUse) {
    if (m_inUse == inUse) return;
    m_inUse = inUse;
    updateAccessibleName();
    update();
}

// The badge is only painted, so assistive tools learn that the table is in use from this name; it
// has to be rebuilt whenever m_inUse changes.
void TableTile::updateAccessibleName() {
    setAccessibleName(m_inUse ? m_table.tableName + QStringLiteral(", Đang dùng") : m_table.tableName);
}

// Keeps the palette for paintEvent(), which derives the tile's colours from it on every paint; a
// change of state then needs no more than update().
void TableTile::applyTheme() {
    m_colors = AppThemeData(this).colors();
    update();
}

void TableTile::paintEvent(QPaintEvent *) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the outline and up to 1.8 px wide, so without this inset the outer
    // half of the border would be cut off at the widget's edge.
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    // Sizes follow the tile: a tablet's tiles are smaller than the icon and name would want.
    const qreal scale = std::min<qreal>(1.0, box.width() / 170.0);
    // A 160 px tile has a 158 px box and a scale of about 0.93, giving a radius near 24. The
    // radius factor stops at 0.6, so very small tiles keep visibly round corners.
    const qreal radius = (m_compact ? 22 : 26) * std::max<qreal>(scale, 0.6);
    const TileColors colors = tileColors(m_colors, m_inUse, m_selected);
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    p.fillPath(outline, colors.fill);
    p.setPen(QPen(colors.border, m_selected ? (m_compact ? 1.5 : 1.8) : 1.0));
    p.drawPath(outline);
    if (hasFocus()) {
        p.setPen(QPen(colors.focus, 2, Qt::DashLine));
        p.drawRoundedRect(box.adjusted(3, 3, -3, -3), radius - 3, radius - 3);
    }

    const qreal iconBox = (m_compact ? 52 : 66) * scale;
    QFont nameFont = font();
    // The floor of 11 keeps the name legible: on a 40 px tile the scale is about 0.22, and 19 px
    // would otherwise shrink to 4.
    nameFont.setPixelSize(std::max(11, int(std::lround((m_compact ? 16 : 19) * scale))));
    nameFont.setBold(true);
    const QFontMetricsF metrics(nameFont);
    const qreal gap = 10 * scale;
    const qreal blockHeight = iconBox + gap + metrics.height();
    // Icon, gap and name are centred as one block, which moves down a little on a table in use to
    // leave room for the badge in the top corner.
    const qreal top = box.center().y() - blockHeight / 2 + (m_inUse ? 6 * scale : 0);
    const QRectF icon(box.center().x() - iconBox / 2, top, iconBox, iconBox);
    p.setPen(Qt::NoPen);
    p.setBrush(colors.iconFill);
    p.drawRoundedRect(icon, iconBox * 0.28, iconBox * 0.28);
    paintPosIcon(p, PosIcon::chair, icon.adjusted(iconBox * 0.2, iconBox * 0.2, -iconBox * 0.2, -iconBox * 0.2),
                 colors.icon);

    p.setFont(nameFont);
    p.setPen(colors.name);
    const QRectF nameRow(box.left() + 8, icon.bottom() + gap, box.width() - 16, metrics.height());
    p.drawText(nameRow, Qt::AlignCenter, metrics.elidedText(m_table.tableName, Qt::ElideRight, nameRow.width()));

    if (m_inUse) {
        QFont badgeFont = font();
        badgeFont.setPixelSize(std::max(9, int(std::lround(12 * std::max<qreal>(scale, 0.75)))));
        badgeFont.setBold(true);
        const QFontMetricsF badgeMetrics(badgeFont);
        const QString badge = QStringLiteral("Đang dùng");
        const qreal height = badgeMetrics.height() + 6;
        // The cap keeps the pill inside a narrow tile: with its right edge at most 8 px in, its
        // left edge stays at least 4 px from the box's own. The text is then elided to fit.
        const qreal width = std::min(badgeMetrics.horizontalAdvance(badge) + 16, box.width() - 12);
        const QRectF pill(box.right() - width - 8 * scale, box.top() + 8 * scale, width, height);
        p.setPen(Qt::NoPen);
        p.setBrush(colors.badge);
        p.drawRoundedRect(pill, height / 2, height / 2);
        p.setFont(badgeFont);
        p.setPen(colors.badgeText);
        p.drawText(pill, Qt::AlignCenter, badgeMetrics.elidedText(badge, Qt::ElideRight, pill.width() - 8));
    }
}

// ---- an area's grid ----

AreaTablesView::AreaTablesView(ProviderContainer &container, QString areaId, QString areaName,
                               QSet<QString> localPendingTableIds, TileAction onTile, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_areaId(std::move(areaId)),
      m_areaName(std::move(areaName)), m_local(std::move(localPendingTableIds)), m_onTile(std::move(onTile)) {
    setObjectName(QStringLiteral("areaTables_") + m_areaId);
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("areaTablesScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Bàn của ") + m_areaName);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from table to table; the area only scrolls the focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // placeTiles() sizes the host itself; a resizable scroll area would override that size.
    m_scroll->setWidgetResizable(false);
    m_host = new QWidget(m_scroll);
    m_host->setObjectName(QStringLiteral("areaTablesHost"));
    m_scroll->setWidget(m_host);
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#areaTablesScroll, QWidget#areaTablesHost { background: transparent; }"));
    m_scroll->viewport()->setAutoFillBackground(false);
    // Has to exist before the first refresh(), since each outcome there is shown through it.
    m_states = new LoadStateStack(m_scroll, QStringLiteral("areaTablesMessage"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);

    // Only a list whose last read reports an error is asked for again, so a retry for the pending
    // set does not reload a good table list.
    m_states->setRetry([this] {
        if (m_container.read(posTablesProvider(m_areaId)).hasError())
            m_container.invalidate(posTablesProvider(m_areaId));
        if (m_container.read(posPendingTablesProvider).hasError()) m_container.invalidate(posPendingTablesProvider);
    });
    m_container.listen(posTablesProvider(m_areaId), this, [this] { refresh(); });
    m_container.listen(posPendingTablesProvider, this, [this] { refresh(); });
    // The first state is drawn here rather than left to the listeners, which report changes.
    refresh();
}

// The stack calls its content page "content"; callers of this view know it as "grid". Other states
// pass through unchanged.
QString AreaTablesView::shownState() const {
    const QString state = m_states->shownState();
    return state == QLatin1String("content") ? QStringLiteral("grid") : state;
}

QString AreaTablesView::failureLine() const { return m_states->failureLine(); }

// The set of tables is not affected, so the tiles are only marked again, not rebuilt or moved.
void AreaTablesView::setLocalPendingTableIds(const QSet<QString> &ids) {
    if (ids == m_local) return;
    m_local = ids;
    const QSet<QString> busy = tablesInUse();
    for (TableTile *tile : std::as_const(m_tiles)) tile->setInUse(busy.contains(tile->table().tableId));
}

// The result is a union: with A held locally and B pending in the back office, both are in use. A
// local table thus stays marked even when the loaded set does not contain it.
QSet<QString> AreaTablesView::tablesInUse() const {
    // The back office's set counts once it has loaded, the last one kept when a reload failed;
    // while it first loads, the tables this screen holds lines for are all that is known.
    QSet<QString> busy = m_local;
    const AsyncValue<QSet<QString>> pending = m_container.read(posPendingTablesProvider);
    if (pending.hasValue()) busy.unite(pending.value());
    return busy;
}

void AreaTablesView::refresh() {
    const AsyncValue<QList<PosTable>> tables = m_container.read(posTablesProvider(m_areaId));
    if (!m_states->hasValueOrShow(tables, QStringLiteral("Không tải được danh sách bàn."))) return;
    // Never a table shown free because the set of tables in use could not be had.
    const AsyncValue<QSet<QString>> pending = m_container.read(posPendingTablesProvider);
    // Only an error with no earlier value ends here. While the first load is still running there
    // is neither, and the grid is shown with the local ids alone.
    if (!pending.hasValue() && pending.hasError()) {
        m_states->showFailure(kPendingFailed);
        return;
    }
    // An older set is still there, so the grid stays and the failure becomes a line above it.
    // During a new attempt the line is not added.
    if (pending.hasError() && !pending.isLoading()) m_states->noteFailure(kPendingFailed);
    if (tables.value().isEmpty()) {
        m_states->showMessage(QStringLiteral("Không có bàn trong khu vực này."));
        return;
    }
    const QSet<QString> busy = tablesInUse();
    // A change in the pending set alone also leads here, and comparing the lists keeps the
    // existing tiles, with any keyboard focus, in that case.
    if (!m_hasShownTables || tables.value() != m_shownTables) {
        m_hasShownTables = true;
        m_shownTables = tables.value();
        // The pointers are dropped straight after the deletion because placeTiles() and tiles() go
        // through this list.
        qDeleteAll(m_tiles);
        m_tiles.clear();
        for (const PosTable &table : m_shownTables) {
            auto *tile = new TableTile(table, busy.contains(table.tableId), false, false, m_host);
            // The table is captured by value, as m_shownTables is replaced when a different list
            // arrives.
            connect(tile, &TableTile::clicked, this, [this, table] {
                if (m_onTile) m_onTile(m_areaId, m_areaName, table);
            });
            // Qt leaves a child hidden when it is added to a parent that is already visible, so
            // tiles made by a later refresh need this call.
            tile->show();
            m_tiles.append(tile);
        }
    } else {
        for (TableTile *tile : std::as_const(m_tiles)) tile->setInUse(busy.contains(tile->table().tableId));
    }
    m_states->showContent();
    placeTiles();
}

void AreaTablesView::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

// The constructor may have laid the tiles out before the view had its final place, and the column
// count depends on widthClassOf(this) as well as on the width.
void AreaTablesView::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    placeTiles();
}

// With a width of 1000, a 15 px scroll bar and 4 columns, 945 px are available, each side is (945
// - 60) / 4 = 221, and the second row starts at 20 + 221 + 20 = 261. The column count must be at
// least 1, as it is a divisor here.
void AreaTablesView::placeTiles() {
    // The columns follow the width given to the view; the scroll bar's room is kept aside so
    // that its coming and going never changes them.
    const int scrollBar = m_scroll->verticalScrollBar()->sizeHint().width();
    const int available = std::max(0, width() - 2 * kPadding - scrollBar);
    m_columns = tablepos::tableGridColumns(width(), widthClassOf(this));
    const int side = std::max(40, (available - kGap * (m_columns - 1)) / m_columns);
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int row = i / m_columns;
        const int column = i % m_columns;
        m_tiles.at(i)->setGeometry(kPadding + column * (side + kGap), kPadding + row * (side + kGap), side, side);
    }
    // Rounds up: 9 tiles in 4 columns give (9 + 3) / 4 = 3 rows. With no tiles there are 0 rows,
    // and the height is just the two paddings.
    const int rows = int((m_tiles.size() + m_columns - 1) / m_columns);
    m_host->resize(std::max(0, width() - scrollBar), 2 * kPadding + rows * side + std::max(0, rows - 1) * kGap);
}

} // namespace qev
