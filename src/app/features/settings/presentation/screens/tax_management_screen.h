#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/settings/data/tax_settings_storage.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QRadioButton;

namespace qev {

class ProgressSpinner;
class ProviderContainer;
class StoreConfigFormPage;

// The account's tax options: VAT on or off, the rate in percent and how prices relate to the tax,
// kept by TaxSettingsStorage. Saving checks the rate (0 to 100; "," reads as ".") also while VAT is
// off, keeps the stored per-product switch as it is, and closes the page on mobile widths only.
class TaxManagementScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit TaxManagementScreen(ProviderContainer &container, QWidget *parent = nullptr);

    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    StoreConfigFormPage *form() const { return m_form; }
    QLineEdit *rateField() const { return m_rate; }
    QRadioButton *methodChoice(TaxCalculationMethod method) const;

    // The rate field's text as a number: trimmed, every "%" removed, trimmed again, "," read as
    // "."; none for an empty text or one that is not a decimal number.
    static std::optional<double> parseRatePercent(const QString &text);
    // A stored rate as the field shows it: a whole number without decimals, else one decimal.
    static QString formatRateInput(double rate);

protected:
    void retranslate() override;
    void applyTheme() override;
    bool event(QEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void load();
    QCoro::Task<void> save();
    void setVatEnabled(bool enabled);
    void selectMethod(TaxCalculationMethod method);

    ProviderContainer &m_container;
    bool m_loading = true;
    bool m_started = false;
    bool m_saving = false;
    bool m_vatEnabled = true;
    TaxCalculationMethod m_method = TaxCalculationMethod::exclusive;
    ProgressSpinner *m_spinner;
    StoreConfigFormPage *m_form;
    QLineEdit *m_rate;
    QRadioButton *m_inclusive;
    QRadioButton *m_exclusive;
    QLabel *m_percent;
    QLabel *m_inclusiveLabel;
    QLabel *m_exclusiveLabel;
    class StoreConfigFormRow *m_rateRow;
    class StoreConfigFormRow *m_methodRow;
};

} // namespace qev
