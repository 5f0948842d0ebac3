#pragma once

#include "common_widgets/ui_refresh.h"
#include "features/products/data/models/discount_records.h"

#include <QCoro/QCoroTask>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

namespace qev {

class CatalogEditPages;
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
class DiscountEditScreen : public Refreshable<QWidget> {
    Q_OBJECT
public:
    explicit DiscountEditScreen(QString discountId, QWidget *parent = nullptr);
    ~DiscountEditScreen() override;

    const QString &discountId() const { return m_discountId; }
    bool isLoading() const { return m_loading; }
    bool isSaving() const { return m_saving; }
    // A failure's text form, or sessionMarker.
    const std::optional<QString> &errorText() const { return m_error; }
    static inline const QString sessionMarker = QStringLiteral("session");

Q_SIGNALS:
    // After each load, save and delete that ended (or stopped before asking anything).
    void loadEnded();
    void saveEnded();
    void deleteEnded();

protected:
    void retranslate() override;
    void applyTheme() override;

private:
    QCoro::Task<void> load();
    QCoro::Task<void> save();
    QCoro::Task<void> confirmDelete();
    void onTypeToggle(bool percent);
    // The value Save sends: the loaded one while the field still shows it untouched, else what
    // the field reads as.
    std::optional<double> valueToSave() const;
    // Whether a flow that waited may go on, once its guard said the page exists: the page was not
    // closed meanwhile.
    bool stillShown() const;
    void render();
    void closePage(const QVariant &result = {});

    QString m_discountId;
    std::optional<QString> m_error;
    bool m_loading = true;
    bool m_saving = false;
    // What the last load gave, and whether the user has typed into the value field since.
    std::optional<DiscountDetail> m_loaded;
    bool m_valueEdited = false;

    CatalogEditPages *m_pages;
    QToolButton *m_errorClose;
    QToolButton *m_close;
    QPushButton *m_save;
    QLabel *m_banner;
    QLineEdit *m_name;
    QLineEdit *m_value;
    DiscountTypeSwitch *m_type;
    QPushButton *m_delete;
};

} // namespace qev
