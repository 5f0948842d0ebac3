#pragma once

#include "features/products/data/models/discount_records.h"
#include "features/products/presentation/screens/catalog_card_list_screen.h"
#include "features/products/presentation/widgets/catalog_row_card.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

// The discounts of the current store, read from the back office on every load (nothing is kept),
// with the entry to adding one (a sheet) and to editing one (its own page, after whose closing
// the list loads again, whatever happened there). Shown inside the desktop split layout without
// a back control, and as a page of its own on tablet and mobile with one.
//
// The search follows every change of the field's text or cursor. Without a signed-in session or
// a chosen store the list shows "No discounts yet" and asks nothing of the back office.
class DiscountListScreen : public CatalogCardListScreen {
    Q_OBJECT
public:
    explicit DiscountListScreen(bool showBackButton, QWidget *parent = nullptr);
    ~DiscountListScreen() override;

    const QList<DiscountListRow> &rows() const { return m_rows; }

    QCoro::Task<void> load(QString searchText) override;

protected:
    qsizetype rowCount() const override { return m_rows.size(); }
    CatalogRowCard *buildCard(qsizetype index) override;
    void addPressed() override;
    void retranslate() override;

private:
    CatalogRowCard::Content contentOf(const DiscountListRow &row) const;

    QList<DiscountListRow> m_rows;
};

} // namespace qev
