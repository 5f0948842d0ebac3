#include "features/pos/presentation/widgets/mobile_tables_pane.h"

#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "core/utils/async.h"
#include "features/pos/presentation/controllers/sale_order_controller.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/area_tables_view.h"
#include "features/pos/presentation/widgets/load_state_stack.h"

#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {

constexpr int kSidePadding = 12;
constexpr int kBottomPadding = 8;
constexpr int kGap = 10;
constexpr int kGroupGap = 4;
constexpr int kHeaderHeight = 34;

const QString kTablesFailed = QStringLiteral("Không tải được danh sách bàn.");
const QString kPendingFailed = QStringLiteral("Không tải được danh sách bàn đang dùng.");

} // namespace

MobileTablesPane::MobileTablesPane(ProviderContainer &container, QPointer<SaleOrderController> controller,
                                   QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_controller(std::move(controller)) {
    setObjectName(QStringLiteral("mobileTablesPane"));
    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("mobileTablesScroll"));
    m_scroll->setAccessibleName(QStringLiteral("Danh sách bàn"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Tab goes from table to table; the area only scrolls the focused one into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(false);
    m_host = new QWidget(m_scroll);
    m_host->setObjectName(QStringLiteral("mobileTablesHost"));
    m_scroll->setWidget(m_host);
    m_scroll->viewport()->setAutoFillBackground(false);
    // The tiles follow the list's width, which changes as its scroll bar comes and goes too.
    m_scroll->viewport()->installEventFilter(this);
    m_states = new LoadStateStack(m_scroll, QStringLiteral("mobileTablesMessage"), this);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_states);

    // Asks again the lists whose load failed: the shown areas' tables and the tables in use.
    m_states->setRetry([this] {
        for (const auto &[areaId, subscription] : m_tableSubscriptions) {
            if (m_container.read(posTablesProvider(areaId)).hasError())
                m_container.invalidate(posTablesProvider(areaId));
        }
        if (m_container.read(posPendingTablesProvider).hasError()) m_container.invalidate(posPendingTablesProvider);
    });
    m_container.listen(posPendingTablesProvider, this, [this] { refresh(); });
    if (m_controller) {
        connect(m_controller, &SaleOrderController::stateChanged, this, [this] { refresh(); });
        connect(m_controller, &SaleOrderController::mobileViewChanged, this, [this] { refresh(); });
    }
    refresh();
}

void MobileTablesPane::setAreas(const QList<PosArea> &areas) {
    m_areas = areas;
    refresh();
}

QString MobileTablesPane::shownState() const {
    const QString state = m_states->shownState();
    return state == QLatin1String("content") ? QStringLiteral("tables") : state;
}

QStringList MobileTablesPane::areaHeaders() const {
    QStringList texts;
    for (const QLabel *header : m_headers) texts << header->text();
    return texts;
}

void MobileTablesPane::follow(const QList<PosArea> &areas) {
    // Listening is what asks for an area's tables, so only the shown areas are listened to.
    QSet<QString> wanted;
    for (const PosArea &area : areas) {
        wanted.insert(area.areaId);
        if (!m_tableSubscriptions.contains(area.areaId))
            m_tableSubscriptions.emplace(area.areaId,
                                         m_container.listen(posTablesProvider(area.areaId), [self = QPointer(this)] {
                                             if (self) self->refresh();
                                         }));
    }
    std::erase_if(m_tableSubscriptions, [&](const auto &entry) { return !wanted.contains(entry.first); });
}

QSet<QString> MobileTablesPane::tablesInUse() const {
    // The back office's set counts once it has loaded (the last one while it reloads, or when a
    // reload failed); while it first loads, the tables this screen holds lines for are all that
    // is known.
    QSet<QString> busy = m_controller ? m_controller->localPendingTableIds() : QSet<QString>();
    const AsyncValue<QSet<QString>> pending = m_container.read(posPendingTablesProvider);
    if (pending.hasValue()) busy.unite(pending.value());
    return busy;
}

void MobileTablesPane::refresh() {
    if (!m_controller) return;
    const MobileSaleView &view = m_controller->mobileView();
    const QList<PosArea> shownAreas = mobilepos::areasToLoad(m_areas, view.areaFilterId);
    follow(shownAreas);
    bool loading = false;
    bool failed = false; // an area's tables could not be loaded (its last list, if any, is shown)
    QHash<QString, QList<PosTable>> tablesByArea;
    for (const PosArea &area : shownAreas) {
        const AsyncValue<QList<PosTable>> tables = m_container.read(posTablesProvider(area.areaId));
        loading = loading || tables.isLoading();
        failed = failed || (tables.hasError() && !tables.isLoading());
        if (tables.hasValue()) tablesByArea.insert(area.areaId, tables.value());
    }
    // Never a table shown free because the set of tables in use could not be had.
    const AsyncValue<QSet<QString>> pending = m_container.read(posPendingTablesProvider);
    if (!pending.hasValue() && pending.hasError()) {
        clearTiles();
        m_states->showFailure(kPendingFailed);
        return;
    }
    if (failed) m_states->noteFailure(kTablesFailed);
    if (pending.hasError() && !pending.isLoading()) m_states->noteFailure(kPendingFailed);
    const QList<mobilepos::TableGroup> groups = mobilepos::tableGroups(m_areas, view.areaFilterId, view.searchText,
                                                                       tablesByArea);
    if (groups.isEmpty()) {
        clearTiles();
        if (loading) {
            m_states->showLoading();
        } else if (failed && tablesByArea.size() < shownAreas.size()) {
            m_states->showFailure(kTablesFailed); // not "no table": some areas' tables are unknown
        } else {
            m_states->showMessage(mobilepos::noTablesMessage(view.areaFilterId.has_value(), view.searchText));
        }
        return;
    }

    const std::optional<PosTable> &selected = m_controller->state().selectedTable();
    const QString selectedId = selected ? selected->tableId : QString();
    QString key = selectedId;
    for (const mobilepos::TableGroup &group : groups) {
        key += QLatin1Char('\n') + group.area.areaId + QLatin1Char('\t') + group.area.areaName;
        for (const PosTable &table : group.tables)
            key += QLatin1Char('\t') + table.tableId + QLatin1Char(' ') + table.tableName;
    }
    const QSet<QString> busy = tablesInUse();
    if (key != m_shownKey) {
        clearTiles();
        m_shownKey = key;
        for (const mobilepos::TableGroup &group : groups) {
            auto *header = new QLabel(group.area.areaName.toUpper(), m_host);
            header->setObjectName(QStringLiteral("mobileAreaHeader_") + group.area.areaId);
            QFont font = header->font();
            font.setBold(true);
            font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            header->setFont(font);
            header->setStyleSheet(
                QStringLiteral("color: %1;").arg(cssColor(ThemeGroupedX::theme(this).colors().textSecondary)));
            header->show();
            m_headers.append(header);
            QList<TableTile *> tiles;
            for (const PosTable &table : group.tables) {
                auto *tile = new TableTile(table, busy.contains(table.tableId), table.tableId == selectedId, true,
                                           m_host);
                connect(tile, &TableTile::clicked, this,
                        [controller = m_controller, areaId = group.area.areaId, areaName = group.area.areaName, table] {
                            if (controller)
                                startDetached(controller->handleTableSelected(areaId, areaName, table),
                                              QStringLiteral("Choosing a table"));
                        });
                tile->show();
                tiles.append(tile);
                m_tiles.append(tile);
            }
            m_groupTiles.append(tiles);
        }
    } else {
        for (TableTile *tile : std::as_const(m_tiles)) tile->setInUse(busy.contains(tile->table().tableId));
    }
    m_states->showContent();
    placeTiles();
}

void MobileTablesPane::clearTiles() {
    m_shownKey.clear();
    qDeleteAll(m_headers);
    qDeleteAll(m_tiles);
    m_headers.clear();
    m_tiles.clear();
    m_groupTiles.clear();
}

bool MobileTablesPane::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_scroll->viewport() && event->type() == QEvent::Resize) placeTiles();
    return Refreshable<QWidget>::eventFilter(watched, event);
}

void MobileTablesPane::resizeEvent(QResizeEvent *event) {
    QWidget::resizeEvent(event);
    placeTiles();
}

void MobileTablesPane::showEvent(QShowEvent *event) {
    QWidget::showEvent(event);
    placeTiles();
}

void MobileTablesPane::placeTiles() {
    // Two tiles a row whatever the width; the tiles follow the width the list is given.
    const int width = m_scroll->viewport()->width();
    const int side = std::max(40, mobilepos::tableTileSide(width));
    int y = 0;
    for (int g = 0; g < m_headers.size(); ++g) {
        if (g > 0) y += kGroupGap;
        m_headers.at(g)->setGeometry(kSidePadding, y, std::max(0, width - 2 * kSidePadding), kHeaderHeight);
        y += kHeaderHeight;
        const QList<TableTile *> &tiles = m_groupTiles.at(g);
        for (int i = 0; i < tiles.size(); ++i) {
            if (i > 0 && i % 2 == 0) y += side + kGap;
            tiles.at(i)->setGeometry(kSidePadding + (i % 2) * (side + kGap), y, side, side);
        }
        if (!tiles.isEmpty()) y += side;
    }
    m_host->resize(width, y + kBottomPadding);
}

void MobileTablesPane::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea#mobileTablesScroll, QWidget#mobileTablesHost { background: %1; }")
            .arg(cssColor(c.surface)));
    for (QLabel *header : std::as_const(m_headers))
        header->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(c.textSecondary)));
}

} // namespace qev
