/*
 * Lets the user pick another table for an order, grouped by area, and returns the pick through a
 * coroutine. showTablePosTransferTableDialog waits for the areas, then opens the dialog, which
 * keeps one section per area in m_sections. Provider listeners redraw sections as tables or
 * pending orders change, so the chips follow the data while the dialog is open. A clicked chip
 * first reports its target through the callback and then closes the dialog, and the coroutine
 * reads the target after that.
 */
#include "features/pos/presentation/widgets/transfer_table_dialog.h"

#include "common_widgets/dialogs.h"
#include "common_widgets/load_failure_parts.h"
#include "common_widgets/wrap_layout.h"
#include "core/theme/qt/app_theme_data.h"
#include "core/theme/qt/theme_style_sheet.h"
#include "features/pos/presentation/controllers/table_pos_actions.h"
#include "features/pos/presentation/providers/pos_providers.h"
#include "features/pos/presentation/widgets/order_dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QVBoxLayout>

namespace qev {

namespace {
constexpr int kContentWidth = 480;
const QString kNoOtherTable = QStringLiteral("Không có bàn khác");
const QString kTablesFailed = QStringLiteral("Không tải được danh sách bàn.");
constexpr LocalizedText kAreasFailed{"Không tải được danh sách khu vực", "Could not load the areas"};
} // namespace

// Keeps a reference to the container, which must outlive the dialog. The body, its closing stretch
// and the failure block have to exist before addSections and refreshAreas run, since both work on
// them.
TransferTableDialog::TransferTableDialog(ProviderContainer &container, QList<PosArea> areas, QString currentTableId,
                                         QSet<QString> tablesInUseHere,
                                         std::function<void(const TransferTarget &)> onPicked, QWidget *parent)
    : Refreshable<QWidget>(parent), m_container(container), m_currentTableId(std::move(currentTableId)),
      m_inUseHere(std::move(tablesInUseHere)), m_onPicked(std::move(onPicked)) {
    setObjectName(QStringLiteral("transferTableDialog"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(orderdialog::title(QStringLiteral("Chuyển bàn"), this));

    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("transferTableScroll"));
    scroll->setAccessibleName(QStringLiteral("Bàn có thể chuyển đến"));
    scroll->setFocusPolicy(Qt::NoFocus); // the chips take the focus
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_body = new QWidget(scroll);
    m_body->setObjectName(QStringLiteral("transferTableBody"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 4, 0);
    m_bodyLayout->setSpacing(8);
    auto *lead = new QLabel(QStringLiteral("Chọn bàn mới"), m_body);
    lead->setObjectName(QStringLiteral("transferTableLead"));
    m_bodyLayout->addWidget(lead);
    m_areasFailure = new QWidget(m_body);
    m_areasFailure->setObjectName(QStringLiteral("transferAreasFailure"));
    auto *failureLayout = new QVBoxLayout(m_areasFailure);
    failureLayout->setContentsMargins(0, 0, 0, 0);
    m_areasFailureText = new FailureSentenceLabel(QStringLiteral("transferAreasFailed"), m_areasFailure);
    auto *retry = new RetryButton(QStringLiteral("transferAreasRetry"), m_areasFailure);
    retry->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
    retry->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
    failureLayout->addWidget(m_areasFailureText);
    failureLayout->addWidget(retry, 0, Qt::AlignLeft);
    // Only invalidates the provider; the listener on posAreasProvider then brings the outcome to
    // refreshAreas.
    connect(retry, &QPushButton::clicked, this, [this] { m_container.invalidate(posAreasProvider); });
    m_areasFailure->hide();
    m_bodyLayout->addWidget(m_areasFailure);
    m_bodyLayout->addStretch(1);
    scroll->setWidget(m_body);
    layout->addWidget(scroll, 1);

    auto *buttons = new QHBoxLayout();
    buttons->addStretch(1);
    QPushButton *close = orderdialog::button(QStringLiteral("Đóng"), QStringLiteral("transferTableClose"), this);
    buttons->addWidget(close);
    layout->addLayout(buttons);
    connect(close, &QPushButton::clicked, this, [this] { closeModal(this); });

    // The list is empty when loading the areas failed. No section is made then, and refreshAreas
    // below reads the provider to show the failure or to add areas that have come since.
    addSections(areas);
    m_container.listen(posPendingTablesProvider, this, [this] {
        // A pending order may concern a table in any area, so each section is redrawn.
        for (int i = 0; i < m_sections.size(); ++i) refreshArea(i);
    });
    m_container.listen(posAreasProvider, this, [this] { refreshAreas(); });
    refreshAreas();
}

// Runs only while m_sections is empty, and sections are never removed, so an index handed to a
// listener stays valid for the dialog's life.
void TransferTableDialog::addSections(const QList<PosArea> &areas) {
    for (const PosArea &area : areas) {
        auto *name = new QLabel(area.areaName, m_body);
        name->setObjectName(QStringLiteral("transferArea_") + area.areaId);
        name->setStyleSheet(QStringLiteral("font-weight: 600; margin-top: 6px;"));
        name->setWordWrap(true);
        auto *chips = new QWidget(m_body);
        chips->setObjectName(QStringLiteral("transferAreaTables_") + area.areaId);
        new WrapLayout(chips, 8);
        // Before the stretch that closes the list.
        m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, name);
        m_bodyLayout->insertWidget(m_bodyLayout->count() - 1, chips);
        // A box layout skips hidden widgets when measuring, and a child added to a dialog already
        // on screen stays hidden until shown.
        name->show();
        chips->show();
        m_sections.append({area, chips});
        // The listener captures the index, not a reference to the section, because a later append
        // may move the list's elements.
        const int i = int(m_sections.size()) - 1;
        m_container.listen(posTablesProvider(area.areaId), this, [this, i] { refreshArea(i); });
        refreshArea(i);
    }
}

void TransferTableDialog::refreshAreas() {
    const AsyncValue<QList<PosArea>> areas = m_container.read(posAreasProvider);
    // Areas that came after a failure: their sections replace the failure.
    if (areas.hasValue() && m_sections.isEmpty()) addSections(areas.value());
    // All four conditions matter: the sentence gives way while a retry is loading, and a value
    // that came, even an empty list, is not a failure.
    const bool failed = m_sections.isEmpty() && !areas.hasValue() && areas.hasError() && !areas.isLoading();
    if (failed) m_areasFailureText->setFailure(kAreasFailed, areas.error());
    m_areasFailure->setVisible(failed);
    updateGeometry();
}

// Until the pending tables have a value, the tables in use are those passed to the constructor.
QSet<QString> TransferTableDialog::tablesInUse() const {
    QSet<QString> busy = m_inUseHere;
    const AsyncValue<QSet<QString>> pending = m_container.read(posPendingTablesProvider);
    if (pending.hasValue()) busy.unite(pending.value());
    return busy;
}

// Rebuilds the section from nothing instead of patching it, so its content depends only on the
// current provider values and not on what it showed before.
void TransferTableDialog::refreshArea(int index) {
    const AreaSection &section = m_sections.at(index);
    QLayout *chips = section.chips->layout();
    while (QLayoutItem *item = chips->takeAt(0)) {
        // The refresh can stem from a click on one of these very buttons, so the widget is deleted
        // later, once its signal has finished. The layout item does not own the widget and is
        // deleted separately.
        if (QWidget *widget = item->widget()) widget->deleteLater();
        delete item;
    }
    const AsyncValue<QList<PosTable>> loaded = m_container.read(posTablesProvider(section.area.areaId));
    // An error beside a value still held does not come here: the chips are then drawn from that
    // value.
    if (!loaded.hasValue() && loaded.hasError()) {
        // Not "no other table": the area's tables are unknown, and "Thử lại" asks for them again.
        auto *failed = new QLabel(kTablesFailed, section.chips);
        failed->setObjectName(QStringLiteral("transferTablesFailed"));
        failed->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        chips->addWidget(failed);
        failed->show();
        auto *retry = new QPushButton(QStringLiteral("Thử lại"), section.chips);
        retry->setObjectName(QStringLiteral("transferTablesRetry_") + section.area.areaId);
        retry->setProperty(ThemeProperty::variant.latin1(), QStringLiteral("outline"));
        retry->setProperty(ThemeProperty::size.latin1(), QStringLiteral("small"));
        connect(retry, &QPushButton::clicked, this,
                [this, areaId = section.area.areaId] { m_container.invalidate(posTablesProvider(areaId)); });
        chips->addWidget(retry);
        retry->show();
        updateGeometry();
        return;
    }
    QList<PosTable> tables;
    if (loaded.hasValue())
        for (const PosTable &table : loaded.value())
            if (table.tableId != m_currentTableId) tables.append(table);
    if (tables.isEmpty()) {
        auto *none = new QLabel(kNoOtherTable, section.chips);
        none->setObjectName(QStringLiteral("transferNoOtherTable"));
        none->setProperty(ThemeProperty::textStyle.latin1(), QStringLiteral("caption"));
        chips->addWidget(none);
        none->show(); // counted by the measure below at once, not on the layout's later turn
        updateGeometry();
        return;
    }
    const QSet<QString> busy = tablesInUse();
    for (const PosTable &table : tables) {
        const bool inUse = busy.contains(table.tableId);
        auto *chip = new QPushButton(inUse ? table.tableName + QStringLiteral(" · Đang dùng") : table.tableName,
                                     section.chips);
        chip->setObjectName(QStringLiteral("transferTable_") + table.tableId);
        chip->setProperty("tableChip", true);
        chip->setEnabled(!inUse);
        chip->setCursor(inUse ? Qt::ForbiddenCursor : Qt::PointingHandCursor);
        // Copied so that the click handler owns its area; section refers into m_sections. The
        // table is captured by value as well.
        const PosArea area = section.area;
        connect(chip, &QPushButton::clicked, this, [this, area, table] {
            // The target must be stored before closeModal, because the coroutine waiting on the
            // dialog reads it once the wait ends. The value true makes the answer valid, which
            // tells a pick from a plain close.
            if (m_onPicked) m_onPicked(TransferTarget{area.areaId, area.areaName, table});
            closeModal(this, true);
        });
        chips->addWidget(chip);
        chip->show();
    }
    // The chips sit in a scroll area, whose content does not size the dialog by itself.
    updateGeometry();
}

// The hinted width stays 480 and only the height follows the wrapping. Before placement the body
// is measured at 472; at an actual width of 400 it is measured at 392. A body 300 tall gives a
// hint of 480 by 420.
QSize TransferTableDialog::sizeHint() const {
    // As tall as every area's chips at the width it has (before it is placed, the widest it may
    // get); the dialog caps it to the window.
    const int width = m_placed ? qMin(kContentWidth, this->width()) : kContentWidth;
    const int body = m_bodyLayout->totalHeightForWidth(width - 8);
    return QSize(kContentWidth, body + 120);
}

void TransferTableDialog::resizeEvent(QResizeEvent *event) {
    Refreshable<QWidget>::resizeEvent(event);
    // Narrower than asked, the chips wrap onto more rows: the dialog measures again.
    if (!m_placed || event->oldSize().width() != width()) {
        m_placed = true;
        updateGeometry();
    }
}

void TransferTableDialog::applyTheme() {
    const AppColors c = ThemeGroupedX::theme(this).colors();
    // The arg call binds to the last literal only, so the two colours fill the :disabled rule,
    // which sets tables in use apart from those that can be picked.
    setStyleSheet(
        QStringLiteral("QScrollArea#transferTableScroll, QWidget#transferTableBody { background: transparent; }") +
        orderdialog::borderedStyle(QStringLiteral("QPushButton[tableChip=\"true\"]"), this, 16,
                                   QStringLiteral("7px 16px")) +
        QStringLiteral("QPushButton[tableChip=\"true\"]:disabled { color: %1; background: %2; }")
            .arg(cssColor(c.textSecondary), cssColor(c.surfaceVariant)));
}

QCoro::Task<std::optional<TransferTarget>> showTablePosTransferTableDialog(QWidget *context,
                                                                           std::optional<PosTable> current,
                                                                           QSet<QString> tablesInUseHere) {
    if (!context || !current) co_return std::nullopt;
    // Both guards are taken before the await, since the opener or the container may be destroyed
    // while the areas load.
    const QPointer<QWidget> opener(context);
    ProviderContainer &container = ProviderContainer::of(context);
    const QPointer<ProviderContainer> guard(&container);
    QList<PosArea> areas;
    try {
        areas = co_await container.future(posAreasProvider);
    } catch (...) {
        // No areas is not "no other table": the dialog says why, and its "Thử lại" asks again.
    }
    // An opener that is still alive but hidden by now also ends here, so no dialog appears over a
    // screen the user has left.
    if (!opener || !guard || !opener->isVisible()) co_return std::nullopt;
    // Shared between this coroutine and the dialog's callback, so the storage lives as long as
    // either of them needs it.
    auto picked = std::make_shared<std::optional<TransferTarget>>();
    auto *content = new TransferTableDialog(container, std::move(areas), current->tableId, std::move(tablesInUseHere),
                                            [picked](const TransferTarget &target) { *picked = target; });
    QCoro::Task<QVariant> shown = orderdialog::show(opener, content, kContentWidth + 48);
    const QVariant answer = co_await std::move(shown);
    // Closing with "Đóng" passes no value, so the answer is invalid. A valid one comes from a
    // chip, whose handler has filled picked by then.
    if (!answer.isValid()) co_return std::nullopt;
    co_return *picked;
}

} // namespace qev
