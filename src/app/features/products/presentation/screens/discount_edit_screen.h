#pragma once

#include "features/products/data/models/discount_records.h"
#include "features/products/presentation/screens/catalog_edit_screen.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace qev {

class DiscountTypeSwitch;

// One discount of the current store, loaded from the back office when the page is first shown
// and again after each save, with its name, value and type to change and save, and a delete
// that asks first. The page closes through the router: with true after a delete, with nothing by
// its close control.
//
// It shows the first that applies: a progress indicator while loading; after a failed load (or
// without a session and store) only a close control and the reason, with no way to retry; the
// form otherwise.
//
// A value the user did not touch is saved as loaded: the field shows it rounded to three
// decimals, and saving must not store that rounding. Switching the type keeps the number and only
// writes it as the new type writes its numbers.
class DiscountEditScreen : public CatalogEditScreen {
    Q_OBJECT
public:
    explicit DiscountEditScreen(QString discountId, QWidget *parent = nullptr);
    ~DiscountEditScreen() override;

    const QString &discountId() const { return m_discountId; }

protected:
    void retranslate() override;
    void applyTheme() override;
    QCoro::Task<void> load() override;
    void showSaving(bool saving) override;
    QCoro::Task<void> save() override;
    std::function<QCoro::Task<bool>(CatalogScope)> removal() const override;

private:
    void onTypeToggle(bool percent);
    // The value Save sends: the loaded one while the field still shows it untouched, else what
    // the field reads as.
    std::optional<double> valueToSave() const;

    QString m_discountId;
    // What the last load gave, and whether the user has typed into the value field since.
    std::optional<DiscountDetail> m_loaded;
    bool m_valueEdited = false;

    QPushButton *m_save;
    QLabel *m_banner;
    QLineEdit *m_name;
    QLineEdit *m_value;
    DiscountTypeSwitch *m_type;
    QPushButton *m_delete;
};

} // namespace qev
