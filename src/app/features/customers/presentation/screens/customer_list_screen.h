#pragma once

#include "common_widgets/catalog_list_screen.h"
#include "features/customers/domain/models/customer_directory_row.h"

namespace qev {

// The store's active customers (the first 100 by name), narrowed by a search the back office
// runs 350 ms after the typing pauses. A row opens the customer's detail page; the add control
// opens the create form, and a customer created there shows at once. Each search's rows are kept
// for the account and store they were read in (customerDirectorySearchProvider): a text searched
// before shows its rows without a request until a pull or a create refreshes it. A failed search
// shows its failure with a retry. Shown again after the store in force changed, it reads that
// store's customers.
class CustomerListScreen : public CatalogListScreen {
    Q_OBJECT
public:
    explicit CustomerListScreen(bool showBackButton, QWidget *parent = nullptr);

    const QList<CustomerDirectoryRow> &rows() const { return m_rows; }
    QCoro::Task<void> load(QString searchText) override;
    QCoro::Task<void> refresh() override;

protected:
    qsizetype rowCount() const override { return m_rows.size(); }
    QWidget *buildRow(qsizetype index) override;
    void addPressed() override;
    void showEvent(QShowEvent *event) override;

private:
    QList<CustomerDirectoryRow> m_rows;
    // The account and store the rows were read in.
    std::optional<std::pair<QString, qint64>> m_loadedScope;
};

} // namespace qev
