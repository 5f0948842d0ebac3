#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/floor_plan/domain/models/pos_table.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QVBoxLayout;
class QLabel;

namespace qev {

struct TransferTarget;

// "Chuyển bàn": every area of the store with a chip per table other than the order's own. A table
// in use (it holds lines here, or the back office has a pending order for it) says "Đang dùng" and
// cannot be picked. A picked chip answers its area and table; the dialog moves nothing itself.
// Areas that could not be loaded show their failure's sentence with "Thử lại", which loads them
// again; the areas follow once they come.
class TransferTableDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    TransferTableDialog(ProviderContainer &container, QList<PosArea> areas, QString currentTableId,
                        QSet<QString> tablesInUseHere, std::function<void(const TransferTarget &)> onPicked,
                        QWidget *parent = nullptr);

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return false; }

protected:
    void applyTheme() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    struct AreaSection {
        PosArea area;
        QWidget *chips = nullptr;
    };
    void refreshArea(int index);
    // Builds a section per area (once the areas are there), or shows why they are not.
    void refreshAreas();
    void addSections(const QList<PosArea> &areas);
    QSet<QString> tablesInUse() const;

    ProviderContainer &m_container;
    QString m_currentTableId;
    QSet<QString> m_inUseHere;
    std::function<void(const TransferTarget &)> m_onPicked;
    QList<AreaSection> m_sections;
    QWidget *m_body;
    QVBoxLayout *m_bodyLayout;
    QWidget *m_areasFailure;
    class FailureSentenceLabel *m_areasFailureText;
    bool m_placed = false; // has had its width from the dialog
};

// Opens the transfer dialog for the order on `current`, once the areas have loaded or failed to:
// nothing without a current table, nor when `context` goes while they load. Gives the picked area and table,
// or nothing when it was closed.
QCoro::Task<std::optional<TransferTarget>> showTablePosTransferTableDialog(QWidget *context,
                                                                           std::optional<PosTable> current,
                                                                           QSet<QString> tablesInUseHere);

} // namespace qev
