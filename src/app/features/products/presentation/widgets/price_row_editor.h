#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/presentation/controllers/product_form_values.h"
#include "localization/app_localizations.h"

#include <QWidget>

#include <optional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QToolButton;

namespace qev {

// One price row: size name, code, selling price (with what saving will read under it once the
// text holds "." or ","), a check-mark that does nothing and the remove control.
class PriceRowEditor : public Refreshable<QWidget> {
    Q_OBJECT
public:
    PriceRowEditor(int index, PriceRowValue value, LocalizedText sizeHint, QWidget *parent = nullptr);

    PriceRowValue value() const;
    QLineEdit *sizeField() const { return m_size; }
    QLineEdit *codeField() const { return m_code; }
    QLineEdit *priceField() const { return m_price; }
    QToolButton *removeButton() const { return m_remove; }
    QLabel *echoLabel() const { return m_echo; }
    void setRemovable(bool on);
    void setReadOnly(bool on);

Q_SIGNALS:
    void removeClicked();

protected:
    void retranslate() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void updateEcho();
    // One line, or on a narrow form size and code above price and controls.
    void place(bool narrow);

    PriceRowValue m_value;
    LocalizedText m_sizeHint;
    bool m_readOnly = false;
    QLineEdit *m_size;
    QLineEdit *m_code;
    QLineEdit *m_price;
    QLabel *m_echo;
    QToolButton *m_check;
    QToolButton *m_remove;
    QGridLayout *m_grid;
    std::optional<bool> m_narrow;
};

} // namespace qev
