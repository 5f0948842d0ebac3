#pragma once

#include "features/products/data/models/topping_records.h"
#include "features/products/presentation/screens/catalog_card_list_screen.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

class CatalogRowCard;

// The toppings of the current store, read from the back office on every load (at most 500 for a
// search, nothing kept), with the entry to adding one (a sheet, after which the list loads again
// when a topping was added) and to editing one (its own page, after whose closing the list loads
// again, whatever happened there). Shown inside the desktop split layout without a back control,
// and as a page of its own on tablet and mobile with one.
//
// Without a signed-in session or a chosen store the list shows "No toppings" and asks nothing of
// the back office.
class ToppingListScreen : public CatalogCardListScreen {
    Q_OBJECT
public:
    explicit ToppingListScreen(bool showBackButton, QWidget *parent = nullptr);
    ~ToppingListScreen() override;

    const QList<ToppingListRow> &rows() const { return m_rows; }

    QCoro::Task<void> load(QString searchText) override;

protected:
    qsizetype rowCount() const override { return m_rows.size(); }
    CatalogRowCard *buildCard(qsizetype index) override;
    void addPressed() override;

private:
    QList<ToppingListRow> m_rows;
};

} // namespace qev
