#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/providers/provider_container.h"
#include "features/floor_plan/domain/models/pos_area.h"
#include "features/pos/presentation/screens/table_pos_form.h"

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;
class QVariantAnimation;

namespace qev {

class CalculatorPane;
class ElidedLabel;
class MobileTablesPane;
class SaleOrderController;
class TablePosActions;

// One item of the phone form's bottom bar: an icon over a one-line label; the selected one white
// and semi-bold under a short indicator bar that grows in, the others grey.
class MobileNavItem : public QAbstractButton {
    Q_OBJECT
public:
    enum class Glyph { tables, products, calculator, orders };

    MobileNavItem(Glyph glyph, const QString &label, QWidget *parent = nullptr);

    void setSelected(bool selected);
    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {72, 64}; }
    QSize minimumSizeHint() const override { return {40, 64}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Glyph m_glyph;
    bool m_selected = false;
    qreal m_indicator = 0; // the indicator's width now
    QVariantAnimation *m_grow;
};

// The sale screen's form below 768 logical pixels, a view of the screen's controller like the
// larger forms. One column: a header with the order's title and its menu ("Thao tác đơn"), on
// the tables and products panes a pay bar ("THANH TOÁN " and the lines' sum) and a search row,
// the panes (with table management: tables, products, calculator, order lines; without: the last
// three) and a dark bottom bar to switch panes. Every pane is kept built, so each keeps its own
// state while hidden. The pane shown, the filters and the search text live in the controller
// (SaleOrderController::mobileView), so they outlast this form when the window changes width.
class TablePosMobileForm : public TablePosForm {
    Q_OBJECT
public:
    TablePosMobileForm(ProviderContainer &container, SaleOrderController *controller,
                       std::shared_ptr<TablePosActions> actions, QWidget *parent = nullptr);

    // The pane now shown (its index in this variant), -1 before the panes exist.
    int shownPane() const;
    QString titleText() const;
    MobileTablesPane *tablesPane() const { return m_tablesPane; }
    CalculatorPane *calculatorPane() const { return m_calculator; }
    QWidget *pane(int index) const;

    // The order menu's entries as they would be offered now, in order.
    QStringList orderMenuEntries() const;
    QCoro::Task<void> runOrderMenuEntry(QString entry);
    // The filter button's sheet for the pane now shown.
    QCoro::Task<void> openFilterSheet();

protected:
    void applyTheme() override;
    void buildReady(bool withTables) override;
    void showAreas(const QList<PosArea> &areas) override;
    void readyShown() override { refreshFrame(); }

private:
    void followController();
    void refreshFrame();
    void selectPane(int index);
    bool withTables() const { return body() == Body::withTables; }

    QList<PosArea> m_areas;
    bool m_clampQueued = false;

    ElidedLabel *m_title = nullptr;
    QToolButton *m_menuButton = nullptr;
    QPushButton *m_payBar = nullptr;
    QWidget *m_searchRow = nullptr;
    QLineEdit *m_search = nullptr;
    QToolButton *m_filterButton = nullptr;
    QStackedWidget *m_panes = nullptr;
    QWidget *m_navBar = nullptr;
    QList<MobileNavItem *> m_navItems;
    MobileTablesPane *m_tablesPane = nullptr;
    CalculatorPane *m_calculator = nullptr;
};

} // namespace qev
