/*
 * Stateless helpers that turn the sale screen's state, passed in as plain values, into pane
 * numbers, texts, order lines and table groups. The pane questions go through shownPane and
 * paneKindAt, so a stored index is clamped before anything is decided from it. The calculator
 * keeps its entry as a digit string, and calculatorAmount is the one place where that string
 * becomes a number for display, check and line. The table groups are built by filtering areas
 * first and then matching each area's tables against the search text.
 */
#include "features/pos/presentation/widgets/mobile_sale_rules.h"

#include "core/utils/number_formatter.h"

#include <algorithm>

namespace qev {

namespace mobilepos {

int paneCount(bool tableManagement) { return tableManagement ? 4 : 3; }

int shownPane(bool tableManagement, int storedIndex) {
    // The upper bound is at least 2, so the clamp range is valid. An index of 3 stored with table
    // management becomes 2 without it, which is still the order lines.
    return std::clamp(storedIndex, 0, paneCount(tableManagement) - 1);
}

int paneIndexOf(bool tableManagement, PaneKind kind) {
    // The enumerators are declared in pane order with table management, so their values serve as
    // indexes; without it each moves down by one. Products goes from 1 to 0, and tables becomes
    // -1. Reordering PaneKind would break this and paneKindAt.
    const int index = int(kind) - (tableManagement ? 0 : 1);
    return index < 0 ? -1 : index;
}

PaneKind paneKindAt(bool tableManagement, int shownIndex) {
    // Clamping before the shift keeps the cast within the declared kinds: without table
    // management, index 7 becomes 2, then 3, orders.
    return PaneKind(shownPane(tableManagement, shownIndex) + (tableManagement ? 0 : 1));
}

QStringList paneLabels(bool tableManagement) {
    // The order must match PaneKind, since a label's position is its pane index.
    QStringList labels{QStringLiteral("Sản phẩm"), QStringLiteral("Bảng tính"), QStringLiteral("Đơn hàng")};
    if (tableManagement) labels.prepend(QStringLiteral("Chọn bàn"));
    return labels;
}

QString headerTitle(bool tableManagement, const std::optional<PosTable> &table, const std::optional<QString> &areaName,
                    qsizetype lineCount) {
    const QString count = QStringLiteral(" [") + QString::number(lineCount) + QLatin1Char(']');
    if (!tableManagement) return QStringLiteral("Đơn hàng") + count;
    if (!table) return QStringLiteral("Chưa chọn bàn") + count;
    QString title = table->tableName;
    if (areaName && !areaName->isEmpty()) title += QStringLiteral(" — ") + *areaName;
    return title + count;
}

bool orderMenuEnabled(bool tableManagement, bool hasTable, bool hasLines, bool hasOrderId) {
    // The conditional binds more loosely than ||, so both order checks belong to the case without
    // table management.
    return tableManagement ? hasTable : hasLines || hasOrderId;
}

QStringList orderMenuEntries(bool tableManagement) {
    QStringList entries{QStringLiteral("Ghi chú đơn")};
    if (tableManagement) entries << QStringLiteral("Chuyển bàn");
    entries << QStringLiteral("Phụ thu") << QStringLiteral("Hủy đơn");
    return entries;
}

bool showsPayBarAndSearch(bool tableManagement, int shownIndex) {
    const PaneKind kind = paneKindAt(tableManagement, shownIndex);
    return tableManagement ? kind == PaneKind::tables || kind == PaneKind::products : kind == PaneKind::products;
}

bool filterHighlighted(bool tableManagement, int shownIndex, bool areaFilterSet, bool categoryFilterSet) {
    if (!tableManagement) return categoryFilterSet;
    switch (paneKindAt(tableManagement, shownIndex)) {
    case PaneKind::tables: return areaFilterSet;
    case PaneKind::products: return categoryFilterSet;
    case PaneKind::calculator:
    case PaneKind::orders: break;
    }
    return false;
}

Money orderLinesTotal(const QList<PosOrderItem> &items) {
    Money total;
    for (const PosOrderItem &item : items) total += item.lineTotal();
    return total;
}

QString payBarText(Money total) { return QStringLiteral("THANH TOÁN ") + NumberFormatter::formatNumber(total); }

QList<PosArea> areasByPosition(QList<PosArea> areas) {
    std::stable_sort(areas.begin(), areas.end(),
                     [](const PosArea &a, const PosArea &b) { return a.position < b.position; });
    return areas;
}

QString calculatorInput(const QString &digits, const QString &digit) {
    // Tested first so that an empty key cannot replace a lone "0" with nothing.
    if (digit.isEmpty()) return digits;
    if (digits == QLatin1String("0")) return digit;
    if (digits.size() >= kCalculatorMaxDigits) return digits;
    return digits + digit;
}

qint64 calculatorAmount(const QString &digits) {
    bool ok = false;
    // Parsing fails on an empty string or one that is not a number, and the result is then 0.
    const qint64 value = digits.toLongLong(&ok);
    return ok ? value : 0;
}

QString calculatorDisplay(const QString &digits) { return NumberFormatter::formatInteger(calculatorAmount(digits)); }

QString calculatorRefusal(bool canAddProducts, const QString &name, const QString &digits) {
    if (!canAddProducts) return QStringLiteral("Vui lòng chọn bàn trước khi thêm sản phẩm.");
    if (name.trimmed().isEmpty()) return QStringLiteral("Vui lòng nhập tên sản phẩm.");
    // Catches an empty or unreadable entry as well as "0", since calculatorAmount gives 0 for all
    // three.
    if (calculatorAmount(digits) <= 0) return QStringLiteral("Vui lòng nhập số tiền hợp lệ.");
    return QString();
}

// Nothing is checked here: a blank name or an amount of 0 still yields a line, so
// calculatorRefusal has to be asked first.
PosOrderItem calculatorLine(const QString &name, const QString &digits) {
    PosOrderItem line;
    line.productId = QString();
    line.productName = name.trimmed();
    line.productCode = QString();
    line.productType = QStringLiteral("1");
    line.unitName = QStringLiteral("Món");
    // Caps the price at Money::limit, so a larger entry is lowered rather than refused.
    line.unitPrice = std::min(calculatorAmount(digits), Money::limit);
    line.productUnitId = QString();
    line.quantity = 1;
    line.note = QStringLiteral("Nhập từ bảng tính");
    return line;
}

// A width of 360 gives (360 - 34) / 2 = 163; 361 gives the same, as the odd pixel is dropped.
// Panes narrower than 34 give 0, not a negative side.
int tableTileSide(int paneWidth) { return std::max(0, (paneWidth - 24 - 10) / 2); }

bool tableMatches(const QString &areaName, const PosTable &table, const QString &query) {
    const QString q = query.trimmed().toLower();
    // A match on the area name keeps all of that area's tables, whatever their own names are.
    return q.isEmpty() || areaName.toLower().contains(q) || table.tableName.toLower().contains(q);
}

QList<PosArea> areasToLoad(const QList<PosArea> &areas, const std::optional<QString> &areaFilterId) {
    QList<PosArea> shown;
    for (const PosArea &area : areas)
        if (!areaFilterId || *areaFilterId == area.areaId) shown << area;
    return shown;
}

QList<TableGroup> tableGroups(const QList<PosArea> &areas, const std::optional<QString> &areaFilterId,
                              const QString &searchText, const QHash<QString, QList<PosTable>> &tablesByArea) {
    QList<TableGroup> groups;
    for (const PosArea &area : areasToLoad(areas, areaFilterId)) {
        // An area missing from the hash yields an empty list, so it gets no group below. The list
        // is a copy, so sorting and removing leave the caller's hash unchanged.
        QList<PosTable> tables = tablesByArea.value(area.areaId);
        std::stable_sort(tables.begin(), tables.end(),
                         [](const PosTable &a, const PosTable &b) { return a.position < b.position; });
        tables.removeIf([&](const PosTable &table) { return !tableMatches(area.areaName, table, searchText); });
        if (!tables.isEmpty()) groups.append(TableGroup{area, tables});
    }
    return groups;
}

QString noTablesMessage(bool areaFilterSet, const QString &searchText) {
    // Trimmed as in tableMatches, so a search of spaces only counts as no search in both.
    const bool query = !searchText.trimmed().isEmpty();
    if (areaFilterSet)
        return query ? QStringLiteral("Không có bàn khớp bộ lọc.")
                     : QStringLiteral("Không có bàn trong khu vực đã chọn.");
    return query ? QStringLiteral("Không có bàn khớp tìm kiếm.") : QStringLiteral("Không có bàn.");
}

} // namespace mobilepos

} // namespace qev
