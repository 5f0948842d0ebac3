#pragma once

#include "features/floor_plan/domain/models/pos_area.h"

#include <QAbstractButton>
#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

#include <optional>

namespace qev {

class ProviderContainer;

// One choice of the phone-width sale form's filter sheets: the label and, at the right, a filled
// blue check circle when chosen (label blue and bold) or an empty grey circle.
class MobileFilterOptionTile : public QAbstractButton {
    Q_OBJECT
public:
    MobileFilterOptionTile(const QString &label, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected;
};

// What a filter sheet answered: nothing when it was closed without a choice; else the chosen id,
// none meaning "all".
using FilterChoice = std::optional<std::optional<QString>>;

// "Lọc khu vực": "Tất cả khu vực", then the areas by position.
QCoro::Task<FilterChoice> showMobileAreaFilterSheet(QWidget *context, QList<PosArea> areas,
                                                    std::optional<QString> selectedAreaId);
// "Lọc danh mục": "Tất cả danh mục", then the store's favourite menus by position, as they load.
QCoro::Task<FilterChoice> showMobileCategoryFilterSheet(QWidget *context, ProviderContainer &container,
                                                        std::optional<QString> selectedFavouriteId);

} // namespace qev
