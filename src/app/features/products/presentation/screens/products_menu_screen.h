#pragma once

#include "common_widgets/ui_refresh.h"

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace qev {

class CatalogNavRow;

// The catalog hub of tablet and mobile: "All products", "Topping" and "Discount", each pushing its
// list onto the navigation history (the list's back control then returns here). On tablet the
// entries are rounded under the title "Products"; on mobile they are full-width rows and the
// title is the app bar's.
class ProductsMenuScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit ProductsMenuScreen(QWidget *parent = nullptr);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;

private:
    void follow();

    QVBoxLayout *m_column;
    QLabel *m_title;
    QList<CatalogNavRow *> m_entries;
    QList<QWidget *> m_dividers;
    bool m_mobile = false;
    bool m_built = false;
};

} // namespace qev
