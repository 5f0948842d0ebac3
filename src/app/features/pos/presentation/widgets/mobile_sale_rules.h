#pragma once

#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace qev {

// The sale screen's phone-width form in figures and texts: which pane shows what, its titles,
// the calculator's entry and checks, and the tables pane's grouping and messages.
namespace mobilepos {

// ---- the frame ----

// Panes: with table management 0 tables, 1 products, 2 calculator, 3 order lines; without it
// 0 products, 1 calculator, 2 order lines.
int paneCount(bool tableManagement);
// The pane shown for the stored index: clamped into the variant's panes.
int shownPane(bool tableManagement, int storedIndex);
// Which pane a pane kind is in this variant (-1: none).
enum class PaneKind { tables, products, calculator, orders };
int paneIndexOf(bool tableManagement, PaneKind kind);
PaneKind paneKindAt(bool tableManagement, int shownIndex);
// The bottom bar's labels, in pane order.
QStringList paneLabels(bool tableManagement);

// The header: "Chưa chọn bàn [n]"; "<table> — <area> [n]" (no dash part for a missing or empty
// area name); without table management "Đơn hàng [n]".
QString headerTitle(bool tableManagement, const std::optional<PosTable> &table, const std::optional<QString> &areaName,
                    qsizetype lineCount);
// The order menu opens: with table management once a table is chosen; without it once the order
// has a line or a back-office id.
bool orderMenuEnabled(bool tableManagement, bool hasTable, bool hasLines, bool hasOrderId);
// The menu's entries in order; "Chuyển bàn" only with table management.
QStringList orderMenuEntries(bool tableManagement);

// The pay bar and the search row show on the tables and products panes only.
bool showsPayBarAndSearch(bool tableManagement, int shownIndex);
// The filter button is drawn highlighted while the filter it opens is set: the area filter on
// the tables pane, the menu filter on the products pane (without table management, on any pane).
bool filterHighlighted(bool tableManagement, int shownIndex, bool areaFilterSet, bool categoryFilterSet);

// The sum of the lines' totals (after line discounts; no tax, no surcharge).
Money orderLinesTotal(const QList<PosOrderItem> &items);
// "THANH TOÁN " and the amount, grouped, without currency sign.
QString payBarText(Money total);

// The areas of the area filter sheet: by ascending position (equal positions keep their order).
QList<PosArea> areasByPosition(QList<PosArea> areas);

// ---- the calculator ----

inline constexpr int kCalculatorMaxDigits = 12;

// The amount after a digit key: "0" becomes the digit, a digit is appended below 12 digits, an
// empty key or a full amount changes nothing.
QString calculatorInput(const QString &digits, const QString &digit);
// The amount as a whole number (0 when it cannot be read).
qint64 calculatorAmount(const QString &digits);
// The amount as shown: grouped, without currency sign.
QString calculatorDisplay(const QString &digits);
// Why "+" adds nothing, checked in this order: no table, no name, no amount; "" when it adds.
QString calculatorRefusal(bool canAddProducts, const QString &name, const QString &digits);
// The line "+" adds: no catalog product, unit "Món", quantity 1, noted as typed on the calculator.
PosOrderItem calculatorLine(const QString &name, const QString &digits);

// ---- the tables pane ----

// The side of a table tile in a pane `paneWidth` wide: two a row, 12 px padding each side, 10
// between them.
int tableTileSide(int paneWidth);
// The query matches the lower-cased area name or table name (trimmed, lower-cased query; an
// empty one matches every table).
bool tableMatches(const QString &areaName, const PosTable &table, const QString &query);

struct TableGroup {
    PosArea area;
    QList<PosTable> tables;
};
// What the tables pane shows: the areas in the given order, without those the filter leaves out
// and those left without tables; each area's tables by position, narrowed by the query.
// `tablesByArea` holds the tables known for each area (an area missing from it has none yet).
QList<TableGroup> tableGroups(const QList<PosArea> &areas, const std::optional<QString> &areaFilterId,
                              const QString &searchText, const QHash<QString, QList<PosTable>> &tablesByArea);
// The areas whose tables the pane asks for: all, or the filtered one.
QList<PosArea> areasToLoad(const QList<PosArea> &areas, const std::optional<QString> &areaFilterId);
// The text shown when no table is left.
QString noTablesMessage(bool areaFilterSet, const QString &searchText);

} // namespace mobilepos

} // namespace qev
