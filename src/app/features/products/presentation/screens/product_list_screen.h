#pragma once

#include "features/pos/data/models/product_dto.h"
#include "features/products/presentation/screens/catalog_card_list_screen.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QString>

namespace qev {

class ProductCard;

// The products of the current store, read from the back office on every load (nothing is kept),
// and the entry to adding products (one through the create form, several from a menu photo) and
// to editing one. Shown inside the desktop split layout without a back control, and as a page of
// its own on tablet and mobile with one.
//
// The list area shows the first that applies: a progress indicator while loading with no
// products; what failed and why (a refusal or an unreadable reply is a failure, never "No
// products") with "Thử lại" / "Retry"; "No products"; the products as cards, which can be pulled
// to refresh. A failed reload keeps the products shown, under a line that says it failed. Without
// a signed-in session or a chosen store the list is empty and nothing is asked of the back office.
//
// Searching: each change of the search text waits 350 ms for the next; then the list loads with
// the trimmed text. When loads overlap, only the newest one's result or failure shows.
class ProductListScreen : public CatalogCardListScreen {
    Q_OBJECT
public:
    explicit ProductListScreen(bool showBackButton, QWidget *parent = nullptr);
    ~ProductListScreen() override;

    const QList<ProductDto> &products() const { return m_products; }
    QList<ProductCard *> cards() const;

    // "35.000 đ", "1.234,5 đ": the locale's decimal pattern and " đ".
    static QString formatPrice(double price);

    QCoro::Task<void> load(QString searchText) override;

protected:
    qsizetype rowCount() const override { return m_products.size(); }
    CatalogRowCard *buildCard(qsizetype index) override;
    void addPressed() override;

private:
    QCoro::Task<void> onAddPressed();
    QCoro::Task<void> openCreateSheet();
    QCoro::Task<void> openEditSheet(ProductDto product);

    QList<ProductDto> m_products;
};

} // namespace qev
