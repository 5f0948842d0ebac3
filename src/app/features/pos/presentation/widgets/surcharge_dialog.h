#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/pos/presentation/widgets/order_dialog_rules.h"

#include <QCoro/QCoroTask>
#include <QWidget>

#include <optional>

class QFrame;
class QLabel;
class QLineEdit;

namespace qev {

struct SurchargeChoice;

// The surcharge picker: five percents and five amounts, each with "Khác" for a value of the
// cashier's own. A choice sets one kind and zeroes the other; the dialog answers it and changes
// nothing itself.
class SurchargeDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit SurchargeDialog(QWidget *parent = nullptr);

    // "Khác": asks for a value of `mode` in a second dialog; closes this one with it once taken.
    QCoro::Task<void> pickCustom(tablepos::SurchargeMode mode);

protected:
    void applyTheme() override;

private:
    void apply(double amount, double percent);

    QFrame *m_rule;
};

// The free value of "Khác": one field, "Hủy" and "Áp dụng" (Enter applies). A percent outside
// 0..100 keeps it open with the reason under the field.
class SurchargeInputDialog : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit SurchargeInputDialog(tablepos::SurchargeMode mode, QWidget *parent = nullptr);

    QLineEdit *field() const { return m_field; }
    QString errorText() const;
    void submit();

protected:
    void applyTheme() override;

private:
    tablepos::SurchargeMode m_mode;
    QLineEdit *m_field;
    QLabel *m_error;
};

// Opens the surcharge picker, dismissible by a tap outside. Gives the choice, or nothing when it
// was closed without one.
QCoro::Task<std::optional<SurchargeChoice>> showTablePosSurchargeDialog(QWidget *context);

} // namespace qev
