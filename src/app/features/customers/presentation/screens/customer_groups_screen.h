#pragma once

#include "common_widgets/catalog_list_screen.h"
#include "features/customers/domain/models/customer_category_tree.h"

namespace qev {

// The store's customer groups as an indented tree (16 + 20 per level), with the search, an add
// control that opens the form for a new group and rows that open a group's form; both reload the
// list once the form has closed. The search text is the group list entry's
// (customerCategorySearchQueryProvider), set back to "" when the page opens so the empty field
// and the list agree. A failed search shows its failure with a retry.
class CustomerGroupsScreen : public CatalogListScreen {
    Q_OBJECT
public:
    explicit CustomerGroupsScreen(bool showBackButton, QWidget *parent = nullptr);

    const QList<FlattenedCategoryRow> &rows() const { return m_rows; }
    QCoro::Task<void> load(QString searchText) override;

protected:
    qsizetype rowCount() const override { return m_rows.size(); }
    QWidget *buildRow(qsizetype index) override;
    void addPressed() override;

private:
    QList<FlattenedCategoryRow> m_rows;
};

} // namespace qev
