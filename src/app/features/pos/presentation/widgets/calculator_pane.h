#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/domain/models/pos_order_item.h"

#include <QList>
#include <QWidget>

#include <functional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qev {

// The calculator pane of the sale screen's phone-width form, for an item that is not in the
// catalog: a name, an amount keyed on a keypad (whole numbers of at most 12 digits, no single
// digit removal) and "+", which adds one line of quantity 1 at that price. The name and the
// amount stay while the cashier looks at other panes; a successful add clears both, "C" and the
// cross only the amount. A refusal is an orange message that replaces the one on screen.
class CalculatorPane : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit CalculatorPane(QWidget *parent = nullptr);

    // Lines may be added now (a table is chosen, or the store sells without tables).
    void setCanAddProducts(bool canAdd) { m_canAddProducts = canAdd; }
    void setOnProductAdded(std::function<void(PosOrderItem)> onAdded) { m_onProductAdded = std::move(onAdded); }
    // Asked when "+" is pressed without a table.
    void setOnRequestTable(std::function<void()> onRequest) { m_onRequestTable = std::move(onRequest); }

    const QString &digits() const { return m_digits; }
    QString shownAmount() const;
    void inputDigit(const QString &digit);
    void clearAmount();
    void handleAdd();

protected:
    void applyTheme() override;

private:
    void showAmount();
    QPushButton *key(const QString &label, const QString &name, const QString &accessibleName);

    bool m_canAddProducts = false;
    std::function<void(PosOrderItem)> m_onProductAdded;
    std::function<void()> m_onRequestTable;
    QString m_digits = QStringLiteral("0");

    QWidget *m_entryBar;
    QLineEdit *m_name;
    QLabel *m_amount;
    QToolButton *m_clear;
    QList<QPushButton *> m_keys;
    QLabel *m_hint;
};

} // namespace qev
